// Belts and the truck prop of BaseGameViewController. Both belts share the one
// looping "common/track" (the audio service keeps one loop per path), so
// stopping either belt silences the track while the other may still run.
// A start shows its belt at once and runs it after the delay; a stop that comes
// inside that delay is overtaken by the delayed start.
#include "engine/time/Routine.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"

namespace game {

using namespace viewshared;

namespace {

constexpr const char* kTrack = "common/track";
constexpr const char* kTruck = "common/truck";

// A belt not yet found on the stage does nothing.
void RunBelt(engine::SkeletonComponent* belt) {
    if (!belt) return;
    AudioManager::Instance()->PlayMusic(kTrack, 1, true, false);
    Skeletons::PlayAnimation(belt, "2work", true);
}

void RestBelt(engine::SkeletonComponent* belt) {
    if (!belt) return;
    AudioManager::Instance()->StopMusicByPath(kTrack);
    Skeletons::PlayAnimation(belt, "1standby", false);
}

void StartBelt(BaseGameViewController* vc, engine::Ref<engine::SkeletonComponent> belt, float delay) {
    if (!belt) return;
    belt->gameObject()->SetActive(true);
    vc->StartCoroutine(vc->DelayCallBack(delay, [belt] {
        if (belt) RunBelt(belt.get());
    }));
}

Transform* Car(const engine::Ref<Transform>& make) { return make ? make->Find("Car") : nullptr; }

Transform* Part(Transform* car, const char* name) { return car ? car->Find(name) : nullptr; }

void PlaySmoke(Transform* car) {
    if (Transform* yan = Part(car, "Yan"))
        if (auto* ps = yan->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
}

}  // namespace

void BaseGameViewController::ConveyorStar(float delay) { StartBelt(this, conveyorAni, delay); }

void BaseGameViewController::ConveyorStop() { RestBelt(conveyorAni.get()); }

void BaseGameViewController::BgTransportStar(float delay) { StartBelt(this, bgTransportAni, delay); }

void BaseGameViewController::BgTransportStop() { RestBelt(bgTransportAni.get()); }

void BaseGameViewController::ToolLocalMoveXToZero(Transform* trans, Action action, bool IsConveyorStart, float speed,
                                                  float moveX) {
    if (IsConveyorStart)
        ConveyorStar(0.1f);
    else
        BgTransportStar(0.1f);
    trans->gameObject()->SetActive(true);
    tween::LocalMoveX(trans, moveX, speed).SetEase(Ease::OutBack, 0.5f).OnComplete(engine::Bound(this, [this, action, IsConveyorStart] {
        if (IsConveyorStart)
            ConveyorStop();
        else
            BgTransportStop();
        if (action) action();
    }));
}

void BaseGameViewController::CarStart() {
    Transform* car = Car(make);
    if (!car) return;
    car->gameObject()->SetActive(true);
    AudioManager::Instance()->PlayMusic(kTruck, 1, true, false);
    for (const char* wheel : {"LunZi1", "LunZi2"}) {
        if (Transform* w = Part(car, wheel))
            tween::Rotate(w, Vector3(0, 0, -359), 1, engine::RotateMode::Beyond360)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1);
    }
    tween::ShakePosition(car, 5, Vector3(0.02f, 0.02f, 0), 10, 90, false, true).SetLoops(-1, engine::LoopType::Yoyo);
    PlaySmoke(car);
}

void BaseGameViewController::CarStop() {
    Transform* car = Car(make);
    if (!car) return;
    tween::Kill(car->gameObject());
    for (const char* wheel : {"LunZi1", "LunZi2"})
        if (Transform* w = Part(car, wheel)) tween::Kill(w->gameObject());
    AudioManager::Instance()->StopMusicByPath(kTruck);
    PlaySmoke(car);
}

}  // namespace game
