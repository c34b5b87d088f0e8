// The end of the juice ice pops on the real scene "Level5": the stick, the
// wrapping, the sealing, the decoration bars and the shared finale's entries.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/play/level3/juiceicepops/Level5Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using play::Level5Stage;
using Step = Level5Stage::Step;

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

}  // namespace
