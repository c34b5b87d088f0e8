// The stir stage, the shovel stirring that fades the next ice-cream layers in,
// the three scoop bars and the volume cup that takes the three scoops.
#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game::Level3 {

using namespace cup;

namespace {

void SetWhite(Transform* t, float alpha) {
    if (auto* r = RendererOf(t)) r->color(engine::Color(1, 1, 1, alpha));
}

// The packs' hint strokes the spoon down the part of the pack that is left and
// back up, four strokes slow enough to follow; a held spoon still this long with
// a pack left to empty gets the hint back.
constexpr int kPackHintStrokes = 4;
constexpr float kPackHintQuarterStroke = 0.37f;
constexpr float kPackStillSeconds = 2.0f;

// A pack empties over strokes along it of this many times its height (two or
// three ordinary strokes down and up), however few moves the pointer makes.
constexpr float kPackTravel = 2.0f;
// The stirring is done after this many widths of the ice cream stirred over
// (about ten seconds of ordinary stirring, two widths a second).
constexpr float kStirTravel = 20.0f;
constexpr float kStirReports = 500;
constexpr float kPackReports = 101;

// The box `t` is drawn in, in world units.
bool WorldBox(Transform* t, engine::Vector3& lo, engine::Vector3& hi) {
    if (auto* rt = engine::ComponentCast<engine::RectTransform>(t)) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        lo = c[0];
        hi = c[2];
        return hi.x > lo.x && hi.y > lo.y;
    }
    if (auto* sr = t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr) {
        lo = sr->bounds().min();
        hi = sr->bounds().max();
        return hi.x > lo.x && hi.y > lo.y;
    }
    return false;
}

// A scoop bar's scroll value: its handle, the scoop lifted off the pack, slides
// down the bar's sliding area with the pack's cut, drawn as a cap on the cut (a
// quarter of it sunk into what is left) as the pack empties from the top.
void SetBarValue(Transform* bar, float value) {
    auto* pack = engine::ComponentCast<engine::RectTransform>(bar);
    auto* area = engine::ComponentCast<engine::RectTransform>(bar ? bar->Find("Sliding Area") : nullptr);
    auto* handle = engine::ComponentCast<engine::RectTransform>(bar ? bar->Find("Sliding Area/Handle") : nullptr);
    auto* img = bar ? bar->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!pack || !area || !handle || area->rect().height <= 0) return;
    const float fill = img ? img->fillAmount() : 0.9f * (1.0f - std::clamp(value, 0.0f, 1.0f));
    const float cut = -pack->rect().height / 2 + pack->rect().height * fill + 0.25f * handle->rect().height;
    const float v = std::clamp((cut + area->rect().height / 2) / area->rect().height, 0.0f, 1.0f);
    handle->anchorMin(engine::Vector2(handle->anchorMin().x, v));
    handle->anchorMax(engine::Vector2(handle->anchorMax().x, v));
}

// A pack's stick goes down with its cut as it empties, still poking a little
// out of what is left, so that no stick stands over the emptied part.
void FitStick(Transform* bar, float fill) {
    auto* pack = engine::ComponentCast<engine::RectTransform>(bar);
    auto* area = engine::ComponentCast<engine::RectTransform>(bar ? bar->Find("Sliding Area") : nullptr);
    auto* stick = engine::ComponentCast<engine::RectTransform>(bar ? bar->Find("Sliding Area/Line") : nullptr);
    if (!pack || !area || !stick) return;
    constexpr float kPoke = 20;  // pixels of stick above the cut
    const float bottom = -area->rect().height / 2;
    const float cut = -pack->rect().height / 2 + pack->rect().height * fill;
    const float top = std::max(bottom, std::min(-bottom, cut + kPoke));
    stick->sizeDelta(engine::Vector2(stick->sizeDelta().x, top - bottom));
    stick->anchoredPosition(engine::Vector2(stick->anchoredPosition().x, (top + bottom) / 2));
}

}  // namespace

// ---- the stir stage --------------------------------------------------------------------

