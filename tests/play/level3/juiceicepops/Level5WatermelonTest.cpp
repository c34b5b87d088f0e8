// The watermelon juice on the real scene "Level5": picking, crank, peeling,
// knife, cutter, stirrer, faucet and the juice machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/CollisionTriggerTool.h"
#include "tests/play/level3/juiceicepops/Level5Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using play::Level5Stage;
using Step = Level5Stage::Step;

float Alpha(const Level5Stage& s, const std::string& path) {
    engine::GameObject* go = s.Any(path);
    auto* sr = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
    return sr ? sr->color().a : -1;
}

int PraiseWords(const Level5Stage& s) {
    int n = 0;
    for (auto& snd : s.h.sounds())
        for (const char* w : {"vocal/great", "vocal/cool", "vocal/wonderful", "vocal/amazing", "vocal/nice", "vocal/goodjob"})
            if (snd.name == w) ++n;
    return n;
}

game::CollisionTriggerTool* Tool(const Level5Stage& s, const std::string& name) {
    engine::GameObject* go = s.Any("/Canvas/Tools/" + name);
    return go ? go->GetComponent<game::CollisionTriggerTool>() : nullptr;
}

// How bright the screen is at a point (pixels, origin bottom left) in the frame as it stands.
float Brightness(Level5Stage& s, engine::Vector2 at) {
    engine::Color c = play::ScreenPixel(s.h, at);
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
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

float ArcScaleX(const Level5Stage& s) { return s.Any("/Canvas/ArcClickTip")->transform()->localScale().x; }

// The introduction is long: the chef walks in and talks through it, so the screen is
// never still before the picking starts, and it is back in its place by then.
TEST(Level5Watermelon, TheChefIsSeenTalkingAllThroughTheIntroduction) {
    Level5Stage s(Step::Step1Watermelon);
    auto* chef = s.Any("Character")->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(chef, nullptr);
    auto pose = [&] {
        const engine::SkeletonBone* body = chef->skeleton().FindBone("body");
        return body ? body->local : engine::anim::LocalTransform{};
    };
    auto atRest = [](const engine::anim::LocalTransform& p) {
        return std::abs(p.x) < 1e-3f && std::abs(p.y) < 1e-3f && std::abs(p.rotation) < 1e-3f &&
               std::abs(p.scaleX - 1) < 1e-3f && std::abs(p.scaleY - 1) < 1e-3f;
    };
    const std::string sheet[] = {"level5_00a_intro_walk", "level5_00b_intro_talk"};
    int shot = 0;
    for (float t = 0.25f; t < 12.5f; t += 0.25f) {
        s.h.RunFor(0.25f);
        EXPECT_FALSE(atRest(pose())) << "the chef stands still at " << t << " s of the introduction";
        if ((t == 1.0f || t == 6.0f) && shot < 2) s.Screenshot(sheet[shot++]);
    }
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Pick/WatermelonTool"); }, 2));
    s.h.RunFor(0.5f);
    EXPECT_TRUE(atRest(pose())) << "the chef is not back in its place when the picking starts";
}

// The crank and the melon peeler tapped again and again while they work, as a child
// does: a tap counts exactly while the button is drawn lit, none is swallowed by a
// button that looks ready.
TEST(Level5Watermelon, TheCrankAndPeelerButtonsLookReadyOnlyWhileATapCounts) {
    Level5Stage s(Step::Step1Watermelon);
    s.h.RunFor(10);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Pick/Watermelon/slots/" + std::to_string(i) + "/Fruit", 10)) << i;
        s.h.RunFor(1.2f);
    }
    ASSERT_TRUE(s.TapNext());
    EXPECT_EQ(s.TapButtonThroughPasses("Make/Watermelon/Rotate"), "");
    ASSERT_TRUE(s.TapNext());
    EXPECT_EQ(s.TapButtonThroughPasses("Make/Watermelon/PeelWaterAni"), "");
    EXPECT_TRUE(s.TapNext());
}

