// The farm cup's decoration: five bottom bars (sprinkles, sauce cream, fruit, box,
// lid), each icon driving a decoration machine to the cup; the freezer box
// between the third and the fourth bar; then three copies of the cup into the
// package, the shared delivery finale, and the eat hook.
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/flow/BasePageManager.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/Sprinkles.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

// Without a UI the request is dropped; CloseBar does the same.
void OpenBar(int index) {
    if (BaseGameUIController* ui = UI()) ui->ShowBottomSecondBar(index);
}

void CloseBar() {
    if (BaseGameUIController* ui = UI()) ui->HideBottomSecondBar(false);
}

// Clears the picture a cup layer shows.
void ClearPicture(Transform* t) {
    if (auto* sr = RendererOf(t); sr && sr->sprite()) sr->sprite(nullptr);
}

}  // namespace

// ---- the bars ---------------------------------------------------------------------------------

void GameViewController1::DecStart() {
    if (BaseGameUIController* ui = UI(); ui && ui->bottomSecondBar)
        if (Transform* area = ui->bottomSecondBar->parent()) Show(area);
    Show(dec);
    // A tween of zero length is used to place the node at once.
    if (dec) tween::LocalMoveY(dec.get(), -1, 0);
    if (conveyorAni)
        tween::LocalMoveY(conveyorAni->transform(), -7, 0).OnComplete(engine::Bound(this, [this] {
            if (conveyorAni) Show(conveyorAni->transform());
        }));
    ConveyorStar(0.1f);
    Sfx("vocal/37");
    if (!cup) return;
    // The bar opens when the cup has reached the middle, so nothing can be chosen while it is
    // still on its way. The bar shown is the one bi points at.
    tween::LocalMoveX(cup.get(), 0, 2).OnComplete(engine::Bound(this, [this] {
        ConveyorStop();
        OpenBar(bi);
    }));
}

// Splits an icon name into its group and number: "cream_12_x" gives "cream" and 12. A null icon
// counts as an empty name and fails. On failure n is untouched, but group may already have been
// written.
bool GameViewController1::IconNumber(Transform* icon, std::string& group, int& n) const {
    const std::string name = icon ? icon->gameObject()->name() : std::string();
    const size_t us = name.find('_');
    if (us == std::string::npos) {
        engine::Debug::LogError("Level2.GameViewController1: the icon \"" + name + "\" has no number after \"_\"");
        return false;
    }
    group = name.substr(0, us);
    // n is the text between the first and the second underscore.
    std::string part = name.substr(us + 1);
    part = part.substr(0, part.find('_'));
    char* end = nullptr;
    const long v = part.empty() ? -1 : std::strtol(part.c_str(), &end, 10);
    // The empty test must come first, because end is still null when strtol was not called. "12a"
    // fails on the leftover letter and "-5" on the sign, and the upper bound keeps the cast to int
    // in range even when strtol overflows.
    if (part.empty() || *end != '\0' || v < 0 || v > 100000) {
        engine::Debug::LogError("Level2.GameViewController1: the icon \"" + name + "\" has no decimal number");
        return false;
    }
    n = static_cast<int>(v);
    return true;
}

// Builds the cache key from both names: group "fruit" with icon "fruit_3" gives
// "Dec2/fruit/1/Atlas_fruit/fruit_3". It looks in the cache and loads nothing itself; a missing or
// empty entry is logged and gives null.
engine::Sprite* GameViewController1::DecorationSprite(const std::string& group, const std::string& iconName) const {
    const std::string key = "Dec2/" + group + "/1/Atlas_" + group + "/" + iconName;
    auto& cache = BasePageManager::cachedSprite();
    auto it = cache.find(key);
    if (it == cache.end() || !it->second) {
        engine::Debug::LogError("Level2.GameViewController1: no cached picture " + key);
        return nullptr;
    }
    return it->second.get();
}

void GameViewController1::OnChangesprinkle(Transform* t) {
    std::string group;
    int n = 0;
    if (!DecIconStart(t, group, n)) return;
    // Number 0 is the "none" choice: it removes the sprinkles already on the cup and needs no
    // machine.
    if (n == 0) {
        OfferChoiceButtons(false);
        if (sParent)
            for (int i = 0; i < sParent->childCount(); ++i) engine::Object::Destroy(sParent->GetChild(i)->gameObject());
        return;
    }
    if (sprinkleAni) StartCoroutine(SprinkleTheCup(n));
}

