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
    // The listener sits on the close event, so PourValve stays suspended while the popup is up and
    // the pour starts once it is out of the way.
    if (popup) popup->onCloseEvent.AddListener(std::move(then));
}

// An x of -1 mirrors the page's click tip and 1 restores it; the duration of 0 applies it at once.
// The tip belongs to the shared page UI, so Jar's flip has to be undone, which JarHandle does
// right after the tap.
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

// Slides the skeleton's object in and then calls the given member with its transform, which lets
// the jar and the pot share one entrance. A missing skeleton ends the chain here, because `then`
// is not called.
void GameViewController1::BringIn(engine::SkeletonComponent* ani, void (GameViewController1::*then)(Transform*)) {
    if (!ani) return;
    Transform* t = ani->transform();
    ObsDomoveInAndWait(t, engine::Bound(this, [this, t, then] { (this->*then)(t); }), 0.2f, true);
}

// Shared by the milk can and the pot's pipe. `fill` receives a completion that it must call when
// the other vessel is full; until then PourValve stays suspended and the water loop keeps
// sounding. `poured` may be empty. Without an "On" child nothing starts.
void GameViewController1::PourThroughValve(Transform* source, engine::SkeletonComponent* ani, bool turnValve,
                                           std::function<void(Action)> fill, Action poured) {
    if (Transform* on = Child(source, "On"))
        StartCoroutine(PourValve(source, on, ani, turnValve, std::move(fill), std::move(poured)));
}

// `fill` and `poured` are taken by value so that they live in the coroutine frame across the
// awaits, after the caller has returned.
engine::Routine GameViewController1::PourValve(Transform* source, Transform* valve, engine::SkeletonComponent* ani,
                                               bool turnValve, std::function<void(Action)> fill, Action poured) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(valve, r, false); });
    co_await engine::OnCallback([&](engine::Resume r) { OpenValvePopup(r); });
    Sfx("sound/valve");
    ShakeEffect(source, 5);
    co_await engine::OnCallback([&](engine::Resume r) { Play(ani, "2work", r); });
    // A time scale of 0 holds the source still at the end of "2work" while the other vessel fills.
    TimeScale(ani, 0);
    PlayPs(Child(source, "P"));
    // The turn is relative and uses Beyond360 so that the valve makes nearly a full round in 3 s.
    // Taken the short way, -359 degrees would be a twist of 1 degree.
    if (turnValve) tween::RotateZ(valve, -359, 3, engine::RotateMode::Beyond360).SetRelative();
    Loop("tool/add_water");
    co_await engine::OnCallback([&](engine::Resume r) { fill(r); });
    Play(ani, "1standby", false);
    StopLoop("tool/add_water");
    // The turn has its own 3 s while the pour lasts as long as `fill` needs, so a turn still
    // running at this point is cut off.
    if (turnValve) tween::Kill(valve->gameObject());
    StopPs(Child(source, "P"));
    if (poured) poured();
}

// The jar's "2work" is the fill and its end completes the pour. At half time scale it takes twice
// as long, so a 2 s animation would pour for 4 s. The handle step waits until the can has moved
// away.
void GameViewController1::JarMilk(Transform* can) {
    PourThroughValve(can, jarMilkAni.get(), true, engine::Bound(this, [this](Action done) {
        TimeScale(jarAni.get(), 0.5f);
        Play(jarAni.get(), "2work", std::move(done));
    }), engine::Bound(this, [this, can] {
        PlayRandomSmallParticle(Vector3());
        ObMoveAway(can, 0.3f, engine::Bound(this, [this] {
            if (jarAni) Jar(jarAni->transform());
        }));
    }));
}

void GameViewController1::Jar(Transform* jar) {
    Transform* on = Child(jar, "On");
    if (!on) return;
    MirrorArcTip(-1);
    StartCoroutine(JarHandle(on));
}

