// Moulds: the conveyor brings three moulds under the nozzle; each is filled by
// a press on the nozzle and slid off to the right.
#include "game/levels/level1/icepops/IcePopShared.h"

namespace Level1 {

using namespace icepop;

namespace {
Transform* Mould(Transform* moulds, int n) { return Child(moulds, std::to_string(n)); }
}  // namespace

void GameViewController::AddMould() {
    Show(addMould.get());
    Show(moulds.get());
    Show(TransformOf(conveyorAni.get()));
    counterInt = 1;
    engine::Ref<GameViewController> self = this;
    ToolTopDownIn(TransformOf(juiceAni.get()), [self] {
        if (!self) return;
        Sfx("vocal/13");
        self->MouldAddJuice();
    }, 0.1f, 2, true);
    for (int n = 1; n <= 3; ++n) {
        Transform* m = Mould(moulds.get(), n);
        SetSprite(Child(m, "Juice"), Cached("Make1/Atlas_boxes/boxes_juice_" + numMix));
        SetSprite(Child(m, "Ice"), Cached("Make1/Atlas_boxes/boxes_ice_" + numMix));
    }
}

// Mould `counterInt` rides in on the belt to the middle; `arrived` runs with it
// and its number once the belt has stopped.
void GameViewController::MouldRidesIn(std::function<void(Transform* mould, int n)> arrived) {
    const int n = counterInt;
    Transform* m = Mould(moulds.get(), n);
    if (!m) return;
    ConveyorStar(0.1f);
    engine::Ref<GameViewController> self = this;
    engine::Ref<Transform> rm = m;
    tween::LocalMoveX(m, 0, 1.5f).OnComplete([self, rm, n, arrived] {
        if (!self || !rm) return;
        self->ConveyorStop();
        arrived(rm.get(), n);
    });
}

void GameViewController::MouldAddJuice() {
    MouldRidesIn([this](Transform* m, int n) {
        engine::Ref<GameViewController> self = this;
        engine::Ref<Transform> rm = m;
        Transform* on = Child(TransformOf(self->juiceAni.get()), "On");
        self->ShowMoveHand(on->position() - Vector3(0.2f, 0, 0), on->position() + Vector3(2.2f, 0, 0), 0.5f);
        self->SpriteDownMethod(on, [self, rm, n] {
            if (!self || !rm) return;
            self->HideMoveHand();
            Transform* nozzle = TransformOf(self->juiceAni.get());
            if (auto* p = Child(nozzle, "P"))
                if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
            Sfx("common/stir2");
            Skeletons::PlayAnimation(self->juiceAni.get(), "2work", [self] {
                if (self) Skeletons::PlayAnimation(self->juiceAni.get(), "1standby", false);
            });
            tween::Scale(Child(rm.get(), "Juice"), 1, 1).OnComplete([self, rm, n] {
                if (!self || !rm) return;
                if (auto* p = Child(TransformOf(self->juiceAni.get()), "P"))
                    if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Stop();
                if (n > 1) self->PlayAwardVo(false);
                self->PlayDefaultParticleByPath("WuCai", rm->position());
                self->SlideBox(
                    self->moulds.get(), [self] { if (self) self->MouldAddJuice(); },
                    [self] {
                        if (!self) return;
                        Hide(TransformOf(self->conveyorAni.get()));
                        Hide(TransformOf(self->juiceAni.get()));
                        self->FruitStart();
                    });
            });
        });
    });
}

void GameViewController::SlideBox(Transform* trans, Action action, Action callback) {
    Transform* item = Child(trans, std::to_string(counterInt));
    if (!item) return;
    ShowMoveHand(item->position(), item->position() + Vector3(1, 0, 0), 0.5f);
    engine::Ref<GameViewController> self = this;
    engine::Ref<Transform> ri = item;
    SpriteDownMethod(item, [self, ri, action, callback] {
        if (!self || !ri) return;
        self->HideMoveHand();
        Sfx("Vo/paper", 0.2f);
        tween::LocalMoveX(ri.get(), 5, 0.6f).SetEase(engine::Ease::InBack, 0.3f).OnComplete([self, ri, action, callback] {
            if (!self || !ri) return;
            auto p = ri->localPosition();
            ri->localPosition({-5, p.y, p.z});
            if (self->counterInt < 3) {
                ++self->counterInt;
                Run(action);
            } else {
                self->NextStep(callback, 0.3f);
            }
        });
    });
}

}  // namespace Level1
