/*
 * Turns linear tween progress into an eased value with closed-form formulas, and converts eases to
 * and from their names. A tween enters through EaseSpec::Evaluate, which sends a Custom ease to
 * its curve or function and everything else to ease::Evaluate, with Unset first replaced by the
 * default ease. That function pins both ends and then switches on the ease; bounce and elastic
 * share helpers, which their in-out forms run at double speed and half height. One name table
 * serves reflection, Name and Parse.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstring>

#include "engine/tween/Curve.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;

// An ease missing from this table would be reported as "Unset" by Name and rejected by Parse, so a
// new enumerator needs a row here too.
const std::vector<std::pair<const char*, int>> kEaseNames = {
    {"Unset", int(Ease::Unset)},
    {"Linear", int(Ease::Linear)},
    {"InSine", int(Ease::InSine)},         {"OutSine", int(Ease::OutSine)},         {"InOutSine", int(Ease::InOutSine)},
    {"InQuad", int(Ease::InQuad)},         {"OutQuad", int(Ease::OutQuad)},         {"InOutQuad", int(Ease::InOutQuad)},
    {"InCubic", int(Ease::InCubic)},       {"OutCubic", int(Ease::OutCubic)},       {"InOutCubic", int(Ease::InOutCubic)},
    {"InQuart", int(Ease::InQuart)},       {"OutQuart", int(Ease::OutQuart)},       {"InOutQuart", int(Ease::InOutQuart)},
    {"InQuint", int(Ease::InQuint)},       {"OutQuint", int(Ease::OutQuint)},       {"InOutQuint", int(Ease::InOutQuint)},
    {"InExpo", int(Ease::InExpo)},         {"OutExpo", int(Ease::OutExpo)},         {"InOutExpo", int(Ease::InOutExpo)},
    {"InCirc", int(Ease::InCirc)},         {"OutCirc", int(Ease::OutCirc)},         {"InOutCirc", int(Ease::InOutCirc)},
    {"InElastic", int(Ease::InElastic)},   {"OutElastic", int(Ease::OutElastic)},   {"InOutElastic", int(Ease::InOutElastic)},
    {"InBack", int(Ease::InBack)},         {"OutBack", int(Ease::OutBack)},         {"InOutBack", int(Ease::InOutBack)},
    {"InBounce", int(Ease::InBounce)},     {"OutBounce", int(Ease::OutBounce)},     {"InOutBounce", int(Ease::InOutBounce)},
    {"Custom", int(Ease::Custom)},
};

// Each later arc shifts t to the arc's midpoint, so the square is 0 at its lowest point. For t =
// 0.5 the second arc applies: t becomes about -0.04545 and the result is 0.015625 + 0.75 =
// 0.765625.
float OutBounce(float t) {
    // Four parabolic arcs of falling heights, meeting 1 at their ends.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude, float period) {
    // A decaying sine about 1. Amplitudes below 1 cannot reach 1 on the first
    // swing, so they are raised to 1 (phase 0 then lands the curve on 0 at t = 0).
    float s;
    if (amplitude < 1.0f) { amplitude = 1.0f; s = period / 4.0f; }
    else s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    // The phase s makes the sine equal -1/amplitude at t = 0, which cancels the final + 1. With
    // amplitude 2, s is period / 12, the sine is -0.5 and the sum is 0. The period is a divisor
    // here, so callers must pass a nonzero one.
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

// The rising form: a growing sine below 0 that lands on 1. Not the mirror of the
// falling form, whose phase shift has the other sign once the amplitude is above 1.
float InElastic(float t, float amplitude, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s;
    if (amplitude < 1.0f) { amplitude = 1.0f; s = period / 4.0f; }
    else s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    // u runs from -1 to 0, so the power grows towards 1 as the tween ends. At u = 0 the sine is
    // -1/amplitude, and the leading minus brings the result to 1.
    const float u = t - 1.0f;
    return -(amplitude * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period));
}

}  // namespace

const std::vector<std::pair<const char*, int>>* EnumNames<Ease>::names() { return &kEaseNames; }

namespace ease {

float Evaluate(Ease e, float t, float param, float period) {
    // Pinning the ends makes them exact where a formula only comes close: InExpo would give 2^-10,
    // about 0.001, at t = 0. It also keeps progress outside the range from reaching the square
    // roots of the circ eases.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // An exact float comparison is enough because kAuto is passed through unchanged. Other
    // negative values therefore still count as real parameters.
    const bool autoParam = param == kAuto;
    switch (e) {
    case Ease::Unset:
    case Ease::Custom:
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Each half is a quadratic scaled to meet the other at 0.5: t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1.0f - t; return 1.0f - u * u * u; }
    case Ease::InOutCubic: {
        // The factor is 2 to the power (degree - 1), so that the first half ends at 0.5: 4 * 0.125
        // here, and likewise 8 for quart and 16 for quint.
        if (t < 0.5f) return 4.0f * t * t * t;
        float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = 1.0f - t; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.0f * t * t * t * t;
        float u = 1.0f - t;
        return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1.0f - t; return 1.0f - u * u * u * u * u; }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16.0f * t * t * t * t * t;
        float u = 1.0f - t;
        return 1.0f - 16.0f * u * u * u * u * u;
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
        return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc:
        if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        { float u = 2.0f * t - 2.0f; return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f); }
    case Ease::InElastic: {
        float a = autoParam ? kDefaultAmplitude : param;
        // A zero or negative period falls back to the default, since the helper divides by it. The
        // amplitude needs no such check because the helper raises small values to 1.
        float p = period == kAuto || period <= 0.0f ? kDefaultPeriod : period;
        return InElastic(t, a, p);
    }
    case Ease::OutElastic: {
        float a = autoParam ? kDefaultAmplitude : param;
        float p = period == kAuto || period <= 0.0f ? kDefaultPeriod : period;
        return OutElastic(t, a, p);
    }
    case Ease::InOutElastic: {
        float a = autoParam ? kDefaultAmplitude : param;
        float p = period == kAuto || period <= 0.0f ? kDefaultInOutPeriod : period;
        // The first half covers 0 to 0.5 and the second 0.5 to 1, each running its helper over
        // doubled time. A period of 0.45 therefore spans 0.225 of t.
        if (t < 0.5f) return 0.5f * InElastic(2.0f * t, a, p);
        return 0.5f * OutElastic(2.0f * t - 1.0f, a, p) + 0.5f;
    }
    case Ease::InBack: {
        float s = autoParam ? kDefaultOvershoot : param;
        // The result is negative while t < s / (s + 1), about 0.63 with the default overshoot. At
        // t = 0.5 it is about -0.088.
        return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
        float s = autoParam ? kDefaultOvershoot : param;
        float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
        // The scale applies to a caller's overshoot as well as to the default one.
        float s = (autoParam ? kDefaultOvershoot : param) * 1.525f;
        if (t < 0.5f) { float u = 2.0f * t; return 0.5f * u * u * ((s + 1.0f) * u - s); }
        float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        // The rising half is OutBounce mirrored in both time and value: t = 0.25 gives 0.5 * (1 -
        // 0.765625), about 0.117.
        if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
        return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that matches no enumerator, which then behaves as linear.
    return t;
}

const char* Name(Ease e) {
    for (auto& [name, value] : kEaseNames)
        if (value == int(e)) return name;
    return "Unset";
}

// `out` is written only on a match, so a caller can preset a fallback and keep it when the name is
// unknown.
bool Parse(const std::string& name, Ease& out) {
    for (auto& [n, value] : kEaseNames)
        if (name == n) { out = static_cast<Ease>(value); return true; }
    return false;
}

}  // namespace ease

float EaseSpec::Evaluate(float t, Ease defaultEase) const {
    // A curve takes precedence over a function, and with neither the ease is linear. This path
    // bypasses the pinning in ease::Evaluate, so a function receives t as given and may return
    // something other than 0 and 1 at the ends.
    if (type == Ease::Custom) {
        if (curve) return curve->EvaluateAsEase(t);
        if (fn) return fn(t);
        return t;
    }
    Ease e = type == Ease::Unset ? defaultEase : type;
    return ease::Evaluate(e, t, overshoot, period);
}

}  // namespace engine