TEST(Level5Watermelon, IntroPickingCrankAndPeelingLeadToTheCutting) {
    Level5Stage s(Step::Step1Watermelon);
    s.h.RunFor(10);
    EXPECT_EQ(s.view->currPickName, "Watermelon");
    for (const char* v : {"vocal/71", "vocal/72", "vocal/73"}) EXPECT_EQ(s.Heard(v), 1) << v;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Pick/Watermelon/slots/" + std::to_string(i) + "/Fruit", 10)) << i;
        s.h.RunFor(1.2f);
    }
    s.Screenshot("level5_01_picked");
    ASSERT_TRUE(s.TapNext());
    // The pick armature is gone; the crank waits with the arc hint mirrored.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/ArcClickTip"); }, 10));
    EXPECT_EQ(s.Any("Make/Pick/Watermelon"), nullptr);
    EXPECT_EQ(s.Heard("vocal/75"), 1);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/ArcClickTip"); }, 10)) << i;
        EXPECT_FLOAT_EQ(ArcScaleX(s), -1) << i;
        if (i == 1) {
            // A child taps the crank's big body rather than its button: that turns it too.
            ASSERT_TRUE(play::WaitUntilTappable(s.h, "/GameView/Make/Watermelon/Rotate/On", 10));
            s.h.Tap(s.Any("Make/Watermelon/Rotate")->transform()->position() + engine::Vector3(0, -0.4f, 0));
            s.h.Step();
            EXPECT_EQ(s.Heard("common/shovel"), 1) << "a tap on the crank's body turns nothing";
        } else {
            ASSERT_TRUE(s.TapWhenReady("Make/Watermelon/Rotate/On")) << i;
        }
        // The tap shows at once that it counted, one mark a turn.
        EXPECT_EQ(PassMarks(s, "Make/Watermelon/Rotate"), std::string(i, '1') + std::string(3 - i, '0')) << i;
        // A second press while the crank turns does nothing.
        s.h.RunFor(0.5f);
        s.h.Tap(s.Any("Make/Watermelon/Rotate/On"));
        EXPECT_EQ(s.Heard("common/shovel"), i);
        if (i == 2) s.Screenshot("level5_02_crank");
        s.h.RunFor(2.2f);
    }
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/NextBtn"); }, 5));
    EXPECT_FLOAT_EQ(ArcScaleX(s), 1);
    ASSERT_TRUE(s.TapNext());
    // Peeling: three pieces, praise on the third only.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Watermelon/PeelWaterAni"); }, 5));
    EXPECT_EQ(s.Shown("Make/Watermelon/Rotate"), nullptr);
    const int praiseBefore = PraiseWords(s);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/Watermelon/PeelWaterAni/On")) << i;
        s.h.Step();
        EXPECT_EQ(PassMarks(s, "Make/Watermelon/PeelWaterAni"), std::string(i, '1') + std::string(3 - i, '0')) << i;
        s.h.RunFor(1.0f);
        if (i == 2) s.Screenshot("level5_03_peel");
        s.h.RunFor(2.2f);
        EXPECT_EQ(PraiseWords(s) - praiseBefore, i == 3 ? 1 : 0) << i;
        auto* piece = s.Any("Make/Watermelon/PeelWaterAni/" + std::to_string(i));
        EXPECT_NEAR(piece->transform()->localPosition().x, 6, 1e-3) << i;
        EXPECT_EQ(piece->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 1) << i;
    }
    ASSERT_TRUE(s.TapNext());
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/CutWater"); }, 5));
    s.h.RunFor(1);
    EXPECT_EQ(s.Shown("Make/Watermelon/PeelWaterAni"), nullptr);
    EXPECT_EQ(s.Shown("Transport"), nullptr);
    EXPECT_NEAR(s.Any("Transport")->transform()->localPosition().y, 1, 1e-4);
    EXPECT_EQ(play::Errors(s.h), "");
}

