// Cup decoration through seven bottom icon bars (cream, sprinkles, candy,
// cookies, lid, box, stickers), each icon driving a machine that leaves its
// decoration on the cup; then the three cups into the package, the eat hook.
#include <charconv>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"
#include "game/tools/SpriteCollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/Sprinkles.h"

namespace game::Level3 {

using namespace cup;

namespace {

// The loop walks forward by index, so it relies on Destroy leaving the child list as it is until
// the loop has ended; a list that shrank at once would make it step over every second child. A
// null parent is accepted and does nothing.
void DestroyChildren(Transform* t) {
    if (!t) return;
    for (int i = 0; i < t->childCount(); ++i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

// "stickers_4" gives "stickers". A name without an underscore comes back whole, because find then
// returns npos and substr takes the full length.
std::string GroupOf(const std::string& iconName) { return iconName.substr(0, iconName.find('_')); }

// The icon's number (the text after its first underscore), or -1 when it is not a number.
int IconNumber(const std::string& iconName) {
    // Traced: "cream_3" gives 3, and "candy_2_1" gives 2 because the text is cut again at the next
    // underscore. "cream_" leaves an empty part and gives -1.
    auto us = iconName.find('_');
    if (us == std::string::npos) return -1;
    std::string part = iconName.substr(us + 1);
    part = part.substr(0, part.find('_'));
    int n = -1;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // Comparing end with the end of the text refuses a partly numeric name such as "box_3a", which
    // from_chars would otherwise accept as 3. A number too large for int sets ec, and a negative
    // one is turned down by the last test.
    if (ec != std::errc() || end != part.data() + part.size() || part.empty() || n < 0) return -1;
    return n;
}

}  // namespace

// ---- entry -----------------------------------------------------------------------------

void GameViewController1::DecStart() {
    // bi is the number of the open bar: OpenBar reads it, NexBtnFun raises it and BefBtnFun lowers
    // it. It must be set before the cup arrives, since the arrival opens bar 1.
    bi = 1;
    game::BaseGameUIController* ui = UI();
    if (ui && ui->bottomSecondBar && ui->bottomSecondBar->parent()) Show(ui->bottomSecondBar->parent());
    Show(dec.get());
    Show(Need(make.get(), "BG"));
    if (conveyorAni) Show(conveyorAni->transform());
    ConveyorStar(0.1f);
    // The belt runs while the cup slides to x 0 for 2 seconds. The belt stops and the first bar
    // opens on arrival, so no icon bar is offered for a cup still on its way.
    if (cup)
        tween::LocalMoveX(cup.get(), 0, 2).OnComplete(engine::Bound(this, [this] {
            ConveyorStop();
            OpenBar();
        }));
    // This path is valid only while ShowSprinkle hangs under dec. CompleteDec moves it under the
    // cup, so the lookup has to be done here, before the packaging begins.
    candyParent = Need(dec.get(), "ShowSprinkle/CandyParent");
    Sfx("vocal/37");
}

// ---- shared pieces of the bar handlers ------------------------------------------------------

void GameViewController1::OpenBar() {
    if (game::BaseGameUIController* ui = UI()) ui->ShowBottomSecondBar(bi);
}

// The icon handlers call this when their decoration is finished or cleared, because DecIconStart
// has taken both buttons away. The cream handlers offer Next alone.
void GameViewController1::OfferBeforeAndNext() {
    ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
}

// Common start of the icon handlers. The result steers them: below 0 means a null or badly named
// icon and they leave, 0 means take the decoration off, and 1 or more names the decoration to
// bring. The buttons go first so that the bar cannot be changed while a machine is at work.
int GameViewController1::DecIconStart(Transform* t) {
    ClearNextBtn();
    ClearBerforeBtn();
    CloseParentImage();
    const int n = t ? IconNumber(t->gameObject()->name()) : -1;
    if (n < 0)
        engine::Debug::LogError(std::string(kClass) + ": the icon \"" + (t ? t->gameObject()->name() : "") +
                                "\" has no number after its underscore");
    return n;
}

// Settles the 0 icon completely by emptying the target and offering the buttons, so callers just
// return on 0 or less. picture is written only for a positive number; callers must not read it
// otherwise.
int GameViewController1::MachinePick(Transform* t, Transform* targetTrans, engine::Sprite*& picture) {
    const int n = DecIconStart(t);
    if (n == 0) {
        OfferBeforeAndNext();
        SetSprite(targetTrans, nullptr);
    }
    if (n <= 0) return n;
    const std::string name = t->gameObject()->name();
    const std::string group = GroupOf(name);
    // The folder and the atlas both come from the icon's own name: "cookies_2" gives
    // "Dec3/cookies/1/Atlas_cookies/cookies_2".
    picture = Cached("Dec3/" + group + "/1/Atlas_" + group + "/" + name);
    return n;
}

// Puts the chosen decoration into the machine's slot and rides the machine to its working place,
// along x or y, in 0.9 seconds. The BlockLayer shown here stays up after the ride; the handler
// that called this removes it once the machine has gone back.
void GameViewController1::MachineIn(engine::SkeletonComponent* ani, const std::string& slot, int n, bool alongX,
                                    float to, Action arrived) {
    game::BlockLayer::Show("BlockLayer2");
    if (game::BaseGameUIController* ui = UI()) ui->HideBottomSecondBar(false);
    try {
        // Icons count from 1 and slot displays from 0, so icon 3 shows display 2. A failed change
        // is logged and the machine still rides in, so the steps that wait for its arrival go on.
        Skeletons::ChangeSlotDisplay(ani, slot, n - 1);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(kClass) + ": " + e.what());
    }
    Sfx("sound/machine_arm");
    // Without a skeleton there is no ride to wait for, so arrived runs at once. Dropping it would
    // leave a coroutine waiting in OnCallback for good.
    if (!ani) {
        Run(arrived);
        return;
    }
    Transform* m = ani->transform();
    (alongX ? tween::LocalMoveX(m, to, 0.9f) : tween::LocalMoveY(m, to, 0.9f)).OnComplete(arrived);
}

// The name is taken by value and the parent as a Ref because the coroutine runs on long after the
// call that started it, and both are used again after its waits.
engine::Routine GameViewController1::CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom,
                                                    engine::Ref<Transform> Parent, Action action) {
    if (aPiece && aPiece->parent()) PlayPs(aPiece->parent()->Find("Sprinkle_P1"));
    PlayRandomMagic();
    for (int i = 0; i < createCount; ++i) {
        // The wait comes before every piece but the first. With the closing wait, 10 sprinkles
        // take 9 x 0.1 + 0.1 = 1 second and 3 candies take 0.3 seconds.
        if (i > 0) co_await engine::Seconds(0.1f);
        // Tested again in each round, since the template or the parent may go away during a wait.
        // The loop then runs on without making pieces, so action still gets its call at the end.
        if (!aPiece || !Parent) continue;
        engine::GameObject* piece =
            engine::Instantiate(aPiece->gameObject(), Parent->position(), engine::Quaternion::identity(), Parent.get());
        piece->SetActive(true);
        Transform* pt = piece->transform();
        pt->position(pt->position() + Vector3(engine::Random::Range(-0.8f, 0.8f), 0, 0));
        auto* fall = piece->GetComponent<game::speed>();
        if (fall) fall->sudu = engine::Random::Range(1.0f, 2.0f);
        if (isBandom) {
            // The upper bound is not drawn, so the number is 1, 2 or 3: the prefix "sprinkle2_"
            // becomes "sprinkle2_1", "sprinkle2_2" or "sprinkle2_3".
            SetSprite(pt, game::SpriteLoader::LoadSprite(sprinkleName + std::to_string(engine::Random::Range(1, 4))));
        } else {
            // This replaces the speed drawn above with one from a narrower range, so pieces with a
            // fixed picture fall more evenly than the random ones.
            if (fall) fall->sudu = engine::Random::Range(1.0f, 1.6f);
            SetSprite(pt, game::SpriteLoader::LoadSprite(sprinkleName));
            // Added to the earlier shift of up to 0.8, this puts a piece at most 0.85 to either
            // side of the parent.
            pt->position(pt->position() + Vector3(engine::Random::Range(-0.05f, 0.05f), 0, 0));
        }
    }
    co_await engine::Seconds(0.1f);
    Run(action);
}

// ---- cream ------------------------------------------------------------------------------------

void GameViewController1::OnChangecream(Transform* t) {
    const int n = DecIconStart(t);
    if (n < 0) return;
    if (n == 0) {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        tween::Scale(cream.get(), 0, 0);
        tween::LocalMoveY(cream.get(), 0, 0);
        return;
    }
    // The cream goes back to scale 0 and height 0 before a new picture is set. Frosting grows it
    // from there to 1, so a second choice is piped from nothing again and not onto the full old
    // cream.
    tween::Scale(cream.get(), 0, 0);
    tween::LocalMoveY(cream.get(), 0, 0);
    SetSprite(cream.get(), Cached("Dec3/cream/1/Atlas_cream/" + t->gameObject()->name()));
    StartCoroutine(Frosting(n));
}

// The cream machine rides in, pipes the cream onto the cup and rides away; the
// bar comes back with Next.
engine::Routine GameViewController1::Frosting(int n) {
    // MachineIn gets the resume function as its arrival callback, so the coroutine sleeps until
    // the ride is over. Capturing by reference is sound here because n lives in the coroutine's
    // frame, which stays in place while it sleeps.
    co_await engine::OnCallback([&](engine::Resume r) { MachineIn(creamAni.get(), "icon_cream_1", n, true, -4.5f, r); });
    // The skeleton is tested again after a wait, as it may have been destroyed in the meantime.
    if (!creamAni) co_return;
    Skeletons::PlayAnimation(creamAni.get(), "2work", true);
    Loop("sound/frosting");
    PlayPs(creamAni->transform()->Find("P"));
    // Growing and rising start together and both last 3 seconds, so waiting for the second is
    // enough to know that the piping is over.
    tween::Scale(cream.get(), 1, 3);
    co_await tween::LocalMoveY(cream.get(), 1, 3).Completed();
    if (!creamAni) co_return;
    Skeletons::PlayAnimation(creamAni.get(), "1stabdby", false);
    StopLoop("sound/frosting");
    StopPs(creamAni->transform()->Find("P"));
    PlayAwardVo2Count();
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    Shake(cup.get(), nullptr, 0.15f, 1);
    Sfx("sound/machine_arm");
    co_await tween::LocalMoveX(creamAni->transform(), -11, 0.9f).Completed();
    // The block is lifted only after the machine has left, so no icon can start a second machine
    // during the first one's run.
    game::BlockLayer::Remove(0);
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
    OpenBar();
}

// ---- sprinkles and candy -------------------------------------------------------------------------

void GameViewController1::OnChangesprinkle(Transform* t) {
    // Ten pieces, each with a picture drawn at random from the three of the chosen sprinkle, and
    // praise once they have dropped.
    DropPiecesByMachine(t, sprinkleAni.get(), "icon_sprinkle_1", "sprinkle", 10, true, sParent.get(), false);
}

void GameViewController1::OnChangecandy(Transform* t) {
    // The candy praises as its machine sets off.
    DropPiecesByMachine(t, candyAni.get(), "icon_candy_1", "candy", 3, false, candyParent.get(), true);
}

// Shared by sprinkles and candy. New pieces are added to those already under parent; only the 0
// icon clears them.
void GameViewController1::DropPiecesByMachine(Transform* t, engine::SkeletonComponent* Ani, const std::string& slot,
                                              const std::string& group, int count, bool isBandom, Transform* parent,
                                              bool praiseAtStart) {
    const int n = DecIconStart(t);
    if (n < 0) return;
    if (n == 0) {
        OfferBeforeAndNext();
        DestroyChildren(parent);
        return;
    }
    // The raw pointers are wrapped in Refs before they go to the coroutine, so that it can notice
    // after a wait that the machine or the parent is gone.
    engine::Ref<engine::SkeletonComponent> ani = Ani;
    engine::Ref<Transform> rparent = parent;
    // Piece pictures are "<group><n>_<k>": k at random from 1 to 3, or 1.
    const std::string picture = "Dec3/" + group + "/1/" + group + std::to_string(n) + "_" + (isBandom ? "" : "1");
    // For icon 2 the picture passed on is "Dec3/candy/1/candy2_1" for candy, and for sprinkles
    // "Dec3/sprinkle/1/sprinkle2_", to which CreateSprinkle adds the random number.
    StartCoroutine(DropPieces(ani, slot, n, count, picture, isBandom, rparent, praiseAtStart));
    if (praiseAtStart) PlayAwardVo2Count();
}

// The machine rides in, drops its pieces, and rides away; the bar then comes back
// with Before and Next.
engine::Routine GameViewController1::DropPieces(engine::Ref<engine::SkeletonComponent> ani, std::string slot, int n,
                                                int count, std::string picture, bool isBandom,
                                                engine::Ref<Transform> parent, bool praiseAtStart) {
    co_await engine::OnCallback([&](engine::Resume r) { MachineIn(ani.get(), slot, n, true, -4.5f, r); });
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(ani.get(), "2work", r); });
    if (!ani) co_return;
    // A time scale of 0 holds the machine in its pose while the pieces fall. It is set back to 1
    // after the ride away; otherwise the next choice would find the skeleton frozen.
    ani->timeScale = 0;
    // No action is passed because awaiting the routine already tells when the last piece is out.
    co_await CreateSprinkle(count, picture, isBandom, parent, nullptr);
    if (!ani) co_return;
    Sfx("sound/machine_arm");
    if (!praiseAtStart) PlayAwardVo2Count();
    // InBack draws the machine back a little before it speeds away.
    co_await tween::LocalMoveX(ani->transform(), -10, 0.9f).SetEase(Ease::InBack).Completed();
    if (!ani) co_return;
    ani->timeScale = 1;
    OpenBar();
    OfferBeforeAndNext();
    game::BlockLayer::Remove(0);
}

