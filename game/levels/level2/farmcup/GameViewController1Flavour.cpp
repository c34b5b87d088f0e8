// The farm cup's flavour mincer (a flavour picked from the tray, minced into a
// bowl), the second stir (milk, the flavour through the crank popup, sugar, a
// press-and-hold blend, the pump) and the ice-cream machine (three portions).
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

void SetDynamic(Transform* t) {
    if (!t) return;
    if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody2D>())
        body->bodyType(engine::RigidbodyType2D::Dynamic);
}

}  // namespace

// ---- flavour mincer ----------------------------------------------------------------------------

void GameViewController1::MincedStart() {
    Show(minced);
    if (mincedAni) Skeletons::ChangeSlotDisplay(mincedAni.get(), "machine1", -1);
    engine::Ref<GameViewController1> self(this);
    if (banTool) {
        for (int i = 0; i < banTool->childCount(); ++i) {
            Transform* item = banTool->GetChild(i);
            auto* touch = item->gameObject()->GetComponent<SpriteTouch>();
            if (!touch) continue;
            engine::Ref<Transform> ritem(item);
            touch->onClick().AddListener([self, ritem] {
                if (!self || !ritem) return;
                // The blocker stays until the bowl has arrived: no second pick.
                BlockLayer::Show("BlockLayer2");
                self->HideClickHand();
                Hide(Child(self->banTool, "Lizi"));
                self->SelectFood(ritem.get());
            });
        }
    }
    if (!minced) return;
    ToolTopDownIn(minced.get(), [self] {
        if (!self) return;
        Sfx("vocal/34");
        Sfx("sound/machine_arm");
        if (!self->banTool) return;
        // The tray's items are armed now, while it comes down.
        for (int i = 0; i < self->banTool->childCount(); ++i) SetCollider(self->banTool->GetChild(i), true);
        self->ToolTopDownIn(self->banTool.get(), nullptr, 0.1f, 1.5f, false);
        self->StartCoroutine(self->LoopShowClickHand(self->banTool.get()));
    }, 0.1f, 1.5f, true);
}

engine::Routine GameViewController1::LoopShowClickHand(Transform* tran) {
    engine::Ref<Transform> rtran(tran);
    while (useFood.empty() && rtran && rtran->childCount() >= 3) {
        ShowClickHand(rtran->GetChild(engine::Random::Range(0, 3)));
        co_await engine::Seconds(2);
        HideClickHand();
    }
}

void GameViewController1::SelectFood(Transform* tran) {
    useFood = tran->gameObject()->name();
    // The vanilla pod waits below the bowl and rises into it only for vanilla:
    // the bowl of another flavour shows none of it.
    if (useFood != "vanilla") Hide(Child(minced, "Bowl/vanilla"));
    Transform* machine = mincedAni ? mincedAni->transform() : nullptr;
    for (int i = 1; i <= 3; ++i) SetPicture(Child(machine, "Food" + std::to_string(i)), "Make2/" + useFood);
    Sfx("sound/machine_arm");
    for (int i = 0; banTool && i < banTool->childCount(); ++i) SetCollider(banTool->GetChild(i), false);
    engine::Ref<GameViewController1> self(this);
    if (banTool)
        ToolDownTopAway(banTool.get(), [self] {
            if (!self || !self->mincedAni) return;
            for (int i = 1; i <= 3; ++i) SetDynamic(Child(self->mincedAni->transform(), "Food" + std::to_string(i)));
        }, 0.1f, false);
    Sfx("sound/fruit_drop", 2.3f);
    Sfx("sound/fruit_drop", 2.6f);
    Sfx("sound/fruit_drop", 2.9f);
    if (!machine) return;
    tween::LocalMoveY(machine, 0, 2).SetEase(Ease::InBack).SetDelay(2).OnComplete([self] {
        if (!self || !self->mincedAni) return;
        Transform* m = self->mincedAni->transform();
        for (int i = 1; i <= 3; ++i) Hide(Child(m, "Food" + std::to_string(i)));
        Hide(Child(m, "Mask"));
        Transform* bowl = Child(self->minced, "Bowl");
        if (!bowl) return;
        self->ObsDomoveInAndWait(bowl, [self] {
            if (!self || !self->mincedAni) return;
            if (Transform* handle = Child(self->mincedAni->transform(), "On")) self->MincedMachine(handle);
            BlockLayer::Remove(0);
        }, 0.2f, true);
    });
}

