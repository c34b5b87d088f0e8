// The watermelon juice: picking, the crank, the peeling machine, the knife, the
// cutter, the stirrer and the faucet.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/levels/common/RecipeNames.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game::Level3 {

using namespace recipe;

// ---- introduction and picking ---------------------------------------------------------------

void GameViewController::WatermelonStart() {
    Display(pick.get(), true);
    Display(watermelonPickAni, true);
    currPickName = "Watermelon";
    StartAni();
    StartCoroutine(WatermelonPicking());
}

// After the introduction the screen wave brings the picking; once the three melons
// are picked and Next is tapped, the character speaks beside the crank and the
// crank starts.
engine::Routine GameViewController::WatermelonPicking() {
    co_await engine::Seconds(12.67f);
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(Capture_wave(r)); });
    if (characterAni) Skeletons::PlayAnimation(characterAni.get(), "1standby", false);
    co_await engine::OnCallback([&](engine::Resume r) { PickFruit(true, watermelonPickAni.get(), watermelon.get(), r); });
    Display(rotateAni, true);
    if (rotateAni) ShowButtonReady(rotateAni->transform(), false);
    counterInt = 1;
    if (!characterAni) co_return;
    co_await tween::LocalMoveX(characterAni->transform(), -0.5f, 0).Completed();
    co_await engine::OnCallback([&](engine::Resume r) { PlayCharacterAni("74", r, 2); });
    if (characterAni) {
        Vector3 p = characterAni->transform()->localPosition();
        characterAni->transform()->localPosition(Vector3(0, p.y, p.z));
    }
    Audio()->PlaySoundEffect("vocal/75", 1, 0);
    RotateWork();
}

// ---- the crank -------------------------------------------------------------------------------

void GameViewController::RotateWork() { StartCoroutine(CrankTurns()); }

// Three turns of the crank, one touch-down each with the arc hint mirrored, then Next
// leads to the peeling machine.
engine::Routine GameViewController::CrankTurns() {
    for (;;) {
        if (!rotateAni) co_return;
        ShowButtonReady(rotateAni->transform(), false);
        co_await engine::OnCallback([&](engine::Resume r) { ArcMirror(-1, r); });
        Transform* on = rotateAni ? Find(rotateAni->transform(), "On", "Rotate") : nullptr;
        if (!on) co_return;
        ShowButtonReady(rotateAni->transform(), true);
        co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, true, true); });
        if (!rotateAni) co_return;
        ShowButtonReady(rotateAni->transform(), false);
        MarkPass(rotateAni->transform(), counterInt);
        co_await engine::OnCallback([&](engine::Resume r) {
            CommonAnimationPlay(rotateAni.get(), "2_work", "1_standby", "common/shovel", 2.5f, nullptr, r, false);
        });
        if (counterInt >= 3) break;
        ++counterInt;
    }
    ArcMirror(1, nullptr);
    NextStep(engine::Bound(this, [this] {
        Display(rotateAni, false);
        PeelWaterStart();
    }), 0.3f);
}

// Each tap shows at once that it counted: the machine's next pass mark turns done
// and pops, so a child sees how many turns are done and how many are left.
void GameViewController::MarkPass(Transform* machine, int pass) {
    Transform* mark = machine ? machine->Find("Progress/" + std::to_string(pass)) : nullptr;
    if (!mark) return;  // a scene without marks plays the same
    ShowFrame(mark, 1);
    tween::PunchScale(mark, Vector3(0.3f, 0.3f, 0), 0.3f);
}

// ---- the peeling machine ---------------------------------------------------------------------

void GameViewController::PeelWaterStart() {
    counterInt = 1;
    Display(peelWaterAni, true);
    Display(bgTransportAni, true);
    if (!bgTransportAni) return;
    tween::LocalMoveY(bgTransportAni->transform(), -1.5f, 0).OnComplete(engine::Bound(this, [this] {
        Audio()->PlaySoundEffect("vocal/52", 1, 0);
        PeelWaterWork();
    }));
}

void GameViewController::PeelWaterWork() { StartCoroutine(PeelPasses()); }

