// Eases: how a tween's progress (0..1 of its time) maps onto its value change.
// The whole in / out / in-out family of sine, quad, cubic, quart, quint, expo,
// circ, elastic, back and bounce, plus linear and authored curves. `Unset` means
// the engine's default ease (OutQuad unless changed with tween::SetDefaultEase).
// Every ease has a name (EnumNames<Ease>), so scene data can say "OutBack".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class AnimationCurve;

enum class Ease {
    Unset = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    // An animation curve or a function set with SetEase(curve / function).
    Custom,
};

template <>
struct EnumNames<Ease> {
    static const std::vector<std::pair<const char*, int>>* names();
};

namespace ease {

// Default overshoot of the back eases, amplitude and periods of the elastic ones.
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultPeriod = 0.3f;
inline constexpr float kDefaultInOutPeriod = 0.45f;
// "Use the ease's own value" for the parameters below.
inline constexpr float kAuto = -1e30f;

// The eased value of linear progress t in [0, 1]. Every ease gives exactly 0 at
// t = 0 and exactly 1 at t = 1; back and elastic overshoot in between.
// `overshootOrAmplitude` is the overshoot of back eases and the amplitude of
// elastic ones; `period` is the elastic period; kAuto picks the defaults above.
// Unset and Custom act as Linear here (a tween resolves Unset to the default
// ease before evaluating).
float Evaluate(Ease e, float t, float overshootOrAmplitude = kAuto, float period = kAuto);

// The name of an ease ("OutBack"); "Unset" for out-of-range values.
const char* Name(Ease e);
// Parses a name (case-sensitive, as EnumNames lists them); false when unknown.
bool Parse(const std::string& name, Ease& out);

}  // namespace ease

// A fully resolved ease as a tween stores it: the kind, its parameters, and the
// curve or function of a Custom ease.
struct EaseSpec {
    EaseSpec() = default;
    explicit EaseSpec(Ease e) : type(e) {}

    Ease type = Ease::Unset;
    float overshoot = ease::kAuto;  // back: overshoot; elastic: amplitude
    float period = ease::kAuto;
    std::shared_ptr<const AnimationCurve> curve;
    std::function<float(float)> fn;

    // Unset is resolved against `defaultEase` (itself never Unset).
    float Evaluate(float t, Ease defaultEase) const;
};

}  // namespace engine
