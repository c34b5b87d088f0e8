// The coconut juice: picking, the fur peeler, chipping the shell, the cutter,
// washing, the breaking machine and the mixer.
#include <algorithm>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/BasePopUp.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/levels/common/RecipeNames.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace game::Level3 {

using namespace recipe;

// ---- picking ------------------------------------------------------------------------------------

void GameViewController::CoconutStart() {
    Audio()->PlaySoundEffect("common/drop_basket", 1, 3);
    PickFruitStart("Coconut", coconutPickAni, coconut.get(), "80", 3.3f, false, engine::Bound(this, [this] { PeelCoconutStart(); }));
}

// ---- fur peeling --------------------------------------------------------------------------------

void GameViewController::PeelCoconutStart() {
    counterInt = 1;
    Display(coconut.get(), true);
    Display(conveyorAni, true);
    Display(peelCoconut.get(), true);
    if (!furAni) return;
    ShowButtonReady(furAni->transform(), false);
    ToolTopDownIn(furAni->transform(), engine::Bound(this, [this] {
        Audio()->PlaySoundEffect("vocal/81", 1, 0);
        PeelCoconutWork();
    }), 0.1f, 2, true);
}

void GameViewController::PeelCoconutWork() { StartCoroutine(PeelCoconutPasses()); }

// Three passes of the fur peeler: the coconut rides in, the machine comes down and
// waits for its tap, peels, goes up; the child slides the peeled coconut away and
// the next one rides in. After the third, Next leads to the chipping.
engine::Routine GameViewController::PeelCoconutPasses() {
    for (;;) {
        if (!peelCoconut || !furAni) co_return;
        co_await engine::OnCallback([&](engine::Resume r) { ToolLocalMoveXToZero(peelCoconut.get(), r, true, 0.9f, 0); });
        if (!furAni) co_return;
        co_await tween::LocalMoveY(furAni->transform(), 1, 0.6f).SetEase(Ease::InBack).Completed();
        // The button goes up and down with the machine and takes its tap only when the
        // machine is down and still: it is lit just then.
        if (!furAni) co_return;
        ShowButtonReady(furAni->transform(), true);
        co_await engine::OnCallback([&](engine::Resume r) {
            // The tap that starts the peeler marks its pass at once; the button goes
            // grey until the next coconut is under the machine.
            CommonAnimationPlayClick(furAni.get(), "2_work", "1_standby", "common/machine_cut", 2, engine::Bound(this, [this] {
                if (furAni) ShowButtonReady(furAni->transform(), false);
                if (furAni) MarkPass(furAni->transform(), counterInt);
                if (peelCoconut) PlayParticleByPath("Particles/Mao", peelCoconut->position() + Vector3(0, -0.5f, 0));
            }), r, false);
        });
        ShowFrame(peelCoconut.get(), 1);
        if (!furAni) co_return;
        co_await tween::LocalMoveY(furAni->transform(), 3, 0.6f).Completed();
        Shake(peelCoconut.get());
        if (counterInt > 2) PlayAwardVo(false);
        co_await engine::OnCallback([&](engine::Resume r) {
            SlideToolAway(peelCoconut.get(), Vector3(5, 0, 0), r);
            PushHint(peelCoconut.get());
        });
        if (!peelCoconut) co_return;
        // The peeled coconut settles in the row at the end of the belt; a hairy one
        // comes in for the next pass.
        LeaveInRow(peelCoconut.get(), "PeeledPiece", counterInt, false);
        ShowFrame(peelCoconut.get(), 0);
        co_await tween::LocalMoveX(peelCoconut.get(), -6, 0).Completed();
        if (counterInt >= 3) break;
        ++counterInt;
    }
    if (peelCoconut) PlayParticleByPath("Particles/" + currPickName + "P", peelCoconut->position());
    NextStep(engine::Bound(this, [this] {
        Display(furAni, false);
        for (int pass = 1; pass <= 3 && coconut; ++pass) Display(coconut->Find("PeeledPiece" + std::to_string(pass)), false);
        ChipCoconutWhite();
    }), 0.3f);
}