// Three melon pieces through the peeling machine: each rides in on the belt, the tap
// peels it (1.55 s), and it rides out before the next comes; then Next leads to the
// cutting.
engine::Routine GameViewController::PeelPasses() {
    for (;;) {
        if (!peelWaterAni) co_return;
        engine::Ref<Transform> piece = Find(peelWaterAni->transform(), std::to_string(counterInt), "PeelWaterAni");
        if (!piece) co_return;
        ShowButtonReady(peelWaterAni->transform(), false);
        co_await engine::OnCallback([&](engine::Resume r) { ToolLocalMoveXToZero(piece.get(), r, false, 1.2f, -0.12f); });
        Transform* on = peelWaterAni ? Find(peelWaterAni->transform(), "On", "PeelWaterAni") : nullptr;
        if (!on) co_return;
        ShowButtonReady(peelWaterAni->transform(), true);
        co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
        if (peelWaterAni) ShowButtonReady(peelWaterAni->transform(), false);
        Audio()->PlayMusic("common/machine_cut", 1, true, false);
        if (peelWaterAni) MarkPass(peelWaterAni->transform(), counterInt);
        if (peelWaterAni) peelWaterAni->Play("2_work");
        Display(piece.get(), false);
        ShowFrame(piece.get(), 1);
        Audio()->PlaySoundEffect("common/peel_drop", 1, 0.8f);
        co_await engine::Seconds(1.55f);
        Audio()->StopMusicByPath("common/machine_cut");
        if (!piece) co_return;
        Display(piece.get(), true);
        if (peelWaterAni) peelWaterAni->Play("1_standby");
        PlayRandomPosSmallParticle(piece->position());
        if (counterInt > 2) PlayAwardVo(false);
        co_await tween::LocalMoveX(piece.get(), 6, 0.9f).SetDelay(0.6f).Completed();
        if (counterInt >= 3) break;
        ++counterInt;
    }
    NextStep(engine::Bound(this, [this] {
        Display(bgTransportAni, false);
        Display(peelWaterAni, false);
        CutWaterStart();
        if (bgTransportAni) tween::LocalMoveY(bgTransportAni->transform(), 1, 0);
    }), 0.3f);
}

// ---- the knife ---------------------------------------------------------------------------------

void GameViewController::CutWaterStart() {
    if (!cutWater) return;
    Display(cutWater.get(), true);
    counterHover = 0;
    counterInt = 4;
    PointAtCurrentGuide();
    CanvasToolAddListenerStartAndEnd(knifeTool.get(), engine::Bound(this, [this] {
        knifeHeld = true;
        knifeHoldStartLine = counterInt;
        knifeStroke.Reset();
        knifeSpentDir = 0;
        HideMoveHand();
        KnifeHint();
    }), engine::Bound(this, [this] { KnifeLetGo(); }));
    // Let go with lines left, the knife's hint comes back once the knife is home.
    RubHandOnRelease(knifeTool.get(), [this] { return counterInt < 4 || counterInt > 6; }, [this] { KnifeHint(); }, 0.6f);
    ObsDomoveInAndWait(cutWater.get(), engine::Bound(this, [this] {
        if (!knifeTool) return;
        ToolJumpIn(knifeTool.get(), engine::Bound(this, [this] { KnifeHint(); }), 0.1f);
    }), 0.2f, true);
}

namespace {
constexpr float kKnifeStroke = 0.9f;  // half the length of the hint's stroke along a line
}  // namespace

// The knife let go (the tool reports its end twice: the first report acts). A hold
// that did not finish the line shows it: the line's guide wobbles, as the hint
// comes back to it.
void GameViewController::KnifeLetGo() {
    HideMoveHand();
    if (!knifeHeld) return;
    knifeHeld = false;
    if (!cutWater || counterInt < 4 || counterInt > 6) return;
    if (counterInt == knifeHoldStartLine)
        if (Transform* guide = cutWater->Find("Line/" + std::to_string(counterInt) + "/Guide"))
            tween::ShakePosition(guide, 0.4f, Vector3(0.12f, 0, 0), 12, 0, false, true);
}