TEST(Level5Watermelon, KnifeCutterStirrerAndFaucetFillTheJuiceMachine) {
    Level5Stage s(Step::Step2CutWater);
    game::CollisionTriggerTool* knife = Tool(s, "KnifeTool");
    ASSERT_NE(knife, nullptr);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
    // 32 hover reports per line: 0.02 a report up to 0.62, then the line is complete.
    for (int i = 0; i < 31; ++i) s.view->OnKnifeToolHover(knife);
    EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/4"), 0.62f, 1e-4);
    s.view->OnKnifeToolHover(knife);
    EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/4"), 1, 1e-4);
    EXPECT_EQ(s.view->counterInt, 5);
    for (int i = 0; i < 64; ++i) s.view->OnKnifeToolHover(knife);
    EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/6"), 1, 1e-4);
    // Nothing follows line 6: the knife leaves, and a late report changes nothing.
    s.view->OnKnifeToolHover(knife);
    EXPECT_EQ(s.view->counterHover, 0);
    EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/1"), 0, 1e-4);
    s.Screenshot("level5_04_knife");
    // The cutter draws lines 1 to 3, one touch-down each.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/CutWater/KnifeWaterAni/On")) << i;
        s.h.RunFor(2.2f);
        EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/" + std::to_string(i)), 1, 0.05f) << i;
    }
    // The stirrer: three presses; the lines go after the first, the juice ends at 0.99.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Make/CutWater/StirAni/On")) << i;
        s.h.RunFor(2.3f);
        EXPECT_EQ(s.Shown("Make/CutWater/Line"), nullptr) << i;
        EXPECT_NEAR(Alpha(s, "Make/CutWater/Water/Juice"), 0.33f * i, 1e-3) << i;
        if (i == 2) s.Screenshot("level5_05_stir");
    }
    EXPECT_EQ(s.Shown("Make/CutWater/Water/Pulp"), nullptr);
    ASSERT_TRUE(s.TapNext());
    // The faucet: the stage and the tool ride in, then one hover installs it.
    game::CollisionTriggerTool* faucet = Tool(s, "FaucetTool");
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Heard("vocal/78") > 0; }, 8));
    EXPECT_NEAR(s.Any("Make/CutWater")->transform()->localPosition().x, 0, 1e-3);
    {
        // The faucet's hint is a drag a child reads as one: the hand travels from the
        // faucet well across to the melon, not a short hop that looks like a tap on it.
        engine::Transform* hand = s.Any("/Canvas/HandUITip")->transform();
        const engine::Vector2 melon = s.h.ScreenPointOf(s.Any("Make/CutWater"));
        float nearest = 1e9f, farthest = 0;
        for (int i = 0; i < 90; ++i) {
            s.h.Step();
            const float d = (s.h.WorldToScreen(hand->position()) - melon).magnitude();
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
            if (i == 30) s.Screenshot("level5_06_faucet_hint");
        }
        // Screen pixels: the melon's board is about 170 wide.
        EXPECT_GT(farthest - nearest, 250.0f) << "the faucet waits so near the melon that its drag hint reads as a tap";
    }
    // Beside the stage: the screen's left and right edges and the belt under it.
    const engine::Vector2 aside[] = {{20, 150}, {748, 600}, {60, 298}};
    float before[3];
    // Where the faucet goes is drawn, faintly, until it is there.
    ASSERT_NE(s.Shown("Make/CutWater/Faucet"), nullptr) << "the faucet's place is not drawn";
    EXPECT_LT(Alpha(s, "Make/CutWater/Faucet"), 0.6f);
    EXPECT_GT(Alpha(s, "Make/CutWater/Faucet"), 0.2f);
    for (int i = 0; i < 3; ++i) before[i] = Brightness(s, aside[i]);
    // Dropped on its drawn place, the faucet is installed; a second report changes nothing.
    s.h.Drag(faucet->gameObject(), s.Any("Make/CutWater/Faucet")->transform()->position(), 0.6f);
    s.h.Step();
    EXPECT_EQ(s.Heard("common/faucet"), 1) << "the faucet dropped on its drawn place is not taken";
    s.view->OnFaucetToolHover(faucet);
    EXPECT_EQ(s.Heard("common/faucet"), 1);
    EXPECT_NE(s.Shown("Make/CutWater/Faucet"), nullptr);
    EXPECT_FLOAT_EQ(Alpha(s, "Make/CutWater/Faucet"), 1);
    s.h.RunFor(1.5f);
    // The dark backdrop behind the stage dims the whole screen, the belts included.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(Brightness(s, aside[i]), 0.7f * before[i]) << aside[i].x << ", " << aside[i].y;
    s.Screenshot("level5_06_faucet");
    ASSERT_TRUE(s.TapNext());
    // The juice machine: runs 2 s from the faucet, filling the gauge.
    ASSERT_TRUE(s.TapWhenReady("Make/WaterJuiceAni/On", 10));
    EXPECT_EQ(s.Shown("Make/CutWater"), nullptr);
    EXPECT_EQ(s.Heard("vocal/79"), 1);
    auto* gauge = s.Any("/Canvas/Tools/JuiceTool/Watermelon")->GetComponent<engine::Image>();
    s.h.RunFor(1.0f);
    EXPECT_GT(gauge->fillAmount(), 0.3f);
    EXPECT_LT(gauge->fillAmount(), 0.95f);
    s.Screenshot("level5_07_juice");
    s.h.RunFor(1.1f);
    EXPECT_NEAR(gauge->fillAmount(), 1, 1e-3);
    ASSERT_TRUE(s.TapNext());
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Fridge"); }, 5));
    EXPECT_TRUE(s.Any("Make/Mould/Watermelon")->activeSelf());
    EXPECT_EQ(s.Shown("Make/WaterJuiceAni"), nullptr);
    EXPECT_EQ(play::Errors(s.h), "");
}

}  // namespace

namespace {

// The knife's three lines drawn (as its hovers do), the cutter come in over the melon.
bool KnifeLinesDoneCutterIn(Level5Stage& s) {
    game::CollisionTriggerTool* knife = Tool(s, "KnifeTool");
    if (!knife || !s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5)) return false;
    for (int i = 0; i < 96; ++i) s.view->OnKnifeToolHover(knife);
    return s.h.RunUntil([&] { return s.IsShown("Make/CutWater/KnifeWaterAni"); }, 3);
}