// Drives the machine in, lets the sprinkles fall, drives it out, and then opens the bar and the
// buttons again. MachineIn puts up the block layer, and it comes down here at the very end.
engine::Routine GameViewController1::SprinkleTheCup(int n) {
    co_await engine::OnCallback([&](engine::Resume r) { MachineIn(sprinkleAni.get(), "icon_sprinkle_1", n, true, -0.5f, r); });
    co_await engine::OnCallback([&](engine::Resume r) { Play(sprinkleAni.get(), "3work", r); });
    // Freezes the animation in its last pose while the sprinkles fall and the arm leaves. The time
    // scale is set back to 1 once the machine is away, or its next animation would stand still.
    TimeScale(sprinkleAni.get(), 0);
    co_await engine::OnCallback([&](engine::Resume r) {
        // The routine resumes when CreateSprinkle calls its action, after ten pieces at 0.1
        // seconds each, so about one second later.
        StartCoroutine(CreateSprinkle(10, "Dec2/sprinkle/1/sprinkle" + std::to_string(n) + "_", true, sParent.get(), r));
    });
    Sfx("sound/machine_arm");
    PlayAwardVo2Count();
    co_await tween::LocalMoveX(sprinkleAni->transform(), -5.5f, 0.9f).SetEase(Ease::InBack).Completed();
    TimeScale(sprinkleAni.get(), 1);
    OpenBar(bi);
    OfferChoiceButtons(false);
    BlockLayer::Remove(0);
}

// Drops the pieces one at a time. The name is taken by value, since the routine outlives the
// caller's temporary string, and the parent is held by Ref because it may vanish between two
// pieces.
engine::Routine GameViewController1::CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom,
                                                    Transform* Parent, Action action) {
    engine::Ref<Transform> parent(Parent);
    PlayPs(aPiece ? Child(aPiece->parent(), "Sprinkle_P1") : nullptr);
    PlayRandomMagic();
    for (int i = 0; i < createCount; ++i) {
        if (parent && aPiece) {
            engine::GameObject* piece = engine::Instantiate(aPiece->gameObject(), parent->position(),
                                                            engine::Quaternion::identity(), parent.get());
            piece->SetActive(true);
            Transform* pt = piece->transform();
            // With isBandom set, a random number is added to the name, so "sprinkle2_" stands for
            // several pictures of one kind. Without it the name is used as given.
            SetPicture(pt, isBandom ? sprinkleName + std::to_string(engine::Random::Range(1, 4)) : sprinkleName);
            pt->position(pt->position() + Vector3(engine::Random::Range(-0.3f, 0.3f), 0, 0));
            if (auto* fall = piece->GetComponent<speed>()) fall->sudu = engine::Random::Range(1.0f, 2.0f);
        }
        co_await engine::Seconds(0.1f);
    }
    // Called even when no piece could be made, so a routine waiting on it is not left hanging.
    if (action) action();
}

// The cream, fruit, lid and box handlers differ in their machine, cup layer, slot and animation,
// and in the axis the machine travels on. DressCupByMachine does the work for all four.
void GameViewController1::OnChangecream(Transform* t) { OnChangeAniX(t, creamAni.get(), cream.get(), "icon_sauce_1", "2work"); }

void GameViewController1::OnChangefruit(Transform* t) { OnChangeAniX(t, fruitAni.get(), fruit.get(), "icon_fruit_1", "4work"); }

void GameViewController1::OnChangelid(Transform* t) { OnChangeAniY(t, lidAni.get(), lid.get(), "icon_lid_1", "2work", 0.3f); }

void GameViewController1::OnChangebox(Transform* t) { OnChangeAniY(t, boxAni.get(), box.get(), "box", "2work", -5); }

void GameViewController1::OnChangeAniX(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                       std::string changeSlot, std::string playAniName) {
    DressCupByMachine(t, Ani, targetTrans, changeSlot, playAniName, true, 0);
}

