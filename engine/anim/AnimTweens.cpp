/*
 * Builds colour and alpha tweens for four component types. Each overload forwards to one of two
 * templates, which hand the tween library the component as target with a getter and a setter for
 * its colour. The full component headers are needed here because the templates call color() on
 * types that are otherwise only declared.
 */
#include "engine/anim/AnimTweens.h"

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"

namespace engine::tween {

namespace {
// T must offer color() and color(Color). The lambdas hold a plain pointer and do not keep the
// component alive.
template <class T>
Tween ColorOf(T* c, engine::Color to, float duration) {
    return To<engine::Color>(c, [c] { return c->color(); }, [c](engine::Color v) { c->color(v); }, to, duration);
}
// The accessors carry the whole colour even though just alpha is animated.
template <class T>
Tween AlphaOf(T* c, float alpha, float duration) {
    return ToAlpha(c, [c] { return c->color(); }, [c](engine::Color v) { c->color(v); }, alpha, duration);
}
}  // namespace

Tween ColorTo(Armature* a, engine::Color to, float duration) { return ColorOf(a, to, duration); }
Tween ColorTo(ArmatureSlot* s, engine::Color to, float duration) { return ColorOf(s, to, duration); }
Tween ColorTo(ArmatureSpriteFrame* f, engine::Color to, float duration) { return ColorOf(f, to, duration); }
Tween ColorTo(SkeletonComponent* s, engine::Color to, float duration) { return ColorOf(s, to, duration); }
Tween Fade(Armature* a, float alpha, float duration) { return AlphaOf(a, alpha, duration); }
Tween Fade(ArmatureSlot* s, float alpha, float duration) { return AlphaOf(s, alpha, duration); }
Tween Fade(ArmatureSpriteFrame* f, float alpha, float duration) { return AlphaOf(f, alpha, duration); }
Tween Fade(SkeletonComponent* s, float alpha, float duration) { return AlphaOf(s, alpha, duration); }

}  // namespace engine::tween
