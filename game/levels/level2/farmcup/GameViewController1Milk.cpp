// The farm cup's milk jar (the can's valve and popup, the jar's handle), the
// cooking pot (filled from a pipe, the fire on for at least 5 s and off again, the
// pump) and the milk stirring tank (switch on, switch off, valve).
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

// The valve popup: `then` runs once it has closed.
void OpenValvePopup(std::function<void()> then) {
    auto* popup = BasePopUp::Show<SlideRoundPopUp>("WaterRoundPopUp", nullptr);
    if (popup) popup->onCloseEvent.AddListener(std::move(then));
}

void MirrorArcTip(float x) {
    BaseGameUIController* ui = UI();
    if (ui && ui->arcClickTip) tween::Scale(ui->arcClickTip.get(), Vector3(x, 1, 1), 0);
}

}  // namespace

// ---- milk jar --------------------------------------------------------------------------------

void GameViewController1::AddMilkStart() {
    Show(addMilk);
    Sfx("vocal/31");
    BringIn(jarMilkAni.get(), &GameViewController1::JarMilk);
}

void GameViewController1::BringIn(engine::SkeletonComponent* ani, void (GameViewController1::*then)(Transform*)) {
    if (!ani) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> t(ani->transform());
    ObsDomoveInAndWait(t.get(), [self, t, then] {
        if (self && t) (self.get()->*then)(t.get());
    }, 0.2f, true);
}

void GameViewController1::PourThroughValve(Transform* source, engine::SkeletonComponent* ani, bool turnValve,
                                           std::function<void(Action)> fill, Action poured) {
    Transform* on = Child(source, "On");
    if (!on) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rsource(source);
    engine::Ref<engine::SkeletonComponent> rani(ani);
    SpriteClickMethod(on, [=] {
        OpenValvePopup([=] {
            if (!self || !rsource) return;
            Sfx("sound/valve");
            self->ShakeEffect(rsource.get(), 5);
            Play(rani.get(), "2work", [=] {
                if (!self || !rsource) return;
                TimeScale(rani.get(), 0);
                PlayPs(Child(rsource.get(), "P"));
                if (Transform* valve = Child(rsource.get(), "On"); valve && turnValve)
                    tween::RotateZ(valve, -359, 3, engine::RotateMode::Beyond360).SetRelative();
                Loop("tool/add_water");
                fill([=] {
                    if (!self) return;
                    Play(rani.get(), "1standby", false);
                    StopLoop("tool/add_water");
                    if (Transform* valve = Child(rsource.get(), "On"); valve && turnValve) tween::Kill(valve->gameObject());
                    if (rsource) StopPs(Child(rsource.get(), "P"));
                    if (poured) poured();
                });
            });
        });
    }, false);
}

void GameViewController1::JarMilk(Transform* can) {
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rcan(can);
    PourThroughValve(can, jarMilkAni.get(), true, [self](Action done) {
        if (!self) return;
        TimeScale(self->jarAni.get(), 0.5f);
        Play(self->jarAni.get(), "2work", std::move(done));
    }, [self, rcan] {
        if (!rcan) return;
        self->PlayRandomSmallParticle(Vector3());
        self->ObMoveAway(rcan.get(), 0.3f, [self] {
            if (self && self->jarAni) self->Jar(self->jarAni->transform());
        });
    });
}

void GameViewController1::Jar(Transform* jar) {
    Transform* on = Child(jar, "On");
    if (!on) return;
    MirrorArcTip(-1);
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(on, [self] {
        if (!self) return;
        Sfx("sound/handle");
        Loop("tool/add_water");
        MirrorArcTip(1);
        Play(self->jarAni.get(), "3work", [self] {
            if (!self) return;
            StopLoop("tool/add_water");
            self->PlayAwardVo(false);
            self->PlayRandomSmallParticle(Vector3());
            self->NextStep([self] {
                if (!self) return;
                Hide(self->addMilk.get());
                self->CookStart();
            }, 0.3f);
        });
    }, true, true);
}

// ---- cooking pot -----------------------------------------------------------------------------

void GameViewController1::CookStart() {
    Show(cook);
    if (potAni) Show(potAni->transform());
    Sfx("vocal/32");
    BringIn(cookPipeAni.get(), &GameViewController1::CookPipe);
}

void GameViewController1::CookPipe(Transform* pipeObject) {
    engine::Ref<GameViewController1> self(this);
    PourThroughValve(pipeObject, cookPipeAni.get(), false, [self](Action done) {
        if (!self) return;
        TimeScale(self->potAni.get(), 1);
        Play(self->potAni.get(), "2work", std::move(done));
    }, [self] {
        self->PlayAwardVo(false);
        self->PlayRandomSmallParticle(Vector3());
        if (self->potAni) self->CookOpenFire(self->potAni->transform());
    });
}

