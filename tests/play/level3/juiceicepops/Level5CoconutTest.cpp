// The coconut and raspberry juices on the real scene "Level5".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/level3/juiceicepops/Level5Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using play::Level5Stage;
using Step = Level5Stage::Step;

int PraiseWords(const Level5Stage& s) {
    int n = 0;
    for (auto& snd : s.h.sounds())
        for (const char* w : {"vocal/great", "vocal/cool", "vocal/wonderful", "vocal/amazing", "vocal/nice", "vocal/goodjob"})
            if (snd.name == w) ++n;
    return n;
}

// Which of a machine's three pass marks show done ("110": the first two).
std::string PassMarks(const Level5Stage& s, const std::string& machine) {
    std::string marks;
    for (int n = 1; n <= 3; ++n) {
        engine::GameObject* go = s.Any(machine + "/Progress/" + std::to_string(n));
        auto* frames = go ? go->GetComponent<game::DisplaySpriteFrames>() : nullptr;
        marks += !frames ? '?' : frames->displayIndex == 1 ? '1' : '0';
    }
    return marks;
}

// The three coconuts picked from the tree where they are drawn, and Next tapped.
bool PickTheCoconuts(Level5Stage& s) {
    if (!s.h.RunUntil([&] { return s.IsShown("Make/Pick/CoconutTool"); }, 6)) return false;
    for (int i = 1; i <= 3; ++i) {
        if (!s.TapWhenReady("Make/Pick/Coconut/slots/" + std::to_string(i) + "/Fruit")) return false;
        s.h.RunFor(1.2f);
    }
    return s.TapNext();
}