// The cutter is seen to cut: its blade hangs under it above the melon, and on each
// touch-down comes down across the melon to where that pass's line then appears,
// drawn there in front of everything.
TEST(Level5Watermelon, TheCutterBladeComesDownToEachLineItCuts) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(KnifeLinesDoneCutterIn(s));
    engine::GameObject* blade = s.Any("Make/CutWater/KnifeWaterAni/Blade");
    ASSERT_NE(blade, nullptr);
    engine::GameObject* pulp = s.Any("Make/CutWater/Water/Pulp");
    auto* bladeSr = blade->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(bladeSr, nullptr);
    EXPECT_GT(bladeSr->sortingOrder(), pulp->GetComponent<engine::SpriteRenderer>()->sortingOrder());
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandClickTip"); }, 8)) << pass;
        // At rest the blade is drawn above the melon, under the cutter.
        const engine::Vector2 restAt = s.h.ScreenPointOf(blade);
        EXPECT_GT(restAt.y, s.h.ScreenPointOf(s.Any("Make/CutWater/Line/3")).y) << pass;
        if (pass == 2) s.Screenshot("level5_04_cutter_rest");
        ASSERT_TRUE(s.TapWhenReady("Make/CutWater/KnifeWaterAni/On")) << pass;
        const engine::Vector2 lineAt = s.h.ScreenPointOf(s.Any("Make/CutWater/Line/" + std::to_string(pass)));
        float nearest = 1e9f;
        std::string seen = "never near";
        for (int f = 0; f < 130; ++f) {
            s.h.Step();
            const engine::Vector2 at = s.h.ScreenPointOf(blade);
            const float d = std::fabs(at.y - lineAt.y);
            if (d < nearest) {
                nearest = d;
                seen = play::WhyNotDrawnAt(s.h, blade, at);
                if (pass == 2 && d < 12) s.Screenshot("level5_04_cutter_cut");
            }
        }
        EXPECT_LT(nearest, 12) << pass;
        EXPECT_EQ(seen, "") << pass;
    }
}

// The cutter's button is lit only while a touch-down cuts, and after its three cuts
// the melon is drawn chopped: its whole picture gone, its chunks on the board, each
// apart from the others.
TEST(Level5Watermelon, TheCutterChopsTheMelonIntoChunks) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(KnifeLinesDoneCutterIn(s));
    auto* button = s.Any("Make/CutWater/KnifeWaterAni/On")->GetComponent<engine::SpriteRenderer>();
    for (int pass = 1; pass <= 3; ++pass) {
        // The hint is a tap with the hand on the middle of the drawn button, and a
        // tap where the hand points cuts.
        engine::GameObject* hand = nullptr;
        ASSERT_TRUE(s.h.RunUntil([&] { return (hand = s.Shown("/Canvas/HandClickTip")) != nullptr; }, 8)) << pass;
        EXPECT_FALSE(s.IsShown("/Canvas/HandUITip")) << pass << ": the hint slides across a button that takes a press";
        ASSERT_TRUE(play::WaitUntilTappable(s.h, "/GameView/Make/CutWater/KnifeWaterAni/On", 4)) << pass;
        const engine::Vector2 lo = s.h.WorldToScreen(button->bounds().min()), hi = s.h.WorldToScreen(button->bounds().max());
        const engine::Vector2 at = s.h.WorldToScreen(hand->transform()->position());
        const engine::Vector2 inset = (hi - lo) * 0.25f;
        EXPECT_TRUE(at.x >= lo.x + inset.x && at.x <= hi.x - inset.x && at.y >= lo.y + inset.y && at.y <= hi.y - inset.y)
            << pass << ": the tap hint is at (" << at.x << ", " << at.y << "), the button spans (" << lo.x << ", " << lo.y
            << ")-(" << hi.x << ", " << hi.y << ")";
        if (pass == 1) s.Screenshot("level5_04_cutter_hint");
        s.h.TapScreen(at);
        EXPECT_LT(button->color().a, 0.99f) << pass << ": the tap where the hint points did not cut";
        EXPECT_FALSE(s.IsShown("/Canvas/HandClickTip")) << pass;
    }
    s.h.RunFor(1.5f);
    engine::GameObject* pulp = s.Any("Make/CutWater/Water/Pulp");
    EXPECT_FALSE(pulp->GetComponent<engine::SpriteRenderer>()->enabled()) << "the whole melon is still drawn";
    std::vector<engine::Bounds> chunks;
    for (int i = 0; i < pulp->transform()->childCount(); ++i)
        if (engine::GameObject* c = pulp->transform()->GetChild(i)->gameObject(); c->activeInHierarchy())
            chunks.push_back(c->GetComponent<engine::SpriteRenderer>()->bounds());
    EXPECT_GE(chunks.size(), 6u);
    const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
    for (size_t a = 0; a < chunks.size(); ++a) {
        EXPECT_LT(std::fabs(chunks[a].center.x - board.x), 1.6f) << a << ": a chunk off the board";
        for (size_t b = a + 1; b < chunks.size(); ++b)
            EXPECT_FALSE(chunks[a].Intersects(chunks[b])) << a << " and " << b << " overlap";
    }
    s.Screenshot("level5_04b_chopped");
}

