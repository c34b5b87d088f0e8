// The belt steps of the cup recipe: the leaves machine, washing, peeling (knife
// for oranges, skinning machine for bananas) and the cutting machine.
#include "game/levels/level1/icepops/RubProgress.h"
#include "engine/physics/Rigidbody2D.h"
#include <cmath>
#include <algorithm>
#include "game/gameview/GameViewShared.h"
#include "game/gameview/BaseGameUIController.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace Level1 {

using namespace game;
using namespace cup;

namespace {
// The knife peels by rubbing over the lifted orange: its hint rubs to and fro,
// four strokes slow enough to see.
// The strokes run across the peel pieces, in the upper half of the orange.
const Vector3 kPeelStroke{0.45f, 0, 0};
const Vector3 kPeelStrokeAt{0, 0.15f, 0};
// A finger resting on the orange this long with peel left brings the hint back.
constexpr float kPeelPauseSeconds = 3;
// The length of a rub over the orange that counts as one stroke: one to-and-fro
// of the hint's stroke takes about a piece of peel.
constexpr float kPeelStrokeLength = 0.03f;
constexpr int kPeelHintStrokes = 4;
constexpr float kPeelHintQuarterStroke = 0.37f;
// The hint holds the knife this far inside its corner, and lays its edge this far
// over the piece it points at.
constexpr float kPeelGripInset = 0.04f;
constexpr float kPeelEdgeOverlap = 0.2f;

// A falling piece: a capsule collider and a dynamic body.
void MakeFall(Transform* t, engine::Vector2 size = {}, engine::Vector2 offset = {}) {
    auto* c = t->gameObject()->AddComponent<engine::CapsuleCollider2D>();
    if (size.x > 0) c->size(size);
    c->offset(offset);
    t->gameObject()->AddComponent<engine::Rigidbody2D>()->bodyType(engine::RigidbodyType2D::Dynamic);
}

std::string N(int n) { return std::to_string(n); }

// The washing machine's sounds, looping while it works.
const char* const kWashLoops[] = {"sound/waterdrop", "sound/sponge", "magic/magic_water"};

}  // namespace