namespace {
// The knife's travel along the line that makes one report: a stroke over half the
// line's length cuts it, however fast and from wherever on the line it starts.
constexpr float kKnifeStep = 1.0f / 32;
constexpr float kLineHalf = 1.1f;   // half the length of a cut line
constexpr float kLineAside = 1.2f;  // how far from the melon's middle a stroke still lies along a line
constexpr float kAlongLine = 2.0f;  // a move this many times steeper than it goes aside is along the line
}  // namespace

// A report is one move of the knife over the melon; a long move (a fast stroke)
// makes as many reports as its travel along the line. Once a stroke has cut its
// line, the rest of that stroke cuts nothing: the next line takes a stroke of its own
// (back the other way, or a new one).
// Where the knife cuts: under the finger, which the knife follows a little behind.
static Vector3 KnifePoint(Transform* knife) {
    auto* drag = knife->gameObject()->GetComponent<CanvasDrag>();
    return drag ? drag->dragTargetWorldPos() : knife->position();
}

int GameViewController::KnifeReports(Transform* knife) {
    if (!knife || !cutWater) return 1;
    const Vector3 at = KnifePoint(knife);
    Vector3 moved;
    knifeStroke.MoveTo(at, moved);
    const float dy = moved.y;
    const int dir = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    if (knifeSpentDir != 0 && dir == knifeSpentDir) return 0;
    knifeSpentDir = 0;
    knifeLastDir = dir;
    const Vector3 centre = cutWater->position();
    if (std::fabs(at.x - centre.x) > kLineAside || std::fabs(at.y - centre.y) > kLineHalf + 0.2f) return 1;
    // Along the line, give or take a slant: the knife carried across the melon onto
    // the line is no stroke.
    if (std::fabs(dy) < kAlongLine * std::fabs(moved.x)) return 1;
    return std::max(1, knifeStroke.TakeSteps(std::fabs(dy), kKnifeStep));
}