TEST(Level5Coconut, PickingPeelingAndChippingNeedTheirInputsInTurn) {
    Level5Stage s(Step::Step4Coconut);
    s.h.RunFor(1);
    EXPECT_EQ(s.view->currPickName, "Coconut");
    // The pick tool is shown in place, not jumped in.
    ASSERT_TRUE(PickTheCoconuts(s));
    // Fur peeling: three passes, each pushed away by the child; praise on the third.
    const int praiseBefore = PraiseWords(s);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Coconut/FurAni/On", 12)) << i;
        s.h.Step();
        // The tap shows at once that it counted: the peeler's pass marks, one a coconut.
        EXPECT_EQ(PassMarks(s, "Make/Coconut/FurAni"), std::string(i, '1') + std::string(3 - i, '0')) << i;
        s.h.RunFor(2.8f);
        EXPECT_EQ(s.Any("Make/Coconut/PeelCoconut")->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 1) << i;
        if (i == 1) s.Screenshot("level5_10_fur");
        // The drag hint pushes right across the coconut itself; a touch-down sends it away.
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 3)) << i;
        {
            engine::Transform* hand = s.Any("/Canvas/HandUITip")->transform();
            const engine::Bounds nut = s.Any("Make/Coconut/PeelCoconut")->GetComponent<engine::SpriteRenderer>()->bounds();
            float left = 1e9f, right = -1e9f;
            for (int f = 0; f < 90; ++f) {
                s.h.Step();
                left = std::min(left, hand->position().x);
                right = std::max(right, hand->position().x);
            }
            EXPECT_GE(left, nut.min().x) << i << ": the hand points off the coconut";
            EXPECT_LE(right, nut.max().x) << i << ": the hand points off the coconut";
            EXPECT_GT(right - left, 0.3f) << i << ": the hand does not show the push";
        }
        ASSERT_TRUE(s.TapWhenReady("Make/Coconut/PeelCoconut")) << i;
        s.h.RunFor(1.6f);
        EXPECT_EQ(PraiseWords(s) - praiseBefore, i == 3 ? 1 : 0) << i;
        // Each coconut peeled stays drawn, peeled, in the row right of the belt.
        int peeled = 0;
        for (int k = 1; k <= 3; ++k) {
            engine::GameObject* piece = s.Shown("Make/Coconut/PeeledPiece" + std::to_string(k));
            if (!piece) continue;
            ++peeled;
            const engine::Bounds b = piece->GetComponent<engine::SpriteRenderer>()->bounds();
            EXPECT_LT(s.h.WorldToScreen(b.max()).x, static_cast<float>(engine::Screen::width())) << i << ": " << k;
            auto* frames = piece->GetComponent<game::DisplaySpriteFrames>();
            EXPECT_TRUE(frames && frames->displayIndex == 1) << i << ": peeled coconut " << k << " is drawn hairy";
        }
        EXPECT_EQ(peeled, i) << "peeled coconuts drawn after pass " << i;
        if (i == 2) s.Screenshot("level5_10b_fur_row");
    }
    ASSERT_TRUE(s.TapNext());
    s.h.RunFor(0.5f);
    EXPECT_FALSE(s.IsShown("Make/Coconut/PeeledPiece1")) << "the peeled coconuts stay over the chipping";
    // Chipping: 182 hover reports; the pieces go at 60, 120 and 180.
    game::CollisionTriggerTool* chip = s.Any("/Canvas/Tools/ChipTool")->GetComponent<game::CollisionTriggerTool>();
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Heard("vocal/82") > 0; }, 10));
    {
        // The hint shows the rub: over two passes, the hand turns to and fro over the coconut.
        engine::Transform* hand = s.Any("/Canvas/HandUITip")->transform();
        const engine::Vector3 end = s.Any("Make/Coconut/PeelCoconut")->transform()->position();
        int turns = 0;
        float lastDx = 0;
        engine::Vector3 last = hand->position();
        for (int i = 0; i < 360 && hand->gameObject()->activeInHierarchy(); ++i) {
            s.h.Step();
            const engine::Vector3 now = hand->position();
            const float dx = now.x - last.x;
            if ((now - end).magnitude() < 0.8f && (last - end).magnitude() < 0.8f && std::abs(dx) > 1e-4f) {
                if (lastDx * dx < 0) ++turns;
                lastDx = dx;
            }
            last = now;
        }
        EXPECT_GE(turns, 4) << "the chipping hint carries the tool to the coconut but does not rub there";
    }
    EXPECT_FALSE(s.Any("Make/Coconut/PeelCoconut")->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_EQ(s.Any("Make/Coconut/PeelCoconut")->GetComponent<game::SpriteTouch>(), nullptr);
    // The rubbing shows: the piece being chipped works loose, further with each report,
    // until it jumps off at the sixtieth.
    engine::Transform* piece = s.Any("Make/Coconut/PeelCoconut/Pi1")->transform();
    const engine::Vector3 rest = piece->localPosition();
    auto loosened = [&] {
        return (piece->localPosition() - rest).magnitude() + std::abs(piece->localEulerAngles().z > 180
                                                                          ? piece->localEulerAngles().z - 360
                                                                          : piece->localEulerAngles().z) / 100;
    };
    for (int i = 0; i < 20; ++i) s.view->OnChipToolHover(chip);
    const float early = loosened();
    EXPECT_GT(early, 0.05f);
    {
        // The machine bar shows how much is chipped from the first strokes.
        auto* bar = s.Any("/Canvas/OPBMachine")->GetComponent<game::ProgressIndicator>();
        s.h.RunFor(0.3f);
        EXPECT_TRUE(s.IsShown("/Canvas/OPBMachine/BG")) << "nothing shows how much of the shell is left";
        ASSERT_TRUE(bar && bar->progress);
        EXPECT_NEAR(bar->progress->fillAmount(), 20 / 182.0f, 0.02f);
    }
    for (int i = 0; i < 30; ++i) s.view->OnChipToolHover(chip);
    EXPECT_GT(loosened(), early + 0.05f);
    s.Screenshot("level5_11_chip_rubbing");
    for (int i = 0; i < 9; ++i) s.view->OnChipToolHover(chip);
    EXPECT_EQ(s.view->counterInt, 1);
    s.view->OnChipToolHover(chip);
    EXPECT_EQ(s.view->counterInt, 2);
    for (int i = 0; i < 121; ++i) s.view->OnChipToolHover(chip);
    EXPECT_EQ(s.view->counterInt, 4);
    EXPECT_EQ(s.view->counterHover, 181);
    s.view->OnChipToolHover(chip);
    s.view->OnChipToolHover(chip);  // the tool has gone: nothing more is counted
    EXPECT_EQ(s.view->counterHover, 182);
    s.h.RunFor(1.5f);
    s.Screenshot("level5_11_chip");
    ASSERT_TRUE(s.TapNext(8));
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Coconut/WhiteCoconut"); }, 4));
    EXPECT_EQ(s.Shown("Make/Coconut/Needle"), nullptr);
    EXPECT_EQ(s.Shown("Make/Coconut/PeelCoconut"), nullptr);
    EXPECT_EQ(play::Errors(s.h), "");
}