// The knife's lines: each shows a dark guide where it is to be cut, and one stroke of
// the knife along the guide, at the pace the drag hint moves (2 units a second), draws
// that line whole.
TEST(Level5Watermelon, OneKnifeStrokeAlongEachGuideDrawsItsLine) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
    engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
    ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
    engine::Vector2 at = s.h.ScreenPointOf(knife);
    s.h.TouchDown(at);
    s.h.Step();
    {
        // With the knife held the hint strokes down over the melon: the first line the
        // knife draws lies where it strokes.
        engine::GameObject* hand = s.Any("/Canvas/HandUITip");
        ASSERT_TRUE(s.h.RunUntil([&] { return hand->activeInHierarchy(); }, 2));
        s.h.RunFor(0.4f);
        const float first = s.Any("Make/CutWater/Line/4")->transform()->position().x;
        EXPECT_NEAR(hand->transform()->position().x, first, 0.3f) << "the hint strokes where the first line is not";
    }
    for (int line = 4; line <= 6; ++line) {
        engine::GameObject* guide = s.Any("Make/CutWater/Line/" + std::to_string(line) + "/Guide");
        ASSERT_NE(guide, nullptr) << line;
        if (s.view->counterInt <= 6) {  // lines are left to cut: the guides show where
            ASSERT_TRUE(guide->activeInHierarchy()) << "line " << line << " shows no guide";
            EXPECT_GE(guide->GetComponent<engine::SpriteRenderer>()->color().a, 0.5f) << line;
        }
        // From the guide's top to its bottom end, 2.2 units, in 1.1 s.
        const engine::Vector3 mid = guide->transform()->position();
        const engine::Vector2 top = s.h.WorldToScreen(mid + engine::Vector3(0, 1.1f, 0));
        const engine::Vector2 bottom = s.h.WorldToScreen(mid - engine::Vector3(0, 1.1f, 0));
        for (int i = 1; i <= 20; ++i) {  // to the top of the guide
            s.h.TouchMove(engine::Vector2::LerpUnclamped(at, top, i / 20.0f));
            s.h.Step();
        }
        for (int i = 1; i <= 66; ++i) {
            at = engine::Vector2::LerpUnclamped(top, bottom, i / 66.0f);
            s.h.TouchMove(at);
            s.h.Step();
        }
        EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/" + std::to_string(line)), 1, 1e-4) << "line " << line;
        if (line == 4) s.Screenshot("level5_04_knife_guides");
    }
    s.h.TouchUp(at);
    s.h.Step();
    // All three lines drawn: the knife has gone and the cutter comes.
    EXPECT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/CutWater/KnifeWaterAni"); }, 3));
}

// A child cuts where the child likes: each line turns white where the knife cuts
// (not at a place of its own), and the hand, shown while the knife is held, moves
// on over the melon, away from the lines cut, when a line is done.
TEST(Level5Watermelon, EachLineIsDrawnWhereTheKnifeCutsAndTheHandMovesOn) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
    engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
    ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
    engine::GameObject* hand = s.Any("/Canvas/HandUITip");
    const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
    engine::Vector2 at = s.h.ScreenPointOf(knife);
    s.h.TouchDown(at);
    s.h.Step();
    struct Cut {
        int line;
        float x;  // from the melon's middle, in units
    };
    for (const Cut cut : {Cut{4, -0.5f}, Cut{5, 0.5f}}) {
        SCOPED_TRACE(cut.line);
        const engine::Vector2 top = s.h.WorldToScreen(board + engine::Vector3(cut.x, 0.9f, 0));
        const engine::Vector2 bottom = s.h.WorldToScreen(board + engine::Vector3(cut.x, -0.9f, 0));
        for (int i = 1; i <= 20; ++i) {
            s.h.TouchMove(engine::Vector2::LerpUnclamped(at, top, i / 20.0f));
            s.h.Step();
        }
        // Strokes up and down at that place until the line is done.
        for (int i = 0; i < 400 && s.view->counterInt == cut.line; ++i) {
            at = engine::Vector2::LerpUnclamped(top, bottom, 0.5f + 0.5f * std::sin(i * 0.1f));
            s.h.TouchMove(at);
            s.h.Step();
        }
        ASSERT_EQ(s.view->counterInt, cut.line + 1) << "the line was not finished";
        const engine::Vector3 line = s.Any("Make/CutWater/Line/" + std::to_string(cut.line))->transform()->position();
        EXPECT_NEAR(line.x - board.x, cut.x, 0.1f) << "the line turned white away from where the knife cut";
        s.h.RunFor(0.3f);
        ASSERT_TRUE(hand->activeInHierarchy());
        const engine::Vector3 pointed = hand->transform()->position();
        for (int done = 4; done <= cut.line; ++done)
            EXPECT_GT(std::fabs(pointed.x - s.Any("Make/CutWater/Line/" + std::to_string(done))->transform()->position().x),
                      0.4f) << "the hand stays on line " << done << ", already cut";
        EXPECT_LT(std::fabs(pointed.x - board.x), 1.0f) << "the hand strokes beside the melon";
        EXPECT_LT(std::fabs(pointed.y - board.y), 1.0f) << "the hand floats off the melon";
    }
    s.h.TouchUp(at);
}