// ---- cookies, lid and box -----------------------------------------------------------------------------

void GameViewController1::OnChangecookies(Transform* t) { OnChangeAniX(t, cookiesAni.get(), cookies.get(), "icon_cookies_1", "2work"); }

// The machine rides in with its piece, sets it on the cup in place of the old one
// and rides away; the bar comes back with Before and Next.
engine::Routine GameViewController1::SwapByMachine(engine::Ref<engine::SkeletonComponent> ani, std::string slot, int n,
                                                   engine::Ref<Transform> target, engine::Ref<engine::Sprite> pic,
                                                   std::string playAniName) {
    co_await engine::OnCallback([&](engine::Resume r) { MachineIn(ani.get(), slot, n, true, -4.5f, r); });
    if (!ani) co_return;
    Skeletons::PlayAnimation(ani.get(), playAniName, false);
    Transform* from = tools ? tools->Find("TargetTool") : nullptr;
    // The target receives its new picture only after ReplaceIcon has called back, so the following
    // SetSprite must stay behind this wait.
    co_await engine::OnCallback([&](engine::Resume r) { ReplaceIcon(target.get(), r, from, 1); });
    if (!ani) co_return;
    PlayAwardVo2Count();
    SetSprite(target.get(), pic.get());
    Sfx("sound/machine_arm");
    co_await tween::LocalMoveX(ani->transform(), -11, 0.9f).Completed();
    game::BlockLayer::Remove(0);
    OfferBeforeAndNext();
    OpenBar();
}