// ---- chipping the shell ---------------------------------------------------------------------------

namespace {
const std::string kChipKey = "Chip";
}  // namespace

// The UI's machine bar, which shows how much of the shell is left to chip.
ProgressIndicator* GameViewController::ChipBar() {
    if (indicator) return indicator.get();
    Transform* opb = tools && tools->parent() ? tools->parent()->Find("OPBMachine") : nullptr;
    if (opb) indicator = opb->gameObject()->GetComponent<ProgressIndicator>();
    if (!indicator) engine::Debug::LogWarning("Level3.GameViewController: no \"OPBMachine\" bar to show the chipping");
    return indicator.get();
}

void GameViewController::ChipCoconutWhite() {
    counterHover = 0;
    chipStroke.Reset();
    counterInt = 1;
    if (!peelCoconut) return;
    engine::GameObject* shell = peelCoconut->gameObject();
    if (auto* sr = shell->GetComponent<engine::SpriteRenderer>()) sr->enabled(false);
    for (int i = 0; i < peelCoconut->childCount(); ++i) peelCoconut->GetChild(i)->gameObject()->SetActive(true);
    if (auto* tap = shell->GetComponent<SpriteTouch>()) engine::Object::Destroy(tap);
    ToolLocalMoveXToZero(peelCoconut.get(), engine::Bound(this, [this] {
        engine::Ref<Transform> needle = Find(coconut.get(), "Needle", "Coconut");
        if (!needle) return;
        ToolTopDownIn(needle.get(), engine::Bound(this, [this, needle] {
            Shake(peelCoconut.get());
            if (needle) tween::LocalMoveY(needle.get(), 2.1f, 1.2f).SetRelative().SetEase(Ease::InBack);
            if (!peelCoconut) return;
            tween::LocalMoveY(peelCoconut.get(), 2.1f, 1.2f).SetRelative().SetEase(Ease::InBack).OnComplete(engine::Bound(this, [this] {
                engine::Ref<Transform> chip = Find(tools.get(), "ChipTool", "Tools");
                if (!chip) return;
                // The bar counts the chipping from the first stroke.
                if (ProgressIndicator* bar = ChipBar()) {
                    bar->showProgress(kChipKey);
                    bar->setProgress(kChipKey, 0);
                }
                ToolJumpIn(chip.get(), engine::Bound(this, [this, chip] {
                    Audio()->PlaySoundEffect("vocal/82", 1, 0);
                    ChipHint();
                    // Let go with shell left, the tool is shown rubbing again.
                    RubHandOnRelease(chip.get(), [this] { return counterHover >= 182; }, [this] { ChipHint(); }, 0.6f);
                }), 0.1f);
            }));
        }), 0.1f, 2, true);
    }), true, 1.2f, 0);
}

// The hand carries the tool onto the shell and rubs it to and fro there, slowly
// enough to follow.
void GameViewController::ChipHint() {
    engine::Ref<Transform> chip = Find(tools.get(), "ChipTool", "Tools");
    if (chip && peelCoconut) ShowRubHand(chip.get(), peelCoconut->position(), 0.5f, Vector3(0.6f, 0, 0), 2, 0.3f);
}

namespace {
// The chip tool's travel over the coconut that makes one report: a few ordinary
// rubs across the shell chip it all, however fast the hand goes.
constexpr float kChipStep = 1.0f / 16;
// A jump longer than this between two reports is the tool picked up again elsewhere.
constexpr float kChipJump = 1.5f;
}  // namespace