void GameViewController::OnKnifeToolHover(CollisionTriggerTool* c) {
    if (!cutWater || counterInt < 4 || counterInt > 6) return;  // not drawing lines
    const int reports = KnifeReports(c ? c->transform() : nullptr);
    if (reports == 0) return;
    Transform* line = cutWater->Find("Line/" + std::to_string(counterInt));
    if (counterHover == 0 && line) {  // the line's first report: its guide rests where it is drawn
        Transform* guide = line->Find("Guide");
        knifeGuideRest = guide ? guide->position() : line->position();
    }
    counterHover += 2 * reports;
    if (counterHover > 62) counterHover = 100;
    LineUnderKnife(line, c ? c->transform() : nullptr);
    if (auto* sr = line ? line->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
        sr->color(engine::Color(1, 1, 1, counterHover / 100.0f));
    if (counterHover % 100 != 0) return;
    counterHover = 0;
    knifeSpentDir = knifeLastDir;
    knifeStroke.Spend();
    PlayParticleByPath("Particles/WaterJiang", cutWater->position() + Vector3(0, 1, 0));
    if (counterInt < 6) {
        ++counterInt;
        PointAtCurrentGuide();
        // The hand, shown while the knife is held, moves on to the next line.
        if (knifeHeld) {
            HideMoveHand();
            KnifeHint();
        }
        return;
    }
    // Line 6 is drawn: the knife stops on this very report. The three lines now show
    // where the melon was cut, so the guides, wherever they were drawn, go.
    counterInt = 7;
    for (int n = 4; n <= 6; ++n)
        if (Transform* guide = cutWater->Find("Line/" + std::to_string(n) + "/Guide")) Display(guide, false);
    if (c) {
        c->SetDragEnable(false);
        c->StopSounds();
    }
    HideMoveHand();
    ToolJumpAway(knifeTool.get(), engine::Bound(this, [this] {
        counterInt = 1;
        KnifeWaterWork();
    }), 0.3f);
}

namespace {
constexpr float kKnifeReach = 0.8f;   // how far from the melon's middle a line may lie: the outer guides
constexpr float kLinesApart = 0.45f;  // nearer than this to a cut line is that line
constexpr float kFaucetPlaceAlpha = 0.35f;  // the faucet's place, drawn before it is there
}  // namespace

// Where the next line is best cut: of the places the guides mark, the one farthest
// from the lines already cut (its own guide when nothing is cut near it).
float GameViewController::FreeGuideX() const {
    auto guideX = [this](int n) {
        Transform* line = cutWater ? cutWater->Find("Line/" + std::to_string(n)) : nullptr;
        Transform* guide = line ? line->Find("Guide") : nullptr;
        return guide ? guide->position().x : line ? line->position().x : 0.0f;
    };
    auto room = [this](float x) {
        float nearest = 1e9f;
        for (int done = 4; done < counterInt; ++done)
            if (Transform* cut = cutWater ? cutWater->Find("Line/" + std::to_string(done)) : nullptr)
                nearest = std::min(nearest, std::fabs(cut->position().x - x));
        return nearest;
    };
    float best = guideX(counterInt);
    if (room(best) >= kLinesApart) return best;
    for (int n = 4; n <= 6; ++n)
        if (room(guideX(n)) > room(best)) best = guideX(n);
    return best;
}

// The hand strokes down the line to be cut next, over the melon, from its top to
// its bottom end; before the knife is held it first carries the knife there.
void GameViewController::KnifeHint() {
    Transform* line = cutWater && counterInt >= 4 && counterInt <= 6
                          ? cutWater->Find("Line/" + std::to_string(counterInt)) : nullptr;
    if (!line) return;
    Transform* guide = line->Find("Guide");
    Vector3 p = guide ? guide->position() : line->position();
    p.x = FreeGuideX();
    if (knifeHeld) {
        ShowMoveHand(p + Vector3(0, kKnifeStroke, 0), p - Vector3(0, kKnifeStroke, 0), 0.5f);
        return;
    }
    // Not held: the hand takes the knife, carries it onto the line and strokes it
    // up and down there, a small picture of the knife under its finger leaving the
    // melon and the line in view.
    if (!knifeTool) return;
    if (knifeHint) knifeHint->position({knifeTool->position().x, knifeTool->position().y, knifeHint->position().z});
    ShowRubHand(knifeTool.get(), p, 0.5f, Vector3(0, kKnifeStroke, 0), 3, 0.18f, knifeHint.get());
}

// Only the line to cut now shows its guide, so the guides left read as "cut here"
// and not as cuts already made.
void GameViewController::PointAtCurrentGuide() {
    if (!cutWater) return;
    for (int n = 4; n <= 6; ++n)
        if (Transform* guide = cutWater->Find("Line/" + std::to_string(n) + "/Guide")) Display(guide, n == counterInt);
}

void GameViewController::Update() {
    IcePopViewController::Update();
    // The guide of the line to cut beats, to call the knife to it.
    if (cutWater && counterInt >= 4 && counterInt <= 6)
        if (Transform* guide = cutWater->Find("Line/" + std::to_string(counterInt) + "/Guide"))
            if (auto* sr = guide->gameObject()->GetComponent<engine::SpriteRenderer>()) {
                guideBeat += engine::Time::deltaTime();
                engine::Color col = sr->color();
                col.a = 0.8f + 0.2f * std::sin(guideBeat * 6.0f);
                sr->color(col);
            }
}

// The line being cut lies where the knife cuts, across the melon, while its guide
// stays where it is drawn. Over a line already cut (one stroke goes on into the
// next line), the new line shows where it is best cut instead.
void GameViewController::LineUnderKnife(Transform* line, Transform* knife) {
    if (!line || !knife || !cutWater) return;
    Transform* guide = line->Find("Guide");
    const float centre = cutWater->position().x;
    Vector3 at = line->position();
    at.x = std::clamp(KnifePoint(knife).x, centre - kKnifeReach, centre + kKnifeReach);
    for (int done = 4; done < counterInt; ++done)
        if (Transform* cut = cutWater->Find("Line/" + std::to_string(done));
            cut && std::fabs(cut->position().x - at.x) < kLinesApart) {
            if (guide) guide->position(knifeGuideRest);
            at.x = FreeGuideX();
            break;
        }
    line->position(at);
    if (guide) guide->position(knifeGuideRest);
}

// ---- the cutter --------------------------------------------------------------------------------

namespace {
// Where the cutter's blade hangs at rest, under the cutter's housing, above the melon.
constexpr float kCutterBladeRest = -0.1f;
}  // namespace

void GameViewController::KnifeWaterWork() {
    if (!knifeWaterAni) return;
    Transform* on = Find(knifeWaterAni->transform(), "On", "KnifeWaterAni");
    if (!on) return;
    Display(knifeWaterAni, true);
    // The button takes a plain press: the tap hint shows the hand on it.
    ShowClickHand(on);
    ShowButtonReady(knifeWaterAni->transform(), true);
    SpriteDownMethod(on, engine::Bound(this, [this] {
        HideClickHand();
        if (knifeWaterAni) ShowButtonReady(knifeWaterAni->transform(), false);
        Transform* line = cutWater ? cutWater->Find("Line/" + std::to_string(counterInt)) : nullptr;
        if (auto* sr = line ? line->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
            tween::Fade(sr, 1, 1).SetEase(engine::Ease::OutBack).SetDelay(0.9f);
        // The blade comes down across the melon to where this pass's line appears,
        // and goes back up under the cutter once it has cut.
        if (Transform* blade = knifeWaterAni->transform()->Find("Blade"); blade && line)
            tween::MoveY(blade, line->position().y, 0.9f).SetEase(engine::Ease::InQuad).OnComplete(engine::Bound(this, [this] {
                if (Transform* b = knifeWaterAni->transform()->Find("Blade"))
                    tween::LocalMoveY(b, kCutterBladeRest, 0.4f).SetDelay(0.3f);
            }));
        CommonAnimationPlay(knifeWaterAni.get(), "2work", "1standby", "common/machine_cut", 0.9f, engine::Bound(this, [this] {
            if (cutWater) PlayParticleByPath("Particles/WaterJiang", cutWater->position() + Vector3(0, 1, 0));
        }), engine::Bound(this, [this] {
            if (counterInt < 3) {
                ++counterInt;
                Transform* cutter = knifeWaterAni->transform();
                cutter->localPosition(cutter->localPosition() + Vector3(0, -0.1f * counterInt, 0));
                KnifeWaterWork();
                return;
            }
            Display(knifeWaterAni, false);
            HideMoveHand();
            // Chopped: the whole melon is drawn as the chunks its cuts made.
            if (Transform* pulp = cutWater ? cutWater->Find("Water/Pulp") : nullptr) {
                if (auto* sr = pulp->gameObject()->GetComponent<engine::SpriteRenderer>()) sr->enabled(false);
                for (int i = 0; i < pulp->childCount(); ++i) {
                    Display(pulp->GetChild(i), true);
                    tween::PunchScale(pulp->GetChild(i), Vector3(0.25f, 0.25f, 0), 0.4f);
                }
            }
            Shake(cutWater.get());
            if (!stirAni) return;
            ToolTopDownInNoEase(stirAni->transform(), engine::Bound(this, [this] {
                Audio()->PlaySoundEffect("vocal/77", 1, 0);
                counterInt = 1;
                StirAniWork();
            }), 0.1f, 2, true);
        }), false);
    }));
}

// ---- the stirrer -------------------------------------------------------------------------------

void GameViewController::StirAniWork() {
    if (!stirAni) return;
    Transform* on = Find(stirAni->transform(), "On", "StirAni");
    if (!on) return;
    SpriteClickMethod(on, engine::Bound(this, [this] {
        CommonAnimationPlay(stirAni.get(), "2_work", "1_standby", "common/machine_cut", 2, engine::Bound(this, [this] {
            Transform* juice = cutWater ? cutWater->Find("Water/Juice") : nullptr;
            if (auto* sr = juice ? juice->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
                tween::Fade(sr, 0.33f * counterInt, 2);
        }), engine::Bound(this, [this] {
            if (cutWater) Display(cutWater->Find("Line"), false);
            if (counterInt < 3) {
                ++counterInt;
                StirAniWork();
                return;
            }
            if (cutWater) Display(cutWater->Find("Water/Pulp"), false);
            NextStep(engine::Bound(this, [this] {
                Display(stirAni, false);
                if (!cutWater) return;
                tween::Scale(cutWater.get(), 0.5f, 0);
                tween::LocalMove(cutWater.get(), Vector3(-6, -1.8f, -0.5f), 0).OnComplete(engine::Bound(this, [this] {
                    InstallFaucetStart();
                }));
            }), 0.3f);
        }), false);
    }), true, true);
}

// ---- the faucet ---------------------------------------------------------------------------------

// The stage's faucet, shown at `alpha`.
Transform* GameViewController::FaucetPlace(float alpha) {
    Transform* faucet = cutWater ? Find(cutWater.get(), "Faucet", "CutWater") : nullptr;
    if (!faucet) return nullptr;
    if (auto* sr = faucet->gameObject()->GetComponent<engine::SpriteRenderer>()) {
        engine::Color c = sr->color();
        c.a = alpha;
        sr->color(c);
    }
    Display(faucet, true);
    return faucet;
}

// Where the faucet goes is drawn faintly on the stage until it is there, and the hand
// carries the faucet from where it lies to that drawn place (the stage's drop area covers it).
void GameViewController::FaucetHint() {
    Transform* faucet = Find(tools.get(), "FaucetTool", "Tools");
    if (!faucet || !cutWater || !faucet->gameObject()->activeInHierarchy()) return;
    Transform* place = FaucetPlace(kFaucetPlaceAlpha);
    ShowMoveHand(faucet->position(), place ? place->position() : cutWater->position(), 0.5f);
}

void GameViewController::InstallFaucetStart() {
    Display(bgTransportAni, true);
    Display(conveyorAni, true);
    engine::Ref<Transform> faucet = Find(tools.get(), "FaucetTool", "Tools");
    if (!faucet || !cutWater) return;
    Display(faucet.get(), true);
    ToolLocalMoveXToZero(cutWater.get(), engine::Bound(this, [this, faucet] {
        if (!faucet) return;
        ToolLocalMoveXToZero(faucet.get(), engine::Bound(this, [this, faucet] {
            if (!faucet) return;
            // The scene keeps the faucet's drag component off until it has arrived.
            if (auto* drag = faucet->gameObject()->GetComponent<CanvasDrag>()) {
                drag->enabled(true);
                drag->canDrag(true);
            }
            FaucetHint();
            // Let go short of its place, the faucet's hint comes back from where it lies.
            RubHandOnRelease(faucet.get(), [faucet] { return !faucet || !faucet->gameObject()->activeSelf(); },
                             [this] { FaucetHint(); }, 0.6f);
            Audio()->PlaySoundEffect("vocal/78", 1, 0);
        }), true, 1.2f, 0);
    }), true, 1.2f, 0);
}

void GameViewController::OnFaucetToolHover(CollisionTriggerTool* c) {
    // The first report only: hiding the tool ends its reports.
    if (!c || !c->gameObject()->activeSelf() || !cutWater) return;
    HideMoveHand();
    c->gameObject()->SetActive(false);
    Transform* faucet = FaucetPlace(1);
    Audio()->PlaySoundEffect("common/faucet", 1, 0);
    Shake(faucet, engine::Bound(this, [this] {
        ShowBlackLayer(cutWater.get(), nullptr, 0.9f, 0.1f);
        NextStep(engine::Bound(this, [this] {
            AddADS();
            Display(cutWater.get(), false);
            Display(bgTransportAni, false);
            Display(conveyorAni, false);
            if (waterJuiceAni) waterJuiceAni->timeScale = 0.3f;
            Audio()->PlaySoundEffect("vocal/79", 1, 1);
            JuicePipeToMoulds(waterJuiceAni.get(), "Watermelon", 2, "2work", "");
        }), 0.9f);
    }));
}

}  // namespace game::Level3
