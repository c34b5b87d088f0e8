/*
 * Evaluates keyframed curves and colour gradients, and reads both from JSON. SetKeys and AddKey
 * keep keys sorted by time, which the searches during evaluation rely on. A curve first brings a
 * time outside its keys back into their range by wrap mode, then interpolates the segment around
 * it; a gradient looks up colour and alpha separately. The JSON readers start from an empty value,
 * warn about malformed parts and hand the keys to SetKeys, so their order in the data need not be
 * by time.
 */
#include "engine/tween/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

const std::vector<std::pair<const char*, int>> kWrapNames = {
    {"Clamp", int(WrapMode::Clamp)},
    {"Loop", int(WrapMode::Loop)},
    {"PingPong", int(WrapMode::PingPong)},
    // Names other authoring tools write for the same behaviours.
    {"Once", int(WrapMode::Clamp)},
    {"ClampForever", int(WrapMode::Clamp)},
    {"Default", int(WrapMode::Clamp)},
    {"Repeat", int(WrapMode::Loop)},
};

const std::vector<std::pair<const char*, int>> kGradientModeNames = {
    {"Blend", int(GradientMode::Blend)},
    {"Fixed", int(GradientMode::Fixed)},
};

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Holds the first value until the next key's time; an infinite tangent in the formula below
    // would give infinities or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // stepped segment
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes in value per unit of time, while s runs from 0 to 1, so they are scaled
    // by the segment's length: slope 2 over 3 time units becomes 6.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * b.value +
           (s3 - s2) * m1;
}

// Returns false and leaves `out` alone when the key is missing or unusable, so callers keep their
// defaults.
bool ReadFloat(const Json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (it->is_number()) { out = it->get<float>(); return true; }
    // Infinite tangents (stepped keys) may be written as strings.
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        if (s == "Infinity" || s == "inf") { out = Mathf::Infinity; return true; }
        if (s == "-Infinity" || s == "-inf") { out = -Mathf::Infinity; return true; }
    }
    return false;
}

template <class E>
void ReadEnumField(E& out, const Json& j, const char* key, ReadContext& ctx) {
    auto it = j.find(key);
    if (it != j.end()) FieldTraits<E>::Read(out, *it, ctx);
}

}  // namespace

const std::vector<std::pair<const char*, int>>* EnumNames<WrapMode>::names() { return &kWrapNames; }
const std::vector<std::pair<const char*, int>>* EnumNames<GradientMode>::names() { return &kGradientModeNames; }