// For machines that come in along x. Icon 0 and bad names are finished inside MachinePick, so the
// coroutine starts only with a positive number and a picture request already made.
void GameViewController1::OnChangeAniX(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                       const std::string& changeSlot, const std::string& playAniName) {
    engine::Sprite* picture = nullptr;
    const int n = MachinePick(t, targetTrans, picture);
    if (n <= 0) return;
    // iconD gets the picture before the machine sets off, while the target keeps its present one
    // until SwapByMachine has finished the replacement.
    SetSprite(iconD.get(), picture);
    engine::Ref<engine::SkeletonComponent> ani = Ani;
    engine::Ref<Transform> target = targetTrans;
    engine::Ref<engine::Sprite> pic = picture;
    StartCoroutine(SwapByMachine(ani, changeSlot, n, target, pic, playAniName));
}

// The lid machine comes along y and stops at -6; OnChangeAniY later sends it back to -1.
void GameViewController1::OnChangelid(Transform* t) { OnChangeAniY(t, lidAni.get(), lid.get(), "lid_1", "2work", -6); }

// Icon 0 means the default box picture here, not an empty one. It is caught before OnChangeAniY
// because MachinePick would set the cupMask sprite to null.
void GameViewController1::OnChangebox(Transform* t) {
    if (t && IconNumber(t->gameObject()->name()) == 0) {
        ClearNextBtn();
        ClearBerforeBtn();
        OfferBeforeAndNext();
        SetSprite(cupMask.get(), game::SpriteLoader::LoadSprite("Dec3/box/1/0"));
        return;
    }
    OnChangeAniY(t, boxAni.get(), cupMask.get(), "boicon_box_3", "2work", -7);
}

