// Authored value types: AnimationCurve (keyframes with in / out tangents,
// evaluated by cubic Hermite interpolation, with wrap modes before the first and
// after the last key) and Gradient (colour keys and alpha keys, blended or
// stepped). Both read from scene JSON as fields and work as eases or tween
// sources (Tween::SetEase(curve), tween::To(target, setter, gradient, d)).
//
// Scene JSON:
//   "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
//                      [1, 1, 0, 0]],                 // or [time, value, in, out]
//             "preWrapMode": "Clamp", "postWrapMode": "Loop"}
//   "curve": [[0, 0], [1, 1]]                          // keys only, flat tangents
//   "gradient": {"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": [0, 0, 1], "time": 1}],
//                "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}],
//                "mode": "Blend"}                      // or "Fixed"
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) arriving at and leaving the key. An
    // infinite tangent makes the segment on that side a step.
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
};

// How a curve continues outside its keys.
enum class WrapMode {
    Clamp = 0,  // holds the first / last value
    Loop,       // repeats the keyed span
    PingPong,   // repeats it forwards and backwards
};

template <>
struct EnumNames<WrapMode> {
    static const std::vector<std::pair<const char*, int>>* names();
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A smooth S from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    // Value at `time`. No keys: 0; one key: its value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Keys are kept sorted by time (stable for equal times).
    void SetKeys(std::vector<Keyframe> keys);
    // Inserts a key and returns its index.
    int AddKey(Keyframe k);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<size_t>(i)]; }

    // First and last key times (0 when empty).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    // Used as an ease: progress t in [0, 1] spans the keys from the first time
    // to the last.
    float EvaluateAsEase(float t) const;

private:
    float EvaluateInside(float time) const;
    std::vector<Keyframe> keys_;
};

struct GradientColorKey {
    Color color = Color::white();  // alpha ignored: alpha comes from the alpha keys
    float time = 0;
    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(Color c, float t) : color(c), time(t) {}
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
};

enum class GradientMode {
    Blend = 0,  // linear blend between neighbouring keys
    Fixed,      // steps: each key's value holds from the previous key up to it
};

template <>
struct EnumNames<GradientMode> {
    static const std::vector<std::pair<const char*, int>>* names();
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
        SetKeys(std::move(colors), std::move(alphas));
    }
    // A blend from one colour (alpha included) to another over 0..1.
    static Gradient FromTo(Color a, Color b);

    // Colour at time t (normally 0..1; outside, the end keys hold). Without
    // colour keys the colour is white; without alpha keys the alpha is 1.
    Color Evaluate(float t) const;

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

// Scene data: see the header comment. Malformed parts are warned about and left
// at their defaults.
template <>
struct FieldTraits<Keyframe> {
    static void Read(Keyframe& v, const Json& j, ReadContext& ctx);
    static void Copy(Keyframe& d, const Keyframe& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<AnimationCurve> {
    static void Read(AnimationCurve& v, const Json& j, ReadContext& ctx);
    static void Copy(AnimationCurve& d, const AnimationCurve& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Gradient> {
    static void Read(Gradient& v, const Json& j, ReadContext& ctx);
    static void Copy(Gradient& d, const Gradient& s, CopyContext&) { d = s; }
};

}  // namespace engine