// ---- AnimationCurve ----

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both inner tangents equal to the slope, the cubic becomes a straight line; from (0, 0)
    // to (2, 4) the slope is 2. Equal times get slope 0 instead of a division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat tangents at both ends give a slow start and finish: a quarter of the way from 0 to 1
    // the value is 0.15625, halfway it is 0.5.
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v, 0, 0), Keyframe(t1, v, 0, 0)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // The stable sort keeps keys of equal time in the order given, which matters for jumps: with
    // values 0 and then 5 both at time 1, the curve yields 5 at time 1.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe k) {
    // The new key goes after those of equal time, so adding time 1 to keys at 0, 1 and 2 returns
    // index 2.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    it = keys_.insert(it, k);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::EvaluateInside(float time) const {
    // Binary search for the segment holding `time` (keys are sorted).
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    // `it` is the first key later than `time`. The two ends are handled first because Hermite
    // needs a key on either side.
    if (it == keys_.begin()) return keys_.front().value;
    if (it == keys_.end()) return keys_.back().value;
    return Hermite(*(it - 1), *it, time);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN and both infinities give the first key's value, whatever the wrap modes.
    if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
    float t0 = keys_.front().time, t1 = keys_.back().time, span = t1 - t0;
    // With all keys at one time there is no span to repeat over, so the curve is a single step.
    if (span <= 0.0f) return time < t0 ? keys_.front().value : keys_.back().value;
    // Times within the keys take Clamp, which leaves them as they are. The end time therefore
    // gives the last key instead of looping to the start: with Loop and keys from 0 to 2, time 2
    // stays 2, while 2.5 becomes 0.5.
    WrapMode mode = time < t0 ? preWrapMode : (time > t1 ? postWrapMode : WrapMode::Clamp);
    switch (mode) {
    case WrapMode::Clamp: time = Mathf::Clamp(time, t0, t1); break;
    case WrapMode::Loop: time = t0 + Mathf::Repeat(time - t0, span); break;
    case WrapMode::PingPong: time = t0 + Mathf::PingPong(time - t0, span); break;
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateAsEase(float t) const {
    // An empty curve acts as a linear ease, unlike Evaluate, which gives 0 for it.
    if (keys_.empty()) return t;
    // Maps 0..1 onto the curve's own time range: with keys from 2 to 6, t = 0.25 is evaluated at
    // 3. Values of t outside 0..1 fall under the wrap modes.
    return Evaluate(startTime() + t * (endTime() - startTime()));
}

// ---- Gradient ----

Gradient Gradient::FromTo(Color a, Color b) {
    // The alphas need keys of their own, since Evaluate does not use the alpha of the colour keys.
    return Gradient({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys_ = std::move(colors);
    alphaKeys_ = std::move(alphas);
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Index of the first key with time >= t (size when none), for sorted keys.
template <class K>
size_t FirstAtOrAfter(const std::vector<K>& keys, float t) {
    // For times 0, 0.5 and 1, t = 0.5 gives index 1 and t = 0.6 gives index 2.
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    return i;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Color::white();
    if (!colorKeys_.empty()) {
        // Index 0 means t is at or before the first key, and the size means it is past the last;
        // both hold the end colour. In between, Fixed takes the key ahead: with keys at 0, 0.5 and
        // 1, t = 0.2 shows the colour at 0.5.
        size_t i = FirstAtOrAfter(colorKeys_, t);
        if (i == 0) c = colorKeys_.front().color;
        else if (i == colorKeys_.size()) c = colorKeys_.back().color;
        else if (mode == GradientMode::Fixed) c = colorKeys_[i].color;
        else {
            const auto& a = colorKeys_[i - 1];
            const auto& b = colorKeys_[i];
            float span = b.time - a.time;
            c = Color::LerpUnclamped(a.color, b.color, span > 0.0f ? (t - a.time) / span : 1.0f);
        }
    }
    float alpha = 1.0f;
    if (!alphaKeys_.empty()) {
        size_t i = FirstAtOrAfter(alphaKeys_, t);
        if (i == 0) alpha = alphaKeys_.front().alpha;
        else if (i == alphaKeys_.size()) alpha = alphaKeys_.back().alpha;
        else if (mode == GradientMode::Fixed) alpha = alphaKeys_[i].alpha;
        else {
            const auto& a = alphaKeys_[i - 1];
            const auto& b = alphaKeys_[i];
            float span = b.time - a.time;
            // With alpha 1 at 0.2 and 0 at 0.6, t = 0.3 is a quarter of the way and gives 0.75.
            alpha = Mathf::LerpUnclamped(a.alpha, b.alpha, span > 0.0f ? (t - a.time) / span : 1.0f);
        }
    }
    // Overwrites whatever alpha came with the colour; without alpha keys the result is opaque.
    c.a = alpha;
    return c;
}

// ---- scene data ----

void FieldTraits<Keyframe>::Read(Keyframe& v, const Json& j, ReadContext& ctx) {
    if (j.is_array()) {
        if (j.size() < 2 || j.size() > 4) { ctx.Warn("a keyframe array needs [time, value] or [time, value, in, out]"); return; }
        // All elements are checked before any is stored, so a bad array leaves the keyframe
        // unchanged. Infinite tangents written as strings are accepted only in the object form.
        for (auto& e : j)
            if (!e.is_number()) { ctx.Warn("keyframe values must be numbers"); return; }
        v.time = j[0].get<float>();
        v.value = j[1].get<float>();
        v.inTangent = j.size() > 2 ? j[2].get<float>() : 0.0f;
        // A third number alone serves both sides: [1, 5, 2] has in and out tangents of 2.
        v.outTangent = j.size() > 3 ? j[3].get<float>() : v.inTangent;
        return;
    }
    if (!j.is_object()) { ctx.Warn("expected a keyframe"); return; }
    ReadFloat(j, "time", v.time);
    ReadFloat(j, "value", v.value);
    ReadFloat(j, "inTangent", v.inTangent);
    ReadFloat(j, "outTangent", v.outTangent);
}

void FieldTraits<AnimationCurve>::Read(AnimationCurve& v, const Json& j, ReadContext& ctx) {
    // Old keys and wrap modes are dropped first, so null or data of the wrong type leaves an empty
    // curve.
    v = AnimationCurve();
    if (j.is_null()) return;
    const Json* keys = nullptr;
    if (j.is_array()) keys = &j;
    else if (j.is_object()) {
        if (auto it = j.find("keys"); it != j.end()) keys = &*it;
        ReadEnumField(v.preWrapMode, j, "preWrapMode", ctx);
        ReadEnumField(v.postWrapMode, j, "postWrapMode", ctx);
    } else {
        ctx.Warn("expected an animation curve");
        return;
    }
    if (!keys) return;
    if (!keys->is_array()) { ctx.Warn("curve keys must be an array"); return; }
    std::vector<Keyframe> out;
    out.reserve(keys->size());
    for (auto& k : *keys) {
        Keyframe key;
        FieldTraits<Keyframe>::Read(key, k, ctx);
        // A malformed key is still added, with default values where nothing was read, so the
        // number of keys matches the data.
        out.push_back(key);
    }
    v.SetKeys(std::move(out));
}

void FieldTraits<Gradient>::Read(Gradient& v, const Json& j, ReadContext& ctx) {
    v = Gradient();
    if (j.is_null()) return;
    if (!j.is_object()) { ctx.Warn("expected a gradient"); return; }
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (auto it = j.find("colorKeys"); it != j.end()) {
        // A bad list costs only itself: the alpha keys and the mode are still read.
        if (!it->is_array()) ctx.Warn("gradient colorKeys must be an array");
        else
            for (auto& k : *it) {
                // Unlike in a curve, an entry that is not an object is left out.
                if (!k.is_object()) { ctx.Warn("expected a gradient colour key"); continue; }
                GradientColorKey key;
                if (auto c = k.find("color"); c != k.end()) ReadColor(key.color, *c);
                ReadFloat(k, "time", key.time);
                colors.push_back(key);
            }
    }
    if (auto it = j.find("alphaKeys"); it != j.end()) {
        if (!it->is_array()) ctx.Warn("gradient alphaKeys must be an array");
        else
            for (auto& k : *it) {
                if (!k.is_object()) { ctx.Warn("expected a gradient alpha key"); continue; }
                GradientAlphaKey key;
                ReadFloat(k, "alpha", key.alpha);
                ReadFloat(k, "time", key.time);
                alphas.push_back(key);
            }
    }
    ReadEnumField(v.mode, j, "mode", ctx);
    v.SetKeys(std::move(colors), std::move(alphas));
}

}  // namespace engine
