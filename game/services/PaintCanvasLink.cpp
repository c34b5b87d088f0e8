/*
 * Forwards pictures and painter lookups through two function pointers that the painter's module
 * supplies, with a lookup by component type name when no finder is given.
 */
#include "game/services/PaintCanvasLink.h"

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"

namespace game::PaintCanvasLink {

namespace {
// Both start as constant nulls, set before any dynamic initialiser runs, so an Install made during
// static initialisation is not overwritten.
SetSourceTexture g_setter = nullptr;  // code, not state: the same for every engine
FindPainterFn g_find = nullptr;
struct Warned {
    bool done = false;
};
}  // namespace

void Install(SetSourceTexture fn, FindPainterFn find) {
    // A later call replaces both pointers; leaving out the finder restores the default lookup.
    g_setter = fn;
    g_find = find;
}

engine::Behaviour* FindPainter(const engine::GameObject* go) {
    if (!go) return nullptr;
    // An installed finder has the last word: its null result does not lead to the lookup by name.
    if (g_find) return g_find(go);
    return dynamic_cast<engine::Behaviour*>(go->GetComponentByTypeName("RenderTexturePainter"));
}

bool Installed() { return g_setter != nullptr; }

void SetSource(engine::Behaviour* painter, engine::Texture2D* texture) {
    if (!painter) return;
    if (g_setter) {
        g_setter(painter, texture);
        return;
    }
    auto& w = engine::PerEngine<Warned>();
    if (!w.done) {
        w.done = true;
        engine::Debug::LogWarning("PaintCanvasLink: no paint canvas module linked; the picture is not handed on");
    }
}

}  // namespace game::PaintCanvasLink
