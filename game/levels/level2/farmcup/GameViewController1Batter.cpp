// The farm cup's batter (flour, milk through the valve popup, an egg cracked by
// two clamps, the blender) and the cone machine (the cream tool fills it, then
// three taps on the handle bake three cones).
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tween.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

void SetAlpha(Transform* t, float a) {
    if (auto* sr = RendererOf(t)) {
        engine::Color c = sr->color();
        c.a = a;
        sr->color(c);
    }
}

void ShowFrame(Transform* t, int index) {
    if (!t) return;
    if (auto* frames = t->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = index;
}

// The tap rings of the cone handle spread from this scale to that one, the
// second ring a little behind the first.
constexpr float kTapRingStart = 0.8f;
constexpr float kTapRingEnd = 1.5f;

}  // namespace

// ---- batter ------------------------------------------------------------------------------

void GameViewController1::StirStart() {
    Show(stir);
    if (!bowlTool) return;
    ConveyorStar(0.1f);
    engine::Ref<GameViewController1> self(this);
    tween::LocalMoveX(bowlTool.get(), 0, 2.5f).OnComplete([self] {
        if (!self) return;
        self->ConveyorStop();
        Sfx("vocal/29");
        Sfx("sound/machine_sticker", 0.1f);
        Transform* flour = Child(self->stir, "Flour");
        if (!flour) return;
        engine::Ref<Transform> rflour(flour);
        self->ToolTopDownIn(flour, [self, rflour] {
            if (!self || !rflour) return;
            if (Transform* on = Child(rflour.get(), "On"))
                self->SpriteClickMethod(on, [self, rflour] {
                    if (self && rflour) self->StirFlour(rflour.get());
                }, false);
        }, 0.1f, 1.5f, false);
    });
}

void GameViewController1::StirFlour(Transform* flour) {
    ShowFrame(Child(flour, "On"), 1);
    Sfx("tool/add_powder");
    PlayPs(Child(flour, "P"));
    ShakeEffect(flour, 10);
    Transform* layer = Child(bowlTool, "Flour");
    if (!layer) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rflour(flour);
    tween::Scale(layer, 1, 4).OnComplete([self, rflour] {
        if (!self || !rflour) return;
        StopPs(Child(rflour.get(), "P"));
        self->PlayAwardVo(false);
        self->PlayRandomSmallParticle(Vector3());
        if (self->bowlTool) self->Shake(self->bowlTool.get(), nullptr, 0.15f, 1);
        self->ToolDownTopAway(rflour.get(), [self] {
            if (self) self->BringIn(self->milkAni.get(), &GameViewController1::StirMilk);
        }, 0.1f, true);
    });
}

void GameViewController1::StirMilk(Transform* milk) {
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rmilk(milk);
    PourThroughValve(milk, milkAni.get(), true, [self](Action done) {
        Transform* layer = self ? Child(self->bowlTool, "Milk") : nullptr;
        if (!layer) return;
        Vector3 s = layer->localScale();
        tween::Scale(layer, Vector3(s.x, 1, s.z), 3);
        tween::LocalMoveY(layer, 0.17f, 3).OnComplete(std::move(done));
    }, [self, rmilk] {
        if (!rmilk) return;
        self->PlayAwardVo(false);
        self->PlayRandomSmallParticle(Vector3());
        if (self->bowlTool) self->Shake(self->bowlTool.get(), nullptr, 0.15f, 1);
        self->ObMoveAway(rmilk.get(), 0.3f, [self] {
            if (self) self->StirEgg();
        });
    });
}

void GameViewController1::StirEgg() {
    if (!clipLeft || !clipRight) return;
    engine::Ref<GameViewController1> self(this);
    ObsDomoveInAndWait(clipLeft.get(), [self] {
        if (!self || !self->clipRight) return;
        self->ObsDomoveInAndWait(self->clipRight.get(), [self] {
            if (!self) return;
            if (Transform* on = Child(self->clipRight, "On"))
                self->SpriteClickMethod(on, [self] {
                    if (self) self->StirClip();
                }, false);
        }, 0.2f, true);
    }, 0.2f, true);
}

