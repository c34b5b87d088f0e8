// Decoration bars: figure, stickers, box, tape, plate and fruit, one group at a
// time with Next and Before between them, handing over to the shared finale;
// and the recipe's part of the eat scene.
#include "engine/core/Random.h"
#include "game/levels/common/DecorationCopies.h"
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/SpriteCollisionTriggerTool.h"

namespace Level1 {

using namespace icepop;

namespace {
// Runs the decoration stage as a sequence of groups numbered by the shared counter bi, which the
// Next and Before handlers change and the bar is opened with. A tap on an icon clears the buttons,
// then either undoes the decoration (icon index 0) or applies it, by a machine arm coroutine or
// directly on the target. Arm runs block input and hide the bar, then restore both, so bi must
// still name the open group when the arm finishes. Steps 5, 7 and 9 open no bar: a screen capture
// comes first, then the hand-over to packaging, transport or the customer's walk.
constexpr int kMaxCopies = 10;

// Builds the atlas path of an arm-applied picture. With lv 1, icon "tape_2" and group "tape" it
// gives "Dec1/tape/1/Atlas_tape/tape_2".
std::string DecKey(int lv, const std::string& icon) {
    const std::string g = IconGroup(icon);
    return "Dec" + std::to_string(lv) + "/" + g + "/1/Atlas_" + g + "/" + icon;
}

void ClearPicture(Transform* t) { SetSprite(t, nullptr); }

// A missing renderer counts as showing nothing, the same as a renderer without a sprite.
bool ShowsPicture(Transform* t) {
    auto* r = Renderer(t);
    return r && r->sprite();
}

game::BaseGameUIController* DecUi() { return Ui("GameViewController.Decoration"); }

void OpenGroup(int bi) {
    if (game::BaseGameUIController* ui = DecUi()) ui->ShowBottomSecondBar(bi);
}
void HideBar() {
    if (game::BaseGameUIController* ui = DecUi()) ui->HideBottomSecondBar(false);
}

void DestroyChildren(Transform* t) {
    if (!t) return;
    // Counting down keeps the remaining indices valid whether a child leaves the list at once or
    // later.
    for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}
}  // namespace

// Sets up the stage and opens the first group. bi has to be 3 before OpenGroup, because the arm
// routines later reopen whichever group bi names.
void GameViewController::DecStart() {
    Show(dec.get());
    Show(table.get());
    Show(Child(tools.get(), "FangDing"));
    bi = 3;
    if (game::BaseGameUIController* ui = DecUi(); ui && ui->bottomSecondBar) {
        // The bar is placed relative to the conveyor belt, 1.8 units above it, so it follows
        // wherever the belt stands now.
        ui->bottomSecondBar->position(TransformOf(bgTransportAni.get())->position() + Vector3(0, 1.8f, 0));
        if (auto* bar = engine::ComponentCast<engine::RectTransform>(ui->bottomSecondBar->Find("ScrollBar")))
            bar->sizeDelta({700, 400});
        Show(ui->bottomSecondBar->parent());
    }
    Show(pack.get());
    pack->localScale({1, 1, 1});
    auto p = pack->localPosition();
    // Only x and y are reset; z is kept so the pack's depth does not change.
    pack->localPosition({0, -0.6f, p.z});
    OpenGroup(bi);
    Sfx("common/dec1");
    // Slot 0 of fruitArray is an empty placeholder, so n serves both as pop number and as array
    // index: with the initial array, Ice1 gets "EatDec/ice/Banana". The picture belongs to the
    // second child, hence the check for more than one child.
    for (int n = 1; n <= 3; ++n)
        if (Transform* pop = Child(sellEat.get(), "Ice" + std::to_string(n)); pop && pop->childCount() > 1)
            SetSprite(pop->GetChild(1), game::SpriteLoader::LoadSprite("EatDec/ice/" + fruitArray[n]));
    SetCollider(stickerPos.get(), true);
}

// Shared entry for the decorations an arm puts on. Index 0 clears the target and offers Next
// without moving the arm; other icons start ArmPutsOn, which brings back the input, the bar and
// the Next button taken away here.
void GameViewController::OnChangeAniY(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                      const std::string& changeSlot, const std::string& playAniName, float YNum,
                                      int DecLv) {
    if (!t || !Ani) return;
    const std::string icon = t->gameObject()->name();
    const std::string k = IconIndex(icon);
    ClearNextBtn();
    ClearBerforeBtn();
    if (k == "0") {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        if (ShowsPicture(targetTrans)) ClearPicture(targetTrans);
        return;
    }
    BlockInput();
    HideBar();
    // Icon indices start at 1 because 0 means "none", while slot displays start at 0: icon 3
    // selects display 2.
    Skeletons::ChangeSlotDisplay(Ani, changeSlot, std::atoi(k.c_str()) - 1);
    Sfx("common/machine_arm");
    CloseParentImage();
    StartCoroutine(ArmPutsOn(Ani, targetTrans, playAniName, icon, DecLv, YNum));
}

// The arm comes down and puts the chosen picture on `target`, then goes back up
// and the bar opens again.
engine::Routine GameViewController::ArmPutsOn(engine::Ref<engine::SkeletonComponent> ani, engine::Ref<Transform> target,
                                              std::string playAniName, std::string icon, int DecLv, float YNum) {
    co_await tween::LocalMoveY(ani->transform(), YNum, 1.2f).SetEase(engine::Ease::InBack).Completed();
    if (!ani) co_return;
    Skeletons::PlayAnimation(ani.get(), playAniName, false);
    co_await engine::Seconds(0.8f);
    if (!ani) co_return;
    Sfx("common/machine_sticker");
    PlayAwardVo2Count();
    PlayRandomSmallParticle({0, 0, 0});
    // The picture is swapped 0.8 seconds into the arm's animation, under the shake and particles,
    // and not when the icon is tapped.
    Shake(pack.get(), nullptr, 0.15f, 1);
    if (target) {
        Shake(target.get(), nullptr, 0.15f, 1);
        SetSprite(target.get(), Cached(DecKey(DecLv, icon)));
    }
    Sfx("common/machine_arm");
    co_await tween::LocalMoveY(ani->transform(), -2, 0.9f).Completed();
    UnblockInput();
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
    OpenGroup(bi);
}

void GameViewController::OnChangefigure(Transform* t) {
    OnChangeAniY(t, figureAni.get(), figure.get(), "transport", "2work", -7, 1);
}

void GameViewController::OnChangesticker(Transform* t) {
    if (!t) return;
    const std::string icon = t->gameObject()->name();
    const std::string k = IconIndex(icon);
    ClearNextBtn();
    ClearBerforeBtn();
    CloseParentImage();
    // Index 0 takes off all the stickers at once, not just the last one.
    if (k == "0") {
        ShowDecorationButtons();
        DestroyChildren(stickerPos.get());
        return;
    }
    BlockInput();
    HideBar();
    Skeletons::ChangeSlotDisplay(stickerAni.get(), "sticker", std::atoi(k.c_str()) - 1);
    Sfx("common/machine_arm");
    StartCoroutine(StickerPutOn(t));
}

// Both of the decoration's buttons: back to the previous group and on.
void GameViewController::ShowDecorationButtons() {
    ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
}

// The sticker arm comes down and sticks the chosen sticker on the pack, then
// goes back up and the bar opens again.
engine::Routine GameViewController::StickerPutOn(engine::Ref<Transform> icon) {
    co_await tween::LocalMoveY(TransformOf(stickerAni.get()), -7, 1.2f).Completed();
    Skeletons::PlayAnimation(stickerAni.get(), "2work", false);
    Sfx("common/machine_sticker", 0.5f);
    co_await engine::Seconds(0.8f);
    PlayAwardVo2Count();
    PlayRandomSmallParticle({0, 0, 0});
    // The icon is checked again because two seconds of waiting have passed since the tap. The
    // empty last argument makes OnChangeMore pick the Dec1 picture and leave the buttons to this
    // routine.
    if (icon)
        OnChangeMore(icon.get(), IconGroup(icon->gameObject()->name()), stickerPos.get(), decTemplate.get(),
                     stickerPos.get(), "");
    Sfx("common/machine_arm");
    co_await tween::LocalMoveY(TransformOf(stickerAni.get()), 1, 0.8f).Completed();
    UnblockInput();
    ShowDecorationButtons();
    OpenGroup(bi);
}

// Adds one more copy under the target instead of replacing a picture, for both stickers and fruit.
// fileName acts only as a switch: when it is not empty, the picture comes from the fixed "EatDec"
// folder and the buttons return at once; its text is not part of the path.
void GameViewController::OnChangeMore(Transform* t, const std::string& strName, Transform* targetTrans,
                                      engine::GameObject* Template, Transform* TargetCollider,
                                      const std::string& fileName) {
    if (!t || !targetTrans) return;
    ClearNextBtn();
    ClearBerforeBtn();
    const std::string icon = t->gameObject()->name();
    if (icon == strName + "_0") {
        ShowDecorationButtons();
        DestroyChildren(targetTrans);
        return;
    }
    // With ten copies present, an eleventh tap adds nothing and only gives the buttons back.
    if (targetTrans->childCount() >= kMaxCopies) {
        ShowDecorationButtons();
        return;
    }
    if (!Template) {
        engine::Debug::LogError("Level1: no template for a decoration copy");
        return;
    }
    // The copy starts at the tapped icon's position, already parented to the target, and
    // LandDecorationCopy then takes it from there.
    engine::GameObject* copy = engine::Instantiate(Template, t->position(), engine::Quaternion::identity(), targetTrans);
    if (!fileName.empty()) {
        SetSprite(copy->transform(), game::SpriteLoader::LoadSprite("EatDec/" + strName + "/1/" + icon));
        ShowDecorationButtons();
    } else {
        SetSprite(copy->transform(), Cached("Dec1/" + strName + "/1/Atlas_" + strName + "/" + icon));
    }
    game::LandDecorationCopy(this, copy, targetTrans, TargetCollider);
}

void GameViewController::OnChangebox(Transform* t) {
    if (!t) return;
    const std::string icon = t->gameObject()->name();
    if (IconIndex(icon) == "0") {
        ClearNextBtn();
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        engine::Sprite* plain = game::SpriteLoader::LoadSprite("Make1/box1");
        for (int i = 1; i <= 3; ++i) SetSprite(Child(container.get(), "TransportCar/Box" + std::to_string(i)), plain);
        SetSprite(Child(package.get(), "PackageClose"), plain);
        return;
    }
    // The arm changes the box in front when it lands, whereas the three boxes on the transport car
    // get the same picture immediately, so they match later.
    OnChangeAniY(t, boxAni.get(), Child(package.get(), "PackageClose"), "box", "2work", -7, 1);
    for (int i = 1; i <= 3; ++i)
        SetSprite(Child(container.get(), "TransportCar/Box" + std::to_string(i)), Cached(DecKey(1, icon)));
}

void GameViewController::OnChangetape(Transform* t) {
    if (!t) return;
    const std::string icon = t->gameObject()->name();
    if (IconIndex(icon) == "0") {
        ClearNextBtn();
        ClearBerforeBtn();
        ShowDecorationButtons();
        ClearPicture(Child(package.get(), "Tape"));
        for (int i = 1; i <= 3; ++i) ClearPicture(Child(container.get(), "TransportCar/Box" + std::to_string(i) + "/Tape"));
        return;
    }
    OnChangeAniY(t, tapeAni.get(), Child(package.get(), "Tape"), "tape", "2work", -7, 1);
    for (int i = 1; i <= 3; ++i)
        SetSprite(Child(container.get(), "TransportCar/Box" + std::to_string(i) + "/Tape"), Cached(DecKey(1, icon)));
    // ArmPutsOn ends with Next alone. Its moves and wait take 1.2 + 0.8 + 0.9 = 2.9 seconds, so a
    // delay of 3 adds Before just after the arm is done.
    StartCoroutine(DelayCallBack(3, [this] { ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); })); }));
}

