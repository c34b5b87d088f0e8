// The mixing machine, the three bowl passes on the recipe's conveyor and the
// cup colour with its clips, lid and blender.
//
// The bowl passes are one pattern: a bowl rides in, stops, waits for its input,
// is filled (or drunk), leaves, and the next one follows; after the third the
// Next button ends the pass. Pass 1 is filled by the mixing machine, pass 2 by
// the blender, pass 3 is drunk by the straw.
#include <charconv>

#include "engine/core/Debug.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"

namespace game::Level3 {

using namespace cup;

namespace {

void SetSlot(engine::Armature* arm, const char* slot, int index) {
    if (!arm) return;
    if (auto* s = arm->GetSlot(slot)) s->displayIndex(index);
}

// The colour chosen by an icon: the text between the first and the second underscore.
std::string ColourOf(const std::string& iconName) {
    auto first = iconName.find('_');
    if (first == std::string::npos) return "";
    auto second = iconName.find('_', first + 1);
    return iconName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

// ---- the mixing machine ------------------------------------------------------------

void GameViewController1::MixStart() {
    Show(mix.get());
    StartCoroutine(MixOn1());
}

// The first valve: a tap opens the water popup, whose valve the child turns; the
// machine takes the water in.
engine::Routine GameViewController1::MixOn1() {
    Sfx("vocal/39");
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(machine, "On1"), r, false); });
    co_await engine::OnCallback([](engine::Resume r) {
        auto* popup = game::BasePopUp::Show<game::SlideRoundPopUp>("WaterRoundPopUp", nullptr);
        // The valve pours water: the popup shows water, not its template's milk.
        if (popup) SetSprite(popup->transform()->Find("Container/Fruit"), game::SpriteLoader::LoadSprite("UI/valve_water"));
        if (popup) popup->onCloseEvent.AddListener(r);
        else r();  // no popup to turn: the valve opens at once
    });
    Sfx("sound/valve");
    Sfx("tool/add_water");
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(mixMachineAni.get(), "2work", r); });
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    co_await MixOn2();
}

// The second valve: a tap, the machine mixes and shakes, then Next leads to the bowls.
engine::Routine GameViewController1::MixOn2() {
    Sfx("vocal/16");
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(machine, "On2"), r, false); });
    Sfx("sound/valve");
    Sfx("tool/add_water");
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(mixMachineAni.get(), "3work", r); });
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    Sfx("tool/machine2");
    Transform* m = mixMachineAni->transform();
    tween::ShakePosition(m, 3.5f, 0.05f, 1, 45, false, false).SetEase(Ease::Linear);
    co_await tween::ShakeScale(m, 3.5f, 0.02f, 1, 45, false).SetEase(Ease::Linear).Completed();
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    BowlStart();
}

// ---- the bowl passes ---------------------------------------------------------------------

Transform* GameViewController1::CurrentBowl() const {
    return Need(bowl.get(), std::to_string(BowlCount));
}

// The bowl leaves on the belt; `countNow` runs the count check as it starts to
// leave (passes 1 and 2), otherwise when it has left (pass 3). After the third
// bowl the pass ends through the Next button.
void GameViewController1::BowlLeaves(Transform* theBowl, bool countNow, Action nextBowl, Action passEnd) {
    ConveyorStar(0.5f);
    auto countCheck = engine::Bound(this, [this, nextBowl, passEnd] {
        if (BowlCount == 3) {
            NextStep(passEnd, 0.3f);
        } else {
            BowlCount++;
            Run(nextBowl);
        }
    });
    auto move = tween::LocalMoveX(theBowl, 5, 1).SetDelay(0.5f);
    if (countNow) countCheck();
    else move.OnComplete(countCheck);
}

// Every bowl back to the start of the belt, for the next pass.
void GameViewController1::BowlsBack(bool emptyJuice) {
    if (!bowl) return;
    for (int i = 0; i < bowl->childCount(); ++i) {
        Transform* b = bowl->GetChild(i);
        tween::LocalMoveX(b, -5, 0);
        if (emptyJuice)
            if (Transform* juice = b->Find("Juice")) tween::Scale(juice, 0, 0);
    }
}

// ---- pass 1: the mixing machine fills the syrup ----------------------------------------------

void GameViewController1::BowlStart() {
    // Entered directly (the step table's second entry), the machine's stage would
    // stay hidden and its fill button could never be tapped.
    Show(mix.get());
    if (mixMachineAni) {
        Transform* m = mixMachineAni->transform();
        tween::LocalMove(m, Vector3(1.5f, 1.5f, 0.1f), 0);
        tween::Scale(m, 1, 0);
    }
    Show(bowl.get());
    StartCoroutine(BowAdd());
}

