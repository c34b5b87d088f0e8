// Tweens of UI values, built on the tween core: each has the UI component as
// its target, so it dies with it and tween::Kill(component or its object)
// finds it. Relative ends (SetRelative) are added to the value read when the
// tween starts.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
class Text;

namespace tween {

// Alpha or colour of a graphic (image, raw image, text, custom graphic).
Tween Fade(Graphic* g, float alpha, float duration);
Tween ColorTo(Graphic* g, engine::Color to, float duration);
// Alpha of a canvas group.
Tween Fade(CanvasGroup* g, float alpha, float duration);
// Anchored position, whole or one axis.
Tween AnchorPos(RectTransform* rt, Vector2 to, float duration, bool snapping = false);
Tween AnchorPosX(RectTransform* rt, float to, float duration, bool snapping = false);
Tween AnchorPosY(RectTransform* rt, float to, float duration, bool snapping = false);
// Size delta.
Tween SizeDelta(RectTransform* rt, Vector2 to, float duration, bool snapping = false);
// Anchored-position effects: jump arcs, shake and punch (see Jump, ShakePosition
// and PunchPosition in Tween.h for the meaning of the settings).
Tween JumpAnchorPos(RectTransform* rt, Vector2 to, float power, int numJumps, float duration, bool snapping = false);
Tween ShakeAnchorPos(RectTransform* rt, float duration, float strength = 100.0f, int vibrato = 10,
                     float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakeAnchorPos(RectTransform* rt, float duration, Vector2 strength, int vibrato = 10, float randomness = 90.0f,
                     bool snapping = false, bool fadeOut = true);
Tween PunchAnchorPos(RectTransform* rt, Vector2 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                     bool snapping = false);
// Fill amount of a filled image.
Tween FillAmount(Image* img, float to, float duration);
// Types `text` into a Text over `duration` (rich-text tags are not typed;
// pacing counts UTF-16 units).
Tween TypeText(Text* t, std::string text, float duration, bool richText = true);
// Normalized scroll position, whole or one axis.
Tween NormalizedPos(ScrollRect* s, Vector2 to, float duration);
Tween HorizontalNormalizedPos(ScrollRect* s, float to, float duration);
Tween VerticalNormalizedPos(ScrollRect* s, float to, float duration);

}  // namespace tween
}  // namespace engine