// Cut away from every guide, the three lines show where the knife went; once they
// are cut, no guide stays drawn where nothing was cut.
TEST(Level5Watermelon, OnceTheThreeLinesAreCutNoGuideStaysDrawn) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
    engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
    ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
    const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
    engine::Vector2 at = s.h.ScreenPointOf(knife);
    s.h.TouchDown(at);
    s.h.Step();
    for (const float x : {-0.45f, 0.45f, -0.45f}) {  // the last stroke lands on a cut line: it shows elsewhere
        const int line = s.view->counterInt;
        const engine::Vector2 top = s.h.WorldToScreen(board + engine::Vector3(x, 0.9f, 0));
        const engine::Vector2 bottom = s.h.WorldToScreen(board + engine::Vector3(x, -0.9f, 0));
        for (int i = 1; i <= 20; ++i) {
            s.h.TouchMove(engine::Vector2::LerpUnclamped(at, top, i / 20.0f));
            s.h.Step();
        }
        for (int i = 0; i < 400 && s.view->counterInt == line; ++i) {
            at = engine::Vector2::LerpUnclamped(top, bottom, 0.5f + 0.5f * std::sin(i * 0.1f));
            s.h.TouchMove(at);
            s.h.Step();
        }
        ASSERT_EQ(s.view->counterInt, line + 1) << "line " << line << " was not finished";
    }
    s.h.TouchUp(at);
    s.h.RunFor(0.5f);
    for (int n = 4; n <= 6; ++n)
        EXPECT_EQ(s.Shown("Make/CutWater/Line/" + std::to_string(n) + "/Guide"), nullptr) << "guide " << n;
    s.Screenshot("level5_06b_lines_cut");
}

}  // namespace

namespace {

// A child's strokes, as a child makes them after the hint: the knife carried onto
// the melon at a slant and stroked down from wherever it lands, at a child's pace.
// Each kind of stroke cuts the melon's lines; released between lines, the hint
// comes back.
TEST(Level5Watermelon, AChildsStrokesCutTheLines) {
    struct Stroke {
        const char* what;
        float startY;   // where on the line the stroke starts, from the melon's middle (units)
        float entryX;   // the slant it comes in at: how far aside it lands first
        float seconds;  // one stroke down the line
    };
    for (const Stroke st : {Stroke{"halfway down", 0.0f, 0.0f, 0.35f}, Stroke{"at a slant", 0.9f, 0.7f, 0.35f},
                            Stroke{"fast from the top", 0.9f, 0.0f, 0.2f}}) {
        SCOPED_TRACE(st.what);
        Level5Stage s(Step::Step2CutWater);
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
        engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
        ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
        const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
        int strokes = 0;
        for (const float x : {0.0f, -0.6f, 0.6f}) {
            const int line = s.view->counterInt;
            engine::Vector2 at = s.h.ScreenPointOf(knife);
            s.h.TouchDown(at);
            s.h.Step();
            // Carried onto the melon in a quick diagonal (0.25 s) ...
            const engine::Vector2 land = s.h.WorldToScreen(board + engine::Vector3(x + st.entryX, st.startY, 0));
            const engine::Vector2 bottom = s.h.WorldToScreen(board + engine::Vector3(x, -1.0f, 0));
            for (int i = 1; i <= 15; ++i) {
                s.h.TouchMove(engine::Vector2::LerpUnclamped(at, land, i / 15.0f));
                s.h.Step();
            }
            // ... then stroked down and back up until the line is cut.
            const int frames = static_cast<int>(st.seconds * 60);
            for (int k = 0; k < 8 && s.view->counterInt == line; ++k, ++strokes)
                for (int i = 1; i <= frames; ++i) {
                    const float t = static_cast<float>(i) / frames;
                    at = k % 2 == 0 ? engine::Vector2::LerpUnclamped(land, bottom, t)
                                    : engine::Vector2::LerpUnclamped(bottom, land, t);
                    s.h.TouchMove(at);
                    s.h.Step();
                }
            EXPECT_EQ(s.view->counterInt, line + 1) << "line " << line << " not cut by a child's strokes";
            s.h.TouchUp(at);
            s.h.Step();
            if (s.view->counterInt > 6) break;
            // Let go with lines left, the hint comes back, the hand carrying the knife.
            EXPECT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 1.5f)) << "no hint after letting go";
            ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
        }
        EXPECT_LE(strokes, 9) << "a child strokes far longer than the hint shows";
        EXPECT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/CutWater/KnifeWaterAni"); }, 3));
    }
}