int GameViewController::ChipReports(Transform* chip) {
    if (!chip) return 1;
    auto* drag = chip->gameObject()->GetComponent<CanvasDrag>();
    const Vector3 at = drag ? drag->dragTargetWorldPos() : chip->position();
    Vector3 d;
    if (!chipStroke.MoveTo(at, d) || d.magnitude() > kChipJump) return 1;
    return std::max(1, chipStroke.TakeSteps(d.magnitude(), kChipStep));
}

void GameViewController::OnChipToolHover(CollisionTriggerTool* c) {
    // 182 reports: the shell pieces go at 60, 120 and 180, the tool at 182. A long
    // move of the tool counts as the reports its travel makes.
    if (counterHover >= 182 || !peelCoconut) return;
    HideMoveHand();
    const int reports = ChipReports(c ? c->transform() : nullptr);
    for (int i = 0; i < reports && counterHover < 182; ++i) ChipReport();
    if (counterHover != 182) return;
    if (c) {
        c->SetDragEnable(false);
        c->StopSounds();
    }
    Transform* chip = c ? c->transform() : Find(tools.get(), "ChipTool", "Tools");
    StartCoroutine(ShellChipped(chip));
}

void GameViewController::ChipReport() {
    ++counterHover;
    // The piece under the tool works loose as the child rubs: it turns and lifts
    // away from the coconut a little more with each report, so that rubbing reads
    // as the way long before the piece jumps off.
    if (Transform* piece = counterInt <= 3 ? peelCoconut->Find("Pi" + std::to_string(counterInt)) : nullptr) {
        const int n = counterHover % 60;
        if (n == 1) chipPieceRest = piece->localPosition();
        if (n != 0) {
            const float loose = n / 60.0f;
            Vector3 out = chipPieceRest;
            out.z = 0;
            out = out.magnitude() > 1e-3f ? out.normalized() : Vector3(0, 1, 0);
            piece->localPosition(chipPieceRest + out * (0.35f * loose));
            piece->localEulerAngles(Vector3(0, 0, (chipPieceRest.x < 0 ? 1 : -1) * 30 * loose));
        }
    }
    if (ProgressIndicator* bar = ChipBar()) bar->setProgress(kChipKey, counterHover / 182.0f);
    if (counterHover % 60 == 0) {
        if (Transform* piece = peelCoconut->Find("Pi" + std::to_string(counterInt))) ToolJumpAway(piece, nullptr, 0);
        ++counterInt;
    }
}

// The chip tool leaves, the chipped coconut drops off the needle, squashes and hops,
// and Next leads to the cutting.
engine::Routine GameViewController::ShellChipped(engine::Ref<Transform> chip) {
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(chip.get(), r, 0.9f); });
    if (!peelCoconut) co_return;
    co_await tween::LocalMoveY(peelCoconut.get(), -2.1f, 0.6f).SetRelative().SetEase(Ease::InBack).Completed();
    if (Transform* needle = coconut ? coconut->Find("Needle") : nullptr)
        tween::LocalMoveY(needle, 1, 0.6f).SetRelative().SetEase(Ease::OutBack);
    Audio()->PlaySoundEffect("common/drop_fruit", 1, 0);
    co_await engine::OnCallback([&](engine::Resume r) { Shake(peelCoconut.get(), r); });
    DoubleJump(peelCoconut.get());
    PlayAwardVo(false);
    NextStep(engine::Bound(this, [this] {
        if (coconut) Display(coconut->Find("Needle"), false);
        Display(peelCoconut.get(), false);
        CutCoconutStart();
    }), 0.3f);
}

// ---- cutting --------------------------------------------------------------------------------------

void GameViewController::CutCoconutStart() {
    counterInt = 1;
    Display(whiteCoconut.get(), true);
    Display(cutCoconutAni, true);
    if (cutCoconutAni) ShowButtonReady(cutCoconutAni->transform(), false);
    StartCoroutine(DelayCallBack(1.5f, engine::Bound(this, [this] {
        Audio()->PlaySoundEffect("vocal/83", 1, 0);
        CutCoconutWork();
    })));
}

