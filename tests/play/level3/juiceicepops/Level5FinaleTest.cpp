// The end of the juice ice pops on the real scene "Level5": the stick, the
// wrapping, the sealing, the decoration bars and the shared finale's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/HintDriver.h"
#include "tests/play/RecipeTells.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/level3/juiceicepops/Level5Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using play::Level5Stage;
using Step = Level5Stage::Step;

// The scene started at the decoration, where the finale's tests begin.
const play::FinaleCase kAtDecoration = play::AllFinales()[4];

int Background(const Level5Stage& s) {
    return s.Any("BackGround")->GetComponent<game::DisplaySpriteFrames>()->m_currentDisplayIndex;  // the frame shown
}

TEST(Level5Finale, StickChoiceStandsAboveTheMouldAndItsNextLeadsToTheWrapping) {
    Level5Stage s(Step::Step9IceRaspberry);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/Bottom_Anchor/SecondBar"); }, 3));
    EXPECT_NE(s.Shown("/Canvas/Bottom_Anchor/SecondBar/RodBG"), nullptr);
    EXPECT_EQ(s.Heard("vocal/15"), 1);
    engine::Transform* mould = s.Any("Make/Mould")->transform();
    EXPECT_NEAR(s.Any("/Canvas/Bottom_Anchor/SecondBar")->transform()->position().y, mould->position().y + 4, 1e-3);
    s.h.RunFor(1.5f);
    // The chosen stick stands in the mould where the finished pop has it: at the bottom.
    engine::Transform* stick = s.Any("Make/Mould/Rod")->transform();
    EXPECT_TRUE(stick->gameObject()->activeInHierarchy());
    EXPECT_LT(stick->position().y, mould->position().y);
    EXPECT_NEAR(stick->localPosition().y, s.Any("Dec/IceCream/Rod")->transform()->localPosition().y, 1e-3);
    s.Screenshot("level5_16_sticks");
    ASSERT_TRUE(s.TapWhenReady("/Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/rod/rod_2", 3) ||
                s.TapWhenReady("/Canvas/Bottom_Anchor/SecondIcons/rod/rod_2", 1));
    // Started here the mould holds no juice: give it two of its layers, as poured.
    for (const char* layer : {"Watermelon", "Raspberry"}) s.Any(std::string("Make/Mould/") + layer)->SetActive(true);
    ASSERT_TRUE(s.TapNext(6));
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.IsShown("Make/Mould"); }, 3));
    EXPECT_EQ(s.Shown("/Canvas/Bottom_Anchor/SecondBar/RodBG"), nullptr);
    EXPECT_FALSE(s.Any("Make/Mould/Rod")->activeSelf());
    // The wrapping starts 0.6 s later, on background frame 1.
    EXPECT_EQ(s.Shown("Make/Pack"), nullptr);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Pack"); }, 1.0f));
    s.h.Step(2);
    EXPECT_EQ(Background(s), 1);
    // The pop in the wrapper is the one the mould made: its juice layers, as poured.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 3));
    s.h.RunFor(0.5f);
    s.Screenshot("level5_16b_pack");
    for (const auto& [layer, poured] : {std::pair{"Watermelon", true}, std::pair{"Coconut", false},
                                        std::pair{"Raspberry", true}}) {
        engine::GameObject* go = s.Any(std::string("Make/Pack/Ice/") + layer);
        ASSERT_NE(go, nullptr) << layer << ": the wrapped pop is a plain one";
        EXPECT_EQ(go->activeInHierarchy(), poured) << layer;
        // The pop sealed and decorated next is the same one.
        engine::GameObject* decorated = s.Any(std::string("Dec/IceCream/") + layer);
        ASSERT_NE(decorated, nullptr) << layer << ": the decorated pop is a plain one";
        EXPECT_EQ(decorated->activeSelf(), poured) << layer;
        if (!poured) continue;
        // Some of it shows beside the open wrapper (its bottom, middle or top).
        const engine::Bounds b = go->GetComponent<engine::SpriteRenderer>()->bounds();
        std::string why;
        for (float y : {b.min().y + 0.1f, b.center.y, b.max().y - 0.1f})
            if ((why = play::WhyNotDrawnAt(s.h, go, s.h.WorldToScreen(engine::Vector3(b.center.x + 0.4f, y, 0))))
                    .empty())
                break;
        EXPECT_EQ(why, "") << layer;
    }
    // Wrapped, the pop is out of sight stick and all: nothing of the stick shows
    // below the wrapper (its tip and its middle are both covered).
    ASSERT_TRUE(s.TapWhenReady("Make/Pack", 5));
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Pack/Paper2"); }, 1));
    engine::GameObject* rod = s.Any("Make/Pack/Ice/Rod");
    const engine::Bounds b = rod->GetComponent<engine::SpriteRenderer>()->bounds();
    for (float up : {0.1f, 0.5f})
        EXPECT_NE(play::WhyNotDrawnAt(s.h, rod, s.h.WorldToScreen(b.min() + engine::Vector3(b.extents.x, up, 0))), "")
            << "the stick shows under the wrapper " << up << " above its tip";
    EXPECT_EQ(play::Errors(s.h), "");
}

