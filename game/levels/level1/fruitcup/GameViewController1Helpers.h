// What the fruit-cup recipe's step files share: the recipe names (the engine
// names, sounds, particles, colliders), and scene helpers for child look-ups,
// sprites, alphas and skeleton slots, each a no-op on a missing object (a scene
// without the object is a content error that scene_check reports).
#pragma once

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/levels/common/RecipeNames.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"

namespace Level1::cup {

using namespace game;
using namespace game::recipe;

inline Transform* Kid(Transform* parent, const std::string& path) { return parent ? parent->Find(path) : nullptr; }
template <class R>
Transform* Kid(const R& parent, const std::string& path) {
    return Kid(parent.get(), path);
}
inline Transform* Tr(engine::SkeletonComponent* s) { return s ? s->transform() : nullptr; }
template <class R>
Transform* Tr(const R& s) {
    return Tr(s.get());
}
inline void SetSprite(Transform* t, const std::string& path) {
    if (auto* sr = RendererOf(t)) sr->sprite(SpriteLoader::LoadSprite(path));
}
inline void SetAlpha(Transform* t, float a) {
    if (auto* sr = RendererOf(t)) {
        engine::Color c = sr->color();
        c.a = a;
        sr->color(c);
    }
}
inline engine::Tween FadeTo(Transform* t, float a, float d) {
    auto* sr = RendererOf(t);
    return sr ? tween::Fade(sr, a, d) : engine::Tween();
}
// The particle system on one of t's children, if any.
inline void PlayChildPs(Transform* t) {
    if (t)
        if (auto* ps = t->gameObject()->GetComponentInChildren<engine::ParticleSystem>(false))
            if (ps->transform() != t) ps->Play();
}
inline engine::Collider2D* Col(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
}

// Shows attachment `index` of the slot (-1 clears it). A skeleton without that
// slot or attachment is a content error: logged, and the slot is left as it is.
inline void Slot(engine::SkeletonComponent* skel, const std::string& slot, int index) {
    if (!skel) return;
    try {
        Skeletons::ChangeSlotDisplay(skel, slot, index);
    } catch (const std::exception& e) {
        engine::Debug::LogError(skel->gameObject()->name() + ": slot " + slot + " has no attachment " +
                                std::to_string(index) + " (" + e.what() + ")");
    }
}

}  // namespace Level1::cup
