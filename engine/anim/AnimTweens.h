// Tween kinds of the animation runtimes' colours: armatures, armature slots,
// armature sprite frames and skeletons. Each tween's target is the component,
// so it dies silently with it and tween::Kill(component) stops it.
//
//   engine::tween::ColorTo(slot, engine::Color::clear(), 0.5f);
//   engine::tween::Fade(frame, 0.0f, 0.1f).SetDelay(0.4f);
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Armature;
class ArmatureSlot;
class ArmatureSpriteFrame;
class SkeletonComponent;

namespace tween {

// The whole colour to `to`, from its present value.
Tween ColorTo(Armature* a, engine::Color to, float duration);
Tween ColorTo(ArmatureSlot* s, engine::Color to, float duration);
Tween ColorTo(ArmatureSpriteFrame* f, engine::Color to, float duration);
Tween ColorTo(SkeletonComponent* s, engine::Color to, float duration);
// Only the alpha; red, green and blue stay as they are.
Tween Fade(Armature* a, float alpha, float duration);
Tween Fade(ArmatureSlot* s, float alpha, float duration);
Tween Fade(ArmatureSpriteFrame* f, float alpha, float duration);
Tween Fade(SkeletonComponent* s, float alpha, float duration);

}  // namespace tween
}  // namespace engine