void GameViewController1::TurnFireKnob(Transform* pot, bool lit, std::function<void(Transform*)> then) {
    Transform* knob = Child(pot, "On1");
    if (!knob) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rpot(pot);
    SpriteClickMethod(knob, [=] {
        if (!self) return;
        if (!lit) self->PlayAwardVo(false);
        Sfx("sound/valve");
        Play(self->potAni.get(), "3work", [=] {
            if (!self || !rpot) return;
            if (lit) {
                Loop("sound/boil");
                PlayPs(Child(rpot.get(), "Fire"));
            } else {
                StopLoop("sound/boil");
                StopPs(Child(rpot.get(), "Fire"));
            }
            PlayPs(Child(rpot.get(), "Steam"));
            if (Transform* knob = Child(rpot.get(), "On1")) self->PlayParticleByPath("Cook/Pot/On1_P", knob->position());
            if (lit)
                Loop("tool/fire");
            else
                StopLoop("tool/fire");
            then(rpot.get());
        });
    }, false);
}

void GameViewController1::CookOpenFire(Transform* pot) {
    engine::Ref<GameViewController1> self(this);
    TurnFireKnob(pot, true, [self](Transform* lit) {
        engine::Ref<Transform> rpot(lit);
        self->StartCoroutine(self->DelayCallBack(5, [self, rpot] {
            if (self && rpot) self->CookCloseFire(rpot.get());
        }));
    });
}

void GameViewController1::CookCloseFire(Transform* pot) {
    engine::Ref<GameViewController1> self(this);
    TurnFireKnob(pot, false, [self](Transform* out) { self->CookPump(out); });
}

void GameViewController1::CookPump(Transform* pot) {
    Transform* pump = Child(pot, "On2");
    if (!pump) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<Transform> rpot(pot);
    SpriteClickMethod(pump, [self, rpot] {
        if (!self) return;
        Sfx("sound/valve");
        Sfx("tool/add_water", 1.2f);
        if (rpot) StopPs(Child(rpot.get(), "Steam"));
        Play(self->potAni.get(), "4work", [self] {
            if (!self) return;
            self->PlayAwardVo(false);
            self->PlayRandomBigParticle(Vector3());
            self->NextStep([self] {
                if (!self) return;
                Hide(self->cook.get());
                self->MilkStirStart();
            }, 0.3f);
        });
    }, false);
}

// ---- milk stirring ---------------------------------------------------------------------------

void GameViewController1::MilkStirStart() {
    Show(milkStir);
    if (!stirAni) return;
    Show(stirAni->transform());
    Loop("tool/add_water");
    engine::Ref<GameViewController1> self(this);
    Play(stirAni.get(), "2work", [self] {
        if (!self || !self->stirAni) return;
        Show(Child(self->stirAni->transform(), "MilkMask"));
        StopLoop("tool/add_water");
        Sfx("vocal/33");
        self->MilkStirBlender();
    });
}

void GameViewController1::MilkStirBlender() {
    Transform* on = stirAni ? Child(stirAni->transform(), "On") : nullptr;
    if (!on) return;
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(on, [self] {
        if (!self) return;
        Sfx("tool/pour_batter");
        if (self->stirAni) Skeletons::ChangeSlotDisplay(self->stirAni.get(), "switch1", 0);
        if (!self->stirBlenderAni) return;
        self->ToolTopDownIn(self->stirBlenderAni->transform(), [self] {
            if (!self) return;
            self->PlayParticleByPath("Particles/StirBig", Vector3(0, -2, 0));
            Loop("sound/blender");
            Play(self->stirBlenderAni.get(), "2work", true);
            self->StartCoroutine(self->DelayCallBack(5, [self] {
                if (self) self->MilkStirCloseBlender();
            }));
        }, 0.1f, 2, true);
    }, false);
}

void GameViewController1::MilkStirCloseBlender() {
    Transform* on = stirAni ? Child(stirAni->transform(), "On") : nullptr;
    if (!on) return;
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(on, [self] {
        if (!self || !self->stirAni) return;
        Sfx("tool/pour_batter");
        Hide(Child(self->stirAni->transform(), "MilkMask"));
        Skeletons::ChangeSlotDisplay(self->stirAni.get(), "switch1", 1);
        self->StopParticleByPath("Particles/StirBig");
        Play(self->stirBlenderAni.get(), "1standby", false);
        StopLoop("sound/blender");
        if (!self->stirBlenderAni) return;
        self->ToolDownTopAway(self->stirBlenderAni->transform(), [self] {
            if (self) self->MilkStirPump();
        }, 0.1f, true);
    }, false);
}

void GameViewController1::MilkStirPump() {
    engine::Ref<GameViewController1> self(this);
    TankValve(stirAni.get(), "On2", "3work", "tool/add_water", -1, [self] {
        self->PlayAwardVo(false);
        self->PlayRandomBigParticle(Vector3());
        self->NextStep([self] {
            if (!self) return;
            self->AddADS();
            Hide(self->milkStir.get());
            self->MincedStart();
        }, 0.3f);
    });
}

void GameViewController1::TankValve(engine::SkeletonComponent* tank, const std::string& valveName,
                                    const std::string& anim, const std::string& loop, float speed, Action then) {
    Transform* valve = tank ? Child(tank->transform(), valveName) : nullptr;
    if (!valve) return;
    engine::Ref<GameViewController1> self(this);
    engine::Ref<engine::SkeletonComponent> rtank(tank);
    SpriteClickMethod(valve, [=] {
        if (!self) return;
        Loop(loop);
        Sfx("sound/valve");
        if (speed >= 0) TimeScale(rtank.get(), speed);
        Play(rtank.get(), anim, [=] {
            if (!self) return;
            StopLoop(loop);
            then();
        });
    }, false);
}

}  // namespace game::Level2
