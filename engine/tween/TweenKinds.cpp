// The kinds of tween: transform moves, scales and rotations, jumps, punches,
// shakes, paths, and the generic value, gradient, virtual and typing forms.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {

// ---- transform accessors ----
// A raw pointer is safe here: the transform is the tween's target, and the core
// checks that the target is alive before every read and write.

struct WorldPosition {
    Transform* t;
    Vector3 Get() const { return t->position(); }
    void Set(const Vector3& v) const { t->position(v); }
};
// Works in the parent's space, so a tween over it keeps its place relative to a parent that moves
// meanwhile.
struct LocalPosition {
    Transform* t;
    Vector3 Get() const { return t->localPosition(); }
    void Set(const Vector3& v) const { t->localPosition(v); }
};
struct LocalScale {
    Transform* t;
    Vector3 Get() const { return t->localScale(); }
    void Set(const Vector3& v) const { t->localScale(v); }
};
// Three separate angles rather than a quaternion, so that a plugin can mask one axis or add an
// offset per axis.
struct WorldEuler {
    Transform* t;
    Vector3 Get() const { return t->eulerAngles(); }
    void Set(const Vector3& v) const { t->eulerAngles(v); }
};
struct LocalEuler {
    Transform* t;
    Vector3 Get() const { return t->localEulerAngles(); }
    void Set(const Vector3& v) const { t->localEulerAngles(v); }
};
using Vector3Functions = FunctionAccess<Vector3>;

// Gives the transform factories one answer to a null transform: a warning that names the kind, and
// a default Tween. No plugin is built, so no accessor ever holds a null pointer.
Tween Missing(const char* kind) {
    Debug::LogWarning(std::string("tween: ") + kind + " of a missing transform does nothing");
    return Tween();
}

// Common body of the single-property factories. The accessor type picks which transform property
// is read and written, and opt picks the components, rounding and angle handling. The end value is
// only stored here; PropertyPlugin::Capture works out start and change when the tween starts, so a
// delayed tween begins from the value it finds then.
template <class Access>
Tween Property(const char* kind, Transform* t, Vector3 to, float duration, PropertyOptions opt) {
    if (!t) return Missing(kind);
    auto p = std::make_unique<PropertyPlugin<Vector3, Access>>(Access{t}, to, opt);
    return detail::MakeTween(t, std::move(p), duration);
}

// The mask names the components a tween writes. PropertyPlugin re-reads the others at each write
// and keeps them, which lets a MoveX and a MoveY run on one transform together.
PropertyOptions Opt(unsigned mask, bool snapping = false, bool shortest = false) {
    PropertyOptions o;
    o.mask = mask;
    o.snapping = snapping;
    o.shortestAngle = shortest;
    return o;
}

// ---- effects over any Vector3 accessor ----

template <class Access>
class JumpPlugin : public TweenPlugin {
public:
    // At least one jump is needed, because Apply uses jumps_ - 1 as the index of the last arc.
    JumpPlugin(Access a, Vector3 to, float power, int jumps, bool snapping)
        : a_(std::move(a)), to_(to), power_(power), jumps_(std::max(1, jumps)), snapping_(snapping) {}
    // Keeps the end point as well as the change, since Apply needs both. A relative jump from (1,
    // 0, 0) by (2, 0, 0) ends at (3, 0, 0); an absolute one to (2, 0, 0) changes x by 1.
    void Capture(bool relative) override {
        start_ = a_.Get();
        end_ = relative ? start_ + to_ : to_;
        change_ = end_ - start_;
    }
    // The travel from start to end follows the eased progress, with whole cycles added so that
    // incremental loops carry on from the last landing. The height follows linear time instead, so
    // an ease alters the travel but not the rhythm of the arcs.
    void Apply(const TweenFrame& f) override {
        const float progress = f.t + static_cast<float>(f.cycles);
        // At the very end the point itself, so the jump lands exactly on it.
        Vector3 v = progress == 1.0f ? end_ : start_ + change_ * progress;
        // Arcs are parabolas in (uneased) time, one per jump, zero at both ends.
        float x = Mathf::Clamp01(f.linear) * static_cast<float>(jumps_);
        // At linear 1, x equals jumps_, one past the last arc; the min keeps the last arc with s =
        // 1, where the height is zero. With two jumps and linear 0.75, x is 1.5, so k is 1 and s
        // is 0.5, the top of the second arc.
        int k = std::min(static_cast<int>(x), jumps_ - 1);
        float s = x - static_cast<float>(k);
        // The factor 4 makes the parabola peak at 1 when s is 0.5, so power_ is the height of each
        // arc above the straight line. With power 2 and s at 0.25 the lift is 1.5.
        v.y += power_ * 4.0f * s * (1.0f - s);
        // Rounded after the arc is added, so the height is whole too. The end point is rounded as
        // well: a jump to x = 2.4 lands on 2.
        if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        a_.Set(v);
    }

private:
    Access a_;
    Vector3 to_, start_, change_, end_;
    float power_;
    int jumps_;
    bool snapping_;
};