void GameViewController1::StirStart() {
    Hide(Need(make.get(), "BG"));
    Frame(backGround.get(), 0);
    Show(stir.get());
    if (game::BaseGameUIController* ui = UI())
        if (Transform* opb = Need(ui->transform(), "OPB"))
            indicator = opb->gameObject()->GetComponent<game::ProgressIndicator>();
    if (indicator) indicator->showProgress("Mat");
    Sfx("vocal/45");
    StartCoroutine(StirMat());
}

// ---- the shovel stirring -------------------------------------------------------------------

void GameViewController1::StirIceCream1() {
    Show(Need(stir.get(), "Star"));
    Show(iceCream2.get());
    spoonStroke_.ForgetPoint();
    CanvasToolAddListenerStartAndEnd(shovelTool.get(), engine::Bound(this, [this] {
        spoonStroke_.ForgetPoint();  // a new stroke starts where the spoon is taken up
        ShovelToolStart();
    }),
                                     engine::Bound(this, [this] { ShovelToolEnd(); }));
    Sfx("vocal/49");
    // The bar counts the stirring from the first stroke.
    if (indicator) {
        indicator->showProgress("Stir");
        indicator->setProgress("Stir", 0);
    }
    // The hand carries the spoon onto the ice cream and stirs to and fro there;
    // let go before the stirring is done, the hint shows the stirring again.
    ToolJumpIn(shovelTool.get(), engine::Bound(this, [this] { ShowStirHint(); }), 0.1f);
    RubHandOnRelease(shovelTool.get(), [this] { return shovelNum >= 500; }, [this] { ShowStirHint(); });
    StartCoroutine(WatchStirring());
}

void GameViewController1::ShovelToolStart() {
    if (stir) tween::ShakeScale(stir.get(), 1, 0.2f, 3, 30, true).SetLoops(-1, engine::LoopType::Yoyo);
    // The swirl on the ice cream shows at the first touch of the spoon: stir here.
    if (shovelNum < 500) Show(stir ? stir->Find("Swirl") : nullptr);
}

void GameViewController1::ShovelToolEnd() {
    if (stir) tween::Kill(stir->gameObject());
    // The swirl shows the stirring while the spoon is held; let go, the cup is seen whole.
    Hide(stir ? stir->Find("Swirl") : nullptr);
}

void GameViewController1::OnShovelToolHover(game::CollisionTriggerTool* c) {
    if (!c || shovelNum >= 500) return;  // the stirring is done
    // A long move stirs as much as its length over the ice cream.
    float step = 0;
    if (engine::Vector3 lo, hi; WorldBox(iceCream2.get(), lo, hi)) step = kStirTravel * (hi.x - lo.x) / kStirReports;
    shovelNum = std::min(500.0f, shovelNum + static_cast<float>(StrokeReports(c->transform(), iceCream2.get(), step, false)));
    HideMoveHand();
    lastStirStroke_ = engine::Time::time();
    SetWhite(iceCream2.get(), shovelNum / 200);
    SetWhite(iceCream2 ? iceCream2->Find("Fruit") : nullptr, shovelNum / 200);
    if (shovelNum >= 300) SetWhite(iceCream3.get(), (shovelNum - 300) / 200);
    ShowStirProgress();
    if (shovelNum < 500) return;
    Hide(stir ? stir->Find("Swirl") : nullptr);
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    c->SetDragEnable(false);
    c->StopSounds();
    if (stir) tween::Kill(stir->gameObject());
    ToolJumpAway(c->transform(), engine::Bound(this, [this] {
        NextStep(engine::Bound(this, [this] {
            Hide(stir.get());
            ShovelStart();
        }), 0.3f);
    }), 0.3f);
}

// The layers fade in slowly over the strokes: the swirl on the ice cream turns on
// with every counted stroke and the bar moves on, so that a child sees the
// rubbing work from its first strokes.
void GameViewController1::ShowStirProgress() {
    if (Transform* swirl = stir ? stir->Find("Swirl") : nullptr) {
        Show(swirl);
        swirl->localEulerAngles(Vector3(0, 0, -6.0f * shovelNum));
        const float beat = 1.0f + 0.08f * std::fabs(std::sin(shovelNum * 0.5f));
        swirl->localScale(Vector3(beat, beat, 1));
    }
    if (indicator) indicator->setProgress("Stir", std::min(shovelNum / 500, 1.0f));
}

