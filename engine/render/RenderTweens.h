// Tween kinds of the render module's types: the colour and alpha of sprite
// renderers, and the float and colour parameters of materials. Each tween's
// target is the renderer or material, so it dies silently with it and
// tween::Kill(renderer) (or its game object) stops it.
//
//   engine::tween::Fade(sr, 0.0f, 0.2f).OnComplete([this] { ... });
//   engine::tween::Float(canvasMat, "_Alpha", 0.0f, 0.5f);
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Material;
class SpriteRenderer;

namespace tween {

// The renderer's colour alpha to `alpha`; red, green and blue stay as they are.
Tween Fade(SpriteRenderer* r, float alpha, float duration);
// The renderer's whole colour to `to`.
Tween ColorTo(SpriteRenderer* r, engine::Color to, float duration);

// A float parameter of the material ("_Alpha", "_Strength", ...), from its
// present value (0 when never set) to `to`.
Tween Float(Material* m, const std::string& property, float to, float duration);
// A colour parameter of the material, from its present value (white when never set).
Tween ColorTo(Material* m, engine::Color to, float duration, const std::string& property = "_Color");
// Only the alpha of a colour parameter.
Tween Fade(Material* m, float alpha, float duration, const std::string& property = "_Color");
// A vector parameter ("_ClipRect", ...).
Tween VectorTo(Material* m, const std::string& property, Vector4 to, float duration);

}  // namespace tween
}  // namespace engine