engine::Routine GameViewController1::JarHandle(Transform* on) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, true, true); });
    Sfx("sound/handle");
    Loop("tool/add_water");
    MirrorArcTip(1);
    co_await engine::OnCallback([&](engine::Resume r) { Play(jarAni.get(), "3work", r); });
    StopLoop("tool/add_water");
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Hide(addMilk.get());
    CookStart();
}

// ---- cooking pot -----------------------------------------------------------------------------

void GameViewController1::CookStart() {
    Show(cook);
    if (potAni) Show(potAni->transform());
    Sfx("vocal/32");
    BringIn(cookPipeAni.get(), &GameViewController1::CookPipe);
}

// Same pour as JarMilk, but the valve does not turn and the pipe stays where it is, so the fire
// step starts directly after the pour.
void GameViewController1::CookPipe(Transform* pipeObject) {
    PourThroughValve(pipeObject, cookPipeAni.get(), false, engine::Bound(this, [this](Action done) {
        TimeScale(potAni.get(), 1);
        Play(potAni.get(), "2work", std::move(done));
    }), engine::Bound(this, [this] {
        PlayAwardVo(false);
        PlayRandomSmallParticle(Vector3());
        if (potAni) CookOpenFire(potAni->transform());
    }));
}

// One knob serves both directions. Lit, the path runs from CookOpenFire through FireKnob to
// FireBurns; unlit, from CookCloseFire through FireKnob to CookPump. `then` gets the pot back and
// is called unchecked, so it must not be empty.
void GameViewController1::TurnFireKnob(Transform* pot, bool lit, std::function<void(Transform*)> then) {
    if (Transform* knob = Child(pot, "On1")) StartCoroutine(FireKnob(pot, knob, lit, std::move(then)));
}

engine::Routine GameViewController1::FireKnob(Transform* pot, Transform* knob, bool lit,
                                              std::function<void(Transform*)> then) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(knob, r, false); });
    // Praise belongs to switching off, the second tap; the first tap gets just the valve sound.
    if (!lit) PlayAwardVo(false);
    Sfx("sound/valve");
    co_await engine::OnCallback([&](engine::Resume r) { Play(potAni.get(), "3work", r); });
    if (lit) {
        Loop("sound/boil");
        PlayPs(Child(pot, "Fire"));
    } else {
        StopLoop("sound/boil");
        StopPs(Child(pot, "Fire"));
    }
    // Steam plays in both directions, so it goes on rising after the fire is out, until PotPump
    // stops it.
    PlayPs(Child(pot, "Steam"));
    PlayParticleByPath("Cook/Pot/On1_P", knob->position());
    if (lit)
        Loop("tool/fire");
    else
        StopLoop("tool/fire");
    then(pot);
}

void GameViewController1::CookOpenFire(Transform* pot) {
    TurnFireKnob(pot, true, engine::Bound(this, [this](Transform* lit) { StartCoroutine(FireBurns(lit)); }));
}

engine::Routine GameViewController1::FireBurns(Transform* pot) {
    // The 5 s count from the end of the knob animation, not from the tap. The knob takes its
    // second tap only after them.
    co_await engine::Seconds(5);
    CookCloseFire(pot);
}

void GameViewController1::CookCloseFire(Transform* pot) {
    TurnFireKnob(pot, false, engine::Bound(this, [this](Transform* out) { CookPump(out); }));
}

void GameViewController1::CookPump(Transform* pot) {
    if (Transform* pump = Child(pot, "On2")) StartCoroutine(PotPump(pot, pump));
}

engine::Routine GameViewController1::PotPump(Transform* pot, Transform* pump) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(pump, r, false); });
    Sfx("sound/valve");
    Sfx("tool/add_water", 1.2f);
    StopPs(Child(pot, "Steam"));
    co_await engine::OnCallback([&](engine::Resume r) { Play(potAni.get(), "4work", r); });
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Hide(cook.get());
    MilkStirStart();
}

// ---- milk stirring ---------------------------------------------------------------------------