// The first peel piece still on the orange, and the first one the knife as drawn
// lies over: the part of the knife the child sees cutting is the part that counts,
// and the piece it is rubbed over is the one that comes off.
static Transform* FirstPiece(Transform* orange) {
    for (const char* k : {"1", "2", "3"})
        if (Transform* piece = orange ? orange->Find(k) : nullptr) return piece;
    return nullptr;
}
static Transform* PieceUnderKnife(Transform* knifeTool, Transform* orange, Transform* working = nullptr) {
    auto* knife = engine::ComponentCast<engine::RectTransform>(knifeTool);
    if (!knife || !orange) return nullptr;
    Vector3 c[4];
    knife->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Over several pieces, the knife keeps on the one it works on (loosening moves
    // it) while it still lies over it, else it takes the one it covers most.
    Transform* best = nullptr;
    float bestArea = 0;
    for (const char* k : {"1", "2", "3"}) {
        Transform* piece = orange->Find(k);
        auto* r = piece ? RendererOf(piece) : nullptr;
        if (!r) continue;
        const engine::Bounds b = r->bounds();
        const float w = std::min(x1, b.max().x) - std::max(x0, b.min().x);
        const float h = std::min(y1, b.max().y) - std::max(y0, b.min().y);
        if (w >= 0 && h >= 0 && piece == working) return piece;
        if (w >= 0 && h >= 0 && (!best || w * h > bestArea)) best = piece, bestArea = w * h;
    }
    return best;
}

// ---- leaves ----------------------------------------------------------------------------------

void GameViewController1::MachiningPick() {
    if (backGround)
        if (auto* frames = backGround->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = 0;
    Show(pick);
    Sfx("sound/machine_drop");
    tween::LocalMoveY(Tr(LeavesAni), -0.1f, 0.9f).SetEase(Ease::OutBack).OnComplete(engine::Bound(this, [this] {
        Sfx("vocal/9");
        PickStart();
    }));
    Show(Tr(conveyorAni));
    if (Transform* fruits = Kid(pick, "Fruits")) {
        for (int i = 0; i < fruits->childCount(); ++i) {
            Transform* f = fruits->GetChild(i);
            SetSprite(f, FruitPicture(""));
            SetSprite(Kid(f, "Leave"), FruitPicture("Leave"));
            SetSprite(Kid(f, "Dirty"), FruitPicture("Dirty"));
        }
    }
}

void GameViewController1::PickStart() {
    FruitMove(engine::Bound(this, [this] {
        SpriteClickMethod(Kid(Tr(LeavesAni), "On"), engine::Bound(this, [this] { LeavesWork(); }), false);
    }));
}

void GameViewController1::FruitMove(Action action) {
    ConveyorStar(0.1f);
    tween::LocalMoveX(Kid(pick, "Fruits"), 2.0f * FruitCount - 2, 1.5f).OnComplete(engine::Bound(this, [this, action] {
        if (action) action();
        ConveyorStop();
    }));
}

void GameViewController1::LeavesWork() { StartCoroutine(LeavesPull(FruitCount)); }

// The machine pulls fruit n's leaf off and away; the fruit turns round, clean of
// it, and the next fruit comes, or after the third Next leads to the washing.
engine::Routine GameViewController1::LeavesPull(int n) {
    Skeletons::PlayAnimation(LeavesAni.get(), "2work", engine::Bound(this, [this] {
        Skeletons::PlayAnimation(LeavesAni.get(), "1standby", false);
    }));
    co_await engine::Seconds(0.5f);
    leavePos = Kid(Tr(LeavesAni), "LeavePos") ? Kid(Tr(LeavesAni), "LeavePos")->position() : Vector3();
    if (useFruit == "Banana") leavePos = leavePos + Vector3(0.5f, 0, 0);
    Transform* fruit = Kid(pick, "Fruits/" + N(n));
    Transform* leaf = Kid(fruit, "Leave");
    if (!fruit || !leaf) co_return;
    engine::Ref<Transform> rf = fruit, rl = leaf;
    co_await tween::Move(leaf, leavePos, 0.2f).Completed();
    if (rl) ToolJumpAway(rl.get(), nullptr, 0);
    if (!rf) co_return;
    co_await tween::Rotate(rf.get(), Vector3(0, 360, 0), 0.5f, engine::RotateMode::Beyond360).SetRelative().Completed();
    if (rl) engine::Object::Destroy(rl->gameObject());
    if (rf) {
        PlayRandomSmallParticle(rf->position());
        PlayAwardVo2Count();
        Shake(rf.get(), nullptr, 0.15f, 1);
    }
    if (n == 3) {
        FruitCount = 1;
        ConveyorStar(0.1f);
        tween::LocalMoveX(Kid(pick, "Fruits"), 15, 4);
    }
    NextFruitOrNext(n, engine::Bound(this, [this] { PickStart(); }), engine::Bound(this, [this] {
        if (Transform* fruits = Kid(pick, "Fruits")) {
            // The washing finds its row by name: the row the stage holds for
            // a washing started on its own gives way to the fruits just picked.
            if (Transform* standIn = Kid(wash, "Fruits")) {
                standIn->gameObject()->name("FruitsStandIn");
                standIn->gameObject()->SetActive(false);
                engine::Object::Destroy(standIn->gameObject());
            }
            tween::Kill(fruits->gameObject());
            fruits->SetParent(wash.get());
            fruits->localPosition(Vector3(-2, -1, 0));
        }
        Show(pick, false);
        WashStart();
    }));
}

// The belt steps treat three fruits in turn: after the third, Next leads on
// (`afterNext` runs under its wave); before it, the next fruit comes.
void GameViewController1::NextFruitOrNext(int n, Action nextFruit, Action afterNext) {
    if (n == 3) {
        NextStep(std::move(afterNext), 0.3f);
        return;
    }
    FruitCount = n + 1;
    if (nextFruit) nextFruit();
}

// ---- washing ---------------------------------------------------------------------------------

void GameViewController1::WashStart() {
    Show(wash);
    StartCoroutine(WashIn());
}

// The washing machine comes down and the fruits ride in under it; its left handle
// waits for the first tap.
engine::Routine GameViewController1::WashIn() {
    co_await tween::LocalMoveY(Tr(washAni), -1.5f, 0.9f).SetDelay(0.3f).SetEase(Ease::OutBack).Completed();
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(Kid(wash, "Fruits"), 2, 3).Completed();
    ConveyorStop();
    Sfx("vocal/10");
    ArmWashHandle("Left", "hand2", engine::Bound(this, [this] { LeftHandFunc(); }));
}

void GameViewController1::LeftHandFunc() {
    ArmWashHandle("Right", "hand4", engine::Bound(this, [this] { WashWork(); }));
}

// A handle of the washing machine: its tap runs `then`, plays the click particle
// at the handle and clears the handle's slot.
void GameViewController1::ArmWashHandle(const char* handle, const char* slot, Action then) {
    Transform* h = Kid(Tr(washAni), handle);
    engine::Ref<Transform> rh = h;
    const std::string s = slot;
    SpriteClickMethod(h, engine::Bound(this, [this, rh, s, then] {
        if (then) then();
        if (rh) PlayParticleByPath("Particles/Click_P", rh->position());
        Slot(washAni.get(), s, -1);
    }), false);
}

void GameViewController1::WashWork() {
    Skeletons::PlayAnimation(washAni.get(), "2work", true);
    for (const char* s : kWashLoops) Loop(s);
    PlayPs(Kid(wash, "Bubble"));
    if (Transform* water = Kid(Tr(washAni), "Water")) {
        tween::LocalMoveY(water, 3.5f, 8);
        tween::ScaleY(water, 0.3f, 8);
    }
    PlayPs(Kid(wash, "Warte_P"));
    Transform* fruits = Kid(wash, "Fruits");
    if (!fruits) return;
    tween::ShakeScale(fruits, 8, 0.05f, 3, 90, false).SetEase(Ease::Linear);
    engine::Tween lastFade;
    for (int i = 1; i <= 3; ++i) lastFade = FadeTo(Kid(fruits, N(i) + "/Dirty"), 0, 8);
    StartCoroutine(WashOut(lastFade));
}

// Once the last fruit is clean the machine stops and the row rides out; Next leads
// to the peeling.
engine::Routine GameViewController1::WashOut(engine::Tween lastFade) {
    co_await lastFade.Completed();
    StopPs(Kid(wash, "Bubble"));
    for (const char* s : kWashLoops) StopLoop(s);
    Skeletons::PlayAnimation(washAni.get(), "1standby", false);
    StopPs(Kid(wash, "Warte_P"));
    // The water has risen out of the machine: it drains away with the wash done,
    // so no panel of it is left hanging over the machine.
    Show(Kid(Tr(washAni), "Water"), false);
    ConveyorStar(0.1f);
    Transform* row = Kid(wash, "Fruits");
    if (!row) co_return;
    Shake(row, nullptr, 0.15f, 1);
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    co_await tween::LocalMoveX(row, 9, 2).Completed();
    ConveyorStop();
    NextStep(engine::Bound(this, [this] {
        Show(wash, false);
        ChipStart();
    }), 0.3f);
}

// ---- peeling ---------------------------------------------------------------------------------

void GameViewController1::ChipStart() {
    FruitCount = 1;
    if (useFruit == "Orange") {
        Show(chip);
        ToolJumpIn(needleTool.get(), engine::Bound(this, [this] {
            for (int i = 1; i <= 3; ++i) Show(Kid(chip, "Fruit/Orange" + N(i)));
            PrickOrange();
        }), 0.1f);
    } else if (useFruit == "Banana") {
        Show(chip);
        ToolJumpIn(Tr(skinningAni), engine::Bound(this, [this] {
            Sfx("sound/machine");
            Skeletons::PlayAnimation(skinningAni.get(), "2work", false);
            SkinningBanana();
        }), 0.1f);
    } else {
        CutStart();  // strawberries are not peeled
    }
}

void GameViewController1::PrickOrange() {
    const int n = FruitCount;
    Transform* orange = Kid(chip, "Fruit/Orange" + N(n));
    if (!orange || !needleTool) return;
    StartCoroutine(PrickOrangeUp(n, orange));
}

// Orange n rides under the needle, which pricks it and lifts it up; the knife
// jumps in and its hint rubs over the lifted orange.
engine::Routine GameViewController1::PrickOrangeUp(int n, engine::Ref<Transform> orange) {
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(orange.get(), 0, 2).Completed();
    ConveyorStop();
    Sfx("sound/machine");
    co_await tween::LocalMoveY(needleTool.get(), 1, 0.8f).SetEase(Ease::OutBack).Completed();
    if (orange) tween::LocalMoveY(orange.get(), 2, 0.8f).SetEase(Ease::OutBack);
    co_await tween::LocalMoveY(needleTool.get(), 4, 0.8f).SetEase(Ease::OutBack).Completed();
    if (n == 1) Sfx("vocal/11");
    co_await engine::OnCallback([this](engine::Resume r) { ToolJumpIn(KnefeTool.get(), r, 0.1f); });
    // The knife let go with peel still on the orange: the hint shows the rubbing again.
    if (n == 1 && KnefeTool)
        RubHandOnRelease(KnefeTool.get(), [this] { return !peelingOrange_; }, [this] { ShowPeelHint(); });
    peelingOrange_ = true;
    ShowPeelHint();
}

void GameViewController1::ShowPeelHint() {
    Transform* orange = Kid(chip, "Fruit/Orange" + N(FruitCount));
    auto* knife = KnefeTool ? engine::ComponentCast<engine::RectTransform>(KnefeTool.get()) : nullptr;
    if (!orange || !knife) return;
    peelIdle_ = 0;
    // The rub goes over the pieces still on. The hand takes the knife near its
    // upper left corner, so the knife's top edge works over the lower half of the
    // first piece while the knife hangs below it, over the fruit: the piece it
    // points at stays in sight, and the to-and-fro carries the knife across every
    // piece left.
    Transform* piece = FirstPiece(orange);
    auto* pieceLook = piece ? RendererOf(piece) : nullptr;
    Vector3 c[4];
    knife->GetWorldCorners(c);  // lower left, upper left, upper right, lower right
    const Vector3 inset{kPeelGripInset, -kPeelGripInset, 0};
    const Vector3 grip = c[1] + inset;
    Vector3 place = orange->position() + kPeelStrokeAt;
    if (pieceLook) {
        float left = pieceLook->bounds().min().x, right = pieceLook->bounds().max().x;
        for (const char* k : {"1", "2", "3"})
            if (auto* r = orange->Find(k) ? RendererOf(orange->Find(k)) : nullptr) {
                left = std::min(left, r->bounds().min().x);
                right = std::max(right, r->bounds().max().x);
            }
        // The knife's middle runs over the middle of the pieces left.
        const float knifeMiddle = 0.5f * (c[0].x + c[3].x) - grip.x;
        place = Vector3(0.5f * (left + right) - knifeMiddle,
                        pieceLook->bounds().min().y + kPeelEdgeOverlap - kPeelGripInset, 0);
    }
    Transform* picture = HandPicture(knifeHint_, KnefeTool.get(), "KnifeHint");
    game::BaseGameUIController* ui = UI();
    const bool shownAlready = ui && ui->handTip && ui->handTip->gameObject()->activeSelf();
    ShowRubHand(grip, place, 0.5f, kPeelStroke, kPeelHintStrokes, kPeelHintQuarterStroke, picture);
    if (ui && !shownAlready && picture && ui->carriedPicture() == picture)
        ui->carriedOffset(ui->carriedOffset() + knife->position() - grip);
}

Transform* GameViewController1::HandPicture(engine::Ref<engine::RectTransform>& slot, Transform* of, const char* name) {
    game::BaseGameUIController* ui = UI();
    return ui && ui->handTip ? ui->ToolPicture(slot, of, ui->handTip->parent(), name) : nullptr;
}

// The drawn orange's radius, and whether `at` lies on it (its peel included).
static float OrangeRadius(Transform* orange) {
    auto* r = RendererOf(orange);
    return r ? 0.5f * std::max(r->bounds().size().x, r->bounds().size().y) : 0.4f;
}
static bool OnOrange(Transform* orange, Vector3 at) {
    const Vector3 c = orange->position();
    return engine::Vector2::Distance({at.x, at.y}, {c.x, c.y}) <= 1.15f * OrangeRadius(orange);
}

void GameViewController1::PeelRub() {
    Transform* orange = peelingOrange_ ? Kid(chip, "Fruit/Orange" + N(FruitCount)) : nullptr;
    auto* tool = KnefeTool ? KnefeTool->gameObject()->GetComponent<CollisionTriggerTool>() : nullptr;
    if (!orange || !tool) {
        peelRubbing_ = peelRubOnOrange_ = false;
        peelIdle_ = 0;
        return;
    }
    // The last piece off ends the orange at once: nothing is left to rub for.
    if (knefeNum == 90) {
        OnKnefeToolHover(tool);
        return;
    }
    const bool held = engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0);
    CanvasDrag* drag = tool->drager();
    const bool knifeHeld = drag && drag->isDragging();
    engine::Camera* cam = engine::Camera::main();
    if (!held || !cam) {
        const bool wasOnOrange = peelRubOnOrange_;
        peelRubbing_ = peelRubOnOrange_ = peelKnifeWasOn_ = false;
        // A finger lifted off the orange with peel left: the hint shows the rub again.
        if (wasOnOrange) {
            HideMoveHand();
            ShowPeelHint();
        }
        if (!knifeHeld) {
            game::BaseGameUIController* ui = UI();
            const bool hinting = ui && ui->handTip && ui->handTip->gameObject()->activeSelf();
            peelIdle_ = hinting ? 0 : peelIdle_ + engine::Time::deltaTime();
        }
    } else {
        const engine::Vector2 screen = engine::Input::touchCount() > 0
                                   ? engine::Input::GetTouch(0).position
                                   : engine::Vector2(engine::Input::mousePosition().x, engine::Input::mousePosition().y);
        Vector3 at = cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, -cam->transform()->position().z));
        at.z = 0;
        const bool over = OnOrange(orange, at);
        if (!peelRubbing_) {
            peelRubbing_ = true;
            peelRubOnOrange_ = over && !knifeHeld;
            peelRubAt_ = at;
        }
        const float moved = Vector3::Distance(at, peelRubAt_);
        // A held knife rubs while it lies over a piece, from the frame before: the
        // move that carries it onto the orange is no rub yet.
        const bool onPiece = knifeHeld && PieceUnderKnife(KnefeTool.get(), orange) != nullptr;
        const bool rubbing = knifeHeld ? onPiece && peelKnifeWasOn_ : peelRubOnOrange_ && over;
        peelKnifeWasOn_ = onPiece;
        if (rubbing && moved > 1e-3f) {
            // A move counts for its length, as a finger rubbing the same way would
            // in many small moves; a frame the knife's own hover counted already
            // counts once.
            int strokes = std::max(1, static_cast<int>(moved / kPeelStrokeLength));
            if (peelStrokeFrame_ == engine::Time::frameCount()) --strokes;
            // A piece falling ends the move: the rest of it is not rubbed onto a
            // piece the knife only grazes.
            for (; strokes > 0 && peelingOrange_ && knefeNum < 90; --strokes) {
                const int before = knefeNum;
                OnKnefeToolHover(tool);
                if (knefeNum != before && knefeNum % 30 == 0) break;
            }
        }
        peelRubAt_ = at;
        peelIdle_ += engine::Time::deltaTime();
    }
    if (peelIdle_ >= kPeelPauseSeconds && peelingOrange_) {
        HideMoveHand();
        ShowPeelHint();
    }
}