// ---- the scoop bars --------------------------------------------------------------------------

void GameViewController1::ShovelStart() {
    shovelNum = 0;
    Show(shovel.get());
    Sfx("vocal/50");
    Transform* tool2 = Need(tools.get(), "ShovelTool2");
    shovelTool2 = tool2;
    engine::Ref<Transform> rtool2 = tool2;
    ObsDomoveInAndWait(shovelBar.get(), engine::Bound(this, [this, rtool2] {
        if (!rtool2) return;
        ToolJumpIn(rtool2.get(), engine::Bound(this, [this, rtool2] {
            if (!rtool2) return;
            if (Transform* bar1 = shovelBar->Find("1")) ShowScoopHand(rtool2.get(), bar1);
        }), 0.1f);
    }), 0.2f, true);
    spoonStroke_.Reset();
    CanvasToolAddListenerStartAndEnd(tool2, engine::Bound(this, [this] {
        spoonStroke_.ForgetPoint();  // a new stroke starts where the spoon is taken up
        ShovelTool2Start();
    }), nullptr);
    // A pack let go before it is empty gets its hint back from where the spoon lies.
    RubHandOnRelease(tool2, [this] { return shovelCount > 3; }, [this] { ShowPackHint(); });
    Show(Need(shovel.get(), "BarCollder" + std::to_string(shovelCount)));
    StartCoroutine(WatchPacks());
    for (int n = 1; n <= 3; ++n) {
        Transform* bar = Need(shovelBar.get(), std::to_string(n));
        if (!bar) continue;
        SetSprite(bar, Cached("Make3/Atlas_IceCream3/" + std::to_string(n + 1) + "_" + numMix));
        if (auto* img = bar->gameObject()->GetComponent<engine::Image>()) img->SetNativeSize();
        SetSprite(Need(bar, "Sliding Area/Handle"), Cached("Make3/Atlas_Volume/volume1_" + numMix));
        if (volumeTool && volumeTool->childCount() >= n)
            SetSprite(volumeTool->GetChild(n - 1), Cached("Make3/Atlas_Volume/volume1_" + numMix));
        SetSprite(Need(shovelCup.get(), std::to_string(n)), Cached("Make3/Atlas_Volume/volume2_" + numMix));
        SetSprite(Need(cup.get(), std::to_string(n)), Cached("Make3/Atlas_Volume/volume2_" + numMix));
    }
}

void GameViewController1::OnShovelTool2Hover(game::CollisionTriggerTool* c) {
    if (!c || shovelCount > 3) return;  // every bar is full
    const int n = shovelCount;
    lastPackStroke_ = engine::Time::time();
    if (stillHint_) {
        stillHint_ = false;
        HideMoveHand();
    }
    Transform* bar = Need(shovelBar.get(), std::to_string(n));
    // A long move along the pack counts for as many reports as its length.
    float step = 0;
    if (engine::Vector3 lo, hi; WorldBox(bar, lo, hi)) step = kPackTravel * (hi.y - lo.y) / kPackReports;
    for (int k = StrokeReports(c->transform(), bar, step, true); k > 0 && shovelNum < 1; --k)
        shovelNum += 0.01f;  // single precision: a bar fills on its 101st report
    // The pack empties over the whole bar, so it looks empty only once it is full
    // and a child does not leave it for the next pack too early.
    if (auto* img = bar ? bar->gameObject()->GetComponent<engine::Image>() : nullptr) {
        img->fillAmount(std::max(0.0f, 0.9f * (1.0f - shovelNum)));
        FitStick(bar, img->fillAmount());
    }
    SetBarValue(bar, shovelNum);
    Show(bar ? bar->Find("Sliding Area/Handle") : nullptr);
    // The stick of a later pack goes at its first stroke, not while the pack before fills.
    if (n > 1) Hide(bar ? bar->Find("Sliding Area/Line") : nullptr);
    if (shovelNum < 1) return;

    if (Transform* target = shovel->Find("BarCollder" + std::to_string(n))) engine::Object::Destroy(target->gameObject());
    c->RemoveCurrentCollider(nullptr, true);
    shovelNum = 0;
    spoonStroke_.Spend();
    shovelCount++;
    HideMoveHand();
    PlayAwardVo2Count();
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    if (shovelCount == 4) {
        c->StopSounds();
        c->SetDragEnable(false);
        ToolJumpAway(c->transform(), nullptr, 0.3f);
        NextStep(engine::Bound(this, [this] {
            HideMoveHand();
            Hide(shovelBar.get());
            StartCup();
        }), 0.3f);
        return;
    }
    const std::string m = std::to_string(shovelCount);
    if (Transform* next = Need(shovelBar.get(), m)) {
        // The hand runs from the scoop tool, which stays where the child let it go, to the bar it fills next.
        ShowScoopHand(c->transform(), next);
    }
    Show(Need(shovel.get(), "BarCollder" + m));
}