void GameViewController::CutCoconutWork() { StartCoroutine(CutCoconutPasses()); }

// Three coconuts through the cutter: each rides in, the tap cuts it open, it rides
// out and the next comes; then Next leads to the washing.
engine::Routine GameViewController::CutCoconutPasses() {
    for (;;) {
        if (!whiteCoconut || !cutCoconutAni) co_return;
        ShowButtonReady(cutCoconutAni->transform(), false);
        co_await engine::OnCallback([&](engine::Resume r) { ToolLocalMoveXToZero(whiteCoconut.get(), r, true, 1.2f, 0); });
        if (!cutCoconutAni) co_return;
        ShowButtonReady(cutCoconutAni->transform(), true);
        co_await engine::OnCallback([&](engine::Resume r) {
            // The tap that starts the cutter marks its pass at once and greys its button.
            CommonAnimationPlayClick(cutCoconutAni.get(), "2_work", "1_standby", "common/machine_cut", 2,
                                     engine::Bound(this, [this] {
                                         if (!cutCoconutAni) return;
                                         ShowButtonReady(cutCoconutAni->transform(), false);
                                         MarkPass(cutCoconutAni->transform(), counterInt);
                                     }), r, false);
        });
        if (!whiteCoconut) co_return;
        ShowFrame(whiteCoconut.get(), 1);
        Display(whiteCoconut->Find("Cut"), true);
        LeaveInRow(whiteCoconut.get(), "CutPiece", counterInt, true);
        co_await tween::LocalMoveX(whiteCoconut.get(), 5, 1.2f).Completed();
        ShowFrame(whiteCoconut.get(), 0);
        co_await tween::LocalMoveX(whiteCoconut.get(), -5, 0).Completed();
        if (whiteCoconut) Display(whiteCoconut->Find("Cut"), false);
        PlayAwardVo(false);
        if (counterInt >= 3) break;
        ++counterInt;
    }
    PlayDefaultParticleByPath("wujiaoxin", Vector3(0, 0, 0));
    NextStep(engine::Bound(this, [this] {
        AddADS();
        Display(cutCoconutAni, false);
        Display(conveyorAni, false);
        Display(coconut.get(), false);
        WashCoconutStart();
    }), 0.3f);
}

// The hint for pushing a coconut away: the hand presses on the coconut and pushes it
// right across its own picture, so it is seen to point at the coconut.
void GameViewController::PushHint(Transform* nut) {
    if (!nut) return;
    float half = 0.5f;
    if (auto* r = nut->gameObject()->GetComponent<engine::SpriteRenderer>(); r && r->sprite())
        half = std::min(half, 0.5f * r->bounds().extents.x);
    HideMoveHand();  // in place of the push from the coconut's middle off its edge
    ShowMoveHand(nut->position() - Vector3(half, 0, 0), nut->position() + Vector3(half, 0, 0), 0.5f);
}

// The coconut just done on a pass stays drawn, smaller, in a row at the right end of
// the belt (the first at the far end), so each pass is seen to make one more; the
// whole coconut comes in again for the next pass (`hide`: the one done is hidden at
// once and shown again as it rides in). The row goes with its step when Next is tapped.
void GameViewController::LeaveInRow(Transform* from, const std::string& name, int pass, bool hide) {
    if (!from || !coconut) return;
    const Vector3 rest = from->parent() ? from->parent()->TransformPoint(Vector3(0, from->localPosition().y, from->localPosition().z))
                                        : from->position();
    float bottom = rest.y;
    for (auto* r : from->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->sprite()) bottom = std::min(bottom, r->bounds().min().y);
    constexpr float kSmall = 0.6f;
    const Vector3 spot(rest.x + 3.0f - 0.85f * static_cast<float>(pass - 1), bottom + (rest.y - bottom) * kSmall,
                       rest.z - 0.01f * static_cast<float>(pass));
    engine::GameObject* piece = engine::Instantiate(from->gameObject(), coconut.get(), true);
    piece->name(name + std::to_string(pass));
    for (auto* c : piece->GetComponentsInChildren<engine::Collider2D>()) c->enabled(false);
    Transform* pt = piece->transform();
    if (hide) from->gameObject()->SetActive(false);
    tween::Scale(pt, pt->localScale().x * kSmall, 0.8f);
    tween::Move(pt, spot, 0.8f).SetEase(Ease::OutQuad);
}