void GameViewController1::StirClip() {
    SetAlpha(Child(clipLeft, "Egg"), 0);
    Sfx("tool/egg_crack");
    auto* broken = RendererOf(Child(clipLeft, "EggBroken"));
    if (!broken) return;
    engine::Ref<GameViewController1> self(this);
    engine::tween::Fade(broken, 1, 0.3f).OnComplete([self] {
        if (!self) return;
        SetAlpha(Child(self->clipLeft, "EggBroken"), 0);
        SetAlpha(Child(self->clipLeft, "EggShell"), 1);
        if (self->clipRight)
            tween::ShakePosition(self->clipRight.get(), 0.5f, Vector3(0.01f, 0.03f, 0), 10, 90, false, true);
        if (Transform* layer = Child(self->bowlTool, "Egg")) {
            engine::Ref<Transform> rlayer(layer);
            tween::Scale(layer, 1, 0.2f).OnComplete([self, rlayer] {
                if (!self) return;
                if (rlayer) self->Shake(rlayer.get(), nullptr, 0.15f, 1);
                if (self->bowlTool) self->Shake(self->bowlTool.get(), nullptr, 0.15f, 1);
                self->PlayAwardVo(false);
                self->PlayRandomSmallParticle(Vector3());
            });
        }
        if (!self->clipLeft || !self->clipRight) return;
        tween::LocalMoveX(self->clipLeft.get(), 10, 2).SetDelay(1.5f);
        tween::LocalMoveX(self->clipRight.get(), -10, 2).SetDelay(1.5f).OnComplete([self] {
            if (!self || !self->blenderAni) return;
            engine::Ref<Transform> blender(self->blenderAni->transform());
            tween::LocalMoveY(blender.get(), -1.2f, 0.9f).OnComplete([self, blender] {
                if (self && blender) self->StirBlender(blender.get());
            });
        });
    });
}

void GameViewController1::StirBlender(Transform* blender) {
    Transform* on = Child(blender, "On");
    if (!on) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rblender(blender);
    SpriteClickMethod(on, [self, rblender] {
        if (!self || !rblender) return;
        self->PlayParticleByPath("Particles/StirSmall", Vector3());
        Loop("sound/blender");
        Sfx("sound/handle");
        Play(self->blenderAni.get(), "2work", true);
        auto* layer = RendererOf(Child(self->bowlTool, "Blender"));
        if (!layer) return;
        engine::tween::Fade(layer, 1, 5).OnComplete([self, rblender] {
            if (!self || !rblender) return;
            Play(self->blenderAni.get(), "1standby", false);
            self->StopParticleByPath("Particles/StirSmall");
            StopLoop("sound/blender");
            self->ToolDownTopAway(rblender.get(), [self] {
                if (!self || !self->bowlTool) return;
                tween::Scale(self->bowlTool.get(), 1.1f, 2);
                self->Jump(self->bowlTool.get(), [self] {
                    if (!self || !self->bowlTool) return;
                    self->Shake(self->bowlTool.get(), nullptr, 0.15f, 1);
                    self->PlayAwardVo(false);
                    self->PlayRandomBigParticle(Vector3());
                    self->NextStep([self] {
                        if (!self) return;
                        self->AddADS();
                        Hide(self->stir.get());
                        self->EggTubeStart();
                    }, 0.3f);
                }, true, 1.1f, 0.5f, 1, 0.5f);
            }, 0.1f, true);
        });
    }, true, true);
}

// ---- cone machine ---------------------------------------------------------------------------

void GameViewController1::EggTubeStart() {
    ShowFrame(backGround.get(), 1);
    Show(eggTube);
    if (conveyorAni) Hide(conveyorAni->transform());
    if (!coneMachineAni) return;
    engine::Ref<GameViewController1> self(this);
    ObsDomoveInAndWait(coneMachineAni->transform(), [self] {
        if (!self || !self->creamTool) return;
        self->ToolJumpIn(self->creamTool.get(), [self] {
            if (self && self->coneMachineAni)
                self->ShowMoveHand(self->creamTool.get(), Child(self->coneMachineAni->transform(), "On"), 0.5f);
        }, 0.1f);
    }, 0.2f, true);
}