// YNum is the local height the machine comes down to: 0.3 for the lid and -5 for the box.
void GameViewController1::OnChangeAniY(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                       std::string changeSlot, std::string playAniName, float YNum) {
    DressCupByMachine(t, Ani, targetTrans, changeSlot, playAniName, false, YNum);
}

// Takes the Next and Back buttons down before anything else, so the player cannot leave the bar
// while a machine works. OfferChoiceButtons puts them back when the choice is done.
bool GameViewController1::DecIconStart(Transform* icon, std::string& group, int& n) {
    ClearNextBtn();
    ClearBerforeBtn();
    CloseParentImage();
    return IconNumber(icon, group, n);
}

void GameViewController1::OfferChoiceButtons(bool withBefore) {
    if (withBefore) ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
}

// Shared entry of all the machines. It blocks input, closes the bar, hangs the chosen picture on
// the machine and drives it to its place. The caller has to remove the block layer when its
// routine is finished.
void GameViewController1::MachineIn(engine::SkeletonComponent* ani, const std::string& slot, int n, bool alongX, float to,
                                    Action arrived) {
    BlockLayer::Show("BlockLayer2");
    CloseBar();
    // Icons count from 1 and slot displays from 0, so icon 3 shows display 2. This is why the
    // callers deal with number 0 before they get here.
    Skeletons::ChangeSlotDisplay(ani, slot, n - 1);
    Sfx("sound/machine_arm");
    Transform* m = ani->transform();
    (alongX ? tween::LocalMoveX(m, to, 0.9f) : tween::LocalMoveY(m, to, 0.9f)).OnComplete(std::move(arrived));
}

// Decides between clearing the layer and sending the machine. Past the DecIconStart test the icon
// cannot be null, since a null one fails the name check.
void GameViewController1::DressCupByMachine(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                            const std::string& changeSlot, const std::string& playAniName, bool alongX,
                                            float to) {
    std::string group;
    int n = 0;
    if (!DecIconStart(t, group, n)) return;
    // The box is the first choice of its bar: it has no Back button.
    const bool before = alongX || changeSlot != "box";
    // Number 0 empties the cup layer at once; there is no machine, so the bar stays open and no
    // input is blocked.
    if (n == 0) {
        OfferChoiceButtons(before);
        ClearPicture(targetTrans);
        return;
    }
    if (Ani)
        StartCoroutine(DressTheCup(Ani, targetTrans, changeSlot, playAniName, group, t->gameObject()->name(), n, alongX, to,
                                   before));
}

// The strings are taken by value because the routine keeps running after the caller's references
// are gone.
engine::Routine GameViewController1::DressTheCup(engine::SkeletonComponent* ani, Transform* target, std::string changeSlot,
                                                 std::string playAniName, std::string group, std::string iconName, int n,
                                                 bool alongX, float to, bool before) {
    co_await engine::OnCallback([&](engine::Resume r) { MachineIn(ani, changeSlot, n, alongX, to, r); });
    Play(ani, playAniName, false);
    // A machine from the side sprays its decoration on; one from above comes down on the cup.
    co_await engine::Seconds(alongX ? 0.4f : 0.8f);
    if (!alongX) Sfx("sound/machine_lid");
    PlayAwardVo2Count();
    if (alongX) {
        PlayPs(aPiece ? Child(aPiece->parent(), "Sprinkle_P1") : nullptr);
        PlayRandomMagic();
    } else {
        PlayRandomSmallParticle(Vector3());
    }
    if (cup) Shake(cup.get(), nullptr, 0.15f, 1);
    if (!alongX && aPiece && aPiece->parent()) Shake(aPiece->parent(), nullptr, 0.15f, 1);
    // When the picture is not in the cache, DecorationSprite returns null and the layer ends up
    // empty.
    if (auto* sr = RendererOf(target)) sr->sprite(DecorationSprite(group, iconName));
    Sfx("sound/machine_arm");
    Transform* m = ani->transform();
    // Leaves along the axis it came on: sideways to x -5, or up to y 5.
    co_await (alongX ? tween::LocalMoveX(m, -5, 0.9f) : tween::LocalMoveY(m, 5, 0.9f)).Completed();
    BlockLayer::Remove(alongX ? 0.6f : 0);
    OfferChoiceButtons(before);
    OpenBar(bi);
}