void GameViewController::OnChangeplate(Transform* t) {
    OnChangeBefore(t, "plate", eatPlate.get());
    if (eatPlate) PlayParticleByPath("Particles/IceP", eatPlate->position());
}

void GameViewController::OnChangeBefore(Transform* t, const std::string& strName, Transform* targetTrans) {
    if (!t || !targetTrans) return;
    ClearNextBtn();
    ClearBerforeBtn();
    const std::string icon = t->gameObject()->name();
    if (icon == strName + "_0") {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        // A plate cannot be absent, so index 0 puts back the default plate_1 picture instead of
        // clearing it.
        SetSprite(targetTrans, Cached("EatDec/plate/1/Atlas_plate/plate_1"));
        return;
    }
    engine::Sprite* pic = Cached("EatDec/" + strName + "/1/Atlas_" + strName + "/" + icon);
    SetSprite(iconD.get(), pic);
    // The callback may run after this method has returned, so it holds Refs and checks that the
    // target still exists before dressing it.
    engine::Ref<Transform> target = targetTrans;
    engine::Ref<engine::Sprite> rpic = pic;
    ReplaceIcon(targetTrans, engine::Bound(this, [this, target, rpic] {
        if (!target) return;
        SetSprite(target.get(), rpic.get());
        PlayAwardVo2Count();
        if (auto* r = Renderer(target.get())) r->enabled(true);
    }), t, 1, nullptr);
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
}