// Before the knife is held the hint carries it onto the melon and strokes it up and
// down a line; a hold that cuts nothing makes the line's guide wobble, and the hint
// comes back.
TEST(Level5Watermelon, TheHintStrokesTheKnifeAndAStrokeThatMissesShows) {
    Level5Stage s(Step::Step2CutWater);
    engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
    engine::GameObject* hand = s.Any("/Canvas/HandUITip");
    const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
    auto strokesOnTheMelon = [&] {
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 150; ++i) {
            s.h.Step();
            const engine::Vector3 p = hand->transform()->position();
            if (hand->activeInHierarchy() && std::fabs(p.x - board.x) < 1 && std::fabs(p.y - board.y) < 1.2f) {
                low = std::min(low, p.y);
                high = std::max(high, p.y);
                // The hand holds the knife as it strokes.
                engine::GameObject* carried = s.Any("/Canvas/Tools/KnifeHint");
                EXPECT_TRUE(carried && carried->activeInHierarchy()) << "the hand strokes with no knife in it";
                if (carried) {
                    const engine::Vector3 k = carried->transform()->position();
                    EXPECT_LT(std::hypot(k.x - p.x, k.y - p.y), 1.5f) << "the knife drawn away from the hand";
                }
                if (i == 100) s.Screenshot("level5_04a_knife_hint");
            }
        }
        return high - low;
    };
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
    EXPECT_GT(strokesOnTheMelon(), 1.2f) << "the hint does not stroke the knife along a line";
    ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
    // Picked up and let go beside the melon: nothing is cut.
    engine::GameObject* guide = s.Any("Make/CutWater/Line/4/Guide");
    const engine::Vector3 rest = guide->transform()->position();
    const engine::Vector2 at = s.h.ScreenPointOf(knife);
    s.h.TouchDown(at);
    s.h.Step();
    s.h.TouchMove(at + engine::Vector2(0, 20));
    s.h.Step();
    s.h.TouchUp(at + engine::Vector2(0, 20));
    float moved = 0;
    for (int i = 0; i < 20; ++i) {
        s.h.Step();
        moved = std::max(moved, (guide->transform()->position() - rest).magnitude());
    }
    EXPECT_GT(moved, 0.03f) << "a hold that cut nothing shows nothing";
    EXPECT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 1.5f)) << "no hint after letting go";
    EXPECT_GT(strokesOnTheMelon(), 1.2f);
    EXPECT_NEAR((guide->transform()->position() - rest).magnitude(), 0, 1e-3);
    EXPECT_EQ(s.view->counterInt, 4);
}

}  // namespace

namespace {

// One ordinary stroke along the line cuts it, whatever its pace, wherever on the
// line it starts and whichever way it goes; the rest of that stroke cuts no more.
TEST(Level5Watermelon, OneOrdinaryStrokeCutsALine) {
    struct Stroke {
        const char* what;
        engine::Vector2 from, to;  // from the melon's middle, in units
        float seconds;
    };
    for (const Stroke st : {Stroke{"fast, top to bottom", {0, 0.9f}, {0, -0.9f}, 0.15f},
                            Stroke{"starting halfway down", {0, 0}, {0, -1.0f}, 0.4f},
                            Stroke{"bottom to top", {0, -0.9f}, {0, 0.9f}, 0.3f},
                            Stroke{"at a slight slant", {-0.2f, 0.9f}, {0.2f, -0.9f}, 0.3f}}) {
        SCOPED_TRACE(st.what);
        Level5Stage s(Step::Step2CutWater);
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
        engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
        ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
        const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
        auto screen = [&](engine::Vector2 p) { return s.h.WorldToScreen(board + engine::Vector3(p.x, p.y, 0)); };
        const engine::Vector2 home = s.h.ScreenPointOf(knife);
        s.h.TouchDown(home);
        s.h.Step();
        for (int i = 1; i <= 20; ++i) {  // carried onto the melon where the stroke starts
            s.h.TouchMove(engine::Vector2::LerpUnclamped(home, screen(st.from), i / 20.0f));
            s.h.Step();
        }
        s.h.RunFor(0.3f);
        ASSERT_EQ(s.view->counterInt, 4);
        const int frames = static_cast<int>(st.seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            s.h.TouchMove(engine::Vector2::LerpUnclamped(screen(st.from), screen(st.to), static_cast<float>(i) / frames));
            s.h.Step();
        }
        EXPECT_EQ(s.view->counterInt, 5) << "one stroke along the line does not cut exactly that line";
        EXPECT_NEAR(Alpha(s, "Make/CutWater/Line/4"), 1, 1e-4);
        // The next line's guide shows where to cut; the cut line's guide is gone.
        EXPECT_EQ(s.Shown("Make/CutWater/Line/4/Guide"), nullptr);
        EXPECT_NE(s.Shown("Make/CutWater/Line/5/Guide"), nullptr);
        s.h.TouchUp(screen(st.to));
        s.h.Step();
    }
}

}  // namespace