// A child's rub with the chip tool: a handful of long strokes to and fro across the
// coconut, each made of only a few pointer moves, chips the whole shell; and the
// rubbing hint comes back when the tool is let go with shell left.
TEST(Level5Coconut, AFewOrdinaryRubsChipTheShell) {
    Level5Stage s(Step::Step4Coconut);
    ASSERT_TRUE(PickTheCoconuts(s));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Coconut/FurAni/On", 12)) << i;
        s.h.RunFor(2.8f);
        ASSERT_TRUE(s.TapWhenReady("Make/Coconut/PeelCoconut")) << i;
        s.h.RunFor(0.8f);
    }
    ASSERT_TRUE(s.TapNext());
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Heard("vocal/82") > 0; }, 10));
    engine::GameObject* chip = s.Any("/Canvas/Tools/ChipTool");
    engine::GameObject* hand = s.Any("/Canvas/HandUITip");
    const engine::Vector3 nut = s.Any("Make/Coconut/PeelCoconut")->transform()->position();
    auto screen = [&](float dx) { return s.h.WorldToScreen(nut + engine::Vector3(dx, 0, 0)); };
    auto rub = [&](int strokes) {  // each stroke across the shell in three moves
        for (int k = 0; k < strokes && s.view->counterHover < 182; ++k) {
            const float from = k % 2 ? 0.9f : -0.9f;
            for (int i = 1; i <= 3; ++i) {
                s.h.TouchMove(screen(from - from * 2 * i / 3.0f));
                s.h.Step();
            }
        }
    };
    auto carryOn = [&] {
        const engine::Vector2 home = s.h.ScreenPointOf(chip);
        s.h.TouchDown(home);
        s.h.Step();
        for (int i = 1; i <= 5; ++i) {
            s.h.TouchMove(engine::Vector2::LerpUnclamped(home, screen(-0.9f), i / 5.0f));
            s.h.Step();
        }
    };
    s.h.RunFor(1.0f);
    carryOn();
    rub(4);
    const int partway = s.view->counterHover;
    EXPECT_GT(partway, 40) << "four strokes across the shell hardly count";
    EXPECT_LT(partway, 182);
    s.h.TouchUp(screen(0.9f));
    ASSERT_TRUE(s.h.RunUntil([&] { return hand->activeInHierarchy(); }, 3)) << "let go with shell left, no hint comes back";
    s.h.RunFor(2.5f);
    carryOn();
    rub(14);
    EXPECT_EQ(s.view->counterHover, 182) << "eighteen strokes across the shell leave it unchipped";
    EXPECT_EQ(s.view->counterInt, 4);
    s.h.TouchUp(screen(0));
    ASSERT_TRUE(s.TapNext(8));
    EXPECT_EQ(play::Errors(s.h), "");
}

// The coconut cutter tapped again and again while it cuts and the coconuts ride: a
// tap counts exactly while its button is drawn lit.
TEST(Level5Coconut, TheCuttersButtonLooksReadyOnlyWhileATapCounts) {
    Level5Stage s(Step::Step5CutCoconut);
    EXPECT_EQ(s.TapButtonThroughPasses("Make/Coconut/CutCoconutAni"), "");
    EXPECT_TRUE(s.TapNext());
}