// Kicks a value away from its start and lets it swing back to rest. The motion is a sine of
// swings_ half-waves under a linearly falling height, so it depends on progress alone and is the
// same each time it is played.
template <class Access>
class PunchPlugin : public TweenPlugin {
public:
    // The duration must be the one given to MakeTween, because the number of swings is fixed from
    // it here: vibrato 10 over 0.5 seconds gives 5 half-waves. Clamping the elasticity keeps it
    // from enlarging a backward swing.
    PunchPlugin(Access a, float duration, Vector3 punch, int vibrato, float elasticity, bool snapping)
        : a_(std::move(a)), punch_(punch), elasticity_(Mathf::Clamp01(elasticity)), snapping_(snapping) {
        // vibrato: swings per second, as for shakes; at least out and back.
        swings_ = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
    }
    // The relative flag has no effect, since the punch is already an offset from the start.
    void Capture(bool) override { start_ = a_.Get(); }
    void Apply(const TweenFrame& f) override {
        float t = f.t;
        Vector3 v = start_;
        // Outside the open range the start itself is written, so the value rests exactly where it
        // began and an ease that overshoots 1 adds nothing.
        if (t > 0.0f && t < 1.0f) {
            // Half-waves: the first towards the punch, every other one back past
            // the start scaled by the elasticity, dying out linearly.
            float s = std::sin(Mathf::PI * static_cast<float>(swings_) * t);
            // With 5 swings and elasticity 0.5, t = 0.1 is the first peak, at 0.9 of the punch. At
            // t = 0.3 the sine is -1, which gives -0.5 * 0.7, or 0.35 of the punch the other way.
            // Elasticity 0 leaves only the forward swings.
            if (s < 0.0f) s *= elasticity_;
            v += punch_ * (s * (1.0f - t));
        }
        if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        a_.Set(v);
    }

private:
    Access a_;
    Vector3 punch_, start_;
    int swings_;
    float elasticity_;
    bool snapping_;
};

