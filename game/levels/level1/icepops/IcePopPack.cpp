// Wrapping and sealing: each pop is put on the paper with the pop tool and
// wrapped by a tap; then each wrapped pop rides to the sealing machine, is slid
// under it, sealed by a tap and slid back onto the conveyor.
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace Level1 {

using namespace icepop;

namespace {
void SetImage(Transform* t, engine::Sprite* s) {
    auto* img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!img) return;
    img->sprite(s);
    img->SetNativeSize();
}
}  // namespace

void GameViewController::PackStart() {
    LoadPackSprite();
    ObsDomoveInAndWait(pack.get(), nullptr, 0.2f, true);
    // The hint waits for the tool to land: both start outside the screen.
    engine::Ref<GameViewController> self = this;
    ToolJumpIn(iceTool.get(), [self] {
        if (self) self->ShowMoveHand(self->iceTool.get(), self->pack.get(), 0.5f);
    }, 0.1f);
}

void GameViewController::LoadPackSprite() {
    const int n = counterInt;
    engine::Sprite* body = Cached("Make1/Atlas_ice/ice_" + numMix);
    engine::Sprite* fr = Cached("Make1/Atlas_ice/ice_" + fruitArray[n]);
    engine::Sprite* st = Cached("Dec1/stick/1/Atlas_stick/" + stickArray[n]);
    SetSprite(Child(pack.get(), "Ice"), body);
    SetSprite(Child(pack.get(), "Ice/Fruit"), fr);
    SetSprite(Child(pack.get(), "Ice/Stick"), st);
    SetImage(iceTool.get(), body);
    SetImage(Child(iceTool.get(), "Fruit"), fr);
    SetImage(Child(iceTool.get(), "Stick"), st);
}

void GameViewController::OnIceToolHover(game::CollisionTriggerTool* c) {
    if (!c || !c->gameObject()->activeSelf()) return;
    Hide(c->transform());
    Show(Child(pack.get(), "Ice"));
    if (auto* d = c->drager()) d->BackPosition();
    Sfx("common/drop_fruit");
    engine::Ref<GameViewController> self = this;
    Shake(Child(pack.get(), "Ice"), [self] {
        if (self) self->PackPaper1();
    }, 0.15f, 1);
}

void GameViewController::PackPaper1() {
    const int n = counterInt;
    if (n == 1) Sfx("vocal/17");
    Transform* paper1 = Child(pack.get(), "Paper1");
    if (!paper1) return;
    ShowMoveHand(paper1->position() - Vector3(1, 0, 0), paper1->position() + Vector3(1, 0, 0), 0.5f);
    engine::Ref<GameViewController> self = this;
    SpriteDownMethod(paper1, [self, n] {
        if (!self) return;
        self->HideMoveHand();
        Sfx("common/paper");
        Hide(Child(self->pack.get(), "Paper1"));
        Show(Child(self->pack.get(), "Paper2"));
        Show(Child(self->pack.get(), "Paper3"));
        self->Shake(self->pack.get(), [self, n] {
            if (!self) return;
            if (n < 3) {
                self->ObMoveAway(self->pack.get(), 0, [self] {
                    if (!self) return;
                    self->PackReset();
                    auto p = self->pack->position();
                    self->pack->position({0, p.y, p.z});
                    ++self->counterInt;
                    self->PackStart();
                });
            } else {
                self->PlayAwardVo(false);
                self->NextStep([self] {
                    if (!self) return;
                    Child(self->pack.get(), "Ice")->localPosition({0, 0, -0.3f});
                    Child(self->pack.get(), "Paper2")->localPosition({0, 0, -0.1f});
                    Child(self->pack.get(), "Paper3")->localPosition({0, 0, -0.5f});
                    self->pack->localPosition({-5, -2, -0.1f});
                    self->pack->localScale({0.6f, 0.6f, 0.6f});
                    self->SealStart();
                }, 0.3f);
            }
        }, 0.15f, 1);
    });
}

void GameViewController::PackReset() {
    Show(Child(pack.get(), "Paper1"));
    Hide(Child(pack.get(), "Ice"));
    Hide(Child(pack.get(), "Paper2"));
    Hide(Child(pack.get(), "Paper3"));
}

void GameViewController::SealStart() {
    Hide(table.get());
    counterInt = 1;
    engine::Ref<GameViewController> self = this;
    ObsDomoveInAndWait(TransformOf(sealAni.get()), [self] {
        if (!self) return;
        Sfx("vocal/18");
        self->SealPack();
    }, 0.2f, true);
}

void GameViewController::PackSealBefore() {
    const int n = counterInt;
    Show(Child(pack.get(), "Paper2"));
    Show(Child(pack.get(), "Paper3"));
    Hide(Child(pack.get(), "Paper4"));
    pack->localPosition({-5, -2, -0.1f});
    SetSprite(Child(pack.get(), "Ice/Fruit"), Cached("Make1/Atlas_ice/ice_" + fruitArray[n]));
    engine::Sprite* st = Cached("Dec1/stick/1/Atlas_stick/" + stickArray[n]);
    SetSprite(Child(pack.get(), "Ice/Stick"), st);
    SetSprite(Child(sellEat.get(), "Ice" + std::to_string(n) + "/Rod"), st);
}

void GameViewController::SealPack() {
    const int n = counterInt;
    PackSealBefore();
    ConveyorStar(0.1f);
    engine::Ref<GameViewController> self = this;
    tween::LocalMoveX(pack.get(), 0, 1.2f).OnComplete([self, n] {
        if (!self) return;
        self->ConveyorStop();
        Transform* seal = TransformOf(self->sealAni.get());
        self->SlideMethod(self->pack.get(), Child(seal, "Pos"), [self, n] {
            if (!self) return;
            Transform* sealT = TransformOf(self->sealAni.get());
            self->SpriteClickMethod(Child(sealT, "On"), [self, n] {
                if (!self) return;
                self->StartCoroutine(self->DelayCallBack(0.7f, [self] {
                    if (self) self->PackSealAfter();
                }));
                self->sealAni->Play("2work", 1, [self, n] {
                    if (!self) return;
                    self->sealAni->Play("1standby", -1);
                    Transform* conv = TransformOf(self->conveyorAni.get());
                    self->SlideMethod(self->pack.get(), Child(conv, "Pos"), [self, n] {
                        if (!self) return;
                        self->ConveyorStar(0.1f);
                        tween::LocalMoveX(self->pack.get(), 5, 0.9f).SetDelay(0.6f).OnComplete([self, n] {
                        if (!self) return;
                        self->ConveyorStop();
                        if (n < 3) {
                            ++self->counterInt;
                            self->SealPack();
                        } else {
                            self->PlayAwardVo(false);
                            self->NextStep([self] {
                                if (!self) return;
                                self->AddADS();
                                Hide(TransformOf(self->sealAni.get()));
                                Hide(TransformOf(self->conveyorAni.get()));
                                self->DecStart();
                            }, 0.3f);
                        }
                        });
                    }, false, 0.5f, false, true, "common/drag");
                });
            }, true, false);
        }, false, 0.5f, false, true, "common/drag");
    });
}

void GameViewController::PackSealAfter() {
    Sfx("common/machine_sticker");
    Hide(Child(pack.get(), "Paper2"));
    Hide(Child(pack.get(), "Paper3"));
    Show(Child(pack.get(), "Paper4"));
    engine::Ref<GameViewController> self = this;
    Shake(pack.get(), [self] {
        if (!self) return;
        self->PlayRandomMagic();
        if (auto* p = Child(self->pack.get(), "P"))
            if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    }, 0.15f, 1);
}

}  // namespace Level1