// ---- washing --------------------------------------------------------------------------------------

void GameViewController::OpenWaterPopup(Action then, bool soda) {
    auto* popup = BasePopUp::Show<SlideRoundPopUp>("WaterRoundPopUp", nullptr);
    if (!popup) {
        engine::Debug::LogError("Level3.GameViewController: the valve popup \"WaterRoundPopUp\" is missing");
        return;
    }
    popup->onCloseEvent.AddListener([then] {
        if (then) then();
    });
    auto setSprite = [popup](const char* path, const char* picture) {
        Transform* t = popup->transform()->Find(path);
        auto* img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (!img) return;
        if (engine::Sprite* s = SpriteLoader::LoadSprite(picture)) img->sprite(s);
    };
    setSprite("Container/FillImage", soda ? "Soda" : "Water");
    setSprite("Container/Bg", soda ? "SodaBg" : "ui3");
    setSprite("Container/Fruit", soda ? "UI/valve_soda" : "UI/valve_water");
}

void GameViewController::WashCoconutStart() {
    Display(washCoconut.get(), true);
    if (!washPipeAni) return;
    ToolTopDownIn(washPipeAni->transform(), engine::Bound(this, [this] {
        WashAniWork();
        counterInt = 1;
    }), 0.1f, 2, true);
}

void GameViewController::WashAniWork() {
    Transform* on = washPipeAni ? Find(washPipeAni->transform(), "On", "WashPipeAni") : nullptr;
    if (!on) return;
    SpriteClickMethod(on, engine::Bound(this, [this] {
        OpenWaterPopup(engine::Bound(this, [this] {
            if (!washPipeAni) return;
            CommonAnimationPlay(washPipeAni.get(), "2_work", "2_work", "common/waterdrop", 3.5f, engine::Bound(this, [this] {
                if (washPipeAni) ShakeEffect(washPipeAni->transform(), 5);
                if (!washAni) return;
                engine::Ref<engine::SkeletonComponent> wash = washAni;
                Skeletons::PlayAnimation(washAni.get(), "2work", [wash] {
                    if (wash) Skeletons::PlayAnimation(wash.get(), "4work", true);
                });
                if (Transform* hand = Find(washAni->transform(), "On", "WashAni")) HandWash(hand);
            }), nullptr, false);
        }));
    }), false);
}

void GameViewController::HandWash(Transform* Hand) {
    if (!Hand) return;
    ShowMoveHand(Hand->position() + Vector3(-1, 0, 0), Hand->position() + Vector3(1, 0, 0), 0.5f);
    SpriteDownMethod(Hand, engine::Bound(this, [this] {
        HideMoveHand();
        if (Transform* white = washCoconut ? washCoconut->Find("WashWhite") : nullptr) {
            tween::ShakeRotation(white, 2, 15, 8, 10, false);
            tween::ShakeScale(white, 2, 0.2f, 3, 90, false);
        }
        StartCoroutine(DelayCallBack(2, engine::Bound(this, [this] {
            if (washAni) PlayOneselfParticle(washAni->transform(), "P1", Vector3(0, 0, 0));
            counterInt = 1;
            Audio()->StopMusicByPath("common/waterdrop");
            NextStep(engine::Bound(this, [this] {
                Display(washCoconut.get(), false);
                BrokenStart();
            }), 0.3f);
        })));
    }));
}

// ---- the fruit pipe and the breaking machine --------------------------------------------------------