// The hint for the pack being emptied, from where the spoon lies.
void GameViewController1::ShowPackHint() {
    stillHint_ = false;
    if (shovelCount > 3 || !shovelBar) return;
    if (Transform* bar = shovelBar->Find(std::to_string(shovelCount)); shovelTool2 && bar) ShowScoopHand(shovelTool2.get(), bar);
}

// The hand picks the spoon up (its picture rides under the hand), carries it onto
// the part of the pack that is left and strokes it down that part and back up.
void GameViewController1::ShowScoopHand(Transform* tool, Transform* bar) {
    engine::Vector3 lo, hi;
    if (!tool || !WorldBox(bar, lo, hi)) return;
    auto* img = bar->gameObject()->GetComponent<engine::Image>();
    const float left = (hi.y - lo.y) * std::max(img ? img->fillAmount() : 0.9f, 0.2f);
    const Vector3 middle((lo.x + hi.x) / 2, lo.y + left / 2, bar->position().z);
    ShowRubHand(tool, middle, 0.5f, Vector3(0, -0.4f * left, 0), kPackHintStrokes, kPackHintQuarterStroke,
                shovelHint.get());
}

// A move of the spoon over `area` counts for its length in steps of `step` (up and
// down only when `alongOnly`, give or take a slant), and never for less than one
// report; a move elsewhere, or carrying the spoon across onto the area, counts one.
int GameViewController1::StrokeReports(Transform* tool, Transform* area, float step, bool alongOnly) {
    if (!tool || step <= 0) return 1;
    auto* drag = tool->gameObject()->GetComponent<game::CanvasDrag>();
    const Vector3 at = drag ? drag->dragTargetWorldPos() : tool->position();
    Vector3 moved;
    const bool known = spoonStroke_.MoveTo(at, moved);
    const Vector3 was = at - moved;
    engine::Vector3 lo, hi;
    if (!known || !WorldBox(area, lo, hi)) return 1;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    const auto inside = [&](const Vector3& p) {
        return p.x > lo.x - 0.5f * w && p.x < hi.x + 0.5f * w && p.y > lo.y - 0.25f * h && p.y < hi.y + 0.25f * h;
    };
    if (!inside(at) || !inside(was)) return 1;
    const float dx = moved.x, dy = moved.y;
    if (alongOnly && std::fabs(dy) < 2 * std::fabs(dx)) return 1;
    const int n = spoonStroke_.TakeSteps(alongOnly ? std::fabs(dy) : std::sqrt(dx * dx + dy * dy), step);
    if (n > 0) return n;
    // A short move counts once and uses up its travel, so that it is not counted again.
    spoonStroke_.Spend();
    return 1;
}

