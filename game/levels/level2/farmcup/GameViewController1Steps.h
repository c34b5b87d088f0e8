// What the farm cup's step files share: the recipe names (the engine names,
// sounds, particles, colliders and the game page's UI), and small helpers for the
// background music, child look-ups, skeletons and pictures. Every helper takes a
// possibly missing object and then does nothing, so that a step whose stage lacks
// a part stops there instead of crashing.
#pragma once

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/levels/common/RecipeNames.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"

namespace game::Level2::cupsteps {

using namespace game::recipe;

inline void Bgm(const std::string& path) { AudioManager::Instance()->PlayBgMusic(path, true); }

inline engine::Transform* Child(engine::Transform* t, const std::string& path) { return t ? t->Find(path) : nullptr; }
template <class R>
engine::Transform* Child(const R& ref, const std::string& path) {
    return Child(static_cast<engine::Transform*>(ref.get()), path);
}

inline engine::Transform* Of(engine::Component* c) { return c ? c->transform() : nullptr; }

// A skeleton animation, looped or once without a follow-up.
inline void Play(engine::SkeletonComponent* sk, const std::string& name, bool loop) {
    if (sk) Skeletons::PlayAnimation(sk, name, loop);
}
// Once; `then` runs when it ends.
inline void Play(engine::SkeletonComponent* sk, const std::string& name, std::function<void()> then) {
    if (sk) Skeletons::PlayAnimation(sk, name, std::move(then));
}
inline void TimeScale(engine::SkeletonComponent* sk, float s) {
    if (sk) sk->timeScale = s;
}

// Shows the picture at a resource path; a missing picture leaves no sprite.
inline void SetPicture(engine::Transform* t, const std::string& path) {
    if (auto* sr = RendererOf(t)) sr->sprite(SpriteLoader::LoadSprite(path));
}

}  // namespace game::Level2::cupsteps
