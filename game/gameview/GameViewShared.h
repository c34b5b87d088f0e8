// What the game view's source files (GameView*.cpp, and the recipe views built
// on them) share: the names they use throughout and the small helpers for
// sounds, callbacks and the page's UI controller and level.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"

namespace game::viewshared {

using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;
using Skeletons = GameUtils::SkeletonExtensions;
using Action = BaseGameViewController::Action;

inline void Sfx(const std::string& path, float delay = 0) {
    AudioManager::Instance()->PlaySoundEffect(path, 1, delay);
}

inline void Run(const Action& a) {
    if (a) a();
}

// The game page's UI controller; null off a game page.
inline BaseGameUIController* UI() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page && page->baseGameUIController ? page->baseGameUIController.get() : nullptr;
}

// The level the game page shows; 0 off a game page.
inline int PageLevelIndex() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->currentLevelIndex : 0;
}

inline void SetCollider(Transform* t, bool on) {
    if (!t) return;
    if (auto* c = t->gameObject()->GetComponent<engine::Collider2D>()) c->enabled(on);
}

}  // namespace game::viewshared