// Moves on by one bar. Leaving bar 2 leads to the freezer and leaving bar 4 to the packing, both
// after a capture of the cup; from the other bars the next one simply opens.
void GameViewController1::NexBtnFun() {
    ClearBerforeBtn();
    ClearNextBtn();
    // bi already names the new bar while the switch looks at the old one. Going from 2 to 3 opens
    // no bar here; CupOutOfTheFreezer opens bar 3 when the cup is back.
    const int old = bi++;
    switch (old) {
        case 2:
        case 4: {
            BlockLayer::Show("BlockLayer2");
            CloseBar();
            const bool toPackage = old == 4;
            // The block layer stays up during the capture and is removed in this callback, after
            // the next stage has been started.
            StartCoroutine(Capture_wave(engine::Bound(this, [this, toPackage] {
                if (toPackage) {
                    if (BaseGameUIController* ui = UI()) Show(ui->transform()->Find("ADBG"));
                    CompleteDec();
                } else {
                    IceStart();
                }
                BlockLayer::Remove(0);
            })));
            break;
        }
        case 3:
            Sfx("vocal/23");
            OpenBar(bi);
            break;
        default: OpenBar(bi); break;
    }
}

// Steps back one bar, for example from fruit (2) to sauce (1). The sprinkle and box icons offer no
// Back button, so it does not lead to a bar before the first or back across the freezer.
void GameViewController1::BefBtnFun() {
    ClearBerforeBtn();
    ClearNextBtn();
    --bi;
    OpenBar(bi);
}

// ---- freezer box ------------------------------------------------------------------------------

void GameViewController1::IceStart() {
    if (conveyorAni) Hide(conveyorAni->transform());
    Hide(cup.get());
    if (!cup || !ice) return;
    // The sprinkles belong to the decoration stage, so they are hung on the cup to travel with it
    // through the freezer. CupOutOfTheFreezer hands them back.
    if (Transform* sprinkles = Child(dec, "ShowSprinkle")) sprinkles->SetParent(cup.get(), true);
    Show(Child(cup, "IceClip"));
    Sfx("vocal/18");
    // The zero-length move sets the cup's height first; the freezer then comes in, and its closed
    // door becomes the next thing to tap.
    tween::LocalMoveY(cup.get(), -0.8f, 0).OnComplete(engine::Bound(this, [this] {
        if (ice)
            ObsDomoveInAndWait(ice.get(), engine::Bound(this, [this] { IceClose(Child(ice, "Close")); }), 0.2f, true);
    }));
}

// The name tells the state of the door that waits for the tap, not what the tap does: a tap on the
// closed door opens it. IceOpen likewise waits on the open door.
void GameViewController1::IceClose(Transform* tran) {
    if (tran) StartCoroutine(CupIntoTheFreezer(tran));
}

// Opens the freezer and brings the cup in, then takes away the clip that held it. Waiting for the
// tap on the open door starts after the clip is gone, so the door cannot be shut too early.
engine::Routine GameViewController1::CupIntoTheFreezer(Transform* door) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(door, r, false); });
    Sfx("tool/oven_open");
    Hide(Child(ice, "Close"));
    Show(Child(ice, "Open"));
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(cup.get(), r, 0.2f, true); });
    Transform* holder = Child(cup, "IceClip");
    if (!holder) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(holder, 1, r); });
    Hide(holder);
    IceOpen(Child(ice, "Open/On"));
}

void GameViewController1::IceOpen(Transform* tran) {
    if (tran) StartCoroutine(Freeze(tran));
}

// Shuts the door and freezes the cup. The progress indicator is optional: without it a warning is
// logged and the freezing goes on.
engine::Routine GameViewController1::Freeze(Transform* door) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(door, r, false); });
    Sfx("tool/oven_open");
    Hide(Child(ice, "Open"));
    Show(Child(ice, "Close"));
    if (BaseGameUIController* ui = UI())
        if (Transform* opb = ui->transform()->Find("OPB")) indicator = opb->gameObject()->GetComponent<ProgressIndicator>();
    if (indicator) {
        indicator->showProgress("ice");
        if (indicator->mark) tween::Scale(indicator->mark->transform(), 1, 0);
    } else {
        engine::Debug::LogWarning("Level2.GameViewController1: the UI has no \"OPB\" progress indicator");
    }
    IceTime = 10;
    Show(Child(ice, "SnowIce"));
    Loop("tool/ice");
    // This shake is the freezing time. Snow and sound run for its 10 seconds and stop when it
    // completes, and then the door waits for the last tap.
    co_await tween::ShakeScale(ice.get(), 10, 0.1f, 1, 30, false).Completed();
    Hide(Child(ice, "SnowIce"));
    StopLoop("tool/ice");
    IceClose2(Child(ice, "Close"));
}

