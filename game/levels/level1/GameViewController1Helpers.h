// Small scene helpers shared by the fruit-cup recipe's step files: child look-ups,
// sprites, alphas, particles, colliders and sounds, each a no-op on a missing
// object (a scene without the object is a content error that scene_check reports).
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
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"

namespace Level1::cup {

using namespace game;

namespace tween = engine::tween;
using engine::Ease;
using engine::Transform;
using engine::Vector3;
using Skeletons = GameUtils::SkeletonExtensions;

inline void Sfx(const std::string& path, float delay = 0) { AudioManager::Instance()->PlaySoundEffect(path, 1, delay); }
inline void Loop(const std::string& path) { AudioManager::Instance()->PlayMusic(path, 1, true, false); }
inline void StopLoop(const std::string& path) { AudioManager::Instance()->StopMusicByPath(path); }

inline Transform* Kid(Transform* parent, const std::string& path) { return parent ? parent->Find(path) : nullptr; }
template <class R>
Transform* Kid(const R& parent, const std::string& path) {
    return Kid(parent.get(), path);
}
inline engine::SkeletonComponent* Skel(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
}
inline Transform* Tr(engine::SkeletonComponent* s) { return s ? s->transform() : nullptr; }
template <class R>
Transform* Tr(const R& s) {
    return Tr(s.get());
}
inline void Show(Transform* t, bool on = true) {
    if (t) t->gameObject()->SetActive(on);
}
inline engine::SpriteRenderer* Sr(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}
inline void SetSprite(Transform* t, const std::string& path) {
    if (auto* sr = Sr(t)) sr->sprite(SpriteLoader::LoadSprite(path));
}
inline void SetAlpha(Transform* t, float a) {
    if (auto* sr = Sr(t)) {
        engine::Color c = sr->color();
        c.a = a;
        sr->color(c);
    }
}
inline engine::Tween FadeTo(Transform* t, float a, float d) {
    auto* sr = Sr(t);
    return sr ? tween::Fade(sr, a, d) : engine::Tween();
}
inline engine::ParticleSystem* Ps(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
}
inline void PlayPs(Transform* t) {
    if (auto* ps = Ps(t)) ps->Play();
}
inline void StopPs(Transform* t) {
    if (auto* ps = Ps(t)) ps->Stop();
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
inline void SetCollider(Transform* t, bool on) {
    if (auto* c = Col(t)) c->enabled(on);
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