// The counterpart of OnChangeAniX for machines that move along y, built from nested callbacks in
// place of a coroutine. A full run takes about 0.9 seconds in, 0.8 at work and 0.9 out, 2.6 in
// all.
void GameViewController1::OnChangeAniY(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                       const std::string& changeSlot, const std::string& playAniName, float YNum) {
    engine::Sprite* picture = nullptr;
    const int n = MachinePick(t, targetTrans, picture);
    if (n <= 0) return;
    engine::Ref<engine::Sprite> pic = picture;
    engine::Ref<engine::SkeletonComponent> ani = Ani;
    engine::Ref<Transform> target = targetTrans;
    MachineIn(Ani, changeSlot, n, false, YNum, engine::Bound(this, [this, ani, target, pic, playAniName] {
        if (!ani) return;
        Skeletons::PlayAnimation(ani.get(), playAniName, false);
        // The picture changes a fixed 0.8 seconds after the work animation starts, not when that
        // animation reports its end. A change to the animation's length needs this delay checked
        // as well.
        StartCoroutine(DelayCallBack(0.8f, engine::Bound(this, [this, ani, target, pic] {
            if (!ani) return;
            Sfx("sound/machine_lid");
            PlayAwardVo2Count();
            PlayRandomSmallParticle(Vector3(0, 0, 0));
            Shake(cup.get(), nullptr, 0.15f, 1);
            if (aPiece && aPiece->parent()) Shake(aPiece->parent(), nullptr, 0.15f, 1);
            SetSprite(target.get(), pic.get());
            Sfx("sound/machine_arm");
            tween::LocalMoveY(ani->transform(), -1, 0.9f).OnComplete(engine::Bound(this, [this] {
                game::BlockLayer::Remove(0);
                OfferBeforeAndNext();
                OpenBar();
            }));
        })));
    }));
}