void GameViewController1::KnifeBesideOrange() {
    if (!peelingOrange_ || !KnefeTool) return;
    auto* tool = KnefeTool->gameObject()->GetComponent<CollisionTriggerTool>();
    CanvasDrag* drag = tool ? tool->drager() : nullptr;
    const bool knifeHeld = drag && drag->isDragging();
    auto* knife = engine::ComponentCast<engine::RectTransform>(KnefeTool.get());
    if (knifeHeld && knife) {
        KnifeUnderFinger(knife, drag);
        return;
    }
    if (!peelRubbing_) return;
    Transform* orange = Kid(chip, "Fruit/Orange" + N(FruitCount));
    if (!orange || !knife || !peelRubOnOrange_) return;
    if (!OnOrange(orange, peelRubAt_)) return;
    // A bare finger rubbing the orange: the knife stands right of the orange, its
    // edge clear of the orange's, and moves with the finger a little, so the child
    // sees the knife at work and the peel it takes.
    const float radius = 1.15f * OrangeRadius(orange);
    Vector3 c[4];
    knife->GetWorldCorners(c);
    const float halfWidth = 0.5f * Vector3::Distance(c[0], c[3]);
    const Vector3 centre = orange->position();
    const Vector3 rub = (peelRubAt_ - centre) * 0.25f;
    const Vector3 at = centre + Vector3(radius + halfWidth + 0.05f + 0.25f * 0.7f, 0, 0) + rub;
    knife->position({at.x, at.y, knife->position().z});
}