void GameViewController1::IceClose2(Transform* tran) {
    if (tran) StartCoroutine(CupOutOfTheFreezer(tran));
}

// Opens the door, shows the frozen cup, and takes it back to the belt for the fourth bar.
engine::Routine GameViewController1::CupOutOfTheFreezer(Transform* door) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(door, r, false); });
    Sfx("tool/oven_open");
    Hide(Child(ice, "Close"));
    Show(Child(ice, "Open"));
    Vector3 p = ice->localPosition();
    ice->localPosition(Vector3(p.x, p.y, 5));
    Show(Child(ice, "BlackBG"));
    // The jump is not awaited; its callback gives the reward while the routine goes on to
    // NextStep.
    Jump(cup.get(), engine::Bound(this, [this] {
        PlayParticleByPath("Particles/SnowBig", Vector3(0, 0.9f, 0));
        PlayAwardVo(false);
        Shake(cup.get(), nullptr, 0.15f, 1);
    }), false, 1, 0.5f, 1, 0.5f);
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Hide(Child(ice, "BlackBG"));
    Hide(ice.get());
    if (conveyorAni) Show(conveyorAni->transform());
    ConveyorStar(0.1f);
    // Puts the cup back at the left end of the belt, so it rides in again as it did in DecStart.
    cup->localPosition(Vector3(-5, -0.5f, -0.001f));
    co_await tween::LocalMoveX(cup.get(), 0, 2).Completed();
    ConveyorStop();
    // Undoes the move made in IceStart. CompleteDec looks for the sprinkles under the decoration
    // stage, so they have to be back there.
    if (Transform* sprinkles = Child(cup, "ShowSprinkle")) sprinkles->SetParent(dec.get(), true);
    Sfx("vocal/38");
    OpenBar(bi);
}

// ---- package and eat hook ------------------------------------------------------------------------

void GameViewController1::CompleteDec() {
    if (conveyorAni) {
        Vector3 p = conveyorAni->transform()->localPosition();
        conveyorAni->transform()->localPosition(Vector3(p.x, -3, p.z));
    }
    if (!dec || !cup) return;
    // A start at the packing finds the decoration stage still hidden.
    Show(dec);
    Vector3 d = dec->localPosition();
    dec->localPosition(Vector3(d.x, 2, d.z));
    // Done before the copies are made, so that each copy carries the sprinkles along.
    if (Transform* sprinkles = Child(dec, "ShowSprinkle")) sprinkles->SetParent(cup.get(), true);
    Sfx("vocal/25");
    for (int k = 1; k <= 3; ++k) {
        engine::GameObject* copy = engine::Instantiate(cup->gameObject(), dec.get(), false);
        // The names "1" to "3" are used later: CupDropStart finds the copy by its number and
        // OnCupHover finds its place in the package.
        copy->name(std::to_string(k));
        copy->SetActive(true);
        copy->transform()->position(Vector3(-5, -0.65f, -0.5f));
        auto* col = copy->AddComponent<engine::BoxCollider2D>();
        col->size({2, 3});
        // The copies wait at the same spot with their colliders off. CupAlongTheBelt turns a
        // collider on when that cup has arrived, so the cups are dragged one at a time.
        col->enabled(false);
        if (auto* l = copy->GetComponent<SpriteDragHoverListener>())
            l->callBack.OnHoverEnterEvent.AddListener(
                engine::Bound(this, [this](engine::GameObject* g1, engine::GameObject* g2) { OnCupHover(g1, g2); }));
        // A second way into OnCupHover besides the hover listener: a cup carried to the package
        // ends in the same handler.
        if (auto* drag = copy->GetComponent<SpriteDrag>())
            CarryCupToPackage(drag, package.get(),
                              [this](engine::GameObject* c) { OnCupHover(c, package->gameObject()); });
        copy->transform()->localScale(Vector3(0.7f, 0.7f, 0.7f));
        SetCollider(copy->transform()->Find("ShowSprinkle/Sparent"), false);
    }
    Hide(cup.get());
    IceCount = 1;
    if (!package) return;
    ToolJumpIn(package.get(), engine::Bound(this, [this] { CupDropStart(); }), 1.6f);
}

