// The fruit ice-pop recipe in its real scene, started at each entry and played to
// its next Next button, with what a child and a parent would notice checked.
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "tests/play/Level3Stage.h"

using level3::Stage;
using level3::Step;

namespace {
float Fill(const std::string& path) {
    auto* g = Stage::Find(path);
    auto* img = g ? g->GetComponent<engine::Image>() : nullptr;
    return img ? img->fillAmount() : -1;
}
}  // namespace

TEST(Level3ColourBoard, FiveColoursThenFiveFruitsThenPicking) {
    Stage s(Step::Step1Color);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Color"); }, 15));
    s.Shot("01_board");
    // A cell other than the current one does nothing.
    EXPECT_FALSE(s.Armed("GameView/Make/Color/2"));
    for (int n = 1; n <= 5; ++n) {
        const std::string cell = "GameView/Make/Color/" + std::to_string(n);
        ASSERT_TRUE(s.PressWhenArmed(cell)) << n << s.lastWhy;
        EXPECT_TRUE(s.h.Heard("vocal/color_" + std::to_string(n)));
        s.h.RunFor(1.0f);
        EXPECT_FLOAT_EQ(Fill("Canvas/Tools/ColorTool/" + std::to_string(n)), 1.0f);
    }
    ASSERT_TRUE(s.Next()) << s.lastWhy << " counter " << s.view->counterInt << [&] { std::string o; for (auto& l : s.h.logs()) o += l.text + "\n"; return o; }();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Color/Pop"); }, 5));
    EXPECT_FALSE(Stage::Active("Canvas/Tools/ColorTool"));
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Color/" + std::to_string(n))) << n;
    s.h.RunFor(1);
    s.Shot("01_mould");
    EXPECT_TRUE(s.h.Heard("vocal/38"));
    ASSERT_TRUE(s.Next()) << s.lastWhy << " counter " << s.view->counterInt << [&] { std::string o; for (auto& l : s.h.logs()) o += l.text + "\n"; return o; }();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Pick/Strawberry"); }, 5));
    EXPECT_FALSE(Stage::Active("GameView/Make/Color"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}