// The knife held: the point the finger took stays under it this very frame (the
// drag's easing in would leave it behind), and the knife stays whole on screen.
void GameViewController1::KnifeUnderFinger(engine::RectTransform* knife, CanvasDrag* drag) {
    Vector3 at = drag->dragTargetWorldPos();
    if (engine::Camera* cam = engine::Camera::main()) {
        const float depth = -cam->transform()->position().z;
        const Vector3 lo = cam->ScreenToWorldPoint(Vector3(0, 0, depth));
        const Vector3 hi = cam->ScreenToWorldPoint(
            Vector3(float(engine::Screen::width()), float(engine::Screen::height()), depth));
        Vector3 c[4];
        knife->GetWorldCorners(c);
        const Vector3 p = knife->position();
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vector3& q : c) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        // The knife's extent around its position, kept inside the screen.
        const float left = p.x - x0, right = x1 - p.x, down = p.y - y0, up = y1 - p.y;
        if (left + right < hi.x - lo.x) at.x = std::clamp(at.x, lo.x + left, hi.x - right);
        if (down + up < hi.y - lo.y) at.y = std::clamp(at.y, lo.y + down, hi.y - up);
    }
    knife->position({at.x, at.y, knife->position().z});
}

void GameViewController1::OnKnefeToolHover(CollisionTriggerTool* c) {
    const int n = FruitCount;
    Transform* orange = Kid(chip, "Fruit/Orange" + N(n));
    // A held knife works on the piece its drawn blade lies over, and counts only
    // there; a finger rubbing the orange bare takes the pieces in turn.
    CanvasDrag* drag = c ? c->drager() : nullptr;
    Transform* piece = drag && drag->isDragging() ? PieceUnderKnife(KnefeTool.get(), orange, peelPiece_.get())
                                                   : FirstPiece(orange);
    // A held knife rubs from the frame after it came over a piece.
    if (knefeNum < 90 && (!piece || (drag && drag->isDragging() && !peelKnifeWasOn_))) return;
    peelPiece_ = piece;
    ++knefeNum;
    peelStrokeFrame_ = engine::Time::frameCount();
    peelIdle_ = 0;
    HideMoveHand();
    // The piece the knife is working on loosens with every stroke, so the child
    // sees the rubbing work before the piece falls.
    if (knefeNum % 30 != 0 && knefeNum < 90) LoosenPiece(piece, 30);
    if (knefeNum % 30 == 0) {
        peelPiece_ = nullptr;
        if (piece) {
            MakeFall(piece);
            Sfx("sound/fruit_drop", 0.5f);
            piece->SetParent(chip.get());
            Shake(orange, nullptr, 0.1f, 0.5f);
        }
    }
    if (knefeNum <= 90 || !c) return;
    knefeNum = 0;
    peelingOrange_ = false;
    c->SetDragEnable(false);
    c->StopSounds();
    PlayRandomBigParticle(Vector3());
    PlayAwardVo(false);
    engine::Ref<CollisionTriggerTool> rc = c;
    ToolJumpAway(KnefeTool.get(), engine::Bound(this, [this, rc] {
        if (rc) {
            rc->SetDragEnable(true);
            if (CanvasDrag* drag = rc->drager()) drag->BackPosition();
        }
        PutOrange();
    }), 0.3f);
}