// Sends in the cup whose number is IceCount. It runs once per cup, first from CompleteDec and then
// from CupIntoThePackage.
void GameViewController1::CupDropStart() {
    Transform* copy = Child(dec, std::to_string(IceCount));
    if (!copy) return;
    ConveyorStar(0.1f);
    StartCoroutine(CupAlongTheBelt(engine::Ref<Transform>(copy)));
}

engine::Routine GameViewController1::CupAlongTheBelt(engine::Ref<Transform> copy) {
    co_await tween::LocalMoveX(copy.get(), 0, 2).Completed();
    if (!copy) co_return;
    ConveyorStop();
    ShowMoveHand(copy.get(), package.get(), 0.5f);
    SetCollider(copy.get(), true);
}

// Ends the drag and turns the collider off before the flight begins, so a cup on its way into the
// package cannot be grabbed again.
void GameViewController1::OnCupHover(engine::GameObject* g1, engine::GameObject* g2) {
    HideMoveHand();
    if (auto* drag = g1->GetComponent<SpriteDrag>()) drag->enabled(false);
    SetCollider(g1->transform(), false);
    // Cup "2" goes to the package's "2Pos" node; without such a node it flies to the package's own
    // position.
    Transform* place = g2->transform()->Find(g1->name() + "Pos");
    tween::Scale(g1->transform(), 0.6f, 0.5f);
    Sfx("sound/basket", 0.3f);
    const Vector3 to = place ? place->position() : g2->transform()->position();
    StartCoroutine(CupIntoThePackage(g1->transform(), engine::Ref<Transform>(g2->transform()), to));
}

engine::Routine GameViewController1::CupIntoThePackage(Transform* copy, engine::Ref<Transform> pack, Vector3 to) {
    co_await tween::Move(copy, to, 0.5f).Completed();
    if (!pack) co_return;
    PlayAwardVo2Count();
    PlayRandomPosSmallParticle(pack->position());
    // IceCount goes 1, 2, 3. The first two cups raise it and call in the next one; the third falls
    // through to the closing of the package.
    if (IceCount != 3) {
        ++IceCount;
        CupDropStart();
        co_return;
    }
    for (const char* k : {"1", "2", "3"}) Hide(Child(dec, k));
    Show(pack->Find("PackageClose"));
    // Just the renderers are switched off, since the closed package is a child of this node and
    // would vanish if the whole node were hidden.
    if (auto* sr = RendererOf(pack->Find("PackageMask"))) sr->enabled(false);
    if (auto* sr = RendererOf(pack.get())) sr->enabled(false);
    co_await engine::OnCallback([&](engine::Resume r) { Shake(pack.get(), r, 0.15f, 1); });
    BoxShowBlack();
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    if (!dec) co_return;
    Vector3 d = dec->localPosition();
    // CompleteDec had set the stage's height to 2 for packing; it is lowered before the stage is
    // used again for eating.
    dec->localPosition(Vector3(d.x, 0.5f, d.z));
    // The package's backdrop goes with it; the eat scene shows the stage again.
    Hide(Child(dec, "BlackBG"));
    Hide(dec.get());
    if (conveyorAni) Hide(conveyorAni->transform());
    TransPortStart();
}

void GameViewController1::OnTransPortEnd() { OpenLidEat(); }

// Sets the backdrop frame and the stage's size for eating. The scale is a fixed value and not a
// factor on the current one, so a repeated call does not enlarge the stage further.
void GameViewController1::SubclassEat() {
    if (backGround)
        if (auto* frames = backGround->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = 3;
    if (dec) dec->localScale(Vector3(1.8f, 1.8f, 1.8f));
}

}  // namespace game::Level2