// While packs are left, a spoon held still over no stroke gets the hint back, from
// where the spoon is.
engine::Routine GameViewController1::WatchPacks() {
    lastPackStroke_ = engine::Time::time();
    while (shovelCount <= 3) {
        co_await engine::NextFrame();
        // Held, the tool hangs under the dragging parent, not under "Tools".
        Transform* tool = shovelTool2.get();
        auto* drag = tool ? tool->gameObject()->GetComponent<game::CanvasDrag>() : nullptr;
        game::BaseGameUIController* ui = UI();
        const bool handUp = ui && ui->handTip && ui->handTip->gameObject()->activeSelf();
        if (!drag || !drag->isDragging() || !drag->canDrag()) {
            lastPackStroke_ = engine::Time::time();
            continue;
        }
        if (handUp || engine::Time::time() - lastPackStroke_ < kPackStillSeconds || shovelCount > 3) continue;
        ShowPackHint();
        stillHint_ = true;
    }
}

// While the stirring is not done, a spoon held still as long as over a pack gets
// the stirring hint back, from where the spoon is.
engine::Routine GameViewController1::WatchStirring() {
    lastStirStroke_ = engine::Time::time();
    while (shovelNum < 500) {
        co_await engine::NextFrame();
        Transform* tool = shovelTool.get();
        auto* drag = tool ? tool->gameObject()->GetComponent<game::CanvasDrag>() : nullptr;
        game::BaseGameUIController* ui = UI();
        const bool handUp = ui && ui->handTip && ui->handTip->gameObject()->activeSelf();
        if (!drag || !drag->isDragging() || !drag->canDrag() || handUp) {
            lastStirStroke_ = engine::Time::time();
            continue;
        }
        if (engine::Time::time() - lastStirStroke_ < kPackStillSeconds || shovelNum >= 500) continue;
        ShowStirHint();
    }
}

// ---- the volume cup ----------------------------------------------------------------------------

void GameViewController1::StartCup() {
    shovelCount = 1;
    Show(volumeTool.get());
    Sfx("vocal/51");
    Sfx("sound/machine_hand");
    // The hand carries the first scoop's picture into the glass, so that the way
    // reads from the scoop to the glass, not the other way.
    auto showHint = [this] {
        game::BaseGameUIController* ui = UI();
        if (volumeTool && volumeTool->childCount() > 0 && ui && ui->handTip)
            ShowMoveHand(volumeTool->GetChild(0), shovelCup.get(), kCarrySeconds,
                         ui->ToolPicture(toolHint_, volumeTool->GetChild(0), ui->handTip->parent()));
    };
    ToolTopDownIn(shovelCup.get(), engine::Bound(this, [this, showHint] {
        Sfx("sound/machine_hand");
        if (Transform* hand = Need(shovelCup.get(), "Hand")) ToolDownTopAway(hand, nullptr, 0.1f, false);
        showHint();
        // A scoop tapped, or let go short of the glass, before the first is in
        // brings the hint back.
        for (int i = 0; volumeTool && i < volumeTool->childCount(); ++i)
            RubHandOnRelease(volumeTool->GetChild(i), [this] { return shovelCount > 1; }, showHint);
    }), 0.1f, 2, false);
}

void GameViewController1::OnVolumeHover(game::CollisionTriggerTool* c) {
    if (!c || !c->gameObject()->activeSelf() || shovelCount > 3) return;  // each scoop serves once
    const int n = shovelCount;
    HideMoveHand();
    c->gameObject()->SetActive(false);
    Transform* scoop = Need(shovelCup.get(), std::to_string(n));
    Show(scoop);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    if (scoop) Shake(scoop, nullptr, 0.15f, 1);
    if (n != 3) {
        shovelCount++;
        return;
    }
    PlayAwardVo(false);
    Show(Need(shovel.get(), "BlackBG"));
    StartCoroutine(GlassFull());
}

// The full glass comes to the middle, hops and shakes; after Next the decoration begins.
engine::Routine GameViewController1::GlassFull() {
    co_await tween::Move(shovelCup.get(), Vector3(0, 0, 0), 0.9f).Completed();
    co_await engine::OnCallback([&](engine::Resume r) { Jump(shovelCup.get(), r, true, 1.1f, 0.5f, 1, 0.5f); });
    PlayPs(shovel->Find("P"));
    PlayRandomMagic();
    co_await engine::OnCallback([&](engine::Resume r) { Shake(shovelCup.get(), r, 0.15f, 1); });
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    AddADS();
    Hide(shovel.get());
    DecStart();
}

}  // namespace game::Level3
