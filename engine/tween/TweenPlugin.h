// What a tween animates: a TweenPlugin reads its start value when the tween
// starts and writes the value for each eased progress. The tween core owns the
// timing (delay, loops, eases, callbacks, target checks); a plugin owns only the
// value. Most kinds are a PropertyPlugin over an accessor; other modules can
// write their own plugin and hand it to tween::Custom (see Tween.h).
#pragma once

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

// One write of a tween's value.
struct TweenFrame {
    float t = 0;       // eased progress of the current cycle (may leave 0..1 for back / elastic eases)
    float linear = 0;  // the same progress before easing, in the direction being played
    int cycles = 0;    // whole cycles to add on top (Incremental loops); 0 otherwise
};

class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // Called once when the tween starts (after its delay), or when it is completed
    // before it started: read the start value; with `relative`, the end value
    // given at creation is an offset from that start.
    virtual void Capture(bool relative) = 0;
    // Writes the value for `f`. Never called before Capture, nor once the tween's
    // target is gone.
    virtual void Apply(const TweenFrame& f) = 0;
};

// ---- component access to the value types tweens know ----

template <class V>
struct ValueOps;  // N components, Get(v, i), Set(v, i, x)

template <>
struct ValueOps<float> {
    static constexpr int N = 1;
    static float Get(const float& v, int) { return v; }
    static void Set(float& v, int, float x) { v = x; }
};
template <>
struct ValueOps<Vector2> {
    static constexpr int N = 2;
    static float Get(const Vector2& v, int i) { return i == 0 ? v.x : v.y; }
    static void Set(Vector2& v, int i, float x) { (i == 0 ? v.x : v.y) = x; }
};
template <>
struct ValueOps<Vector3> {
    static constexpr int N = 3;
    static float Get(const Vector3& v, int i) { return v[i]; }
    static void Set(Vector3& v, int i, float x) { v[i] = x; }
};
template <>
struct ValueOps<Vector4> {
    static constexpr int N = 4;
    static float Get(const Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }
    static void Set(Vector4& v, int i, float x) { (i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w) = x; }
};
template <>
struct ValueOps<Color> {
    static constexpr int N = 4;
    static float Get(const Color& v, int i) { return i == 0 ? v.r : i == 1 ? v.g : i == 2 ? v.b : v.a; }
    static void Set(Color& v, int i, float x) { (i == 0 ? v.r : i == 1 ? v.g : i == 2 ? v.b : v.a) = x; }
};
template <>
struct ValueOps<Rect> {
    static constexpr int N = 4;
    static float Get(const Rect& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.width : v.height; }
    static void Set(Rect& v, int i, float x) { (i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.width : v.height) = x; }
};

template <class V>
concept TweenValue = requires { ValueOps<V>::N; };

// Component masks for single-axis and alpha-only tweens.
namespace axis {
inline constexpr unsigned X = 1, Y = 2, Z = 4, W = 8, All = 15;
inline constexpr unsigned Alpha = 8;  // the fourth component of a Color
}  // namespace axis

// An accessor pair kept as two std::function objects: the generic form.
template <class V>
struct FunctionAccess {
    std::function<V()> get;
    std::function<void(V)> set;
    V Get() const { return get(); }
    void Set(const V& v) const { set(v); }
};

// Options of a PropertyPlugin.
struct PropertyOptions {
    unsigned mask = axis::All;  // components animated; the others are re-read and kept
    bool snapping = false;      // round written components to whole numbers
    bool shortestAngle = false; // components are angles in degrees: go the shortest way
};

// Tweens the masked components of a value from its start to an end value.
// `Access` has `V Get() const` and `void Set(const V&) const`.
template <class V, class Access>
class PropertyPlugin : public TweenPlugin {
public:
    PropertyPlugin(Access access, V end, PropertyOptions opt = {})
        : access_(std::move(access)), endArg_(end), opt_(opt) {
        opt_.mask &= AllMask();
    }

    // Reads the end value at the tween's start instead (another object's position...).
    void SetEndGetter(std::function<V()> f) { endGetter_ = std::move(f); }
    // Starts from this value instead of the current one.
    void SetFrom(V from) { from_ = from; hasFrom_ = true; }

    void Capture(bool relative) override {
        start_ = hasFrom_ ? from_ : access_.Get();
        V end = endGetter_ ? endGetter_() : endArg_;
        for (int i = 0; i < ValueOps<V>::N; ++i) {
            if (!(opt_.mask & (1u << i))) continue;
            float s = ValueOps<V>::Get(start_, i), e = ValueOps<V>::Get(end, i);
            if (relative) e = s + e;
            else if (opt_.shortestAngle) {
                // At most half a turn; exactly half a turn goes the way asked.
                float d = std::fmod(e - s, 360.0f);
                if (d > 180.0f) d -= 360.0f;
                else if (d < -180.0f) d += 360.0f;
                e = s + d;
            }
            ValueOps<V>::Set(change_, i, e - s);
            ValueOps<V>::Set(end_, i, e);
        }
    }

    void Apply(const TweenFrame& f) override {
        V v = opt_.mask == AllMask() ? V{} : access_.Get();
        float k = f.t + static_cast<float>(f.cycles);
        // At the very end the end value itself, not start + change (which may
        // miss it by a rounding step).
        const bool atEnd = k == 1.0f;
        for (int i = 0; i < ValueOps<V>::N; ++i) {
            if (!(opt_.mask & (1u << i))) continue;
            float x = atEnd ? ValueOps<V>::Get(end_, i)
                            : ValueOps<V>::Get(start_, i) + ValueOps<V>::Get(change_, i) * k;
            if (opt_.snapping) x = std::round(x);
            ValueOps<V>::Set(v, i, x);
        }
        access_.Set(v);
    }

    const V& start() const { return start_; }

private:
    static constexpr unsigned AllMask() { return (1u << ValueOps<V>::N) - 1u; }
    Access access_;
    V endArg_;
    PropertyOptions opt_;
    std::function<V()> endGetter_;
    V from_{};
    bool hasFrom_ = false;
    V start_{};
    V change_{};
    V end_{};
};

}  // namespace engine