TEST(Level5Finale, Step11DecBeginsWithTheSealingOnBackgroundFrameZero) {
    Level5Stage s(Step::Step11Dec);
    s.h.RunFor(0.5f);
    EXPECT_EQ(Background(s), 0);
    EXPECT_EQ(s.Shown("Make/Pack"), nullptr);
    EXPECT_NE(s.Shown("Dec"), nullptr);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(s.TapWhenReady("Dec/SealAni/On", 8)) << i;
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 4)) << i;
        if (i == 1) s.Screenshot("level5_17_seal");
        ASSERT_TRUE(s.TapWhenReady("Dec/IceCream")) << i;
    }
    ASSERT_TRUE(s.TapNext(6));
    // The decoration bars open on the pattern group.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/Bottom_Anchor/SecondBar"); }, 4));
    EXPECT_EQ(s.view->bi, 1);
    EXPECT_EQ(play::Errors(s.h), "");
}

// The sealer's button tapped again and again while each pop rides in, is sealed and
// waits to be slid on: a tap counts (the sealer runs) exactly while it is drawn lit.
TEST(Level5Finale, TheSealerButtonLooksReadyOnlyWhileATapCounts) {
    Level5Stage s(Step::Step11Dec);
    const int base = s.Heard("common/machine_cut");
    auto seals = [&] { return s.Heard("common/machine_cut") - base; };
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.TapButtonUntilCounted("Dec/SealAni/On", seals, i, 1), "") << i;
        ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 4)) << i;
        ASSERT_TRUE(s.TapWhenReady("Dec/IceCream")) << i;
    }
    EXPECT_TRUE(s.TapNext(6));
}

TEST(Level5Finale, Step12EatOpensTheSellingWithThePlateGroup) {
    Level5Stage s(Step::Step12Eat);
    s.h.RunFor(0.3f);
    EXPECT_EQ(s.view->bi, 5);
    s.h.RunFor(4);
    EXPECT_NE(s.Shown("SellEat"), nullptr);
    EXPECT_EQ(Background(s), 4);
    s.Screenshot("level5_18_selling");
    EXPECT_EQ(play::Errors(s.h), "");
}

TEST(Level5Finale, AStepOutsideTheListDoesTheLookUpsAndTheAdvertOnly) {
    Level5Stage s(static_cast<Step>(11));
    s.h.RunFor(3);
    EXPECT_NE(s.view->knifeTool.get(), nullptr);
    EXPECT_NE(s.view->pipeToMouldAni.get(), nullptr);
    EXPECT_EQ(s.Shown("Make/Pick"), nullptr);
    EXPECT_EQ(s.Shown("Dec"), nullptr);
    EXPECT_EQ(s.Shown("/Canvas/NextBtn"), nullptr);
    EXPECT_EQ(play::Errors(s.h), "");
}

}  // namespace