// ---- stickers ---------------------------------------------------------------------------------------

void GameViewController1::OnChangestickers(Transform* t) {
    const int n = DecIconStart(t);
    if (n < 0) return;
    if (n == 0) {
        OfferBeforeAndNext();
        DestroyChildren(stickersPos.get());
        return;
    }
    // The icon is needed again after the ride and the 0.8 second delay, so it is held as a Ref and
    // tested before use. If it has gone, no sticker is made but the machine still rides back.
    engine::Ref<Transform> icon = t;
    MachineIn(stickersAni.get(), "stickers_1", n, false, -7, engine::Bound(this, [this, icon] {
        if (!stickersAni) return;
        Skeletons::PlayAnimation(stickersAni.get(), "2work", false);
        Sfx("sound/machine_sticker", 0.5f);
        StartCoroutine(DelayCallBack(0.8f, engine::Bound(this, [this, icon] {
            if (!stickersAni) return;
            PlayAwardVo2Count();
            PlayRandomSmallParticle(Vector3(0, 0, 0));
            if (icon)
                OnChangeMore(icon.get(), "stickers", stickersPos.get(), stickerTemplate.get(),
                                   dec.get());
            Sfx("sound/machine_arm");
            tween::LocalMoveY(stickersAni->transform(), 1, 0.9f).OnComplete(engine::Bound(this, [this] {
                game::BlockLayer::Remove(0);
                OfferBeforeAndNext();
                OpenBar();
            }));
        })));
    }));
}