// A bowl rides in under the machine and waits for the tap that fills it.
engine::Routine GameViewController1::BowAdd() {
    engine::Ref<Transform> b = CurrentBowl();
    if (!b) co_return;
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(b.get(), -0.9f, 2.3f).Completed();
    if (!b) co_return;
    ConveyorStop();
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(machine, "On3"), r, false); });
    if (b) MixAdd(Need(b.get(), "Juice"));
}

void GameViewController1::MixAdd(Transform* tran) {
    if (!tran) return;
    engine::Ref<Transform> theBowl = tran->parent();
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    PlayPs(Need(machine, "P"));
    Sfx("tool/add_water");
    tween::Scale(tran, 1, 2.5f).OnComplete(engine::Bound(this, [this, theBowl] {
        Transform* m = mixMachineAni ? mixMachineAni->transform() : nullptr;
        StopPs(m ? m->Find("P") : nullptr);
        PlayAwardVo(false);
        PlayRandomSmallParticle(Vector3(0, 0, 0));
        if (theBowl) Shake(theBowl.get(), nullptr, 0.15f, 1);
    }));
    // The bowl leaves when the machine's numbered animation ends, beside the end actions.
    Skeletons::PlayAnimation(mixMachineAni.get(), std::to_string(BowlCount + 5) + "work", engine::Bound(this, [this, theBowl] {
        if (!theBowl) return;
        BowlLeaves(theBowl.get(), true, engine::Bound(this, [this] { StartCoroutine(BowAdd()); }), engine::Bound(this, [this] {
            BowlsBack(true);
            Hide(mix.get());
            Hide(bowl.get());
            if (conveyorAni) Hide(conveyorAni->transform());
            ConveyorStop();
            SelectStart();
        }));
    }));
}

// ---- pass 2: the blender pours the blend -------------------------------------------------------

void GameViewController1::Mix2Start() {
    BowlCount = 1;
    if (blenderTool) {
        tween::LocalMove(blenderTool.get(), Vector3(-1, 1, 0.1f), 0);
        tween::Scale(blenderTool.get(), 0.8f, 0);
        // Moved aside, the blender pours through its spout, which reaches over
        // the bowl waiting on the belt.
        Show(Need(blenderTool.get(), "Spout"));
    }
    Show(bowl.get());
    StartCoroutine(Bow2Add());
}

// A bowl rides in under the blender and waits for the blender's tap.
engine::Routine GameViewController1::Bow2Add() {
    engine::Ref<Transform> b = CurrentBowl();
    if (!b) co_return;
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(b.get(), 0, 2.2f).Completed();
    if (!b) co_return;
    ConveyorStop();
    engine::Ref<Transform> on2 = Need(blenderTool.get(), "On2");
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on2.get(), r, true, true); });
    if (!b) co_return;
    Sfx("sound/handle");
    if (on2) tween::ScaleY(on2.get(), -1, 0);
    Transform* mixT = Need(b.get(), "Mix");
    SetSprite(mixT, Cached("Make3/Atlas_Bowl/mix" + numMix));
    Mix2Add(mixT);
}

void GameViewController1::Mix2Add(Transform* tran) {
    if (!tran) return;
    engine::Ref<Transform> theBowl = tran->parent();
    PlayPs(Need(blenderTool.get(), "P"));
    Sfx("tool/add_water");
    tween::ScaleX(tran, 0.35f, 2.5f);
    tween::ScaleY(tran, 0.4f, 2.5f).OnComplete(engine::Bound(this, [this, theBowl] {
        if (!theBowl) return;
        StopPs(blenderTool->Find("P"));
        PlayAwardVoCount(2);
        PlayRandomSmallParticle(Vector3(0, 0, 0));
        Shake(theBowl.get(), nullptr, 0.15f, 1);
        if (Transform* on2 = blenderTool->Find("On2")) tween::ScaleY(on2, 1, 0);
        BowlLeaves(theBowl.get(), true, engine::Bound(this, [this] { StartCoroutine(Bow2Add()); }), engine::Bound(this, [this] {
            // The belt keeps running into pass 3.
            BowlsBack(false);
            Hide(bowl.get());
            Hide(select.get());
            StrawStart();
            AddADS();
        }));
    }));
}

// ---- pass 3: the straw drinks the bowls ---------------------------------------------------------

void GameViewController1::StrawStart() {
    // The colour is a whole number taken from an icon's name; anything else is an
    // error of the scene, and the straw then shows no juice.
    int value = 0;
    const char* first = numMix.data();
    const char* last = first + numMix.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || numMix.empty()) {
        engine::Debug::LogError(std::string(kClass) + ": the cup colour \"" + numMix + "\" is not a whole number");
        value = 0;
    }
    numMixInt = value;
    BowlCount = 1;
    Show(bowl.get());
    StartCoroutine(Bow3Add());
}