// The mixer's three buttons tapped again and again as a child does, each in its turn:
// a tap counts (the button's sound starts) exactly while that button is drawn lit,
// before its tap and while the mixer works after it.
TEST(Level5Coconut, TheMixerButtonsLookReadyOnlyWhileTheirTapCounts) {
    Level5Stage s(Step::Step7Mix);
    for (auto [button, sound] : {std::pair{"On1", "common/addwater"}, {"On2", "common/machinework"}, {"On3", "common/addwater"}}) {
        const int base = s.Heard(sound);
        EXPECT_EQ(s.TapButtonUntilCounted(std::string("Make/Broken/MixAni/") + button,
                                          [&, sound = sound] { return s.Heard(sound) - base; }, 1, 1.5f),
                  "");
    }
    EXPECT_TRUE(s.TapNext(5));
}

TEST(Level5Coconut, CuttingWashingBreakingAndMixingMakeTheCoconutJuice) {
    Level5Stage s(Step::Step5CutCoconut);
    const int praiseBefore = PraiseWords(s);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Coconut/CutCoconutAni/On", 8)) << i;
        s.h.Step();
        // The tap shows at once that it counted: the cutter's pass marks, one a coconut.
        EXPECT_EQ(PassMarks(s, "Make/Coconut/CutCoconutAni"), std::string(i, '1') + std::string(3 - i, '0')) << i;
        if (i == 2) s.Screenshot("level5_11b_cut_marks");
        s.h.RunFor(3.4f);
        EXPECT_EQ(PraiseWords(s) - praiseBefore, i) << i;  // every pass is praised
        // Each coconut cut stays drawn, cut open, in the row right of the cutter.
        engine::GameObject* whole = s.Any("Make/Coconut/WhiteCoconut");
        const float wholeRight = s.h.WorldToScreen(whole->GetComponent<engine::SpriteRenderer>()->bounds().max()).x;
        int cut = 0;
        for (int k = 1; k <= 3; ++k) {
            engine::GameObject* piece = s.Shown("Make/Coconut/CutPiece" + std::to_string(k));
            if (!piece) continue;
            ++cut;
            const engine::Bounds b = piece->GetComponent<engine::SpriteRenderer>()->bounds();
            EXPECT_GT(s.h.WorldToScreen(b.min()).x, wholeRight) << i << ": cut coconut " << k << " lies over the next one";
            EXPECT_LT(s.h.WorldToScreen(b.max()).x, static_cast<float>(engine::Screen::width())) << i << ": " << k;
            auto* frames = piece->GetComponent<game::DisplaySpriteFrames>();
            EXPECT_TRUE(frames && frames->displayIndex == 1) << i << ": cut coconut " << k << " is drawn whole";
        }
        EXPECT_EQ(cut, i) << "cut coconuts drawn after pass " << i;
        if (i == 2) s.Screenshot("level5_11c_cut_row");
    }
    ASSERT_TRUE(s.TapNext());
    s.h.RunFor(1);
    EXPECT_FALSE(s.IsShown("Make/Coconut/CutPiece1")) << "the cut coconuts stay over the washing";
    // Washing: the valve popup, then the hand rubs while the water runs.
    ASSERT_TRUE(s.TapWhenReady("Make/WashCoconut/WashPipeAni/On", 8));
    ASSERT_TRUE(s.TurnValve());
    EXPECT_EQ(s.valveCard, "ui3") << "the washing valve pours water";
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.IsShown("/Canvas/WaterRoundPopUp(Clone)"); }, 4));
    s.h.RunFor(0.2f);
    s.Screenshot("level5_12_wash");
    ASSERT_TRUE(s.TapWhenReady("Make/WashCoconut/WashAni/On", 2));  // armed while the water runs
    ASSERT_TRUE(s.TapNext(6));
    // The fruit pipe and the breaking machine.
    ASSERT_TRUE(s.TapWhenReady("Make/Broken/FruitPipeAni/On", 8));
    ASSERT_TRUE(s.TapWhenReady("Make/Broken/BrokenAni/On", 8));
    ASSERT_TRUE(s.TapWhenReady("Make/Broken/BrokenAni/OnPipe", 8));
    ASSERT_TRUE(s.TapNext(6));
    // The mixer's buttons only in their order.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Broken/MixAni"); }, 4));
    s.h.Tap(s.Any("Make/Broken/MixAni/On2"));
    s.h.RunFor(0.5f);
    EXPECT_EQ(s.Heard("common/machinework"), 0);
    ASSERT_TRUE(s.TapWhenReady("Make/Broken/MixAni/On1", 4));
    ASSERT_TRUE(s.TapWhenReady("Make/Broken/MixAni/On2", 4));
    EXPECT_EQ(s.Heard("common/machinework"), 1);
    EXPECT_NE(s.Shown("Make/Broken/MixAni/Juice"), nullptr);
    s.Screenshot("level5_13_mix");
    ASSERT_TRUE(s.TapWhenReady("Make/Broken/MixAni/On3", 5));
    EXPECT_EQ(s.Shown("Make/Broken/MixAni/Juice"), nullptr);
    ASSERT_TRUE(s.TapNext(5));
    ASSERT_TRUE(s.TapWhenReady("Make/PipeToMouldAni/On", 8));
    EXPECT_EQ(s.Heard("vocal/85"), 1);
    ASSERT_TRUE(s.TapNext(6));
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Fridge"); }, 4));
    EXPECT_TRUE(s.Any("Make/Mould/Coconut")->activeSelf());
    EXPECT_EQ(play::Errors(s.h), "");
}