void GameViewController1::PutOrange() {
    const int n = FruitCount;
    Transform* orange = Kid(chip, "Fruit/Orange" + N(n));
    if (!orange) return;
    StartCoroutine(PutOrangeDown(n, orange));
}

// The peeled orange drops back onto the belt, shakes, and rides on.
engine::Routine GameViewController1::PutOrangeDown(int n, engine::Ref<Transform> orange) {
    Sfx("sound/fruit_drop", 0.8f);
    co_await tween::LocalMoveY(orange.get(), -1, 1).SetEase(Ease::OutBounce).Completed();
    if (!orange) co_return;
    co_await engine::OnCallback([this, &orange](engine::Resume r) { Shake(orange.get(), r, 0.15f, 1); });
    ConveyorStar(0.1f);
    if (!orange) co_return;
    co_await tween::LocalMoveX(orange.get(), 5, 1.2f).Completed();
    PeeledToCut(n, engine::Bound(this, [this] { PrickOrange(); }));
}

// A peeled fruit has left: the next comes, or after the third, Next leads to the
// cutting and the peeling stage goes with its fallen peel.
void GameViewController1::PeeledToCut(int n, Action nextFruit) {
    NextFruitOrNext(n, std::move(nextFruit), engine::Bound(this, [this] {
        if (chip) engine::Object::Destroy(chip->gameObject());
        CutStart();
    }));
}

