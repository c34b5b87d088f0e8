// Small helpers shared by the ice-pop recipe's step files.
#pragma once

#include <string>

#include "engine/anim/Armature.h"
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
#include "game/flow/BasePageManager.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level1/GameUIController.h"
#include "game/levels/level1/icepops/GameViewController.h"
#include "game/levels/level1/LevelPageManager.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CanvasDrag.h"

namespace Level1::icepop {

using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

// A let-go tool reports its release before it is put back on its tile; a hint
// drawn from the tile waits this long.
constexpr float kToolBackHomeSeconds = 0.1f;
using Skeletons = game::GameUtils::SkeletonExtensions;
using Action = game::BaseGameViewController::Action;

inline void Sfx(const std::string& path, float delay = 0) {
    game::AudioManager::Instance()->PlaySoundEffect(path, 1, delay);
}
inline void Loop(const std::string& path) { game::AudioManager::Instance()->PlayMusic(path, 1, true, false); }
inline void StopLoop(const std::string& path) { game::AudioManager::Instance()->StopMusicByPath(path); }

inline void Run(const Action& a) {
    if (a) a();
}

inline void Show(Transform* t, bool on = true) {
    if (t) t->gameObject()->SetActive(on);
}
inline void Hide(Transform* t) { Show(t, false); }

// A child by path; logs the content error when it is missing.
inline Transform* Child(Transform* parent, const std::string& path) {
    if (!parent) return nullptr;
    Transform* c = parent->Find(path);
    if (!c) engine::Debug::LogError("Level1: " + parent->gameObject()->name() + " has no child \"" + path + "\"");
    return c;
}

inline engine::SkeletonComponent* SkeletonOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
}
inline engine::Armature* ArmatureOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::Armature>() : nullptr;
}
inline Transform* TransformOf(engine::Component* c) { return c ? c->transform() : nullptr; }

inline engine::Sprite* Cached(const std::string& key) {
    auto& cache = game::BasePageManager::cachedSprite();
    auto it = cache.find(key);
    if (it == cache.end() || !it->second) {
        engine::Debug::LogWarning("Level1: picture not preloaded: " + key);
        return nullptr;
    }
    return it->second.get();
}

inline engine::SpriteRenderer* Renderer(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}
inline void SetSprite(Transform* t, engine::Sprite* s) {
    if (auto* r = Renderer(t)) r->sprite(s);
    else if (t)
        if (auto* img = t->gameObject()->GetComponent<engine::Image>()) img->sprite(s);
}

inline void SetCollider(Transform* t, bool on) {
    if (!t) return;
    if (auto* c = t->gameObject()->GetComponent<engine::Collider2D>()) c->enabled(on);
}

inline void BlockInput() { game::BlockLayer::Show("BlockLayer2"); }
inline void UnblockInput() { game::BlockLayer::Remove(0); }

inline game::BaseGameUIController* Ui(const char* who) {
    LevelPageManager* page = LevelPageManager::Require(who);
    return page ? page->uiController.get() : nullptr;
}

// The k of an icon named group + "_" + k.
inline std::string IconIndex(const std::string& name) {
    auto p = name.find('_');
    return p == std::string::npos ? std::string() : name.substr(p + 1);
}
inline std::string IconGroup(const std::string& name) { return name.substr(0, name.find('_')); }

// Where a dragged tool must stand for its cutting edge (the point its drag
// reports hovers from) to lie on `target`: a hint hand that travels there shows
// a child where to hold the tool for it to cut where the hand works it.
inline Vector3 ToolAt(Transform* tool, Vector3 target) {
    auto* drag = tool ? tool->gameObject()->GetComponent<game::CanvasDrag>() : nullptr;
    Transform* edge = drag && drag->triggerPos ? drag->triggerPos.get() : nullptr;
    if (!edge) return target;
    const Vector3 off = edge->position() - tool->position();
    return {target.x - off.x, target.y - off.y, target.z};
}

}  // namespace Level1::icepop
