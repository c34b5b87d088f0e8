// Freezing and unmoulding: the moulds go into the fridge, it freezes over, the
// hammer knocks three ice blocks off, and the frozen pops come out.
#include "game/gameview/Fridge.h"
#include "game/levels/level1/icepops/IcePopShared.h"

namespace Level1 {

using namespace icepop;

namespace {
game::Fridge* FridgeOf(Transform* t) { return t ? t->gameObject()->GetComponent<game::Fridge>() : nullptr; }

void FadeSprites(Transform* t, float alpha, float d) {
    if (!t) return;
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* r = Renderer(t->GetChild(i))) engine::tween::Fade(r, alpha, d);
}

// The first mould whose collider is still on, inactive ones included.
Transform* FirstArmedMould(Transform* moulds) {
    for (engine::Collider2D* c : moulds->gameObject()->GetComponentsInChildren<engine::Collider2D>(true))
        if (c->enabled()) return c->transform();
    return nullptr;
}
}  // namespace

void GameViewController::FridgeStart() {
    Show(fridge.get());
    Show(moulds.get());
    counterInt = 1;
    engine::Ref<GameViewController> self = this;
    ObsDomoveInAndWait(fridge.get(), [self] {
        if (!self) return;
        self->ShowClickHand(self->fridge.get());
        self->FridgeClose();
    }, 0.2f, true);
}

void GameViewController::FridgeClose() {
    game::Fridge* f = FridgeOf(fridge.get());
    if (!f) {
        engine::Debug::LogError("Level1: \"Fridge\" has no fridge component");
        return;
    }
    engine::Ref<GameViewController> self = this;
    f->FridgeCloseOrOpen("Close", [self] {
        if (!self) return;
        self->HideClickHand();
        self->FridgeMould();
    });
}

void GameViewController::FridgeMould() {
    MouldRidesIn([this](Transform* m, int n) {
        engine::Ref<GameViewController> self = this;
        engine::Ref<Transform> rm = m;
        self->ShowMoveHand(rm.get(), self->fridge.get(), 0.5f);
        self->SpriteDownMethod(rm.get(), [self, rm, n] {
            if (!self || !rm) return;
            Transform* place = Child(self->fridge.get(), std::to_string(n));
            tween::Scale(rm.get(), 0.5f, 0.6f);
            tween::Move(rm.get(), place->position(), 0.6f).SetEase(engine::Ease::InBack, 0.6f).OnComplete([self, n] {
                if (!self) return;
                self->HideMoveHand();
                self->PlayDefaultParticleByPath("Xuehua", Child(self->fridge.get(), std::to_string(n))->position());
                if (n != 2) self->PlayAwardVo(false);
                if (n == 3) {
                    self->counterInt = 1;
                    self->FridgeOpen();
                } else {
                    self->counterInt = n + 1;
                    self->FridgeMould();
                }
            });
        });
    });
}

void GameViewController::FridgeOpen() {
    game::Fridge* f = FridgeOf(fridge.get());
    if (!f) return;
    engine::Ref<GameViewController> self = this;
    f->FridgeCloseOrOpen("Open", [self] {
        if (!self) return;
        Sfx("vocal/16");
        game::Fridge* fr = FridgeOf(self->fridge.get());
        fr->StartWork();
        FadeSprites(Child(self->fridge.get(), "Ice"), 1, 3);
        for (int i = 0; i < self->moulds->childCount(); ++i)
            if (auto* r = Renderer(self->moulds->GetChild(i)->Find("Ice"))) engine::tween::Fade(r, 0.8f, 3);
        auto* white = Renderer(Child(self->fridge.get(), "White"));
        auto done = [self] {
            if (!self) return;
            if (game::Fridge* fr2 = FridgeOf(self->fridge.get())) fr2->StopWork();
            self->ObsDomoveInAndWait(TransformOf(self->hammerAni.get()), [self] {
                if (self) self->UseHammer();
            }, 0.2f, true);
        };
        if (white) engine::tween::Fade(white, 1, 3).OnComplete(done);
        else engine::tween::DelayedCall(3, done);
    });
}

