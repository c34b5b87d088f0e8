// The delivery truck, the second stage of the finale: three boxes slide in and
// the truck rolls up; each box dragged onto the truck door is loaded once; after
// the third the door takes a tap, the character says the level's delivery line,
// the truck drives off and arrives, and a tap on "On" ends the ride
// (OnTransPortEnd: the selling stage, or a cup recipe's eat scene).
#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/TouchComponents.h"

namespace game {

using namespace viewshared;

namespace {

void EnableDrag(GameObject* go, bool on) {
    if (auto* drag = go->GetComponent<SpriteDrag>()) drag->enabled(on);
}

// The highest and lowest sorting orders of the pictures under `t`.
void OrderRange(Transform* t, int& low, int& high) {
    low = 1 << 30, high = -(1 << 30);
    for (auto* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        low = std::min(low, r->sortingOrder());
        high = std::max(high, r->sortingOrder());
    }
}

// Moves the pictures of `box` (its own first) so that the lowest is drawn at
// `lowest`, keeping their order among themselves.
void SortBoxFrom(Transform* box, int lowest) {
    int low, high;
    OrderRange(box, low, high);
    if (low > high) return;
    for (auto* r : box->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        r->sortingOrder(lowest + r->sortingOrder() - low);
}

}  // namespace

// Entry `index` of a per-level list; an index outside it logs and gives null.
const std::string* BaseGameViewController::LevelEntry(const std::vector<std::string>& list, const char* listName,
                                                      int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::Debug::LogWarning(std::string(listName) + ": no entry for level " + std::to_string(index));
        return nullptr;
    }
    return &list[size_t(index)];
}

void BaseGameViewController::TransPortStart() {
    if (characterAni) Skeletons::PlayAnimation(characterAni.get(), "1standby", false);
    currleveIndex = PageLevelIndex();
    Sfx("vocal/24");
    transPortCar = container ? container->Find("TransportCar") : nullptr;
    if (!transPortCar) {
        engine::Debug::LogWarning("TransPortStart: the stage has no TransportCar");
        return;
    }
    Transform* group = transPortCar.get();
    group->gameObject()->SetActive(true);
    for (int i = 1; i <= 3; ++i) {
        Transform* box = group->Find("Box" + std::to_string(i));
        engine::Debug::Log("TransPortStart box " + std::to_string(i));
        if (box) ObsDomoveInAndWait(box, nullptr, 0.5f * i, true);
    }
    Transform* car = group->Find("Car");
    Transform* door = group->Find("Car/1");
    if (!car || !door) {
        engine::Debug::LogWarning("TransPortStart: the truck has no Car or door Car/1");
        return;
    }
    engine::Ref<Transform> rdoor = door;
    if (auto* tap = door->gameObject()->GetComponent<SpriteTouch>()) {
        tap->onClick().RemoveAllListeners();
        tap->onClick().AddListener(engine::Bound(this, [this, rdoor] {
            if (rdoor) OnTouchCarDoor(rdoor.get());
        }));
    }
    tween::ShakePosition(car, 3, 0.2f, 3, 10, false, true).SetDelay(0.6f);
    engine::Ref<Transform> rgroup = group;
    tween::LocalMoveX(car, 4, 3).SetDelay(0.6f).OnComplete(engine::Bound(this, [this, rgroup, rdoor] {
        if (!rgroup || !rdoor) return;
        auto* doorCollider = rdoor->gameObject()->GetComponent<engine::Collider2D>();
        for (auto* listener : rgroup->gameObject()->GetComponentsInChildren<SpriteDragHoverListener>(true)) {
            listener->callBack.OnHoverEnterEvent.RemoveAllListeners();
            listener->callBack.OnHoverEnterEvent.AddListener(
                engine::Bound(this, [this](GameObject* box, GameObject* target) { OnHoverBox(box, target); }));
            listener->AddSpecifiedTarget(doorCollider);
            EnableDrag(listener->gameObject(), true);
            // A box taken up puts the hint away; one let go beside the truck rides
            // home, and there the hint shows again what is left to load.
            if (auto* drag = listener->gameObject()->GetComponent<SpriteDrag>()) {
                drag->OnBeginDragAction.AddListener(engine::Bound(this, [this](SpriteDrag*) { HideMoveHand(); }));
                drag->OnTweenBackAction.AddListener(engine::Bound(this, [this](SpriteDrag*) { ShowTruckLoadHint(); }));
            }
        }
        ShowTruckLoadHint();
    }));
}

void BaseGameViewController::ShowTruckLoadHint() {
    Transform* group = transPortCar.get();
    Transform* door = group ? group->Find("Car/1") : nullptr;
    if (!door || boxesGoingIn_ > 0) return;
    for (int i = 1; i <= 3; ++i) {  // not while the child carries one
        Transform* box = group->Find("Box" + std::to_string(i));
        auto* drag = box ? box->gameObject()->GetComponent<SpriteDrag>() : nullptr;
        if (drag && drag->enabled() && drag->isDragging()) return;
    }
    for (int i = 1; i <= 3; ++i) {
        Transform* box = group->Find("Box" + std::to_string(i));
        auto* drag = box ? box->gameObject()->GetComponent<SpriteDrag>() : nullptr;
        if (!drag || !drag->enabled() || !box->gameObject()->activeInHierarchy() || engine::tween::IsTweening(box)) continue;
        // A second, at a pace a child follows, from the box where it lies to the door.
        BaseGameUIController* ui = UI();
        Transform* picture = ui && ui->handTip ? ui->ToolPicture(truckBoxHint_, box, ui->handTip->parent(), "BoxHint") : nullptr;
        ShowMoveHand(box, door, 1.0f, picture);
        return;
    }
}

void BaseGameViewController::OnHoverBox(GameObject* box, GameObject* car) {
    if (!box || !car) return;
    HideMoveHand();
    EnableDrag(box, false);
    Sfx("common/basket");
    engine::Ref<Transform> rbox = box->transform();
    engine::Ref<Transform> rcar = car->transform();
    // The box goes to the door in front of the truck, its door and wheels, so the
    // child sees it go in.
    Transform* body = car->transform()->parent();
    int low, high;
    OrderRange(body ? body : car->transform(), low, high);
    if (low <= high) SortBoxFrom(box->transform(), high + 1);
    ++boxesGoingIn_;
    const Vector3 in{car->transform()->position().x, car->transform()->position().y, box->transform()->position().z};
    tween::Scale(box->transform(), box->transform()->localScale() * 0.6f, 0.5f);
    tween::Move(box->transform(), in, 0.5f).OnComplete(engine::Bound(this, [this, rbox, rcar] {
        --boxesGoingIn_;
        if (!rbox || !rcar) return;
        rbox->SetParent(rcar.get());
        // In through the door, it is inside the truck: no longer seen, and a tap
        // on the door reaches the door.
        rbox->gameObject()->SetActive(false);
        Transform* body = rcar->parent();
        if (!body) return;
        tween::ShakePosition(body, 0.3f, 0.3f, 3, 40, false, true).OnComplete(engine::Bound(this, [this, rcar] {
            if (!rcar) return;
            if (boxCount == 3) {
                PlayAwardVo(false);
                ShowClickHand(rcar.get());
                if (auto* tap = rcar->gameObject()->GetComponent<SpriteTouch>()) tap->enabled(true);
            } else {
                ++boxCount;
                ShowTruckLoadHint();
            }
        }));
    }));
}

void BaseGameViewController::OnTouchCarDoor(Transform* door) {
    HideClickHand();
    Sfx("sound/truck_door");
    if (door) door->gameObject()->SetActive(false);
    const std::string* line = LevelEntry(transPortSoundList, "transPortSoundList", currleveIndex);
    Action travel = engine::Bound(this, [this] { CarTravel(); });
    if (line) {
        PlayCharacterAni(*line, travel, 2.4f);
    } else {
        // No line for this level: the ride still goes on, under its own wave.
        StartCoroutine(Capture_wave(travel));
    }
}

void BaseGameViewController::CarTravel() {
    AudioManager::Instance()->PlayMusic("common/truck", 1, true, false);
    AudioManager::Instance()->PlayBgMusic("sound/bgm_deliver", true);
    Transform* group = transPortCar.get();
    Transform* car = group ? group->Find("Car") : nullptr;
    if (!car) {
        engine::Debug::LogWarning("CarTravel: the truck has no Car");
        return;
    }
    if (Transform* p = car->Find("P"))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    tween::ShakePosition(car, 2.5f, 0.2f, 3, 10, false, true);
    StartCoroutine(CarRide(car));
}

engine::Routine BaseGameViewController::CarRide(engine::Ref<Transform> car) {
    co_await tween::LocalMoveX(car.get(), 8.5f, 2).SetEase(engine::Ease::InBack).SetDelay(0.9f).Completed();
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(Capture_wave(r)); });
    if (!transPortCar) co_return;
    if (car) car->gameObject()->SetActive(false);
    Transform* arrival = transPortCar->Find("CarAni" + std::to_string(currleveIndex));
    auto* ani = arrival ? arrival->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
    Sfx("common/truck1", 5);
    if (!ani) {
        engine::Debug::LogWarning("CarTravel: no arrival animation CarAni" + std::to_string(currleveIndex));
    } else {
        arrival->gameObject()->SetActive(true);
        co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(ani, "1_star", r); });
        if (!transPortCar) co_return;
    }
    AudioManager::Instance()->StopMusicByPath("common/truck");
    Sfx("vocal/26");
    Transform* on = transPortCar->Find("On");
    if (!on) {
        engine::Debug::LogWarning("CarTravel: the truck has no On");
        co_return;
    }
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    Sfx("common/truck_door");
    co_await engine::Seconds(0.9f);
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(Capture_wave(r)); });
    if (!transPortCar) co_return;
    if (Transform* a = transPortCar->Find("CarAni" + std::to_string(currleveIndex))) a->gameObject()->SetActive(false);
    transPortCar->gameObject()->SetActive(false);
    OnTransPortEnd();
}

void BaseGameViewController::OnTransPortEnd() { EatStart(); }

}  // namespace game