// A bowl rides in, the straw comes down over it and waits for the tap that drinks it.
engine::Routine GameViewController1::Bow3Add() {
    engine::Ref<Transform> b = CurrentBowl();
    if (!b) co_return;
    tween::Scale(bowl.get(), 2, 0);
    tween::LocalMoveY(bowl.get(), 1.2f, 0);
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(b.get(), 0, 1.5f).Completed();
    if (!b) co_return;
    ConveyorStop();
    engine::Armature* straw = strawAni.get();
    for (const char* slot : {"1_3", "1_2", "1_1"}) SetSlot(straw, slot, BowlCount - 1);
    SetSlot(straw, "juice1", -1);
    if (BowlCount == 1) Sfx("vocal/40");
    Sfx("sound/machine_in");
    if (!straw) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(straw->transform(), r, 0.1f, 2, false); });
    if (!b || !strawAni) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(strawAni->transform(), "On"), r, false); });
    if (b) StrawAdd(Need(b.get(), "Mix"));
}

void GameViewController1::StrawAdd(Transform* tran) {
    if (!tran || !strawAni) return;
    engine::Ref<Transform> theBowl = tran->parent();
    SetSlot(strawAni.get(), "juice1", numMixInt - 1);
    strawAni->Play("2work", 1);
    const float restY = strawAni->transform()->localPosition().y;  // where it stands over a bowl
    Loop("sound/suck");
    tween::Scale(tran, 0, 1.1f).OnComplete(engine::Bound(this, [this, theBowl, restY] {
        if (!theBowl || !strawAni) return;
        StopLoop("sound/suck");
        PlayAwardVo(false);
        PlayRandomSmallParticle(Vector3(0, 0, 0));
        Sfx("sound/straw_drop");
        engine::Ref<Transform> straw = strawAni->transform();
        ToolDownTopAway(straw.get(), engine::Bound(this, [this, straw, restY] {
            if (!straw) return;
            // By now the bowl's count check has run: only the first bowl rests the straw.
            if (BowlCount != 3 && strawAni) strawAni->Play("1standby", 1);
            Hide(straw.get());
            tween::LocalMoveY(straw.get(), restY, 0);
        }), 0.1f, false);
        BowlLeaves(theBowl.get(), false, engine::Bound(this, [this] { StartCoroutine(Bow3Add()); }), engine::Bound(this, [this] {
            BowlsBack(false);
            Hide(bowl.get());
            if (conveyorAni) Hide(conveyorAni->transform());
            ConveyorStop();
            WaterStart();
        }));
    }));
}

// ---- the cup colour ----------------------------------------------------------------------------

void GameViewController1::SelectStart() {
    game::BaseGameUIController* ui = UI();
    if (ui && ui->bottomSecondBar && ui->bottomSecondBar->parent()) Show(ui->bottomSecondBar->parent());
    Show(select.get());
    Show(blenderTool.get());
    Sfx("vocal/34");
    StartCoroutine(DelayCallBack(1.5f, engine::Bound(this, [this] {
        if (game::BaseGameUIController* u = UI()) u->ShowBottomSecondBar(bi);
    })));
}

void GameViewController1::OnChangecup(Transform* t) {
    if (!t || !clipColor) return;
    HideClickHand();
    numMix = ColourOf(t->gameObject()->name());
    game::BlockLayer::Show("BlockLayer2");
    Sfx("sound/machine_hand");
    tween::LocalMoveX(clipColor.get(), -7, 0.8f).OnComplete(engine::Bound(this, [this] {
        LoadBowlSprite(numMix);
        Sfx("sound/machine_hand");
        tween::LocalMoveX(clipColor.get(), -3, 1.5f).SetEase(Ease::OutBack).OnComplete(engine::Bound(this, [this] {
            game::BlockLayer::Remove(0);
            StartCoroutine(SelectClipColor());
        }));
    }));
}

void GameViewController1::LoadBowlSprite(const std::string& num) {
    Transform* color = Need(clipColor.get(), "Color");
    if (auto* r = RendererOf(color)) engine::tween::Fade(r, 1, 0);
    SetSprite(color, Cached("Dec3/cup/2/Atlas_cup/color" + num));
    SetSprite(Need(clipColor.get(), "Color/Box"), Cached("Dec3/cup/2/Atlas_cup/box" + num));
    SetSprite(Need(clipColor.get(), "Color/Lid"), Cached("Dec3/cup/2/Atlas_cup/lid" + num));
    SetSprite(Need(blenderTool.get(), "Bowl/Juice"), Cached("Make3/Atlas_Bowl/juice" + num));
    SetSprite(Need(blenderTool.get(), "Bowl/Mix"), Cached("Make3/Atlas_Bowl/mix" + num));
}

