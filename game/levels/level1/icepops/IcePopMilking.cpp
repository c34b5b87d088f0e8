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
    engine::Ref<GameViewController> self = this;
    PlayCharacterAni("4", [self] {
        if (!self) return;
        Show(self->milking.get());
        Sfx("common/cow_in");
        Skeletons::PlayAnimation(self->cowAni.get(), "1walk", true);
        tween::LocalMoveX(TransformOf(self->cowAni.get()), 1, 3).OnComplete([self] {
            if (!self) return;
            Skeletons::PlayAnimation(self->cowAni.get(), "3grass", true);
            Loop("common/cow_eat");
            self->ClickCow();
        });
    }, 2.4f);
}

void GameViewController::ClickCow() {
    engine::Ref<GameViewController> self = this;
    SpriteClickMethod(Child(TransformOf(cowAni.get()), "On"), [self] {
        if (!self) return;
        BlockInput();
        StopLoop("common/cow_eat");
        Sfx("common/cow");
        tween::Scale(self->container.get(), 1.8f, 2.4f);
        tween::LocalMoveX(self->container.get(), -1.5f, 2.4f);
        Skeletons::PlayAnimation(self->cowAni.get(), "4grow_up", [self] {
            if (!self) return;
            self->StartCoroutine(self->Capture_wave([self] {
                if (!self) return;
                self->container->localScale({1, 1, 1});
                auto p = self->container->localPosition();
                self->container->localPosition({0, p.y, p.z});
                self->DisplayBackGround(1);
                Transform* cow = TransformOf(self->cowAni.get());
                auto c = cow->localPosition();
                cow->localPosition({0, c.y, c.z});
                tween::Scale(cow, 2, 0.1f).OnComplete([self] {
                    if (!self) return;
                    UnblockInput();
                    self->PressCow();
                });
            }));
        });
    }, false);
}

void GameViewController::PressCow() {
    ObsDomoveInAndWait(bucketTool.get(), nullptr, 0.2f, true);
    engine::Ref<GameViewController> self = this;
    SpritePressMethod(
        Child(TransformOf(cowAni.get()), "OnPress"), kMilkFullTime, "common/add_water",
        [self] {
            if (!self) return;
            Transform* milk = Child(self->bucketTool.get(), "Milk");
            if (!milk) return;
            const float f = self->pressTimer / kMilkFullTime;
            milk->localScale({f, f, f});
            milk->localPosition({0, f, -0.3f});
        },
        [self] {
            if (!self) return;
            self->PlayAwardVo(false);
            self->PlayRandomSmallParticle({0, 0, 0});
            self->HopTwice(self->bucketTool.get(), [self] {
                if (!self) return;
                Hide(self->milking.get());
                self->HarvestStart();
            });
        });
}

}  // namespace Level1