// What the breaking machine holds is drawn in it, so each press shows what it did:
// the fruit pipe drops the coconut pieces in, the hammer breaks them into coconut
// milk, the pipe pumps the milk out to the mixer.
namespace {
Transform* Held(engine::SkeletonComponent* breaker, const char* what) {
    return breaker ? breaker->transform()->Find(what) : nullptr;
}
}  // namespace

void GameViewController::BrokenStart() {
    Display(broken.get(), true);
    Display(brokenAni, true);
    Display(Held(brokenAni.get(), "Pieces"), false);
    if (Transform* milk = Held(brokenAni.get(), "Milk")) {
        Display(milk, false);
        milk->localScale(Vector3(1, 1, 1));
    }
    // The three buttons take their taps in turn: each is lit only while it takes its tap.
    if (brokenAni) {
        ShowButtonReady(brokenAni->transform(), false);
        ShowButtonReady(brokenAni->transform(), false, "OnPipe");
    }
    counterInt = 1;
    if (!fruitPipeAni) return;
    ShowButtonReady(fruitPipeAni->transform(), false);
    ToolTopDownIn(fruitPipeAni->transform(), engine::Bound(this, [this] { FruitPipeAniWork(); }), 0.1f, 2, true);
}

void GameViewController::FruitPipeAniWork() {
    if (!fruitPipeAni) return;
    fruitPipeAni->timeScale = 3;
    ShowButtonReady(fruitPipeAni->transform(), true);
    CommonAnimationPlayClick(fruitPipeAni.get(), "2_work", "1_standby", "common/basket", 2.2f, engine::Bound(this, [this] {
        if (fruitPipeAni) ShowButtonReady(fruitPipeAni->transform(), false);
        StartCoroutine(DelayCallBack(1, engine::Bound(this, [this] {
            if (brokenAni) Skeletons::PlayAnimation(brokenAni.get(), "2work", false);
            // The pieces fall from the pipe into the machine.
            if (Transform* pieces = Held(brokenAni.get(), "Pieces"); pieces && fruitPipeAni) {
                const Vector3 rest = pieces->localPosition();
                Display(pieces, true);
                pieces->position(Vector3(pieces->position().x, fruitPipeAni->transform()->position().y, pieces->position().z));
                tween::LocalMove(pieces, rest, 0.6f).SetEase(Ease::OutBounce);
            }
            PlayAwardVo(false);
        })));
    }), engine::Bound(this, [this] {
        if (fruitPipeAni) fruitPipeAni->timeScale = 1;
        BrokenAniWork();
    }), false);
}

void GameViewController::BrokenAniWork() {
    ArcMirror(-1, engine::Bound(this, [this] {
        if (!brokenAni) return;
        ShowButtonReady(brokenAni->transform(), true);
        CommonAnimationPlayDown(brokenAni.get(), "4work", "5standby", "common/machine_cut", 1.9f, engine::Bound(this, [this] {
            if (brokenAni) ShowButtonReady(brokenAni->transform(), false);
            if (Transform* pieces = Held(brokenAni.get(), "Pieces")) tween::ShakePosition(pieces, 1.9f, 0.15f, 20);
        }), engine::Bound(this, [this] {
            // Broken: the pieces have become coconut milk.
            Display(Held(brokenAni.get(), "Pieces"), false);
            if (Transform* milk = Held(brokenAni.get(), "Milk")) {
                Display(milk, true);
                tween::PunchScale(milk, Vector3(0.3f, 0.3f, 0), 0.4f);
            }
            ArcMirror(1, nullptr);
            BrokenAniPipeWork();
        }), false);
    }));
}