// Shakes a value along a list of random offsets from its start. Capture draws all the random
// numbers and Apply only interpolates between neighbouring offsets, so a given progress yields the
// same value however often it is written, and playing backwards retraces the same shake.
template <class Access>
class ShakePlugin : public TweenPlugin {
public:
    // Randomness is an angle in degrees, limited to half a turn either way. Two segments are the
    // least that leave one offset between the resting ends, and they also keep the divisor
    // segments_ - 1 in Capture above zero.
    ShakePlugin(Access a, float duration, Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut)
        : a_(std::move(a)), strength_(strength), randomness_(Mathf::Clamp(randomness, 0.0f, 180.0f)),
          snapping_(snapping), fadeOut_(fadeOut) {
        // vibrato: shakes per second; at least one shake between rest and rest.
        segments_ = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
    }
    void Capture(bool) override {
        start_ = a_.Get();
        // One entry more than there are segments. The loop below fills entries 1 to segments_ - 1,
        // so the first and last stay zero and the shake leaves from and returns to start_.
        offsets_.assign(static_cast<size_t>(segments_) + 1, Vector3{});
        float angle = Random::Range(0.0f, 360.0f);
        for (int k = 1; k < segments_; ++k) {
            // Each shake points roughly opposite to the one before, off by at most randomness_
            // degrees. At 0 the value swings along a single line; at 180 any direction can follow.
            if (k > 1) angle += 180.0f + Random::Range(-randomness_, randomness_);
            // The first offset has full strength and later ones shrink evenly: with 5 segments the
            // factors are 1, 0.75, 0.5 and 0.25.
            float fade = fadeOut_ ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(segments_ - 1) : 1.0f;
            float rad = angle * Mathf::Deg2Rad;
            // z (a turn about z for rotations) rocks from side to side.
            float jitter = 1.0f - Random::Range(0.0f, randomness_ / 360.0f);
            // Odd offsets go one way in z and even ones the other. The jitter takes off at most
            // half of the z strength, at randomness 180, and nothing at 0.
            float side = (k & 1) ? 1.0f : -1.0f;
            // x and y lie on an ellipse whose radii are the strengths. z does not use the angle,
            // so a shake with strength in z alone still swings at each step.
            offsets_[static_cast<size_t>(k)] = Vector3{strength_.x * std::cos(rad), strength_.y * std::sin(rad),
                                                       strength_.z * side * jitter} * fade;
        }
    }
    // Progress is clamped because there are no offsets outside 0..1; an overshooting ease would
    // otherwise index past the list.
    void Apply(const TweenFrame& f) override {
        float t = Mathf::Clamp01(f.t);
        float x = t * static_cast<float>(segments_);
        // At t = 1, x equals segments_. The min keeps k + 1 inside offsets_, and s = 1 then picks
        // the last offset, which is zero.
        int k = std::min(static_cast<int>(x), segments_ - 1);
        float s = x - static_cast<float>(k);
        Vector3 v = start_ + Vector3::LerpUnclamped(offsets_[static_cast<size_t>(k)], offsets_[static_cast<size_t>(k) + 1], s);
        if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        a_.Set(v);
    }

private:
    Access a_;
    Vector3 strength_, start_;
    float randomness_;
    bool snapping_, fadeOut_;
    int segments_;
    std::vector<Vector3> offsets_;
};