// Each press of the fruit pipe and the breaking machine shows what it did in the
// machine: the pieces fall in, the hammer turns them into milk, the pipe drains it.
// Only the button that takes the next tap is drawn lit.
TEST(Level5Coconut, EachPressOfTheBreakingMachineShowsWhatItDid) {
    Level5Stage s(Step::Step6Wash);
    ASSERT_TRUE(s.TapWhenReady("Make/WashCoconut/WashPipeAni/On", 8));
    ASSERT_TRUE(s.TurnValve());
    ASSERT_TRUE(s.TapWhenReady("Make/WashCoconut/WashAni/On", 4));
    ASSERT_TRUE(s.TapNext(6));
    // The machine's body picture is 2.8 by 2 units about its place.
    const engine::Bounds machine(s.Any("Make/Broken/BrokenAni")->transform()->position(), engine::Vector3(2.8f, 2, 1));
    // What the machine holds: "" (nothing), "pieces" or "milk", each drawn inside the machine.
    auto held = [&]() -> std::string {
        std::string in;
        for (const char* what : {"Pieces", "Milk"}) {
            engine::GameObject* go = s.Shown(std::string("Make/Broken/BrokenAni/") + what);
            if (!go) continue;
            const engine::Bounds b = go->GetComponent<engine::SpriteRenderer>()->bounds();
            if (b.size().x < 0.3f) continue;  // drained away
            EXPECT_TRUE(machine.Contains(b.center)) << what << " is drawn off the machine";
            in += in.empty() ? "" : "+";
            in += what;
        }
        return in;
    };
    EXPECT_EQ(held(), "");
    const struct {
        const char* button;
        float seconds;
        const char* after;
    } presses[] = {{"Make/Broken/FruitPipeAni/On", 2.4f, "Pieces"},
                   {"Make/Broken/BrokenAni/On", 2.2f, "Milk"},
                   {"Make/Broken/BrokenAni/OnPipe", 2.6f, ""}};
    // Which of the three buttons are drawn lit ("100": the fruit pipe's).
    auto lit = [&] {
        std::string on;
        for (const auto& p : presses) {
            auto* r = s.Any(p.button)->GetComponent<engine::SpriteRenderer>();
            on += r->color().a > 0.99f ? '1' : '0';
        }
        return on;
    };
    ASSERT_TRUE(play::WaitUntilTappable(s.h, "GameView/" + std::string(presses[0].button), 8));
    EXPECT_EQ(lit(), "100") << "only the button that takes the next tap looks ready";
    for (size_t k = 0; k < std::size(presses); ++k) {
        const auto& p = presses[k];
        ASSERT_TRUE(s.TapWhenReady(p.button, 8)) << p.button;
        EXPECT_EQ(lit(), "000") << "a button looks ready while " << p.button << " works";
        s.h.RunFor(p.seconds);
        EXPECT_EQ(held(), p.after) << "after " << p.button;
        if (k + 1 < std::size(presses)) {
            ASSERT_TRUE(play::WaitUntilTappable(s.h, "GameView/" + std::string(presses[k + 1].button), 8));
            EXPECT_EQ(lit(), k == 0 ? "010" : "001") << "only the button that takes the next tap looks ready";
        }
        s.Screenshot(std::string("level5_14_broken_") + (*p.after ? p.after : "drained"));
    }
    EXPECT_TRUE(s.TapNext(6));
}