void GameViewController1::MincedMachine(Transform* tran) {
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(tran, [self] {
        if (!self) return;
        Loop("sound/handle");
        Loop("sound/machine_cut");
        self->PlayParticleByPath("Particles/StirBig", Vector3(0, -2, 0));
        Play(self->mincedAni.get(), "2work", true);
        if (self->useFood == "vanilla")
            if (Transform* v = Child(self->minced, "Bowl/" + self->useFood)) tween::LocalMoveY(v, 0, 5);
        self->StartCoroutine(self->StirStart(Action([self] {
            if (!self) return;
            StopLoop("sound/handle");
            StopLoop("sound/machine_cut");
            self->StopParticleByPath("Particles/StirBig");
            Play(self->mincedAni.get(), "1standby", [self] {
                if (!self) return;
                Transform* bowl = Child(self->minced, "Bowl");
                if (!bowl) return;
                engine::Ref<Transform> rbowl(bowl);
                self->Jump(bowl, [self, rbowl] {
                    if (!self || !rbowl) return;
                    self->Shake(rbowl.get(), [self] {
                        if (!self) return;
                        self->PlayAwardVo(false);
                        self->PlayRandomBigParticle(Vector3());
                        self->NextStep([self] {
                            if (!self) return;
                            Hide(self->minced.get());
                            self->Stir2Start();
                        }, 0.3f);
                    }, 0.15f, 1);
                }, true, 1.1f, 0.5f, 1, 0.5f);
            });
        })));
    }, false);
}

// ---- second stir -------------------------------------------------------------------------------

void GameViewController1::Stir2Start() {
    Show(stir2);
    if (useFood.empty()) {
        // Started past the mincer: no flavour was picked.
        useFood = Flavour();
        engine::Debug::Log("Level2.GameViewController1: no flavour picked; the second stir uses " + useFood);
    }
    foodAniNum = useFood == "chocolate" ? 0 : useFood == "oreo" ? 1 : 2;
    if (stir2Ani)
        for (const char* slot : {"chocolate", "chocolate1", "chocolate2"})
            Skeletons::ChangeSlotDisplay(stir2Ani.get(), slot, foodAniNum);
    Stir2AddMlik();
}

void GameViewController1::Stir2AddMlik() {
    engine::Ref<GameViewController1> self(this);
    TankValve(stir2Ani.get(), "On1", "2work", "sound/addwater", 0.5f, [self] {
        self->PlayRandomSmallParticle(Vector3());
        self->Stir2AddFood();
    });
}

void GameViewController1::Stir2AddFood() {
    Transform* valve = stir2Ani ? Child(stir2Ani->transform(), "On2") : nullptr;
    if (!valve) return;
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(valve, [self] {
        if (!self) return;
        auto* popup = BasePopUp::Show<SlideRoundPopUp>("FruitRoundPopUp", nullptr);
        if (!popup) return;
        popup->onCloseEvent.AddListener([self] {
            if (!self) return;
            Loop("sound/fruit_drop");
            Sfx("sound/valve");
            Play(self->stir2Ani.get(), "3work", [self] {
                if (!self) return;
                StopLoop("sound/fruit_drop");
                Sfx("vocal/35");
                self->PlayRandomSmallParticle(Vector3());
                Transform* sugar = Child(self->tools, "SugarTool");
                if (!sugar) return;
                engine::Ref<Transform> rsugar(sugar);
                self->ToolJumpIn(sugar, [self, rsugar] {
                    if (self && rsugar) self->ShowMoveHand(rsugar->position(), Vector3(), 0.5f);
                }, 0.3f);
            });
        });
        if (Transform* fruitPic = popup->transform()->Find("Container/Fruit"))
            if (auto* image = fruitPic->gameObject()->GetComponent<engine::Image>())
                image->sprite(SpriteLoader::LoadSprite(self->useFood));
    }, false);
}

void GameViewController1::OnSugarToolHover(CollisionTriggerTool* c) {
    // The first hover switches dragging off; later reports of the same drag are ignored.
    if (!c || !c->drager() || !c->drager()->canDrag() || !stir2Ani) return;
    HideMoveHand();
    c->SetDragEnable(false);
    Transform* mask = Child(stir2Ani->transform(), "Mask");
    const Vector3 base = mask ? mask->position() : stir2Ani->transform()->position();
    engine::Ref<GameViewController1> self(this);
    engine::Ref<CollisionTriggerTool> rc(c);
    tween::Move(c->transform(), base + Vector3(-1, 3, 0), 0.6f).OnComplete([self, rc, base] {
        if (!self || !rc) return;
        tween::Rotate(rc->transform(), Vector3(0, 0, -70), 0.8f).OnComplete([self, rc, base] {
            if (!self || !rc || !self->stir2Ani) return;
            tween::Move(rc->transform(), base + Vector3(0.2f, 3, 0), 0.8f).SetLoops(5, engine::LoopType::Yoyo);
            if (Transform* sugar = Child(self->stir2Ani->transform(), "Sugar")) tween::Scale(sugar, 1, 3.5f);
            PlayPs(Child(rc->transform(), "P"));
            Sfx("tool/add_powder");
            self->StartCoroutine(self->DelayCallBack(3.5f, [self, rc] {
                if (!self || !rc) return;
                StopPs(Child(rc->transform(), "P"));
                self->PlayAwardVo(false);
                self->PlayRandomSmallParticle(Vector3());
                self->ToolJumpAway(rc->transform(), [self] {
                    if (self) self->Stir2Blender();
                }, 0.3f);
            }));
        });
    });
}