// Adds one sticker beside the earlier ones, where the other bars replace a single picture. The
// sticker is a copy of templ under targetTrans, wearing the icon's picture.
void GameViewController1::OnChangeMore(Transform* t, const std::string& strName, Transform* targetTrans,
                                       engine::GameObject* templ, Transform* TargetCollider) {
    ClearNextBtn();
    ClearBerforeBtn();
    if (!t || !targetTrans) return;
    const std::string name = t->gameObject()->name();
    if (name == strName + "_0") {
        OfferBeforeAndNext();
        DestroyChildren(targetTrans);
        return;
    }
    // With 9 children the tenth is still made; with 10 the call ends here. The caller sends its
    // machine back and reopens the bar either way.
    if (targetTrans->childCount() > 9 || !templ) return;  // ten stickers at most
    engine::GameObject* sticker =
        engine::Instantiate(templ, t->position(), engine::Quaternion::identity(), targetTrans);
    sticker->SetActive(true);
    Transform* st = sticker->transform();
    SetSprite(st, Cached("Dec3/" + strName + "/1/Atlas_" + strName + "/" + name));
    // The drag zone is the box collider of the object passed in, which is dec when the sticker
    // machine calls.
    if (auto* tool = sticker->GetComponent<game::SpriteDragTool>())
        if (TargetCollider) tool->dragZone = TargetCollider->gameObject()->GetComponent<engine::BoxCollider2D>();
    st->localScale(Vector3(1, 1, 1));
    // The sticker lands at random within half a unit of a point half a unit below targetTrans, so
    // that several stickers do not all lie on the same spot.
    engine::Vector2 r = engine::Random::insideUnitCircle() * 0.5f;
    tween::Move(st, targetTrans->position() + Vector3(0, -0.5f, 0) + Vector3(r.x, r.y, 0), 0);
    if (tool_small) {
        tool_small->transform()->position(st->position());
        tool_small->Play();
    }
    Sfx("vocal/magic_1");
    Shake(st, engine::Bound(this, [this] {
        if (tool_small) tool_small->Stop();
    }), 0.15f, 0.6f);
}

// ---- Next and Before through the bars -------------------------------------------------------------------

void GameViewController1::NexBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    // The tests below use the bar being left, not the one being opened: leaving bar 4 plays the
    // voice line and opens bar 5.
    const int old = bi;
    bi++;
    if (old == 4) {
        Sfx("vocal/52");
        OpenBar();
    } else if (old == 7) {
        // After bar 7 there is no further bar to open. The screen is blocked until Capture_wave
        // calls back, and CompleteDec then starts the packaging.
        game::BlockLayer::Show("BlockLayer2");
        if (game::BaseGameUIController* ui = UI()) ui->HideBottomSecondBar(false);
        StartCoroutine(Capture_wave(engine::Bound(this, [this] {
            if (game::BaseGameUIController* ui = UI()) Show(ui->transform()->Find("ADBG"));
            CompleteDec();
            game::BlockLayer::Remove(0);
        }), nullptr));
    } else {
        OpenBar();
    }
}

// There is no lower limit here. It relies on bar 1 not offering Before, which holds because the
// cream handlers show just Next.
void GameViewController1::BefBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    bi--;
    OpenBar();
}

// ---- the package -----------------------------------------------------------------------------------

