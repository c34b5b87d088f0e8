// Milking: the cow walks in and grazes, a tap zooms in on it, and holding the
// press point fills the bucket; the sugar cane follows at once.
#include "game/levels/level1/icepops/IcePopShared.h"

namespace Level1 {

using namespace icepop;

namespace {
constexpr float kMilkFullTime = 2.5f;
}

void GameViewController::MilkingStart() {
    DisplayBackGround(0);
    StartCoroutine(CowWalksIn());
}

// After the character's line the cow walks in and grazes until it is tapped.
engine::Routine GameViewController::CowWalksIn() {
    co_await engine::OnCallback([&](engine::Resume r) { PlayCharacterAni("4", r, 2.4f); });
    Show(milking.get());
    // The bucket belongs to the close-up: it moves in there, and is not drawn
    // beforehand to be pushed off the bottom of the screen by the zoom.
    Hide(bucketTool.get());
    Sfx("common/cow_in");
    Skeletons::PlayAnimation(cowAni.get(), "1walk", true);
    co_await tween::LocalMoveX(TransformOf(cowAni.get()), 1, 3).Completed();
    Skeletons::PlayAnimation(cowAni.get(), "3grass", true);
    Loop("common/cow_eat");
    ClickCow();
}

void GameViewController::ClickCow() { StartCoroutine(ZoomToCow()); }

// A tap on the cow zooms in on it; under the screen wave the close-up is set up
// and the udder waits to be held.
engine::Routine GameViewController::ZoomToCow() {
    co_await engine::OnCallback([&](engine::Resume r) {
        SpriteClickMethod(Child(TransformOf(cowAni.get()), "On"), r, false);
    });
    BlockInput();
    StopLoop("common/cow_eat");
    Sfx("common/cow");
    tween::Scale(container.get(), 1.8f, 2.4f);
    tween::LocalMoveX(container.get(), -1.5f, 2.4f);
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(cowAni.get(), "4grow_up", r); });
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(Capture_wave(r)); });
    container->localScale({1, 1, 1});
    const Vector3 p = container->localPosition();
    container->localPosition({0, p.y, p.z});
    DisplayBackGround(1);
    Transform* cow = TransformOf(cowAni.get());
    const Vector3 c = cow->localPosition();
    cow->localPosition({0, c.y, c.z});
    co_await tween::Scale(cow, 2, 0.1f).Completed();
    UnblockInput();
    PressCow();
}

void GameViewController::PressCow() {
    Show(bucketTool.get());
    ObsDomoveInAndWait(bucketTool.get(), nullptr, 0.2f, true);
    SpritePressMethod(
        Child(TransformOf(cowAni.get()), "OnPress"), kMilkFullTime, "common/add_water",
        engine::Bound(this, [this] {
            Transform* milk = Child(bucketTool.get(), "Milk");
            if (!milk) return;
            const float f = pressTimer / kMilkFullTime;
            milk->localScale({f, f, f});
            milk->localPosition({0, f, -0.3f});
        }),
        engine::Bound(this, [this] {
            PlayAwardVo(false);
            PlayRandomSmallParticle({0, 0, 0});
            HopTwice(bucketTool.get(), engine::Bound(this, [this] {
                Hide(milking.get());
                HarvestStart();
            }));
        }));
}

}  // namespace Level1