void GameViewController1::Stir2Blender() {
    if (!stir2BlenderAni) return;
    engine::Ref<GameViewController1> self(this);
    ToolTopDownIn(stir2BlenderAni->transform(), [self] {
        if (!self) return;
        Sfx("vocal/17");
        Transform* button = Child(self->stir2, "Blender/On");
        if (!button) return;
        self->AnimationPressMethod(
            button, self->stir2BlenderAni.get(), "2work", "1standby", 5,
            [self] {
                if (!self || !self->stir2Ani) return;
                if (Transform* sugar = Child(self->stir2Ani->transform(), "Sugar")) {
                    const float s = std::max(0.0f, 1 - self->pressTimer / 5);
                    sugar->localScale(Vector3(s, s, s));
                }
            },
            [self] {
                if (!self) return;
                Play(self->stir2Ani.get(), "4standby", false);
                Play(self->stir2BlenderAni.get(), "1standby", [self] {
                    if (!self || !self->stir2BlenderAni) return;
                    self->ToolDownTopAway(self->stir2BlenderAni->transform(), [self] {
                        if (self) self->Stir2Pump();
                    }, 0.1f, true);
                });
            },
            "common/blender");
    }, 0.1f, 2, true);
}

void GameViewController1::Stir2Pump() {
    engine::Ref<GameViewController1> self(this);
    TankValve(stir2Ani.get(), "On3", "5work", "sound/addwater", -1, [self] {
        self->NextStep([self] {
            if (!self) return;
            StopLoop("sound/addwater");
            Hide(self->stir2.get());
            self->IceCreamStart();
        }, 0.3f);
    });
}

// ---- ice-cream machine ---------------------------------------------------------------------------

void GameViewController1::IceCreamStart() {
    Show(iceCream);
    if (!iceMachineAni) return;
    engine::Ref<GameViewController1> self(this);
    ObsDomoveInAndWait(iceMachineAni->transform(), [self] {
        if (!self) return;
        Sfx("vocal/36");
        self->IceMachine();
    }, 0.2f, true);
    Skeletons::ChangeSlotDisplay(iceMachineAni.get(), "chocolate", foodAniNum);
    const std::string picture = "Make2/ice_cream" + std::to_string(foodAniNum);
    SetPicture(Child(iceClip, "IceCream"), picture);
    SetPicture(Child(cup, "IceCream"), picture);
    // The portions already made stand in a row on the table ("Made/1".."3", where
    // the stage has them), each cone keeping its swirl.
    if (Transform* made = Child(iceCream.get(), "Made"))
        for (int i = 0; i < made->childCount(); ++i) SetPicture(Child(made->GetChild(i), "IceCream"), picture);
}

void GameViewController1::IceMachine() {
    if (!iceClip || !iceMachineAni) return;
    engine::Ref<GameViewController1> self(this);
    tween::LocalMoveX(iceClip.get(), 4, 1.2f).SetEase(Ease::OutBack).OnComplete([self] {
        if (!self || !self->iceMachineAni) return;
        Transform* button = Child(self->iceMachineAni->transform(), "On");
        if (!button) return;
        self->SpriteClickMethod(button, [self] {
            if (!self) return;
            Play(self->iceMachineAni.get(), "2work", false);
            Sfx("sound/handle");
            self->StartCoroutine(self->DelayCallBack(0.5f, [self] {
                if (!self) return;
                Loop("sound/frosting");
                if (self->iceMachineAni) PlayPs(Child(self->iceMachineAni->transform(), "Cream_P"));
                Transform* swirl = Child(self->iceClip, "IceCream");
                if (!swirl) return;
                engine::Ref<Transform> rswirl(swirl);
                tween::LocalMoveY(swirl, 1.5f, 2);
                tween::Scale(swirl, 1.3f, 2).OnComplete([self, rswirl] {
                    if (!self || !rswirl || !self->iceClip) return;
                    self->PlayAwardVo(false);
                    self->PlayRandomPosSmallParticle(rswirl->position());
                    StopLoop("sound/frosting");
                    tween::LocalMoveX(self->iceClip.get(), 9, 1).SetEase(Ease::InBack).OnComplete([self, rswirl] {
                        if (!self) return;
                        if (Transform* made = Child(self->iceCream.get(), "Made"))
                            Show(Child(made, std::to_string(self->iceCreamCount)));
                        if (rswirl) {
                            Vector3 p = rswirl->localPosition();
                            rswirl->localPosition(Vector3(p.x, 0, p.z));
                            rswirl->localScale(Vector3(0, 0, 0));
                        }
                        if (self->iceCreamCount == 3) {
                            self->NextStep([self] {
                                if (!self) return;
                                self->AddADS();
                                Hide(self->iceCream.get());
                                self->DecStart();
                            }, 0.3f);
                            return;
                        }
                        ++self->iceCreamCount;
                        self->IceMachine();
                    });
                });
            }));
        }, true, true);
    });
}

}  // namespace game::Level2