// The raspberry pipe's and the blender's buttons tapped again and again while they
// come down, wait and work: a tap counts (the machine starts) exactly while the button
// is drawn lit.
TEST(Level5Raspberry, ThePipeAndBlenderButtonsLookReadyOnlyWhileTheirTapCounts) {
    Level5Stage s(Step::Step8Raspberry);
    s.h.RunFor(1);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Pick/Raspberry/slots/" + std::to_string(i) + "/Fruit", 10)) << i;
        s.h.RunFor(1.2f);
    }
    ASSERT_TRUE(s.TapNext());
    int base = s.Heard("common/machine_cut");
    auto runs = [&] { return s.Heard("common/machine_cut") - base; };
    EXPECT_EQ(s.TapButtonUntilCounted("Make/Raspberry/BerryPipeAni/On", runs, 1, 1.5f), "");
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 6));
    ASSERT_TRUE(s.TapWhenReady("Make/Raspberry/ContainerPipe"));
    base = s.Heard("common/machine_cut");
    EXPECT_EQ(s.TapButtonUntilCounted("Make/Raspberry/BerryBlenderAni/On", runs, 1, 2), "");
}

TEST(Level5Raspberry, SixBerriesDropInOrderThenBlenderAndSoda) {
    Level5Stage s(Step::Step8Raspberry);
    s.h.RunFor(1);
    EXPECT_EQ(s.view->currPickName, "Raspberry");
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Pick/Raspberry/slots/" + std::to_string(i) + "/Fruit", 10)) << i;
        s.h.RunFor(1.2f);
    }
    ASSERT_TRUE(s.TapNext());
    ASSERT_TRUE(s.TapWhenReady("Make/Raspberry/BerryPipeAni/On", 10));
    EXPECT_EQ(s.Any("Make/Pick/Raspberry"), nullptr);
    // Each drop waits for the one before: after n drops, exactly slots 1..n show.
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Raspberry/ContainerPipe/" + std::to_string(n)); }, 3)) << n;
        for (int k = n + 1; k <= 6; ++k) EXPECT_EQ(s.Shown("Make/Raspberry/ContainerPipe/" + std::to_string(k)), nullptr) << n;
        EXPECT_GE(s.Heard("common/fruit_drop"), 3 + n) << n;  // three picks, then one loop a drop
    }
    s.Screenshot("level5_14_berries");
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 3));
    EXPECT_EQ(s.view->counterInt, 7);
    ASSERT_TRUE(s.TapWhenReady("Make/Raspberry/ContainerPipe"));
    // The blender: the pictures cross-fade over its 5 s.
    ASSERT_TRUE(s.TapWhenReady("Make/Raspberry/BerryBlenderAni/On", 10));
    auto alpha = [&](const char* n) {
        return s.Any(std::string("Make/Raspberry/Container/") + n)->GetComponent<engine::SpriteRenderer>()->color().a;
    };
    s.h.RunFor(2.5f);
    EXPECT_GT(alpha("2"), 0.2f);
    EXPECT_LT(alpha("1"), 0.8f);
    s.Screenshot("level5_15_blend");
    s.h.RunFor(2.7f);
    EXPECT_NEAR(alpha("2"), 1, 1e-3);
    EXPECT_NEAR(alpha("1"), 0, 1e-3);
    // Soda through the valve popup.
    ASSERT_TRUE(s.TapWhenReady("Make/Raspberry/SodaAni/On", 10));
    ASSERT_TRUE(s.TurnValve());
    EXPECT_EQ(s.valveCard, "SodaBg") << "the valve popup shows the soda it pours";
    ASSERT_TRUE(s.TapNext(10));
    EXPECT_NEAR(s.Any("Make/Raspberry/Container/3")->transform()->localScale().x, 1, 1e-3);
    ASSERT_TRUE(s.TapWhenReady("Make/PipeToMouldAni/On", 8));
    ASSERT_TRUE(s.TapNext(6));
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Fridge"); }, 4));
    EXPECT_TRUE(s.Any("Make/Mould/Raspberry")->activeSelf());
    EXPECT_EQ(play::Errors(s.h), "");
}

}  // namespace