void GameViewController::UseHammer() {
    const int n = counterInt;
    Transform* on = Child(TransformOf(hammerAni.get()), "On");
    Transform* ice = Child(fridge.get(), "Ice");
    if (!on || !ice) return;
    // A touch swings the hammer, so its hint is the tapping hand on it.
    ShowClickHand(on);
    engine::Ref<GameViewController> self = this;
    SpriteDownMethod(on, [self, n] {
        if (!self) return;
        self->HideClickHand();
        Skeletons::PlayAnimation(self->hammerAni.get(), "2work", false);
        self->StartCoroutine(self->DelayCallBack(0.7f, [self, n] {
            if (!self) return;
            Transform* ice2 = Child(self->fridge.get(), "Ice");
            Sfx("common/tossed");
            self->PlayDefaultParticleByPath("IceP", ice2->position());
            tween::ShakeScale(ice2, 0.3f, 0.1f, 3, 45, true);
            tween::ShakePosition(ice2, 0.3f, 0.5f, 3, 45, false, true);
            engine::Ref<Transform> ri = ice2;
            tween::ShakeRotation(ice2, 0.3f, 0.5f, 3, 45, true).OnComplete([self, ri, n] {
                if (!self || !ri) return;
                Sfx("common/hitice");
                Transform* block = Child(ri.get(), std::to_string(n));
                engine::Ref<Transform> rb = block;
                tween::LocalMoveY(block, block->localPosition().y - 1, 0.5f).SetEase(engine::Ease::InBack, 0.3f).OnComplete(
                    [self, rb, n] {
                        if (!self) return;
                        Hide(rb.get());
                        if (n < 3) {
                            self->counterInt = n + 1;
                            self->UseHammer();
                        } else {
                            self->PlayAwardVo(false);
                            self->ObMoveAway(TransformOf(self->hammerAni.get()), 0.2f, nullptr);
                            self->FridgeClose2();
                        }
                    });
            });
        }));
    });
}

void GameViewController::FridgeClose2() {
    counterInt = 1;
    game::Fridge* f = FridgeOf(fridge.get());
    if (!f) return;
    engine::Ref<GameViewController> self = this;
    f->FridgeCloseOrOpen("Close", [self] {
        if (self) self->ClickFridgaMould();
    });
}

void GameViewController::ClickFridgaMould() {
    engine::Ref<GameViewController> self = this;
    for (int i = 0; i < moulds->childCount(); ++i) {
        engine::Ref<Transform> m = moulds->GetChild(i);
        SpriteDownMethod(m.get(), [self, m] {
            if (!self || !m) return;
            self->HideClickHand();
            const std::string name = m->gameObject()->name();
            tween::Scale(m.get(), 1, 0.5f);
            Sfx("common/place");
            tween::Jump(m.get(), Child(self->fridge.get(), "Pos/" + name)->position(), 0.8f, 1, 0.5f);
            self->Shake(Child(self->fridge.get(), name), nullptr, 0.15f, 1);
            if (self->counterInt > 2) {
                Show(Child(self->fridge.get(), "Black"));
                self->PlayAwardVo(false);
                self->PlayDefaultParticleByPath("Icepop", {0, 0, 0});
                self->NextStep([self] {
                    if (!self) return;
                    Hide(self->fridge.get());
                    Hide(self->moulds.get());
                    Hide(TransformOf(self->conveyorAni.get()));
                    self->counterInt = 1;
                    self->PackStart();
                    Show(self->pack.get());
                    Show(self->table.get());
                }, 0.3f);
            } else {
                ++self->counterInt;
                if (Transform* next = FirstArmedMould(self->moulds.get())) self->ShowClickHand(next);
            }
        });
        if (Transform* first = FirstArmedMould(moulds.get())) ShowClickHand(first);
    }
}

}  // namespace Level1
