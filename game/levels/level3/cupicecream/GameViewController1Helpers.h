// What the files of the level-3 cup recipe share: the recipe names, and stage
// look-ups that name what the scene lacks, frames and pictures.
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
#include "engine/ui/Image.h"
#include "game/levels/common/RecipeNames.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"

namespace game::Level3::cup {

inline constexpr const char* kClass = "Level3.GameViewController1";
inline constexpr const char* kTrack = "sound/track";
// Raised by this much while carried, the packed cup's pictures (orders 10 to 15)
// draw over the box (20) and its front panel (23).
inline constexpr int kCarriedCupOrderLift = 20;
// A tool the hint hand carries to its place without rubbing (the mat, the first
// scoop) goes the whole way at a pace a child's eye follows from the tool to the
// arrowhead.
inline constexpr float kCarrySeconds = 1.2f;

using namespace game::recipe;

// The child at `path` of `parent`; a missing one is an error of the scene, logged
// with the class name.
inline Transform* Need(Transform* parent, const std::string& path) {
    Transform* t = parent ? parent->Find(path) : nullptr;
    if (!t)
        engine::Debug::LogError(std::string(kClass) + ": the scene has no \"" + path + "\" under \"" +
                                (parent ? parent->gameObject()->name() : std::string("(none)")) + "\"");
    return t;
}

inline void Frame(Transform* t, int index) {
    if (!t) return;
    if (auto* f = t->gameObject()->GetComponent<game::DisplaySpriteFrames>()) f->displayIndex = index;
}

// Puts a picture on a sprite renderer or a UI image (whichever the object has).
inline void SetSprite(Transform* t, engine::Sprite* s) {
    if (!t) return;
    if (auto* r = RendererOf(t)) r->sprite(s);
    else if (auto* i = t->gameObject()->GetComponent<engine::Image>()) i->sprite(s);
}

inline void SetAlpha(Transform* t, float a) {
    if (auto* r = RendererOf(t)) {
        engine::Color c = r->color();
        c.a = a;
        r->color(c);
    }
}

}  // namespace game::Level3::cup