namespace {

// The later coconut entries start on their own and reach their Next.
TEST(Level5Coconut, WashAndMixEntriesStartThereAndReachTheirNext) {
    {
        Level5Stage s(Step::Step6Wash);
        ASSERT_TRUE(s.TapWhenReady("Make/WashCoconut/WashPipeAni/On", 8));
        ASSERT_TRUE(s.TurnValve());
        ASSERT_TRUE(s.TapWhenReady("Make/WashCoconut/WashAni/On", 3));
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/NextBtn"); }, 4));
        EXPECT_EQ(s.view->currPickName, "Raspberry");
        EXPECT_EQ(play::Errors(s.h), "");
    }
    {
        Level5Stage s(Step::Step7Mix);
        for (const char* b : {"On1", "On2", "On3"}) ASSERT_TRUE(s.TapWhenReady(std::string("Make/Broken/MixAni/") + b, 6)) << b;
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/NextBtn"); }, 4));
        EXPECT_EQ(play::Errors(s.h), "");
    }
}

}  // namespace

namespace {

TEST(Level5Coconut, ASlotIndexPastTheMixersAttachmentsIsLoggedAndSkipped) {
    Level5Stage s(static_cast<Step>(11));
    s.h.RunFor(0.5f);
    ASSERT_NE(s.view->mixAni.get(), nullptr);
    EXPECT_FALSE(s.view->ShowSlot(s.view->mixAni.get(), "juice_1", 3));
    EXPECT_TRUE(s.h.HasLog("Level3.GameViewController: "));
    EXPECT_EQ(play::Errors(s.h), "");
}

// The fur peeler played by the screen, in the order a child meets it. The button
// rides up and down with the machine and takes its tap only when the machine is down
// and still: it must look ready (drawn lit) just then and grey the rest of the time,
// a tap on it while grey is not taken, and each hint hand is, from its first showing,
// on the still, tappable thing that takes the next tap: the button, then the peeled
// coconut to push away, three rounds.
TEST(Level5Coconut, ThePeelersButtonLooksReadyOnlyWhileItTakesItsTap) {
    Level5Stage s(Step::Step4Coconut);
    ASSERT_TRUE(PickTheCoconuts(s));
    const std::string buttonPath = "GameView/Make/Coconut/FurAni/On", nutPath = "GameView/Make/Coconut/PeelCoconut";
    engine::GameObject* button = s.Any("Make/Coconut/FurAni/On");
    engine::GameObject* nut = s.Any("Make/Coconut/PeelCoconut");
    ASSERT_TRUE(button && nut);
    auto lit = [&] { return button->activeInHierarchy() && button->GetComponent<engine::SpriteRenderer>()->color().a > 0.99f; };
    auto passes = [&] {
        const std::string m = PassMarks(s, "Make/Coconut/FurAni");
        return static_cast<int>(std::count(m.begin(), m.end(), '1'));
    };
    auto near = [](engine::Vector2 a, engine::Vector2 b, float px) { return std::fabs(a.x - b.x) <= px && std::fabs(a.y - b.y) <= px; };
    engine::Vector2 last = s.h.ScreenPointOf(button);
    std::optional<engine::Vector2> litAt;  // where the button was first drawn lit this time
    bool faulty = false;
    // One frame: a button drawn lit stays where it lit up and takes a tap where it is drawn.
    auto step = [&](int round) {
        s.h.Step();
        last = s.h.ScreenPointOf(button);
        if (!lit()) {
            litAt.reset();
            return;
        }
        if (!litAt) litAt = last;
        if (faulty) return;  // one report a run is enough
        const std::string why = play::WhyNotTappable(s.h, buttonPath);
        faulty = !near(last, *litAt, 0.5f) || !why.empty();
        EXPECT_FALSE(faulty) << round << ": the button is drawn lit but " << (why.empty() ? "moves" : why);
    };
    // The mistaken tap: on the button where it is drawn while it is grey and still.
    auto tapGreyButton = [&](int round, int done, const char* when) {
        ASSERT_FALSE(lit()) << round << ": " << when;
        s.h.TapScreen(s.h.ScreenPointOf(button));
        s.h.Step(3);
        EXPECT_EQ(passes(), done) << round << ": a tap on the grey button " << when << " was taken";
    };
    for (int round = 1; round <= 3; ++round) {
        // The machine waits up, still, while the coconut rides in: grey, and a tap there is not taken.
        engine::Transform* machine = s.Any("Make/Coconut/FurAni")->transform();
        auto restingUp = [&] {
            const engine::Vector2 before = last;
            return button->activeInHierarchy() && std::fabs(machine->localPosition().y - 3) < 0.01f &&
                   near(s.h.ScreenPointOf(button), before, 0.1f) && play::WhyNotOnScreen(s.h, before).empty();
        };
        for (int f = 0; f < 600 && !restingUp(); ++f) step(round);
        ASSERT_TRUE(restingUp()) << round;
        tapGreyButton(round, round - 1, "as the coconut rides in");
        engine::GameObject* hand = nullptr;
        for (int f = 0; f < 600 && !(hand = s.Shown("/Canvas/HandClickTip")); ++f) step(round);
        ASSERT_TRUE(hand) << round;
        // From its first showing the hand is on the lit, still, tappable button.
        EXPECT_TRUE(lit()) << round;
        EXPECT_TRUE(near(s.h.WorldToScreen(hand->transform()->position()), s.h.ScreenPointOf(button), 25)) << round;
        EXPECT_EQ(play::WhyNotTappable(s.h, buttonPath), "") << round;
        for (int f = 0; f < 30; ++f) step(round);
        s.h.TapScreen(s.h.ScreenPointOf(button));
        EXPECT_EQ(passes(), round) << round << ": the tap on the button the hand points at was not taken";
        EXPECT_FALSE(lit()) << round << ": the button looks ready while the machine peels";
        // The push hint, from its first showing, is on the still, tappable coconut.
        for (int f = 0; f < 600 && !(hand = s.Shown("/Canvas/HandUITip")); ++f) step(round);
        ASSERT_TRUE(hand) << round;
        const engine::Bounds drawn = nut->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Vector2 lo = s.h.WorldToScreen(drawn.min()), hi = s.h.WorldToScreen(drawn.max());
        const engine::Vector2 p = s.h.WorldToScreen(hand->transform()->position());
        EXPECT_TRUE(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) << round << ": the push hint is off the coconut";
        EXPECT_EQ(play::WhyNotTappable(s.h, nutPath), "") << round;
        const engine::Vector2 nutAt = s.h.ScreenPointOf(nut);
        // The child taps the raised button first, then the coconut the hand is on.
        tapGreyButton(round, round, "while the coconut waits to be pushed");
        EXPECT_TRUE(near(s.h.ScreenPointOf(nut), nutAt, 0.5f)) << round << ": the coconut moved before its push";
        EXPECT_TRUE(s.IsShown("/Canvas/HandUITip")) << round;
        s.h.TapScreen(nutAt);
        s.h.RunFor(0.3f);
        EXPECT_GT(s.h.ScreenPointOf(nut).x, nutAt.x + 20) << round << ": the push on the coconut was not taken";
        s.h.RunFor(0.5f);
        last = s.h.ScreenPointOf(button);
    }
    EXPECT_TRUE(s.TapNext());
}

}  // namespace