namespace {

// A stroke too short to cut the line shows that it did not count: let go, the
// line's guide wobbles and the hint comes back to it.
TEST(Level5Watermelon, AStrokeTooShortToCutWobblesTheGuideAndTheHintComesBack) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5));
    engine::GameObject* knife = s.Any("/Canvas/Tools/KnifeTool");
    ASSERT_TRUE(s.h.RunUntil([&] { return !engine::tween::IsTweening(knife->transform()); }, 3));
    const engine::Vector3 board = s.Any("Make/CutWater")->transform()->position();
    auto screen = [&](float y) { return s.h.WorldToScreen(board + engine::Vector3(0, y, 0)); };
    const engine::Vector2 home = s.h.ScreenPointOf(knife);
    s.h.TouchDown(home);
    s.h.Step();
    for (int i = 1; i <= 20; ++i) {
        s.h.TouchMove(engine::Vector2::LerpUnclamped(home, screen(0.5f), i / 20.0f));
        s.h.Step();
    }
    s.h.RunFor(0.3f);
    for (int i = 1; i <= 10; ++i) {  // a quarter of the line
        s.h.TouchMove(engine::Vector2::LerpUnclamped(screen(0.5f), screen(0.0f), i / 10.0f));
        s.h.Step();
    }
    ASSERT_EQ(s.view->counterInt, 4);
    engine::Transform* guide = s.Any("Make/CutWater/Line/4/Guide")->transform();
    const engine::Vector3 rest = guide->position();
    s.h.TouchUp(screen(0.0f));
    float moved = 0;
    for (int i = 0; i < 20; ++i) {
        s.h.Step();
        moved = std::max(moved, (guide->position() - rest).magnitude());
    }
    EXPECT_GT(moved, 0.03f) << "a stroke that did not cut the line shows nothing";
    EXPECT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 1.5f)) << "no hint after letting go";
}

}  // namespace

namespace {

// The stage ready for its faucet: the knife's lines, the cutter and the stirrer done,
// the faucet arrived and its first hint given.
bool ReachTheFaucet(Level5Stage& s) {
    game::CollisionTriggerTool* knife = Tool(s, "KnifeTool");
    if (!knife || !s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 5)) return false;
    for (int i = 0; i < 96; ++i) s.view->OnKnifeToolHover(knife);
    for (const char* machine : {"KnifeWaterAni", "StirAni"})
        for (int i = 1; i <= 3; ++i) {
            if (!s.TapWhenReady(std::string("Make/CutWater/") + machine + "/On")) return false;
            s.h.RunFor(2.3f);
        }
    return s.TapNext() && s.h.RunUntil([&] { return s.Heard("vocal/78") > 0; }, 8);
}

// A faucet let go short of its place stays where it lies; the hand comes back and
// carries it from there to the drawn place, as many times as it is let go.
struct FaucetLetGo {
    const char* name;
    float way;  // how far along the way to its place the faucet is let go
};

class Level5FaucetLetGo : public ::testing::TestWithParam<FaucetLetGo> {};

TEST_P(Level5FaucetLetGo, TheHintComesBackFromWhereTheFaucetLies) {
    Level5Stage s(Step::Step2CutWater);
    ASSERT_TRUE(ReachTheFaucet(s));
    game::CollisionTriggerTool* faucet = Tool(s, "FaucetTool");
    engine::Transform* place = s.Any("Make/CutWater/Faucet")->transform();
    engine::Transform* hand = s.Any("/Canvas/HandUITip")->transform();
    for (int round = 1; round <= 2; ++round) {
        const engine::Vector3 from = faucet->transform()->position();
        s.h.Drag(faucet->gameObject(), from + (place->position() - from) * GetParam().way, 0.4f);
        s.h.RunFor(0.1f);
        ASSERT_EQ(s.Heard("common/faucet"), 0) << "let go short of its place, the faucet is taken";
        const engine::Vector2 lies = s.h.ScreenPointOf(faucet->gameObject());
        const engine::Vector2 goes = s.h.WorldToScreen(place->position());
        float nearLies = 1e9f, nearGoes = 1e9f;
        int shown = 0;
        for (int i = 0; i < 120; ++i) {
            s.h.Step();
            if (!hand->gameObject()->activeInHierarchy()) continue;
            ++shown;
            const engine::Vector2 at = s.h.WorldToScreen(hand->position());
            nearLies = std::min(nearLies, (at - lies).magnitude());
            nearGoes = std::min(nearGoes, (at - goes).magnitude());
        }
        EXPECT_GT(shown, 60) << "round " << round << ": no hint after the faucet was let go";
        EXPECT_LT(nearLies, 60) << "round " << round << ": the hand does not start at the faucet";
        EXPECT_LT(nearGoes, 60) << "round " << round << ": the hand does not reach the faucet's place";
    }
    s.h.Drag(faucet->gameObject(), place->position(), 0.6f);
    s.h.RunFor(0.1f);
    EXPECT_EQ(s.Heard("common/faucet"), 1);
    s.h.RunFor(1.5f);
    EXPECT_FALSE(hand->gameObject()->activeInHierarchy()) << "the faucet's hint stays once it is in place";
    EXPECT_EQ(play::Errors(s.h), "");
}

INSTANTIATE_TEST_SUITE_P(Level5Watermelon, Level5FaucetLetGo,
                         ::testing::Values(FaucetLetGo{"HalfWay", 0.5f}, FaucetLetGo{"BarelyMoved", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
