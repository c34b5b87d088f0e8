/*
 * Shows, moves and hides hint and effect objects in answer to broadcast events while the component
 * is enabled. The show handlers create their objects through PlaceIndicator and store a reference,
 * and a null reference makes the next call create again. Tap and lean store the object itself,
 * star and eat the particle component found in it. The lean hint also carries an endless tween,
 * which has to be killed before it is replaced or hidden.
 */
#include "game/gameview/GameIndicatior.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/services/Particle2DSystem.h"

namespace game {

using engine::Vector3;

void GameIndicatior::OnEnable() {
    Messenger::AddListener(EVENT_SHOW_TAP, this, &GameIndicatior::ShowTap);
    Messenger::AddListener(EVENT_HIDE_TAP, this, &GameIndicatior::HideTap);
    Messenger::AddListener(EVENT_SHOW_LEAN, this, &GameIndicatior::ShowLean);
    Messenger::AddListener(EVENT_HIDE_LEAN, this, &GameIndicatior::HideLean);
    Messenger::AddListener(EVENT_SHOW_STAR, this, &GameIndicatior::ShowStar);
    Messenger::AddListener(EVENT_SHOW_EAT_PARTICLE, this, &GameIndicatior::ShowEatParticle);
}

// Mirrors OnEnable pair by pair: a listener added there needs its removal here, with the same
// event and method.
void GameIndicatior::OnDisable() {
    Messenger::RemoveListener(EVENT_SHOW_TAP, this, &GameIndicatior::ShowTap);
    Messenger::RemoveListener(EVENT_HIDE_TAP, this, &GameIndicatior::HideTap);
    Messenger::RemoveListener(EVENT_SHOW_LEAN, this, &GameIndicatior::ShowLean);
    Messenger::RemoveListener(EVENT_HIDE_LEAN, this, &GameIndicatior::HideLean);
    Messenger::RemoveListener(EVENT_SHOW_STAR, this, &GameIndicatior::ShowStar);
    Messenger::RemoveListener(EVENT_SHOW_EAT_PARTICLE, this, &GameIndicatior::ShowEatParticle);
}

engine::GameObject* GameIndicatior::PlaceIndicator(engine::GameObject* existing, const std::string& name,
                                                    Vector3 worldPosition) {
    if (existing) {
        // Only activity and position are set on reuse; scale and rotation stay as the last use
        // left them.
        existing->SetActive(true);
        existing->transform()->position(worldPosition);
        return existing;
    }
    auto* tmpl = engine::Resources::Load<engine::GameObject>(name);
    if (!tmpl) {
        engine::Debug::LogWarning("GameIndicatior: missing indicator template " + name);
        return nullptr;
    }
    auto* go = engine::Instantiate(tmpl, transform());
    go->transform()->position(worldPosition);
    go->transform()->localScale(Vector3::one());
    return go;
}

// With a missing template the stored reference stays null, so the next event tries the load again.
void GameIndicatior::ShowTap(Vector3 worldPosition) {
    tapIndicator = PlaceIndicator(tapIndicator.get(), TAP_RESOURCE, worldPosition);
}

void GameIndicatior::HideTap() {
    if (tapIndicator) tapIndicator->SetActive(false);
}

void GameIndicatior::ShowLean(Vector3 worldPosition, bool directionRight) {
    leanIndicator = PlaceIndicator(leanIndicator.get(), LEAN_RESOURCE, worldPosition);
    if (!leanIndicator) return;
    auto* t = leanIndicator->transform();
    engine::tween::Kill(t);  // a new swing replaces one still running
    // The turn below is relative, so the start angle is set first: for the right it begins at -10,
    // swings by 20 to 10 and comes back, half a second each way. Without this reset a repeated
    // show would start wherever the killed swing stopped.
    t->localEulerAngles({0, 0, directionRight ? -10.0f : 10.0f});
    engine::tween::LocalRotate(t, {0, 0, 20}, 0.5f, engine::RotateMode::Beyond360)
        .SetRelative()
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
    Vector3 s = t->localScale();
    // The sign is assigned, not multiplied, so repeated shows in one direction do not flip the
    // picture back.
    s.x = directionRight ? -1.0f : 1.0f;
    t->localScale(s);
}

void GameIndicatior::HideLean() {
    if (!leanIndicator) return;
    // The swing loops without end, so hiding the object has to stop it explicitly.
    engine::tween::Kill(leanIndicator->transform());
    leanIndicator->SetActive(false);
}

void GameIndicatior::ShowStar(Vector3 worldPosition) {
    // The sound comes before the placing, so it is played even when the template is missing.
    AudioManager::Instance()->PlaySoundEffect("Sounds/Magic zing", 1, 0);
    auto* go = PlaceIndicator(starParticle ? starParticle->gameObject() : nullptr, STAR_RESOURCE, worldPosition);
    if (!go) return;
    if (!starParticle) starParticle = go->GetComponentInChildren<Particle2DCanvas>(true);
    if (starParticle) starParticle->Play();
}

void GameIndicatior::ShowEatParticle(Vector3 worldPosition) {
    if (!eatParticle) {
        auto* go = PlaceIndicator(nullptr, EAT_RESOURCE, worldPosition);
        if (go) eatParticle = go->GetComponentInChildren<engine::ParticleSystem>(true);
        return;  // the template plays as it starts
    }
    // A call during a running burst is dropped: it neither restarts the burst nor moves it to the
    // new point.
    if (eatParticle->isPlaying()) return;
    eatParticle->Clear();
    eatParticle->Play();
    eatParticle->gameObject()->SetActive(true);
    eatParticle->transform()->position(worldPosition);
}

void GameIndicatior::Describe(engine::TypeInfo<GameIndicatior>& t) {
    t.Field("tapIndicator", &GameIndicatior::tapIndicator)
        .Field("leanIndicator", &GameIndicatior::leanIndicator)
        .Field("starParticle", &GameIndicatior::starParticle)
        .Field("eatParticle", &GameIndicatior::eatParticle);
    // Only the two hide methods, which take no arguments, are also reachable by name.
    t.Message("HideTap", &GameIndicatior::HideTap);
    t.Message("HideLean", &GameIndicatior::HideLean);
}

void TapIndicator::Describe(engine::TypeInfo<TapIndicator>& t) {
    t.Field("area", &TapIndicator::area).Field("finger", &TapIndicator::finger);
}

}  // namespace game

REGISTER_COMPONENT(game::GameIndicatior, Behaviour);
REGISTER_COMPONENT(game::TapIndicator, Behaviour);