void GameViewController1::SkinningBanana() {
    const int n = FruitCount;
    Transform* banana = Kid(chip, "Fruit/Banana" + N(n));
    if (!banana) return;
    ConveyorStar(0.1f);
    tween::LocalMoveX(banana, 0, 1.5f).OnComplete(engine::Bound(this, [this, n] {
        ConveyorStop();
        Transform* on = Kid(Tr(skinningAni), "On");
        if (!on) return;
        ShowClickHand(on);
        if (n == 1) Sfx("vocal/11");
        SetCollider(on, true);
        auto* st = on->gameObject()->GetComponent<SpriteTouch>();
        if (!st) return;
        st->onClick().RemoveAllListeners();
        engine::Ref<Transform> ron = on;
        st->onClick().AddListener(engine::Bound(this, [this, ron, n] {
            HideClickHand();
            if (!ron) return;
            PlayParticleByPath("Particles/Click_P", ron->position());
            SetCollider(ron.get(), false);
            Skeletons::PlayAnimation(skinningAni.get(), "3work", true);
            Loop("sound/peel");
            StartCoroutine(DelayCallBack(0.5f, [this, n] {
                SetAlpha(Kid(chip, "Fruit/Banana" + N(n)), 0);
                StartCoroutine(IBananaSkinning());
            }));
        }));
    }));
}