// The colour clip: a tap opens its lid and pours the colour into the blender's
// bowl; the clip goes and the milk clip comes in.
engine::Routine GameViewController1::SelectClipColor() {
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(clipColor.get(), "On"), r, false); });
    game::BlockLayer::Show("BlockLayer2");
    HideClickHand();
    if (game::BaseGameUIController* ui = UI()) {
        ui->HideBottomSecondBar(false);
        if (ui->bottomSecondBar) Hide(ui->bottomSecondBar->Find("Bg"));
    }
    co_await tween::LocalMoveX(Need(clipColor.get(), "Color/Lid"), 0.5f, 0.5f).Completed();
    game::BlockLayer::Remove(0.5f);
    Loop("tool/add_water");
    Transform* color = clipColor->Find("Color");
    PlayPs(Need(clipColor.get(), "Color/P"));
    ShakeEffect(clipColor.get(), 5);
    if (auto* r = RendererOf(color)) engine::tween::Fade(r, 0, 6);
    Transform* juice = Need(blenderTool.get(), "Bowl/Juice");
    if (!juice) co_return;
    tween::LocalMoveY(juice, -0.25f, 5);
    co_await tween::ScaleY(juice, 1, 5).Completed();
    StopLoop("tool/add_water");
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    StopPs(clipColor->Find("Color/P"));
    co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(clipColor.get(), 0.5f, r); });
    Sfx("sound/machine_hand");
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(clipMilk.get(), r, 0.2f, true); });
    co_await SelectClipMilk();
}

// The milk clip: a tap pours the milk; the clip goes and the lid comes in, its
// place on the bowl marked by a glowing lid outline.
engine::Routine GameViewController1::SelectClipMilk() {
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(clipMilk.get(), "On"), r, false); });
    PlayPs(Need(clipMilk.get(), "Milk/P"));
    Loop("tool/add_water");
    ShakeEffect(clipMilk.get(), 5);
    Transform* milk = Need(blenderTool.get(), "Bowl/Milk");
    if (!milk) co_return;
    co_await tween::Scale(milk, 1, 5).Completed();
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    StopLoop("tool/add_water");
    StopPs(clipMilk->Find("Milk/P"));
    co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(clipMilk.get(), 0.8f, r); });
    if (!lidTool) co_return;
    // The lid comes without a hint hand: its place on the bowl's top is marked
    // by a glowing outline of the same lid, so that the lid below reads as
    // going there.
    Show(Need(blenderTool.get(), "Bowl/LidPlace"));
    ToolJumpIn(lidTool.get(), nullptr, 0.1f);
}

void GameViewController1::OnLidToolHover(game::CollisionTriggerTool* c) {
    (void)c;
    HideMoveHand();
    if (lidTool) tween::Kill(lidTool->gameObject());
    Hide(lidTool.get());
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    Sfx("sound/lid");
    Hide(Need(blenderTool.get(), "Bowl/LidPlace"));
    Show(Need(blenderTool.get(), "Bowl/Lid"));
    Shake(Need(blenderTool.get(), "Bowl"), engine::Bound(this, [this] { StartCoroutine(SelectBlenderOn()); }), 0.15f, 1);
}

// The blender's switch: a tap runs the blender until the blend has formed; Next
// then pours it into the bowls.
engine::Routine GameViewController1::SelectBlenderOn() {
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(blenderTool.get(), "On"), r, false); });
    Frame(blenderTool.get(), 1);
    Loop("tool/machine");
    Transform* bowlT = Need(blenderTool.get(), "Bowl");
    if (!bowlT) co_return;
    tween::ShakeScale(bowlT, 8, 0.1f, 5, 90, true).SetEase(Ease::Linear);
    tween::ShakeRotation(bowlT, 8, 10, 5, 90, true).SetEase(Ease::Linear);
    PlayParticleByPath("Particles/StirBig", Vector3(0, -2, 0));
    if (auto* mixR = RendererOf(bowlT->Find("Mix"))) co_await engine::tween::Fade(mixR, 1, 8).Completed();
    else co_await engine::Seconds(8);
    Frame(blenderTool.get(), 0);
    PlayAwardVo(false);
    StopParticleByPath("Particles/StirBig");
    StopLoop("tool/machine");
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Mix2Start();
}

}  // namespace game::Level3