void GameViewController::BrokenAniPipeWork() {
    Transform* onPipe = brokenAni ? Find(brokenAni->transform(), "OnPipe", "BrokenAni") : nullptr;
    if (!onPipe) return;
    ShowButtonReady(brokenAni->transform(), true, "OnPipe");
    SpriteClickMethod(onPipe, engine::Bound(this, [this] {
        if (!brokenAni) return;
        ShowButtonReady(brokenAni->transform(), false, "OnPipe");
        CommonAnimationPlay(brokenAni.get(), "6work", "", "common/stir", 2.5f, engine::Bound(this, [this] {
            // The pipe pumps the milk out: it drains from the machine while it runs.
            if (Transform* milk = Held(brokenAni.get(), "Milk")) tween::Scale(milk, 0.0f, 2.4f);
        }), engine::Bound(this, [this] {
            Display(Held(brokenAni.get(), "Milk"), false);
            NextStep(engine::Bound(this, [this] {
                Display(brokenAni, false);
                Display(fruitPipeAni, false);
                MixStart();
            }), 0.3f);
        }), false);
    }), false);
}

// ---- the mixer ---------------------------------------------------------------------------------------

void GameViewController::MixStart() {
    Display(mixAni, true);
    // The three buttons take their taps in turn: each is lit only while it takes its tap.
    for (const char* b : {"On1", "On2", "On3"}) ShowButtonReady(mixAni.get(), false, b);
    Mix1Work();
}

void GameViewController::Mix1Work() {
    Transform* on = mixAni ? Find(mixAni->transform(), "On1", "MixAni") : nullptr;
    if (!on) return;
    ShowButtonReady(mixAni.get(), true, "On1");
    SpriteClickMethod(on, engine::Bound(this, [this] {
        ShowButtonReady(mixAni.get(), false, "On1");
        CommonAnimationPlay(mixAni.get(), "2work", "", "common/addwater", 1.6f, nullptr, engine::Bound(this, [this] {
            Audio()->PlaySoundEffect("vocal/84", 1, 0);
            Mix2Work();
        }), false);
    }), false);
}

void GameViewController::Mix2Work() {
    Transform* on = mixAni ? Find(mixAni->transform(), "On2", "MixAni") : nullptr;
    if (!on) return;
    ShowButtonReady(mixAni.get(), true, "On2");
    SpriteClickMethod(on, engine::Bound(this, [this] {
        ShowButtonReady(mixAni.get(), false, "On2");
        if (!mixAni) return;
        Audio()->PlayMusic("common/machinework", 1, true, false);
        ShowSlot(mixAni.get(), "juice_1", -1);
        ShowSlot(mixAni.get(), "on1", 0);
        Display(mixAni->transform()->Find("Juice"), true);
        ShakeEffect(mixAni->transform(), 3, engine::Bound(this, [this] {
            ShowSlot(mixAni.get(), "on1", -1);
            Audio()->StopMusicByPath("common/machinework");
            Mix3Work();
        }));
    }), false);
}

void GameViewController::Mix3Work() {
    Transform* on = mixAni ? Find(mixAni->transform(), "On3", "MixAni") : nullptr;
    if (!on) return;
    ShowButtonReady(mixAni.get(), true, "On3");
    SpriteClickMethod(on, engine::Bound(this, [this] {
        ShowButtonReady(mixAni.get(), false, "On3");
        if (!mixAni) return;
        ShowSlot(mixAni.get(), "juice_1", 0);
        Display(mixAni->transform()->Find("Juice"), false);
        Skeletons::PlayAnimation(mixAni.get(), "4work", false);
        Audio()->PlaySoundEffect("common/addwater", 1, 0);
        StartCoroutine(DelayCallBack(1.5f, engine::Bound(this, [this] {
            NextStep(engine::Bound(this, [this] {
                Display(broken.get(), false);
                Audio()->PlaySoundEffect("vocal/85", 1, 1);
                JuicePipeToMoulds(pipeToMouldAni.get(), "Coconut", 3, "2_work", "1_standby");
            }), 0.3f);
        })));
    }), false);
}

}  // namespace game::Level3
