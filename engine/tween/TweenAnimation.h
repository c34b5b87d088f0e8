// A tween authored in scene data: a kind of transform motion, its target, end
// value, duration, ease, loops and delay. With autoplay it starts on its first
// frame; the messages "Play", "Pause" and "Restart" drive it afterwards. The
// tween outlives its end (it can be restarted) and dies with the component.
//
//   {"type": "TweenAnimation", "kind": "LocalMoveY", "endValue": [0, 0.2, 0],
//    "relative": true, "duration": 0.8, "ease": "InOutSine", "loops": -1,
//    "loopType": "Yoyo", "autoplay": false}
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class TweenAnimationKind {
    Move = 0,      // world position to endValue
    LocalMove,     // local position to endValue
    LocalMoveX,    // one local axis to endValue.x (y, z likewise)
    LocalMoveY,
    LocalMoveZ,
    Scale,         // local scale to endValue
    Rotate,        // world Euler angles to endValue
    LocalRotate,   // local Euler angles to endValue
    PunchPosition, // endValue is the punch
    PunchScale,
    PunchRotation,
    ShakePosition, // endValue is the strength on each axis
    ShakeScale,
    ShakeRotation,
};

template <>
struct EnumNames<TweenAnimationKind> {
    static const std::vector<std::pair<const char*, int>>* names();
};

class TweenAnimation : public Behaviour {
public:
    TweenAnimationKind kind = TweenAnimationKind::LocalMove;
    Ref<Transform> target;  // unset: this object's transform
    Vector3 endValue{0, 0, 0};
    bool relative = false;  // the end is an offset from the value at the start
    float duration = 1.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;          // -1: for ever
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool autoplay = true;
    int vibrato = 10;       // punch and shake kinds
    float elasticity = 1.0f;
    float randomness = 90.0f;

    // Starts the tween, or resumes it when paused; nothing while it plays.
    void Play();
    // Holds the tween where it is.
    void Pause();
    // From the start values again, delay included.
    void Restart();
    // The tween made by the first Play (inert before it).
    const Tween& tween() const { return tween_; }
    bool isPlaying() const { return tween_.IsPlaying(); }

    static void Describe(TypeInfo<TweenAnimation>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Tween Make();
    Tween tween_;
};

}  // namespace engine