namespace {

TEST(Level5Finale, HoldingDDoublesTheGameSpeedUntilReleased) {
    Level5Stage s(static_cast<Step>(11));
    s.h.KeyDown(engine::KeyCode::D);
    s.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    s.h.KeyUp(engine::KeyCode::D);
    s.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// A text field of a picture file ("" when it has none): "color", "emoji".
std::string PictureField(const std::string& picture, const std::string& field) {
    std::ifstream in(engine::testing::Harness::FixturePath("../../content/Resources/" + picture + ".pic.json"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const size_t key = json.find("\"" + field + "\"");
    const size_t open = key == std::string::npos ? key : json.find('"', key + field.size() + 2);
    const size_t close = open == std::string::npos ? open : json.find('"', open + 1);
    return close == std::string::npos ? "" : json.substr(open + 1, close - open - 1);
}

// Each box, bow and fruit the bars offer shows the one it puts on the package, the
// truck's boxes and the shop's pops: the same colour, the same fruit.
TEST(Level5Finale, EachBoxBowAndFruitIconShowsWhatItPutsOn) {
    struct Choice {
        const char* group;
        const char* madeFolder;  // where the picture put on lies, under its group
        const char* field;
    };
    for (const Choice c : {Choice{"box", "Dec1/box/1/Atlas_box/", "color"}, Choice{"tape", "Dec1/tape/1/Atlas_tape/", "color"},
                           Choice{"fruit", "EatDec/fruit/1/", "emoji"}})
        for (int n = 1; n <= 3; ++n) {
            const std::string name = std::string(c.group) + "_" + std::to_string(n);
            const std::string made = PictureField(c.madeFolder + name, c.field);
            ASSERT_NE(made, "") << name;
            EXPECT_EQ(PictureField("Make3/icon_" + name, c.field), made) << name << ": chosen, another is put on";
        }
}

// At the packing each pop is taken by a press anywhere on its drawn picture: on
// its stickers' middle, where a child presses, as well as beside them.
TEST(Level5Finale, APressOnThePopsStickersPicksItUpForTheBox) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay finale(h, kAtDecoration);
    ASSERT_NE(finale.gv, nullptr);
    engine::Transform* copy = nullptr;
    ASSERT_TRUE(finale.driver.PlayUntil([&] {
        copy = finale.gv->transform()->Find("1");
        auto* area = copy ? copy->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
        return area && area->enabled() && copy->gameObject()->activeInHierarchy();
    }, 600)) << play::Errors(h);
    h.Step(30);
    engine::Transform* stickers = copy->Find("StickerPos");
    ASSERT_TRUE(stickers && stickers->childCount() > 0) << "the pop carries no sticker";
    engine::Vector3 mid;
    for (int i = 0; i < stickers->childCount(); ++i) mid = mid + stickers->GetChild(i)->position();
    mid = mid * (1.0f / static_cast<float>(stickers->childCount()));
    // The stickers' middle, and the stick below the pop: both are drawn pop.
    engine::Transform* rod = copy->Find("Rod");
    ASSERT_NE(rod, nullptr);
    for (const engine::Vector3 press : {mid, rod->position() - engine::Vector3(0, 0.5f, 0)}) {
        SCOPED_TRACE(press.y - copy->position().y);
        ASSERT_TRUE(h.RunUntil([&] {
            auto* area = copy->gameObject()->GetComponent<engine::BoxCollider2D>();
            return area && area->enabled();
        }, 10));
        h.Step(30);
        const engine::Vector2 at = h.WorldToScreen(press);
        const engine::Vector3 before = copy->position();
        h.TouchDown(at);
        h.Step();
        for (int i = 1; i <= 20; ++i) {
            h.TouchMove(at + engine::Vector2(0, 8.0f * i));
            h.Step();
        }
        EXPECT_GT(copy->position().y - before.y, 0.5f) << "a press on the drawn pop does not pick it up";
        // Let go over the box, it goes in, and the next pop comes to be packed.
        engine::Transform* box = finale.gv->transform()->Find("Package");
        ASSERT_NE(box, nullptr);
        h.TouchMove(h.ScreenPointOf(box->gameObject()));
        h.Step();
        h.TouchUp(h.ScreenPointOf(box->gameObject()));
        for (int k = 0; k < 120 && copy->gameObject()->activeSelf(); ++k) h.Step();
        copy = finale.gv->transform()->Find("2");
        ASSERT_NE(copy, nullptr);
        stickers = copy->Find("StickerPos");
        rod = copy->Find("Rod");
    }
    EXPECT_EQ(play::Errors(h), "");
}

}  // namespace


namespace {

// Once a pop is sealed the hint carries a faint picture of it well along the belt,
// the way it goes; a child's press on the pop, dragged down, sends it there.
TEST(Level5Finale, TheSealedPopsHintCarriesItAlongTheBeltAndAPressSendsIt) {
    Level5Stage s(Step::Step11Dec);
    ASSERT_TRUE(s.TapWhenReady("Dec/SealAni/On", 8));
    engine::GameObject* hand = s.Any("/Canvas/HandUITip");
    ASSERT_TRUE(s.h.RunUntil([&] { return hand->activeInHierarchy(); }, 4));
    engine::Transform* pop = s.Any("Dec/IceCream")->transform();
    const engine::Vector3 rest = pop->position();
    float farthest = 0;
    int carriedFar = 0;
    engine::Vector3 was = hand->transform()->position();
    for (int i = 0; i < 120; ++i) {
        s.h.Step();
        const engine::Vector3 p = hand->transform()->position();
        const bool restarted = (p - was).magnitude() > 1;  // the hand back at the pop: its picture follows next frame
        was = p;
        if (!hand->activeInHierarchy() || restarted) continue;
        farthest = std::max(farthest, p.x - rest.x);
        // The faint picture never lies over the pop; clear of it, it rides with the hand.
        const engine::Bounds popBox = pop->GetComponent<engine::SpriteRenderer>()->bounds();
        engine::GameObject* carried = s.Shown("Dec/CarriedPop");
        if (carried) {
            const engine::Bounds c = carried->GetComponent<engine::SpriteRenderer>()->bounds();
            EXPECT_TRUE(c.min().x > popBox.max().x || c.max().x < popBox.min().x)
                << "the faint copy lies over the pop at x " << c.center.x << " (pop " << popBox.center.x << ")";
        }
        if (p.x - rest.x < popBox.extents.x * 2) continue;
        ++carriedFar;
        ASSERT_NE(carried, nullptr) << "the hand carries no picture of the pop";
        EXPECT_LT(std::hypot(carried->transform()->position().x - p.x, carried->transform()->position().y - p.y), 0.3f);
    }
    EXPECT_GT(farthest, 2.5f) << "the hint hops beside the pop instead of carrying it along the belt";
    EXPECT_GT(carriedFar, 10) << "the hand is seen carrying the pop's picture for too short a time";
    ASSERT_TRUE(play::WaitUntilTappable(s.h, "/GameView/Dec/IceCream", 4));
    const engine::Vector2 at = s.h.ScreenPointOf(pop->gameObject());
    s.h.TouchDown(at);
    s.h.Step();
    for (int i = 1; i <= 15; ++i) {
        s.h.TouchMove(at - engine::Vector2(0, 10.0f * i));
        s.h.Step();
    }
    s.h.TouchUp(at - engine::Vector2(0, 150));
    s.h.Step(40);
    engine::GameObject* sent = s.Shown("Dec/SealedPop1");
    ASSERT_NE(sent, nullptr) << "the pop pressed and dragged down is not sent on";
    EXPECT_GT(sent->transform()->position().x - rest.x, 2.5f) << "the pop pressed and dragged down stays";
    EXPECT_EQ(s.Any("Dec/CarriedPop"), nullptr);
    EXPECT_EQ(play::Errors(s.h), "");
}

// A child drags each sealed pop the way the hint goes, at a child's pace, and holds
// on a moment at the end: every frame the pop is drawn under the finger or farther
// along the belt, never back to the left, and none vanishes and comes back while held.
TEST(Level5Finale, ASealedPopDraggedAlongTheHintGoesWithTheFinger) {
    Level5Stage s(Step::Step11Dec);
    engine::Transform* pop = s.Any("Dec/IceCream")->transform();
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(s.TapWhenReady("Dec/SealAni/On", 8)) << pass;
        ASSERT_TRUE(play::WaitUntilTappable(s.h, "/GameView/Dec/IceCream", 6)) << pass;
        const engine::Vector2 at = s.h.ScreenPointOf(pop->gameObject());
        const float restX = s.h.WorldToScreen(pop->position()).x;
        s.h.TouchDown(at);
        s.h.Step();
        float last = restX;
        auto drawnX = [&] { return s.h.WorldToScreen(pop->position()).x; };
        for (int i = 1; i <= 24; ++i) {  // 265 px over 0.4 s, then held 0.3 s
            const float dx = 265.0f * std::min(i, 16) / 16.0f;
            s.h.TouchMove(at + engine::Vector2(dx, 8.0f * std::min(i, 16) / 16.0f));
            s.h.Step();
            const float x = drawnX();
            ASSERT_TRUE(pop->gameObject()->activeInHierarchy()) << "pass " << pass << " frame " << i << ": the pop vanished";
            EXPECT_GE(x, last - 1) << "pass " << pass << " frame " << i << ": the pop went back left";
            EXPECT_NEAR(x - restX, dx, 30) << "pass " << pass << " frame " << i << ": the pop is not under the finger";
            last = x;
        }
        s.h.TouchUp(at + engine::Vector2(265, 8));
        // Let go, it goes on to its place in the row of sealed pops, right of the machine.
        s.h.Step(40);
        engine::GameObject* sent = s.Shown("Dec/SealedPop" + std::to_string(pass));
        ASSERT_NE(sent, nullptr) << "pass " << pass << ": the pop let go is not drawn on the belt";
        EXPECT_GT(s.h.WorldToScreen(sent->transform()->position()).x - restX, 150)
            << "pass " << pass << ": the pop let go stopped at the machine";
    }
    ASSERT_TRUE(s.TapNext(6));
    EXPECT_EQ(play::Errors(s.h), "");
}

}  // namespace

namespace {

// A window mouse drags the sealed pop in a few big steps from wherever on the pop it
// was pressed and lets go at once at the end of the hint's arrow or a little past it.
// Every such drag sends the pop on, and each pop sent stays drawn in a row on the belt
// right of the machine, so the pops done are seen piling up while the next one comes.
struct MouseDrag {
    const char* name;
    engine::Vector2 grip;  // press point from the pop's centre, screen px
    int moves;
    float releaseX;  // screen px
};

class SealedPopMouseDrag : public ::testing::TestWithParam<MouseDrag> {};

TEST_P(SealedPopMouseDrag, EachPopSentStaysDrawnInTheRowOfSealedPops) {
    const MouseDrag d = GetParam();
    Level5Stage s(Step::Step11Dec);
    engine::Transform* pop = s.Any("Dec/IceCream")->transform();
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(s.TapWhenReady("Dec/SealAni/On", 8)) << pass;
        ASSERT_TRUE(play::WaitUntilTappable(s.h, "/GameView/Dec/IceCream", 6)) << pass;
        const engine::Vector2 at = s.h.ScreenPointOf(pop->gameObject()) + d.grip;
        const engine::Bounds popBox = pop->GetComponent<engine::SpriteRenderer>()->bounds();
        const float popRight = s.h.WorldToScreen(popBox.max()).x;
        s.h.TouchDown(at);
        s.h.Step();
        engine::Vector2 p = at;
        for (int i = 1; i <= d.moves; ++i) {
            p = at + engine::Vector2((d.releaseX - at.x) * i / d.moves, 4.0f * i);
            s.h.TouchMove(p);
            s.h.Step();
        }
        s.h.TouchUp(p);
        s.h.Step(60);
        int drawn = 0;
        for (int k = 1; k <= 3; ++k) {
            engine::GameObject* sealed = s.Shown("Dec/SealedPop" + std::to_string(k));
            if (!sealed) continue;
            ++drawn;
            const engine::Bounds b = sealed->GetComponent<engine::SpriteRenderer>()->bounds();
            EXPECT_GT(s.h.WorldToScreen(b.min()).x, popRight)
                << "pass " << pass << ": sealed pop " << k << " is drawn over the machine's pop";
            EXPECT_LT(s.h.WorldToScreen(b.max()).x, static_cast<float>(engine::Screen::width()))
                << "pass " << pass << ": sealed pop " << k << " is off the screen";
        }
        EXPECT_EQ(drawn, pass) << "after pass " << pass << " the sealed pops drawn on the belt are " << drawn;
        if (pass == 2 && d.moves == 4) s.Screenshot("level5_17b_sealed_row");
    }
    ASSERT_TRUE(s.TapNext(6));
    s.h.Step(30);
    EXPECT_EQ(s.Shown("Dec/SealedPop1"), nullptr) << "the row of sealed pops stays over the decoration";
    EXPECT_EQ(play::Errors(s.h), "");
}

INSTANTIATE_TEST_SUITE_P(Level5Finale, SealedPopMouseDrag,
                         ::testing::Values(MouseDrag{"AtTheArrow", {47, -40}, 4, 660},
                                           MouseDrag{"PastTheArrow", {47, -40}, 3, 690},
                                           MouseDrag{"FromTheTopInFiveMoves", {-30, 60}, 5, 700}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Each pop dragged into the box stays drawn in its place there, so each drop shows;
// the box closes over the three.
TEST(Level5Finale, EachPackedPopStaysDrawnInTheBox) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay finale(h, kAtDecoration);
    ASSERT_NE(finale.gv, nullptr);
    auto armed = [&](int k) {
        engine::Transform* c = finale.gv->transform()->Find(std::to_string(k));
        auto* area = c ? c->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
        return area && area->enabled() && c->gameObject()->activeInHierarchy();
    };
    ASSERT_TRUE(finale.driver.PlayUntil([&] { return armed(1); }, 600)) << play::Errors(h);
    engine::Transform* box = finale.gv->transform()->Find("Package");
    ASSERT_NE(box, nullptr);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(h.RunUntil([&] { return armed(k); }, 10)) << k;
        h.Step(30);
        engine::GameObject* copy = finale.gv->transform()->Find(std::to_string(k))->gameObject();
        const engine::Vector2 a = h.ScreenPointOf(copy), b = h.WorldToScreen(box->Find(std::to_string(k))->position());
        h.TouchDown(a);
        h.Step();
        for (int i = 1; i <= 20; ++i) {
            h.TouchMove(a + (b - a) * (i / 20.0f));
            h.Step();
        }
        h.TouchUp(b);
        h.Step(60);
        if (k == 3) break;
        if (k == 1) play::Screenshot(h, "screens/level5_18b_packed_one.png");
        for (int j = 1; j <= k; ++j) {
            engine::GameObject* packed = finale.gv->transform()->Find(std::to_string(j))->gameObject();
            EXPECT_EQ(play::WhyNotDrawnAt(h, packed, h.ScreenPointOf(packed)), "")
                << "after drop " << k << " pop " << j << " is not drawn in the box";
            const engine::Vector3 at = packed->transform()->position(), want = box->Find(std::to_string(j))->position();
            EXPECT_LT(std::hypot(at.x - want.x, at.y - want.y), 0.1f) << "after drop " << k << " pop " << j;
        }
    }
    ASSERT_TRUE(h.RunUntil([&] { return box->Find("PackageClose")->gameObject()->activeInHierarchy(); }, 3));
    for (int j = 1; j <= 3; ++j)
        EXPECT_FALSE(finale.gv->transform()->Find(std::to_string(j))->gameObject()->activeInHierarchy()) << j << " over the closed box";
    EXPECT_EQ(play::Errors(h), "");
}

// With Next and Back shown beside the plate and fruit bars, every tile of the bar
// is drawn where a child would press it: neither button lies over one.
TEST(Level5Finale, NextAndBackLeaveEveryPlateAndFruitTileInSight) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay finale(h, kAtDecoration);
    ASSERT_NE(finale.gv, nullptr);
    auto* view = finale.gv->GetComponent<game::Level3::GameViewController>();
    for (const auto& [bar, group] : {std::pair{5, "plate"}, std::pair{6, "fruit"}}) {
        SCOPED_TRACE(group);
        engine::GameObject* tiles = nullptr;
        auto ready = [&] {
            engine::GameObject* next = engine::GameObject::Find("Canvas");
            engine::Transform* n = next ? next->transform()->Find("NextBtn") : nullptr;
            engine::GameObject* first = engine::GameObject::Find(std::string(group) + "_1");
            engine::Transform* t = first ? first->transform()->parent() : nullptr;
            tiles = t ? t->gameObject() : nullptr;
            return view->bi == bar && n && n->gameObject()->activeInHierarchy() && n->localScale().x > 0.9f && tiles &&
                   tiles->activeInHierarchy();
        };
        ASSERT_TRUE(finale.driver.PlayUntil(ready, 900)) << play::Errors(h);
        ASSERT_GT(tiles->transform()->childCount(), 2);
        for (int i = 0; i < tiles->transform()->childCount(); ++i) {
            engine::GameObject* tile = tiles->transform()->GetChild(i)->gameObject();
            if (!tile->activeInHierarchy()) continue;
            // The tile's middle and the middles of its four sides, a little inside.
            auto* rect = engine::ComponentCast<engine::RectTransform>(tile->transform());
            ASSERT_NE(rect, nullptr) << tile->name();
            engine::Vector3 c[4];
            rect->GetWorldCorners(c);
            const engine::Vector3 mid = (c[0] + c[2]) * 0.5f;
            for (const engine::Vector3 to : {mid, c[0], c[1], c[2], c[3]}) {
                const engine::Vector3 at = mid + (to - mid) * 0.75f;
                EXPECT_EQ(play::WhyNotDrawnAt(h, tile, h.WorldToScreen(at)), "") << tile->name();
            }
        }
    }
    play::Screenshot(h, "screens/level5_18c_fruit_bar.png");
}