// Moves along a line or curve through the start and the given points. Capture turns the path into
// samples with running lengths, and Apply looks up the sample pair by distance, so equal steps of
// progress cover equal lengths however unevenly the points are spaced.
template <class Access>
class PathPlugin : public TweenPlugin {
public:
    // Resolution is the number of samples per curve piece. The lower limit prevents a division by
    // zero in Capture, and the upper one bounds the size of the sample list.
    PathPlugin(Access a, std::vector<Vector3> points, PathType type, int resolution)
        : a_(std::move(a)), points_(std::move(points)), type_(type), resolution_(std::clamp(resolution, 1, 1000)) {}
    // Relative points are offsets from the start, not from the point before: from x = 1, offsets 1
    // and 2 give 2 and 3. The start is put in front of the list, so samples_ is never empty and
    // Apply may use front() and back().
    void Capture(bool relative) override {
        Vector3 start = a_.Get();
        std::vector<Vector3> pts;
        pts.reserve(points_.size() + 1);
        pts.push_back(start);
        for (auto& p : points_) pts.push_back(relative ? start + p : p);
        samples_.clear();
        // A curve needs the start and at least two more points; with fewer, the points themselves
        // serve as the samples and are joined by straight lines.
        if (type_ == PathType::CatmullRom && pts.size() > 2) {
            size_t n = pts.size();
            for (size_t i = 0; i + 1 < n; ++i) {
                // The first and last pieces lack an outer neighbour, so one is mirrored through
                // the end point: for x values 0 and 1 the point before them is -1.
                Vector3 p0 = i > 0 ? pts[i - 1] : pts[0] * 2.0f - pts[1];
                Vector3 p1 = pts[i], p2 = pts[i + 1];
                Vector3 p3 = i + 2 < n ? pts[i + 2] : pts[n - 1] * 2.0f - pts[n - 2];
                // Stops short of u = 1, because that point is the first sample of the next piece;
                // the final point is added once after the loop. Three points at resolution 10 give
                // 21 samples.
                for (int k = 0; k < resolution_; ++k) {
                    float u = static_cast<float>(k) / static_cast<float>(resolution_);
                    float u2 = u * u, u3 = u2 * u;
                    // Catmull-Rom basis: u = 0 gives p1 and u = 1 would give p2, so the curve
                    // passes through the given points, with p0 and p3 shaping its direction there.
                    samples_.push_back((p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
                                        (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) * 0.5f);
                }
            }
            samples_.push_back(pts.back());
        } else {
            samples_ = pts;
        }
        // Each entry is the distance from the first sample along the path. The values never
        // decrease, which the binary search in Apply relies on.
        lengths_.assign(samples_.size(), 0.0f);
        for (size_t i = 1; i < samples_.size(); ++i)
            lengths_[i] = lengths_[i - 1] + Vector3::Distance(samples_[i - 1], samples_[i]);
        // The shift from one end of the path to the other, by which each incremental cycle is
        // moved on.
        change_ = samples_.back() - samples_.front();
    }
    void Apply(const TweenFrame& f) override {
        // The last sample stands for progress of 1 or more, and for a path of zero length, where
        // all the samples coincide.
        Vector3 v = samples_.back();
        float total = lengths_.back();
        float t = Mathf::Clamp01(f.t);
        if (total > 0.0f && t < 1.0f) {
            float d = t * total;
            // Finds the first sample beyond d, so d lies between samples i - 1 and i, and samples
            // repeated at the same distance are skipped. With lengths 0, 1 and 3 and t = 0.5, d is
            // 1.5 and i is 2, a quarter of the way along the second piece.
            auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
            size_t i = static_cast<size_t>(it - lengths_.begin());
            if (i == 0) v = samples_.front();
            else if (i < samples_.size()) {
                float seg = lengths_[i] - lengths_[i - 1];
                v = Vector3::LerpUnclamped(samples_[i - 1], samples_[i], seg > 0.0f ? (d - lengths_[i - 1]) / seg : 1.0f);
            }
        } else if (t <= 0.0f) {
            v = samples_.front();
        }
        a_.Set(v + change_ * static_cast<float>(f.cycles));
    }

private:
    Access a_;
    std::vector<Vector3> points_;
    PathType type_;
    int resolution_;
    std::vector<Vector3> samples_;
    std::vector<float> lengths_;
    Vector3 change_;
};

// Feeds a number to a callback instead of writing a property. Nothing is read at the start, so
// relative only changes the meaning of to_: from 10 to 5 ends at 5, or at 15 when relative.
class VirtualPlugin : public TweenPlugin {
public:
    VirtualPlugin(float from, float to, std::function<void(float)> fn) : from_(from), to_(to), fn_(std::move(fn)) {}
    void Capture(bool relative) override { change_ = relative ? to_ : to_ - from_; }
    void Apply(const TweenFrame& f) override {
        // Whole cycles are added, so from 0 to 10 the middle of the second incremental loop gives
        // 15.
        if (fn_) fn_(from_ + change_ * (f.t + static_cast<float>(f.cycles)));
    }

private:
    float from_, to_, change_ = 0;
    std::function<void(float)> fn_;
};

// The gradient holds every colour itself, so there is no start to capture. Relative and cycles
// have no effect: incremental loops replay the same colours.
class GradientPlugin : public TweenPlugin {
public:
    GradientPlugin(std::function<void(Color)> set, Gradient g) : set_(std::move(set)), g_(std::move(g)) {}
    void Capture(bool) override {}
    void Apply(const TweenFrame& f) override {
        // Progress is passed on unclamped, so the overshoot of an ease reaches Evaluate as it is.
        if (set_) set_(g_.Evaluate(f.t));
    }

private:
    std::function<void(Color)> set_;
    Gradient g_;
};

// Reveals a text by handing the setter longer and longer prefixes. Counting and cutting must use
// the same rich_ flag, or the number of units would not match the text being cut.
class TypingPlugin : public TweenPlugin {
public:
    TypingPlugin(std::function<void(const std::string&)> set, std::string text, bool rich)
        : set_(std::move(set)), text_(std::move(text)), rich_(rich) {}
    void Capture(bool) override { total_ = RichText::VisibleUnits(text_, rich_); }
    void Apply(const TweenFrame& f) override {
        if (!set_) return;
        // The small addition saves a unit when the product falls just under a whole number:
        // 2.99999 still types 3. At full progress the total is taken directly, so the last unit
        // does not depend on rounding.
        int units = f.t >= 1.0f ? total_ : static_cast<int>(std::floor(Mathf::Clamp01(f.t) * static_cast<float>(total_) + 1e-4f));
        if (units == last_) return;  // nothing new typed: spare the text a rebuild
        last_ = units;
        set_(units >= total_ ? text_ : RichText::TypedPrefix(text_, units, rich_));
    }

private:
    std::function<void(const std::string&)> set_;
    std::string text_;
    bool rich_;
    int total_ = 0;
    // Matches no real count, so the first Apply writes even when nothing is typed yet and replaces
    // whatever text was shown before.
    int last_ = -1;
};

}  // namespace