void GameViewController1::CompleteDec() {
    if (Transform* belt = Need(make.get(), "Conveyor")) tween::LocalMoveY(belt, -3.5f, 0);
    tween::LocalMoveY(dec.get(), 2, 0);
    Sfx("vocal/25");
    if (stickersPos) {
        // The stickers stop taking the finger before the cup is copied, so dragging from here on
        // is left to the cups.
        for (int i = 0; i < stickersPos->childCount(); ++i) {
            auto* go = stickersPos->GetChild(i)->gameObject();
            if (auto* col = go->GetComponent<engine::Collider2D>()) col->enabled(false);
            if (auto* drag = go->GetComponent<game::SpriteDrag>()) drag->enabled(false);
        }
    }
    if (!cup) return;
    // The sprinkles and candy must hang under the cup before the loop, or the copies would be made
    // without them. The collider lookup on "ShowSprinkle/Sparent" in each copy relies on this move
    // too.
    if (Transform* sprinkles = Need(dec.get(), "ShowSprinkle")) sprinkles->SetParent(cup.get(), true);
    for (int k = 1; k <= 3; ++k) {
        engine::GameObject* copy = engine::Instantiate(cup->gameObject(), dec.get(), true);
        // The names "1" to "3" are keys: CupDropStart finds the next cup by IceCount, and
        // OnCupHover adds "Pos" to find its place in the box.
        copy->name(std::to_string(k));
        copy->transform()->position(Vector3(-5, -0.2f, -0.5f));
        auto* col = copy->AddComponent<engine::BoxCollider2D>();
        FitToDrawnCup(copy->transform(), col);
        // The collider stays off while the cup waits at x -5. CupDropStart turns it on when that
        // cup has come to rest at x 0.
        col->enabled(false);
        // The copy takes only the finger's drag: the hover on the box it was made from
        // would take it off the finger when it merely passes over the box.
        if (auto* hover = copy->GetComponent<game::SpriteDragHoverListener>()) hover->enabled(false);
        if (auto* drag = copy->GetComponent<game::SpriteDrag>()) {
            // Carried, the cup draws in front of the box and its front panel; let
            // go, it takes its own orders back and sits inside the box.
            drag->dragChangeOrder = kCarriedCupOrderLift;
            CarryCupToPackage(drag, package.get(), [this](engine::GameObject* c) { OnCupHover(c, package->gameObject()); });
        }
        // The collider was sized in the copy's local space, so it shrinks together with the cup
        // and needs no second fit.
        tween::Scale(copy->transform(), 0.6f, 0);
        if (Transform* sp = copy->transform()->Find("ShowSprinkle/Sparent")) SetCollider(sp, false);
    }
    // The original is hidden only after the copying. FitToDrawnCup skips inactive renderers, so it
    // has to measure copies of a cup that is still shown.
    Hide(cup.get());
    // Set before the package jumps in, because CupDropStart, which runs on its arrival, reads it
    // to choose the first cup.
    IceCount = 1;
    ToolJumpIn(package.get(), engine::Bound(this, [this] { CupDropStart(); }), 1.6f);
}

// Brings the cup numbered IceCount to the middle. It runs once when the package has arrived and
// again after the first and second cups are placed; a missing copy ends the call before the belt
// starts.
void GameViewController1::CupDropStart() {
    Transform* copy = dec ? dec->Find(std::to_string(IceCount)) : nullptr;
    if (!copy) return;
    ConveyorStar(0.1f);
    engine::Ref<Transform> rc = copy;
    tween::LocalMoveX(copy, 0, 2).OnComplete(engine::Bound(this, [this, rc] {
        if (!rc) return;
        ConveyorStop();
        ShowMoveHand(rc.get(), package.get(), 0.5f);
        // The cup can be taken only now, so the finger cannot pull it away while the ride is still
        // moving it.
        SetCollider(rc.get(), true);
    }));
}