// The boxes the truck takes away are the box and the bow the child chose.
TEST(Level5Finale, TheTrucksBoxesAreTheChosenBoxAndBow) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay finale(h, kAtDecoration);
    ASSERT_NE(finale.gv, nullptr);
    engine::Transform* car = finale.gv->transform()->Find("TransportCar");
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(finale.driver.PlayUntil([&] { return car->gameObject()->activeInHierarchy(); }, 900)) << play::Errors(h);
    h.Step(150);  // the boxes have come in
    // On screen: the box's colour at its lower corner, the bow's at its top point
    // (brown box and yellow bow, as their icons show them).
    auto near = [](engine::Color c, engine::Color want) {
        return std::fabs(c.r - want.r) < 0.12f && std::fabs(c.g - want.g) < 0.12f && std::fabs(c.b - want.b) < 0.12f;
    };
    const engine::Color box(0x8D / 255.0f, 0x6E / 255.0f, 0x63 / 255.0f), bow(1, 0xEE / 255.0f, 0x58 / 255.0f);
    int seen = 0;
    for (int k = 1; k <= 3; ++k) {
        engine::Transform* b = car->Find("Box" + std::to_string(k));
        ASSERT_NE(b, nullptr) << k;
        if (!b->gameObject()->activeInHierarchy()) continue;  // already in the truck
        ++seen;
        const engine::Color corner = play::ScreenPixel(h, h.WorldToScreen(b->position() + engine::Vector3(-0.62f, -0.42f, 0)));
        const engine::Color top = play::ScreenPixel(h, h.WorldToScreen(b->position() + engine::Vector3(0, 0.33f, 0)));
        EXPECT_TRUE(near(corner, box)) << "truck box " << k << " is drawn " << corner.r << "," << corner.g << "," << corner.b;
        EXPECT_TRUE(near(top, bow)) << "truck box " << k << "'s bow is drawn " << top.r << "," << top.g << "," << top.b;
    }
    EXPECT_GT(seen, 0) << "no box waits for the truck";
    play::Screenshot(h, "screens/level5_19_truck.png");
}

}  // namespace