namespace tween {

// ---- moves ----

Tween Move(Transform* t, Vector3 to, float d, bool snap) { return Property<WorldPosition>("Move", t, to, d, Opt(axis::All, snap)); }
// The zeros for y and z are never used, because the mask leaves those components out of both
// Capture and Apply.
Tween MoveX(Transform* t, float x, float d, bool snap) { return Property<WorldPosition>("MoveX", t, {x, 0, 0}, d, Opt(axis::X, snap)); }
Tween MoveY(Transform* t, float y, float d, bool snap) { return Property<WorldPosition>("MoveY", t, {0, y, 0}, d, Opt(axis::Y, snap)); }
Tween MoveZ(Transform* t, float z, float d, bool snap) { return Property<WorldPosition>("MoveZ", t, {0, 0, z}, d, Opt(axis::Z, snap)); }

Tween Move(Transform* t, const Transform* destination, float d, bool snap) {
    if (!t) return Missing("Move");
    using P = PropertyPlugin<Vector3, WorldPosition>;
    // Without a destination the end is the position held at creation, so the tween still exists
    // and can be timed or chained like any other.
    auto p = std::make_unique<P>(WorldPosition{t}, destination ? destination->position() : t->position(),
                                 Opt(axis::All, snap));
    if (destination) {
        // The destination is not the tween's target, so it may be gone before a delayed tween
        // starts; hence references that are checked at that moment. If it is gone, the end is the
        // transform's own position. The getter runs in Capture only, so a destination that moves
        // later is not followed.
        Ref<Transform> dest(destination);
        Ref<Transform> self(t);
        p->SetEndGetter([dest, self] {
            if (Transform* x = dest.get()) return x->position();
            Transform* s = self.get();
            return s ? s->position() : Vector3{};
        });
    }
    return detail::MakeTween(t, std::move(p), d);
}

Tween LocalMove(Transform* t, Vector3 to, float d, bool snap) { return Property<LocalPosition>("LocalMove", t, to, d, Opt(axis::All, snap)); }
Tween LocalMoveX(Transform* t, float x, float d, bool snap) { return Property<LocalPosition>("LocalMoveX", t, {x, 0, 0}, d, Opt(axis::X, snap)); }
Tween LocalMoveY(Transform* t, float y, float d, bool snap) { return Property<LocalPosition>("LocalMoveY", t, {0, y, 0}, d, Opt(axis::Y, snap)); }
Tween LocalMoveZ(Transform* t, float z, float d, bool snap) { return Property<LocalPosition>("LocalMoveZ", t, {0, 0, z}, d, Opt(axis::Z, snap)); }

// ---- scale ----

Tween Scale(Transform* t, Vector3 to, float d) { return Property<LocalScale>("Scale", t, to, d, Opt(axis::All)); }
Tween Scale(Transform* t, float to, float d) { return Property<LocalScale>("Scale", t, {to, to, to}, d, Opt(axis::All)); }
Tween ScaleX(Transform* t, float x, float d) { return Property<LocalScale>("ScaleX", t, {x, 0, 0}, d, Opt(axis::X)); }
Tween ScaleY(Transform* t, float y, float d) { return Property<LocalScale>("ScaleY", t, {0, y, 0}, d, Opt(axis::Y)); }
Tween ScaleZ(Transform* t, float z, float d) { return Property<LocalScale>("ScaleZ", t, {0, 0, z}, d, Opt(axis::Z)); }

// ---- rotation ----

Tween Rotate(Transform* t, Vector3 to, float d, RotateMode mode) {
    // Shortest limits the change on each axis to half a turn: from 350 to 10 degrees it turns by
    // +20 rather than -340. A relative tween skips that step and turns by the full angles given.
    return Property<WorldEuler>("Rotate", t, to, d, Opt(axis::All, false, mode == RotateMode::Shortest));
}
Tween LocalRotate(Transform* t, Vector3 to, float d, RotateMode mode) {
    return Property<LocalEuler>("LocalRotate", t, to, d, Opt(axis::All, false, mode == RotateMode::Shortest));
}
Tween RotateZ(Transform* t, float z, float d, RotateMode mode) {
    return Property<WorldEuler>("RotateZ", t, {0, 0, z}, d, Opt(axis::Z, false, mode == RotateMode::Shortest));
}
Tween LocalRotateZ(Transform* t, float z, float d, RotateMode mode) {
    return Property<LocalEuler>("LocalRotateZ", t, {0, 0, z}, d, Opt(axis::Z, false, mode == RotateMode::Shortest));
}

// ---- jumps, punches, shakes, paths ----

Tween Jump(Transform* t, Vector3 to, float power, int jumps, float d, bool snap) {
    if (!t) return Missing("Jump");
    return detail::MakeTween(t, std::make_unique<JumpPlugin<WorldPosition>>(WorldPosition{t}, to, power, jumps, snap), d);
}
Tween LocalJump(Transform* t, Vector3 to, float power, int jumps, float d, bool snap) {
    if (!t) return Missing("LocalJump");
    return detail::MakeTween(t, std::make_unique<JumpPlugin<LocalPosition>>(LocalPosition{t}, to, power, jumps, snap), d);
}
// The generic form reads and writes only through the two functions. Both must be set, since
// FunctionAccess calls them unchecked and an empty std::function throws.
Tween Jump(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float power,
           int jumps, float d, bool snap) {
    return detail::MakeTween(target, std::make_unique<JumpPlugin<Vector3Functions>>(Vector3Functions{std::move(get), std::move(set)}, to, power, jumps, snap), d);
}

// Uses the local position, so the punch is measured along the parent's axes and comes back to rest
// beside a parent that has moved meanwhile.
Tween PunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity, bool snap) {
    if (!t) return Missing("PunchPosition");
    return detail::MakeTween(t, std::make_unique<PunchPlugin<LocalPosition>>(LocalPosition{t}, d, punch, vibrato, elasticity, snap), d);
}
// The punch is added to the scale, not multiplied: 0.2 on a scale of 1 swings to a little under
// 1.2.
Tween PunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    if (!t) return Missing("PunchScale");
    return detail::MakeTween(t, std::make_unique<PunchPlugin<LocalScale>>(LocalScale{t}, d, punch, vibrato, elasticity, false), d);
}
Tween PunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    if (!t) return Missing("PunchRotation");
    return detail::MakeTween(t, std::make_unique<PunchPlugin<LocalEuler>>(LocalEuler{t}, d, punch, vibrato, elasticity, false), d);
}
Tween Punch(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float d,
            int vibrato, float elasticity, bool snap) {
    return detail::MakeTween(target, std::make_unique<PunchPlugin<Vector3Functions>>(Vector3Functions{std::move(get), std::move(set)}, d, punch, vibrato, elasticity, snap), d);
}