void GameViewController::OnChangefruit(Transform* t) {
    OnChangeMore(t, "fruit", eatFruit.get(), decTemplate.get(), eatFruit.get(), "EatDec");
}

// Moves to the next group. From 3, bi becomes 4 and the next bar opens; from 4 it becomes 5, where
// the capture runs and CompleteDec follows instead of a bar.
void GameViewController::NexBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    ++bi;
    if (bi == 4) Sfx("common/dec2");
    if (bi == 6) Sfx("vocal/23");
    if (bi == 5 || bi == 7 || bi == 9) {
        HideBar();
        // The step is copied because bi is a shared member that could change before the capture
        // calls back.
        const int step = bi;
        StartCoroutine(Capture_wave([this, step] {
            if (step == 5) {
                CompleteDec();
            } else if (step == 7) {
                Hide(Child(tools.get(), "FangDing"));
                Hide(package.get());
                TransPortStart();
            } else {
                AddADS();
                Sfx("vocal/30");
                PlayNPCWalk();
            }
        }));
        return;
    }
    OpenGroup(bi);
}

// Steps back one group, for example from 4 to 3, with no capture or voice line. No lower limit is
// tested; the first group's handler offers only Next.
void GameViewController::BefBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    --bi;
    OpenGroup(bi);
}

void GameViewController::CompleteDec() {
    counterInt = 1;
    Hide(table.get());
    SetCollider(stickerPos.get(), false);
    Show(TransformOf(conveyorAni.get()));
    pack->localScale({0.7f, 0.7f, 0.7f});
    auto p = pack->localPosition();
    pack->localPosition({p.x, -2, p.z});
    // A move of zero duration places the pack at x -6, and the packaging starts from its
    // completion, so the scale and height above must already be set.
    tween::LocalMoveX(pack.get(), -6, 0).OnComplete(engine::Bound(this, [this] {
        Sfx("vocal/19", 1);
        PackageStart(pack.get(), container.get(), engine::Bound(this, [this] { DecPackage(); }));
    }));
}

// Adjusts the scene for eating; the cup and the background frames are optional and are skipped
// when absent.
void GameViewController::SubclassEat() {
    dec->localScale({2, 2, 2});
    if (cup) cup->localPosition({0, -0.3f, 0});
    if (auto* frames = backGround ? backGround->gameObject()->GetComponent<game::DisplaySpriteFrames>() : nullptr)
        frames->displayIndex = 3;
}

}  // namespace Level1