void GameViewController1::MilkStirStart() {
    Show(milkStir);
    // This check has to come before the loop starts: MilkIntoTheTank is what stops the sound, and
    // it does not run without the tank.
    if (!stirAni) return;
    Show(stirAni->transform());
    Loop("tool/add_water");
    StartCoroutine(MilkIntoTheTank());
}

engine::Routine GameViewController1::MilkIntoTheTank() {
    co_await engine::OnCallback([&](engine::Resume r) { Play(stirAni.get(), "2work", r); });
    Show(Child(stirAni->transform(), "MilkMask"));
    StopLoop("tool/add_water");
    Sfx("vocal/33");
    MilkStirBlender();
}

// The same "On" switch starts and stops the blender: TankBlenderOn waits for the first tap and
// TankBlenderOff for the second, with 5 s of stirring between them.
void GameViewController1::MilkStirBlender() {
    Transform* on = stirAni ? Child(stirAni->transform(), "On") : nullptr;
    if (on) StartCoroutine(TankBlenderOn(on));
}

engine::Routine GameViewController1::TankBlenderOn(Transform* on) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    Sfx("tool/pour_batter");
    // Display 0 of "switch1" is the switched-on picture; TankBlenderOff puts back display 1.
    Skeletons::ChangeSlotDisplay(stirAni.get(), "switch1", 0);
    if (!stirBlenderAni) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(stirBlenderAni->transform(), r, 0.1f, 2, true); });
    PlayParticleByPath("Particles/StirBig", Vector3(0, -2, 0));
    Loop("sound/blender");
    Play(stirBlenderAni.get(), "2work", true);
    co_await engine::Seconds(5);
    MilkStirCloseBlender();
}

void GameViewController1::MilkStirCloseBlender() {
    Transform* on = stirAni ? Child(stirAni->transform(), "On") : nullptr;
    if (on) StartCoroutine(TankBlenderOff(on));
}

engine::Routine GameViewController1::TankBlenderOff(Transform* on) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    Sfx("tool/pour_batter");
    Hide(Child(stirAni->transform(), "MilkMask"));
    Skeletons::ChangeSlotDisplay(stirAni.get(), "switch1", 1);
    StopParticleByPath("Particles/StirBig");
    Play(stirBlenderAni.get(), "1standby", false);
    StopLoop("sound/blender");
    if (!stirBlenderAni) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolDownTopAway(stirBlenderAni->transform(), r, 0.1f, true); });
    MilkStirPump();
}

void GameViewController1::MilkStirPump() {
    // The speed of -1 tells OpenTankValve to leave the tank's time scale alone.
    TankValve(stirAni.get(), "On2", "3work", "tool/add_water", -1, engine::Bound(this, [this] {
        PlayAwardVo(false);
        PlayRandomBigParticle(Vector3());
        NextStep(engine::Bound(this, [this] {
            AddADS();
            Hide(milkStir.get());
            MincedStart();
        }), 0.3f);
    }));
}

void GameViewController1::TankValve(engine::SkeletonComponent* tank, const std::string& valveName,
                                    const std::string& anim, const std::string& loop, float speed, Action then) {
    Transform* valve = tank ? Child(tank->transform(), valveName) : nullptr;
    if (valve) StartCoroutine(OpenTankValve(tank, valve, anim, loop, speed, std::move(then)));
}

// The names are copied here although TankValve takes references: a caller's temporary strings
// would be gone by the time the tap resumes the coroutine.
engine::Routine GameViewController1::OpenTankValve(engine::SkeletonComponent* tank, Transform* valve, std::string anim,
                                                   std::string loop, float speed, Action then) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(valve, r, false); });
    Loop(loop);
    Sfx("sound/valve");
    // Zero counts as a speed and would freeze the animation; just negative values mean
    // "unchanged".
    if (speed >= 0) TimeScale(tank, speed);
    co_await engine::OnCallback([&](engine::Resume r) { Play(tank, anim, r); });
    StopLoop(loop);
    then();
}

}  // namespace game::Level2