Tween ShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool snap, bool fadeOut) {
    if (!t) return Missing("ShakePosition");
    return detail::MakeTween(t, std::make_unique<ShakePlugin<LocalPosition>>(LocalPosition{t}, d, strength, vibrato, randomness, snap, fadeOut), d);
}
// A single strength shakes x and y only and leaves z at its start.
Tween ShakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool snap, bool fadeOut) {
    return ShakePosition(t, d, Vector3{strength, strength, 0}, vibrato, randomness, snap, fadeOut);
}
Tween ShakeRotation(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!t) return Missing("ShakeRotation");
    return detail::MakeTween(t, std::make_unique<ShakePlugin<LocalEuler>>(LocalEuler{t}, d, strength, vibrato, randomness, false, fadeOut), d);
}
// A single strength rocks about z alone, from side to side with each offset.
Tween ShakeRotation(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeRotation(t, d, Vector3{0, 0, strength}, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!t) return Missing("ShakeScale");
    return detail::MakeTween(t, std::make_unique<ShakePlugin<LocalScale>>(LocalScale{t}, d, strength, vibrato, randomness, false, fadeOut), d);
}
// All three axes get the strength, but x and y follow the random angle while z alternates, so the
// scale does not stay uniform during the shake.
Tween ShakeScale(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(t, d, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
Tween Shake(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, float d, Vector3 strength,
            int vibrato, float randomness, bool snap, bool fadeOut) {
    return detail::MakeTween(target, std::make_unique<ShakePlugin<Vector3Functions>>(Vector3Functions{std::move(get), std::move(set)}, d, strength, vibrato, randomness, snap, fadeOut), d);
}

// The current position is added in front when the tween starts, so the points should begin with
// the first stop after it. Resolution matters only for the curved type.
Tween Path(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    if (!t) return Missing("Path");
    return detail::MakeTween(t, std::make_unique<PathPlugin<WorldPosition>>(WorldPosition{t}, std::move(points), type, resolution), d);
}
Tween LocalPath(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    if (!t) return Missing("LocalPath");
    return detail::MakeTween(t, std::make_unique<PathPlugin<LocalPosition>>(LocalPosition{t}, std::move(points), type, resolution), d);
}

// ---- generic ----

Tween ToAlpha(Object* target, std::function<Color()> get, std::function<void(Color)> set, float alpha, float d) {
    // Only alpha is written and the other three components are re-read each time, so get is called
    // at every write and another tween may change the colour's red, green and blue meanwhile.
    PropertyOptions o;
    o.mask = axis::Alpha;
    return To<Color>(target, std::move(get), std::move(set), Color{0, 0, 0, alpha}, d, o);
}

// The plugin keeps its own copy of the gradient, so the caller's may change or go away afterwards.
Tween To(Object* target, std::function<void(Color)> set, const Gradient& g, float d) {
    return detail::MakeTween(target, std::make_unique<GradientPlugin>(std::move(set), g), d);
}

Tween Virtual(Object* target, float from, float to, float d, std::function<void(float)> fn) {
    return detail::MakeTween(target, std::make_unique<VirtualPlugin>(from, to, std::move(fn)), d);
}

// The setter receives the whole text typed so far, not just the new part, so it must replace the
// old text rather than append.
Tween TypeText(Object* target, std::function<void(const std::string&)> set, std::string text, float d, bool rich) {
    return detail::MakeTween(target, std::make_unique<TypingPlugin>(std::move(set), std::move(text), rich), d);
}

}  // namespace tween

}  // namespace engine
