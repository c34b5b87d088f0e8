/*
 * Walks the child through the oven by passing control from part to part, with no state variable. A
 * tapped part first has its touch switched off and the hint hand hidden, and only then does the
 * next part get armed and pointed at. CloseDoor starts the knob chain, and each knob's turn
 * carries it on when its tween completes. Opening the door ends in a callback instead, so the
 * caller decides what happens while it is open. The touch, sprite and object helpers skip null
 * parts, so a prop lacking one of them still gets through the remaining statements.
 */
#include "game/gameview/BakingMahcineManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::Ease;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

// Looked up on each call and not kept, so callers get whichever controller the page holds at that
// moment, or null when there is no page instance.
BaseGameViewController* View() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameViewController.get() : nullptr;
}

void HideHand() {
    if (auto* vc = View()) vc->HideClickHand();
}

void HandAt(SpriteTouch* t) {
    if (auto* vc = View(); vc && t) vc->ShowClickHand(t->transform()->position());
}

void Sfx(const char* path) { AudioManager::Instance()->PlaySoundEffect(path, 1, 0); }

void Touch(SpriteTouch* t, bool on) {
    if (t) t->enabled(on);
}

// Switches only the renderer, so the door object stays active and its touch can be switched
// separately.
void DoorSprite(SpriteTouch* door, bool on) {
    if (!door) return;
    if (auto* sr = door->gameObject()->GetComponent<engine::SpriteRenderer>()) sr->enabled(on);
}

void ShowObject(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Calling an empty std::function throws, so this test is what lets callers pass no callback.
void Run(const BakingMahcineManager::Action& a) {
    if (a) a();
}

}  // namespace

void BakingMahcineManager::Start() {
    Touch(btn_time.get(), false);
    Touch(btn_temp.get(), false);
}

void BakingMahcineManager::ClearDoorBtn(Action callback) {
    if (!door_open) {
        engine::Debug::LogWarning("BakingMahcineManager: no door to arm");
        return;
    }
    Touch(door_open.get(), true);
    engine::Ref<SpriteTouch> door = door_open;
    // Clearing first means that arming the door twice leaves one listener, so a tap runs only the
    // latest callback.
    door_open->onClick().RemoveAllListeners();
    door_open->onClick().AddListener([door, callback] {
        // The touch goes off before the callback runs, so a callback that arms the door again is
        // not undone here.
        Touch(door.get(), false);
        HideHand();
        Run(callback);
    });
    HandAt(door_open.get());
}

void BakingMahcineManager::OpenDoor(Action callback) {
    Sfx("UI/oven_open");
    Touch(door_open.get(), false);
    DoorSprite(door_open.get(), false);
    HideHand();
    ShowObject(door_close.get(), true);
    Run(callback);
}

void BakingMahcineManager::OpenDoorGetTarget(Action callback) {
    Sfx("UI/oven_open");
    if (door_open) ShowObject(door_open->gameObject(), false);
    ShowObject(door_close.get(), true);
    Run(callback);
}

void BakingMahcineManager::CloseDoor() {
    Sfx("UI/select");
    Touch(door_open.get(), false);
    HideHand();
    DoorSprite(door_open.get(), true);
    ShowObject(door_close.get(), false);
    Touch(btn_time.get(), true);
    Sfx("vocal/8");
    HandAt(btn_time.get());
}

void BakingMahcineManager::OnClickBtnTime() {
    if (!btn_time) return;
    Sfx("UI/turnbutton");
    Touch(btn_time.get(), false);
    HideHand();
    engine::Ref<SpriteTouch> temp = btn_temp;
    // The temperature knob is armed in OnComplete, one second after the tap, so the two knobs
    // cannot be turned at the same time.
    tween::Rotate(btn_time->transform(), Vector3(0, 0, -270), 1, engine::RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .OnComplete([temp] {
            if (!temp) return;
            Touch(temp.get(), true);
            HandAt(temp.get());
        });
}

void BakingMahcineManager::OnClickBtnTemp() {
    if (!btn_temp) return;
    Sfx("UI/turnbutton");
    Touch(btn_temp.get(), false);
    HideHand();
    // The message goes out from OnComplete, so baking starts when the knob has finished its
    // one-second turn and not at the tap.
    tween::Rotate(btn_temp->transform(), Vector3(0, 0, -270), 1, engine::RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .OnComplete([] {
            if (auto* vc = View())
                vc->gameObject()->SendMessage("StartBaking");
            else
                engine::Debug::LogWarning("BakingMahcineManager: no view controller to start baking");
        });
}

// Only the rotation changes; the knob's touch stays as it was.
void BakingMahcineManager::TimeBtnRotateBack() {
    if (!btn_temp) return;
    tween::Rotate(btn_temp->transform(), Vector3(0, 0, 360), 3, engine::RotateMode::Beyond360);
}

void BakingMahcineManager::Describe(engine::TypeInfo<BakingMahcineManager>& t) {
    t.Field("door_open", &BakingMahcineManager::door_open)
        .Field("door_close", &BakingMahcineManager::door_close)
        .Field("btn_time", &BakingMahcineManager::btn_time)
        .Field("btn_temp", &BakingMahcineManager::btn_temp)
        .Message("CloseDoor", &BakingMahcineManager::CloseDoor)
        .Message("OnClickBtnTime", &BakingMahcineManager::OnClickBtnTime)
        .Message("OnClickBtnTemp", &BakingMahcineManager::OnClickBtnTemp)
        .Message("TimeBtnRotateBack", &BakingMahcineManager::TimeBtnRotateBack);
}

}  // namespace game

REGISTER_COMPONENT(game::BakingMahcineManager, Behaviour);