engine::Routine GameViewController1::IBananaSkinning() {
    const int n = FruitCount;
    engine::Ref<Transform> banana = Kid(chip, "Fruit/Banana" + N(n));
    if (!banana) co_return;
    for (int i = 1; i <= 3; ++i) {
        Show(Kid(banana, N(i)));
        PlayPs(Kid(banana, "P"));
        co_await engine::Seconds(0.6f);
        if (!banana) co_return;
        Show(Kid(banana, N(i)), false);
        PlayRandomMagic();
        Shake(banana.get(), nullptr, 0.15f, 1);
    }
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    Transform* skin = Kid(banana, "3");
    Show(skin);
    StopLoop("sound/peel");
    Skeletons::PlayAnimation(skinningAni.get(), "2work", false);
    if (skin) {
        MakeFall(skin, {0.4f, 0.8f}, {-0.5f, 0});
        skin->SetParent(chip.get());
    }
    Sfx("sound/peel_drop", 0.5f);
    ConveyorStar(0.6f);
    co_await engine::Seconds(0.6f);
    if (!banana) co_return;
    co_await tween::LocalMoveX(banana.get(), 5, 1).Completed();
    ConveyorStop();
    PeeledToCut(n, engine::Bound(this, [this] { SkinningBanana(); }));
}