void GameViewController1::OnCreamToolHover(CollisionTriggerTool* tool) {
    // The first hover switches dragging off; later reports of the same drag are ignored.
    if (!tool || !tool->drager() || !tool->drager()->canDrag() || !coneMachineAni) return;
    HideMoveHand();
    tool->SetDragEnable(false);
    Transform* t = tool->transform();
    tween::Rotate(t, Vector3(0, 0, 0), 0.5f);
    Transform* on = Child(coneMachineAni->transform(), "On");
    const Vector3 above = (on ? on->position() : coneMachineAni->transform()->position()) + Vector3(0, 2.5f, 0);
    engine::Ref<GameViewController1> self(this);
    engine::Ref<CollisionTriggerTool> rtool(tool);
    tween::Move(t, above, 0.8f).OnComplete([self, rtool] {
        if (!self || !rtool) return;
        Transform* tt = rtool->transform();
        tween::MoveX(tt, -0.9f, 0.9f).SetRelative().SetLoops(3, engine::LoopType::Yoyo);
        PlayPs(Child(tt, "P"));
        self->StartCoroutine(self->DelayCallBack(3, [self, rtool] {
            if (!self || !rtool) return;
            self->PlayAwardVo(false);
            self->PlayRandomSmallParticle(Vector3());
            rtool->StopSounds();
            self->ToolJumpAway(rtool->transform(), [self] {
                if (!self || !self->coneMachineAni) return;
                Sfx("sound/machine");
                tween::LocalMoveY(self->coneMachineAni->transform(), -1, 2.5f).SetEase(Ease::OutBack).OnComplete([self] {
                    if (!self || !self->coneClip) return;
                    self->ObsDomoveInAndWait(self->coneClip.get(), nullptr, 0.2f, true);
                    Sfx("vocal/30");
                    self->EggTubeConeMachine();
                });
            }, 0.3f);
        }));
    });
}

void GameViewController1::EggTubeConeMachine() {
    if (!coneMachineAni) return;
    Transform* on = Child(coneMachineAni->transform(), "On");
    if (!on) return;
    // The handle takes taps: while it waits, rings spread from it as from a
    // tapping finger (a press held on it is not a tap).
    Transform* rings = Child(on, "Rings");
    Show(rings);
    for (int i = 0; rings && i < rings->childCount(); ++i) {
        Transform* ring = rings->GetChild(i);
        tween::Kill(ring->gameObject());
        ring->localScale(Vector3(kTapRingStart, kTapRingStart, 1));
        tween::Scale(ring, kTapRingEnd - 0.3f * i, 0.6f).SetLoops(-1, engine::LoopType::Restart);
    }
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(on, [self] {
        if (!self) return;
        if (self->coneMachineAni) Hide(Child(self->coneMachineAni->transform(), "On/Rings"));
        Sfx("sound/handle");
        Play(self->coneMachineAni.get(), "2work", [self] {
            if (!self) return;
            Transform* cone = Child(self->coneClip, "Cone");
            if (!cone) return;
            Show(cone);
            // The cones baked so far stand in a row beside the machine ("Made/1".."3",
            // where the stage has them): each tap on the handle shows one more.
            if (Transform* made = Child(self->eggTube.get(), "Made"))
                Show(Child(made, std::to_string(self->eggTubeCount)));
            self->PlayRandomPosSmallParticle(cone->position());
            self->PlayAwardVo2Count();
            Sfx("sound/cone" + std::to_string(self->eggTubeCount));
            self->Shake(cone, [self] {
                if (!self) return;
                if (self->eggTubeCount == 3) {
                    self->PlayRandomSmallParticle(Vector3());
                    self->NextStep([self] {
                        if (!self) return;
                        Hide(self->eggTube.get());
                        self->AddMilkStart();
                    }, 0.3f);
                    return;
                }
                ++self->eggTubeCount;
                if (!self->coneClip) return;
                tween::LocalMoveX(self->coneClip.get(), 10, 0.9f).OnComplete([self] {
                    if (!self || !self->coneClip) return;
                    Hide(Child(self->coneClip, "Cone"));
                    tween::LocalMoveX(self->coneClip.get(), 4, 0.9f).SetEase(Ease::OutBack).OnComplete([self] {
                        if (self) self->EggTubeConeMachine();
                    });
                });
            }, 0.15f, 1);
        });
    }, false);
}

}  // namespace game::Level2
