// How the shared services hand a picture to a paint canvas (the tools'
// RenderTexturePainter) without depending on the tools: the painter's module
// installs the setter of its `sourceTexture` once, from a static initialiser:
//
//   static const bool linked = (game::PaintCanvasLink::Install(
//       [](engine::Behaviour* b, engine::Texture2D* t) {
//           if (auto* p = dynamic_cast<RenderTexturePainter*>(b)) p->sourceTexture(t);
//       }), true);
//
// Scene fields that name a painter are Ref<engine::Behaviour> pointing at the
// "RenderTexturePainter" component.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"

namespace game::PaintCanvasLink {

using SetSourceTexture = void (*)(engine::Behaviour* painter, engine::Texture2D* texture);
using FindPainterFn = engine::Behaviour* (*)(const engine::GameObject* go);

// `find` locates the painter on an object; by default the component of type "RenderTexturePainter".
void Install(SetSourceTexture fn, FindPainterFn find = nullptr);
bool Installed();
// Gives the painter its source picture; logs (once per engine) and does nothing
// while no painter module has installed its setter.
void SetSource(engine::Behaviour* painter, engine::Texture2D* texture);
// The paint canvas on an object (null when it has none).
engine::Behaviour* FindPainter(const engine::GameObject* go);

}  // namespace game::PaintCanvasLink
