/*
 * Builds tweens for UI components by handing the tween core a getter, a setter and a target value.
 * The component is also passed as the tween's target, which ties the tween to its lifetime.
 * Changes go through the components' public setters, so a tween acts on them as any other caller
 * would. Jumps, shakes and punches work on Vector3, so anchored positions pass through a pair of
 * adapters.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::tween {

// The accessors capture the target itself, which the tween core never calls
// once the target is gone.

Tween Fade(Graphic* g, float alpha, float d) {
    return ToAlpha(g, [g] { return g->color(); }, [g](engine::Color c) { g->color(c); }, alpha, d);
}

Tween ColorTo(Graphic* g, engine::Color to, float d) {
    return To<engine::Color>(g, [g] { return g->color(); }, [g](engine::Color c) { g->color(c); }, to, d);
}

// Walk multiplies a group's alpha into the graphics below it, so one tween fades a whole subtree,
// down to groups that ignore their parents.
Tween Fade(CanvasGroup* g, float alpha, float d) {
    return To<float>(g, [g] { return g->alpha(); }, [g](float a) { g->alpha(a); }, alpha, d);
}

namespace {
// The mask picks the axes that the tween may move, so X and Y tweens can run on one rect side by
// side.
Tween Anchor(RectTransform* rt, Vector2 to, float d, unsigned mask, bool snapping) {
    PropertyOptions o;
    o.mask = mask;
    o.snapping = snapping;
    return To<Vector2>(rt, [rt] { return rt->anchoredPosition(); }, [rt](Vector2 p) { rt->anchoredPosition(p); }, to, d, o);
}
// Widens the 2D anchored position with z = 0 for the Vector3 tweens; AnchorSet drops z again on
// the way back.
std::function<Vector3()> AnchorGet(RectTransform* rt) {
    return [rt] {
        Vector2 p = rt->anchoredPosition();
        return Vector3{p.x, p.y, 0};
    };
}
std::function<void(Vector3)> AnchorSet(RectTransform* rt) {
    return [rt](Vector3 p) { rt->anchoredPosition({p.x, p.y}); };
}
}  // namespace

Tween AnchorPos(RectTransform* rt, Vector2 to, float d, bool snapping) { return Anchor(rt, to, d, axis::All, snapping); }
// The 0 for y is a filler: the mask keeps that axis out of the tween.
Tween AnchorPosX(RectTransform* rt, float to, float d, bool snapping) { return Anchor(rt, {to, 0}, d, axis::X, snapping); }
Tween AnchorPosY(RectTransform* rt, float to, float d, bool snapping) { return Anchor(rt, {0, to}, d, axis::Y, snapping); }

Tween SizeDelta(RectTransform* rt, Vector2 to, float d, bool snapping) {
    PropertyOptions o;
    o.snapping = snapping;
    return To<Vector2>(rt, [rt] { return rt->sizeDelta(); }, [rt](Vector2 s) { rt->sizeDelta(s); }, to, d, o);
}

Tween JumpAnchorPos(RectTransform* rt, Vector2 to, float power, int numJumps, float d, bool snapping) {
    return Jump(rt, AnchorGet(rt), AnchorSet(rt), Vector3{to.x, to.y, 0}, power, numJumps, d, snapping);
}

Tween ShakeAnchorPos(RectTransform* rt, float d, float strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    // The single strength applies to x and y alike; z stays 0 because the setter would discard it.
    return Shake(rt, AnchorGet(rt), AnchorSet(rt), d, Vector3{strength, strength, 0}, vibrato, randomness, snapping, fadeOut);
}

Tween ShakeAnchorPos(RectTransform* rt, float d, Vector2 strength, int vibrato, float randomness, bool snapping,
                     bool fadeOut) {
    return Shake(rt, AnchorGet(rt), AnchorSet(rt), d, Vector3{strength.x, strength.y, 0}, vibrato, randomness, snapping,
                 fadeOut);
}

Tween PunchAnchorPos(RectTransform* rt, Vector2 punch, float d, int vibrato, float elasticity, bool snapping) {
    return Punch(rt, AnchorGet(rt), AnchorSet(rt), Vector3{punch.x, punch.y, 0}, d, vibrato, elasticity, snapping);
}

Tween FillAmount(Image* img, float to, float d) {
    // The target is clamped to 0..1 up front, so asking for 1.5 tweens to 1 over the full duration
    // and does not reach the limit early.
    return To<float>(img, [img] { return img->fillAmount(); }, [img](float f) { img->fillAmount(f); }, Mathf::Clamp01(to), d);
}

Tween TypeText(Text* t, std::string text, float d, bool richText) {
    // Passes the work to the overload that takes an Object and a string setter, which hands each
    // partial string to the text component.
    return TypeText(static_cast<Object*>(t), [t](const std::string& s) { t->text(s); }, std::move(text), d, richText);
}

Tween NormalizedPos(ScrollRect* s, Vector2 to, float d) {
    // Both axes move in one tween; the two functions below drive a single axis through its own
    // accessor.
    return To<Vector2>(s, [s] { return s->normalizedPosition(); }, [s](Vector2 p) { s->normalizedPosition(p); }, to, d);
}

Tween HorizontalNormalizedPos(ScrollRect* s, float to, float d) {
    return To<float>(s, [s] { return s->horizontalNormalizedPosition(); },
                     [s](float v) { s->horizontalNormalizedPosition(v); }, to, d);
}

Tween VerticalNormalizedPos(ScrollRect* s, float to, float d) {
    return To<float>(s, [s] { return s->verticalNormalizedPosition(); }, [s](float v) { s->verticalNormalizedPosition(v); },
                     to, d);
}

}  // namespace engine::tween
