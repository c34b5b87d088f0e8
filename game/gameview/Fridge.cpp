/*
 * Swaps a fridge's door pictures on a tap, runs its cooling effects and lays items out on numbered
 * places. FridgeCloseOrOpen picks Open or Close, and both arm one door picture through
 * SpriteClickMethod; the tap then swaps the pictures and shakes the one now showing. StartWork and
 * StopWork are matching halves and share the loop's path. Tap handlers and the FridgeShow routine
 * run later than the call that set them up, so they hold Refs and test them again before use.
 */
#include "game/gameview/Fridge.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

constexpr const char* kIceLoop = "common/ice";

// Looked up afresh at each use, since a tap may come after the page has changed; null when there
// is no page.
BaseGameViewController* View() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameViewController.get() : nullptr;
}

void Sfx(const std::string& path) { AudioManager::Instance()->PlaySoundEffect(path, 1, 0); }

// Calling an empty std::function throws, so callers may pass nullptr as the action only because of
// this test.
void Run(const Fridge::Action& a) {
    if (a) a();
}

void SetCollider(Transform* t, bool on) {
    if (auto* c = t->gameObject()->GetComponent<engine::Collider2D>()) c->enabled(on);
}

// Accepts null, so the result of Part() can be passed straight in; SetCollider does not.
void Show(Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

void SetLamp(Transform* on, int frame) {
    if (!on) return;
    if (auto* frames = on->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = frame;
}

}  // namespace

// `required` decides only whether a missing child is logged; the result is null either way.
Transform* Fridge::Part(const char* name, bool required) const {
    Transform* t = transform()->Find(name);
    if (!t && required) engine::Debug::LogWarning(std::string("Fridge: no child \"") + name + "\"");
    return t;
}

void Fridge::FridgeCloseOrOpen(std::string str, Action action) {
    if (str == "Open")
        Open(std::move(action));
    else
        Close(std::move(action));
}

void Fridge::SpriteClickMethod(Transform* transName, Action action, bool IsPlayParticle) {
    if (auto* vc = View()) vc->ShowClickHand(transName);
    SetCollider(transName, true);
    auto* touch = transName->gameObject()->GetComponent<SpriteTouch>();
    if (!touch) {
        engine::Debug::LogWarning("Fridge: no SpriteTouch on " + transName->gameObject()->name());
        return;
    }
    engine::Ref<Transform> rt = transName;
    // Arming the same picture again replaces the earlier handler; otherwise one tap would run both
    // actions.
    touch->onClick().RemoveAllListeners();
    touch->onClick().AddListener([rt, action, IsPlayParticle] {
        if (!rt) return;
        if (auto* vc = View()) vc->HideClickHand();
        // Switched off before the action runs, so an action that arms this same picture again
        // leaves its collider on.
        SetCollider(rt.get(), false);
        Run(action);
        // Tested again because the action may have destroyed the object.
        if (IsPlayParticle && rt)
            if (auto* vc = View()) vc->PlayParticleByPath("Particles/Click_P", rt->position());
    });
}

// The tap on the closed fridge opens it; the action runs while the door still swings.
void Fridge::Close(Action action) {
    Transform* close = Part("Close", true);
    Transform* open = Part("Open", true);
    if (!close || !open) return;
    engine::Ref<Transform> rclose = close, ropen = open;
    SpriteClickMethod(close, engine::Bound(this, [this, rclose, ropen, action] {
        if (!rclose || !ropen) return;
        Show(rclose.get(), false);
        Show(ropen.get(), true);
        Sfx("common/oven_open");
        Shake(ropen.get(), nullptr, 0.15f, 1);
        Run(action);
    }), false);
}

// The tap on the open fridge closes it; the action waits for the door's swing.
void Fridge::Open(Action action) {
    Transform* close = Part("Close", true);
    Transform* open = Part("Open", true);
    if (!close || !open) return;
    engine::Ref<Transform> rclose = close, ropen = open;
    SpriteClickMethod(open, engine::Bound(this, [this, rclose, ropen, action] {
        if (!rclose || !ropen) return;
        Show(Part("White", false), false);
        Show(rclose.get(), true);
        Show(ropen.get(), false);
        Sfx("common/oven_open");
        Shake(rclose.get(), action, 0.15f, 1);
    }), false);
}

void Fridge::Shake(Transform* target, Action callBack, float changeScale, float during) {
    BaseGameViewController::SquashShake(target, std::move(callBack), changeScale, during);
}

void Fridge::StartWork() {
    // The fridge's own motion: the tween animations authored on its object, and
    // any tween code started on it.
    for (auto* anim : gameObject()->GetComponents<engine::TweenAnimation>()) anim->Play();
    tween::Play(gameObject());
    AudioManager::Instance()->PlayMusic(kIceLoop, 1, true, false);
    if (Transform* p = Part("P", true))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    SetLamp(Part("On", false), 1);
}

void Fridge::StopWork() {
    for (auto* anim : gameObject()->GetComponents<engine::TweenAnimation>()) anim->Pause();
    tween::Pause(gameObject());
    if (Transform* p = Part("P", true))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Stop();
    AudioManager::Instance()->StopMusicByPath(kIceLoop);
    SetLamp(Part("On", false), 0);
}

// Changes visibility only: a tap already armed on either picture stays armed.
void Fridge::Reset() {
    Show(Part("Black", false), false);
    Show(Part("Close", true), true);
    Show(Part("Open", true), false);
}

void Fridge::Reset2() {
    Show(Part("Black", false), false);
    Show(Part("Close", true), false);
    Show(Part("Open", true), true);
}

// Started on the fridge (its StartCoroutine): the routine stops with the fridge.
engine::Routine Fridge::FridgeShow(int counter, Transform* IceItem, Action action) {
    engine::Ref<Transform> items = IceItem;
    Show(Part("Black", true), true);
    // Items and places are numbered from 1: with counter 3 the names run "1" to "3" and
    // "ShowPos/1" to "ShowPos/3", taking about 1.5 seconds. With counter 0 the routine goes
    // straight to the praise and the action.
    for (int i = 1; i <= counter; ++i) {
        // If the item parent is gone when a step begins, the routine ends without praise and
        // without running the action.
        if (!items) co_return;
        Transform* item = items->Find(std::to_string(i));
        Transform* place = Part(("ShowPos/" + std::to_string(i)).c_str(), true);
        if (!item) engine::Debug::LogWarning("Fridge: no item \"" + std::to_string(i) + "\" to show");
        if (item && place) {
            // Scale and jump both last 0.5 seconds, the same as the wait below, so the shake
            // starts as the item lands. A missing item or place still uses up its wait.
            tween::Scale(item, 1.5f, 0.5f);
            tween::Jump(item, place->position(), 0.8f, 1, 0.5f);
            Sfx("common/place");
        }
        // Handles across the wait: the item and its place may be gone by then.
        engine::Ref<Transform> ritem = item;
        engine::Ref<Transform> rplace = place;
        auto wait = engine::Seconds(0.5f);
        co_await wait;
        // The shake is not awaited; the next item sets off while this one is still shaking.
        if (ritem && rplace) Shake(ritem.get(), nullptr, 0.15f, 1);
    }
    if (auto* vc = View()) {
        vc->PlayAwardVo(false);
        vc->PlayRandomBigParticle(Vector3(0, 0, 0));
    }
    Run(action);
}

// Only the methods without parameters are registered as messages; FridgeCloseOrOpen and FridgeShow
// take arguments and are left out.
void Fridge::Describe(engine::TypeInfo<Fridge>& t) {
    t.Message("StartWork", &Fridge::StartWork)
        .Message("StopWork", &Fridge::StopWork)
        .Message("Reset", &Fridge::Reset)
        .Message("Reset2", &Fridge::Reset2);
}

}  // namespace game

REGISTER_COMPONENT(game::Fridge, Behaviour);