void GameViewController1::FitToDrawnCup(Transform* copy, engine::BoxCollider2D* area) {
    // The whole drawn cup takes the finger, its topping and decorations too.
    engine::Bounds all;
    bool any = false;
    for (auto* r : copy->GetComponentsInChildren<engine::SpriteRenderer>()) {
        // Parts that are not drawn, fully transparent ones included, are left out, since they
        // would stretch the touch area past what the player sees.
        if (!r->gameObject()->activeInHierarchy() || !r->enabled() || r->color().a <= 0) continue;
        // The first bounds are copied, not merged. Merging into the default value would pull that
        // value's own position into the area.
        if (!any) all = r->bounds();
        else all.Encapsulate(r->bounds());
        any = true;
    }
    // With a scale of 0 in x or y the world corners cannot be turned back into local ones, and
    // with nothing drawn there are no corners, so a fixed 2 by 3 area is used.
    const Vector3 s = copy->lossyScale();
    if (!any || s.x == 0 || s.y == 0) {
        area->size(engine::Vector2(2, 3));
        return;
    }
    const Vector3 lo = copy->InverseTransformPoint(all.min()), hi = copy->InverseTransformPoint(all.max());
    // Local corners (-1, -0.5) and (1, 2.5) give size (2, 3) and offset (0, 1). abs keeps the size
    // positive when a mirrored scale swaps the corners.
    area->size(engine::Vector2(std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)));
    area->offset(engine::Vector2((lo.x + hi.x) / 2, (lo.y + hi.y) / 2));
}

void GameViewController1::OnCupHover(engine::GameObject* g1, engine::GameObject* g2) {
    if (!g1 || !g2) return;
    HideMoveHand();
    // Drag and collider go off before the tweens start, so the finger cannot move the cup again
    // while it glides to its place.
    if (auto* drag = g1->GetComponent<game::SpriteDrag>()) drag->enabled(false);
    SetCollider(g1->transform(), false);
    // Cup "2" looks for "2Pos" in the box. If there is no such child, the cup goes to the box's
    // own position.
    Transform* place = g2->transform()->Find(g1->name() + "Pos");
    tween::Scale(g1->transform(), 0.5f, 0.5f);
    Sfx("sound/basket", 0.3f);
    engine::Ref<engine::GameObject> box = g2;
    // Runs when the cup's half-second move is over. The box is held as a Ref because it is used
    // again after that move.
    auto placed = engine::Bound(this, [this, box] {
        if (!box) return;
        PlayAwardVo2Count();
        PlayRandomPosSmallParticle(box->transform()->position());
        // IceCount goes from 1 to 2 to 3 and each step sends the next cup. When the third is
        // placed it already stands at 3, so the package closes instead.
        if (IceCount != 3) {
            IceCount++;
            CupDropStart();
            return;
        }
        for (const char* k : {"1", "2", "3"}) Hide(dec->Find(k));
        Show(box->transform()->Find("PackageClose"));
        // Just the renderers of the mask and the box are switched off. PackageClose is a child of
        // the box, so hiding the box object itself would take the closed package away with it.
        if (Transform* maskT = box->transform()->Find("PackageMask"))
            if (auto* r = RendererOf(maskT)) r->enabled(false);
        if (auto* r = RendererOf(box->transform())) r->enabled(false);
        Shake(box->transform(), engine::Bound(this, [this] {
            BoxShowBlack();
            NextStep(engine::Bound(this, [this] {
                // Takes back the lift to y 2 from CompleteDec, so dec is at its normal height when
                // it is shown again.
                tween::LocalMoveY(dec.get(), 0, 0);
                Hide(dec.get());
                if (conveyorAni) Hide(conveyorAni->transform());
                TransPortStart();
            }), 0.3f);
        }), 0.15f, 1);
    });
    // The picture's shrinking and this move both last 0.5 seconds, so the cup has its final size
    // when placed runs.
    tween::Move(g1->transform(), place ? place->position() : g2->transform()->position(), 0.5f).OnComplete(placed);
}

// ---- the eat hook --------------------------------------------------------------------------------

void GameViewController1::OnTransPortEnd() { OpenLidEat(); }

void GameViewController1::SubclassEat() {
    Frame(backGround.get(), 3);
    // The scale is set, not multiplied, so running this more than once still leaves dec at 1.5.
    if (dec) dec->localScale(Vector3(1.5f, 1.5f, 1.5f));
}

}  // namespace game::Level3