// ---- cutting ---------------------------------------------------------------------------------

void GameViewController1::CutStart() {
    FruitCount = 1;
    Show(cut);
    ToolTopDownIn(Tr(cutMachineAni), engine::Bound(this, [this] {
        Sfx("vocal/12");
        CutConveyorStart(engine::Bound(this, [this] {
            SpriteClickMethod(Kid(Tr(cutMachineAni), "On"), engine::Bound(this, [this] { CutMachineFunc(); }), false);
        }));
    }), 0.1f, 2, true);
}

void GameViewController1::CutConveyorStart(Action action) {
    Transform* fruit = Kid(cut, "Fruits/" + N(FruitCount));
    ConveyorStar(0.1f);
    if (!fruit) return;
    SetSprite(fruit, FruitPicture("Cut"));
    tween::LocalMoveX(fruit, 0, 2).OnComplete(engine::Bound(this, [this, action] {
        ConveyorStop();
        if (action) action();
    }));
}

void GameViewController1::CutMachineFunc() {
    const int n = FruitCount;
    engine::Ref<Transform> fruit = Kid(cut, "Fruits/" + N(n));
    if (!fruit) return;
    StartCoroutine(CutFruit(n, fruit));
}

// The machine works on fruit n: halfway through the fruit falls apart into three
// pieces; then the fruit rides on and the next comes, or after the third Next
// leads to the batter.
engine::Routine GameViewController1::CutFruit(int n, engine::Ref<Transform> fruit) {
    StartCoroutine(DelayCallBack(0.5f, [this, fruit] {
        Sfx("sound/cut");
        PlayRandomSmallParticle(Vector3());
        PlayAwardVo(false);
        Sfx("tool/cut_strip");
        if (!fruit) return;
        auto* whole = RendererOf(fruit.get());
        if (whole) whole->enabled(false);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* piece = engine::GameObject::Create("Piece" + N(i + 1));
            auto* sr = piece->AddComponent<engine::SpriteRenderer>();
            sr->sprite(SpriteLoader::LoadSprite(FruitPicture("CutSmall")));
            if (whole) sr->sortingOrder(whole->sortingOrder() + 1);
            MakeFall(piece->transform(), {0.3f, 0.6f});
            piece->transform()->SetParent(fruit.get());
            piece->transform()->position(Vector3(0, 0, -1));
            piece->transform()->localScale(Vector3(0.6f, 0.6f, 0.6f));
        }
    }));
    Loop("sound/machine_cut");
    co_await engine::OnCallback(
        [this](engine::Resume r) { Skeletons::PlayAnimation(cutMachineAni.get(), "2work", r); });
    Skeletons::PlayAnimation(cutMachineAni.get(), "1standby", false);
    StopLoop("sound/machine_cut");
    ConveyorStar(0.3f);
    StartCoroutine(DelayCallBack(0.3f, [fruit] {
        if (fruit) tween::LocalMoveX(fruit.get(), 5, 1.5f);
    }));
    NextFruitOrNext(n,
                    engine::Bound(this, [this] {
                        CutConveyorStart(engine::Bound(this, [this] {
                            SpriteClickMethod(Kid(Tr(cutMachineAni), "On"),
                                              engine::Bound(this, [this] { CutMachineFunc(); }), false);
                        }));
                    }),
                    engine::Bound(this, [this] {
                        AddADS();
                        Show(cut, false);
                        Show(Tr(conveyorAni), false);
                        ConveyorStop();
                        StirStart();
                    }));
}

}  // namespace Level1
