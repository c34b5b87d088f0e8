// The names the recipe files use: the game view's shared names and helpers (the
// engine names, sounds, callbacks, colliders and the game page's UI controller,
// `UI()`), and what the recipes add to them: looped sounds and small helpers on a
// stage object. Every helper takes a possibly missing object and then does
// nothing. A file (or a level's helper namespace) takes them with
// `using namespace game::recipe;`.
#pragma once

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"

namespace game::recipe {

using namespace game::viewshared;

inline void Loop(const std::string& path) { AudioManager::Instance()->PlayMusic(path, 1, true, false); }
inline void StopLoop(const std::string& path) { AudioManager::Instance()->StopMusicByPath(path); }

inline void Show(Transform* t, bool on = true) {
    if (t) t->gameObject()->SetActive(on);
}
inline void Hide(Transform* t) { Show(t, false); }

inline engine::SkeletonComponent* SkeletonOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
}

inline engine::ParticleSystem* ParticleOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
}
inline void PlayPs(Transform* t) {
    if (auto* ps = ParticleOf(t)) ps->Play();
}
inline void StopPs(Transform* t) {
    if (auto* ps = ParticleOf(t)) ps->Stop();
}

inline engine::SpriteRenderer* RendererOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace game::recipe
