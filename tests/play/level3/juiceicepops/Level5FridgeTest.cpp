// The juice machine and the juice fridge on the real scene "Level5", and where the
// recipe goes after each juice's fridge.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/gameview/BaseGameUIController.h"
#include "tests/play/level3/juiceicepops/Level5Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using play::Level5Stage;
using Step = Level5Stage::Step;

float WhiteAlpha(const Level5Stage& s) {
    return s.Any("Make/Fridge/White")->GetComponent<engine::SpriteRenderer>()->color().a;
}

// The hint for loading the fridge shows the drag: over one pass the hand starts on
// the drawn mould and ends on the drawn fridge, carrying the mould's picture.
void ExpectHintCarriesTheMouldIn(Level5Stage& s, const std::string& shot) {
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/HandUITip"); }, 10));
    auto* ui = s.Any("/Canvas")->GetComponent<game::BaseGameUIController>();
    engine::Transform* hand = s.Any("/Canvas/HandUITip")->transform();
    const engine::Bounds mould = s.Any("Make/Mould")->GetComponent<engine::SpriteRenderer>()->bounds();
    const engine::Bounds fridge = s.Any("Make/Fridge")->GetComponent<engine::SpriteRenderer>()->bounds();
    auto on = [](const engine::Bounds& b, engine::Vector3 p) {
        return p.x >= b.min().x && p.x <= b.max().x && p.y >= b.min().y && p.y <= b.max().y;
    };
    // The pass begins where the hand stands still at its start.
    engine::Vector3 first = hand->position(), last = first;
    bool moved = false, carried = false;
    for (int f = 0; f < 50; ++f) {
        s.h.Step();
        const engine::Vector3 now = hand->position();
        if ((now - last).magnitude() > 0.3f && moved) break;  // back at the start for the next pass
        if ((now - last).magnitude() > 1e-4f) moved = true;
        if (moved && ui->carriedPicture() && ui->carriedPicture()->gameObject()->activeInHierarchy()) carried = true;
        if (f == 20) s.Screenshot(shot);
        last = now;
    }
    EXPECT_TRUE(moved) << "the hint hand stands still";
    EXPECT_TRUE(on(mould, first)) << "the hint starts off the mould";
    EXPECT_TRUE(on(fridge, last) && !on(mould, last)) << "the hint ends off the fridge";
    EXPECT_TRUE(carried) << "the hint hand carries nothing into the fridge";
}

// From the juice machine's Next to the fridge's Next: the mould goes in, the
// door closes by itself, the frost shows for 3 s, a tap opens the door.
void FreezeOnce(Level5Stage& s, const std::string& shot) {
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Fridge"); }, 5));
    EXPECT_NE(s.Shown("Make/Fridge/Open"), nullptr);
    EXPECT_EQ(s.Shown("Make/Fridge/Close"), nullptr);
    ExpectHintCarriesTheMouldIn(s, shot + "_hint");
    ASSERT_TRUE(s.TapWhenReady("Make/Mould", 10));
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("Make/Fridge/Close"); }, 3));
    EXPECT_EQ(s.Shown("Make/Fridge/Open"), nullptr);
    s.h.RunFor(1.5f);
    EXPECT_GT(WhiteAlpha(s), 0.2f);
    EXPECT_LT(WhiteAlpha(s), 0.9f);
    s.Screenshot(shot);
    ASSERT_TRUE(s.TapWhenReady("Make/Fridge/Close", 5));
    EXPECT_NEAR(WhiteAlpha(s), 1, 1e-3);
    ASSERT_TRUE(s.TapNext());
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.IsShown("Make/Fridge"); }, 5));
    s.h.Step(2);
    // Put back as the next juice expects it.
    EXPECT_NEAR(WhiteAlpha(s), 0, 1e-4);
    EXPECT_TRUE(s.Any("Make/Fridge/Open")->activeSelf());
    EXPECT_FALSE(s.Any("Make/Fridge/Close")->activeSelf());
    EXPECT_FALSE(s.Any("Make/Fridge/Black")->activeSelf());
}

TEST(Level5Fridge, Step3JuiceRunsThreeSecondsAndWithoutCoconutGoesToTheSticks) {
    Level5Stage s(Step::Step3Juice);
    ASSERT_TRUE(s.TapWhenReady("Make/WaterJuiceAni/On", 10));
    auto* gauge = s.Any("/Canvas/Tools/JuiceTool/Watermelon")->GetComponent<engine::Image>();
    s.h.RunFor(2.2f);
    EXPECT_LT(gauge->fillAmount(), 0.999f);  // 3 s here, 2 s through the faucet
    EXPECT_FALSE(s.IsShown("/Canvas/NextBtn"));
    ASSERT_TRUE(s.TapNext(3));
    EXPECT_NEAR(gauge->fillAmount(), 1, 1e-3);
    FreezeOnce(s, "level5_08_fridge");
    EXPECT_EQ(s.Heard("vocal/16"), 1);
    // The constructor's "Raspberry" stays: the sticks come next, not the coconut.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.IsShown("/Canvas/Bottom_Anchor/SecondBar/RodBG"); }, 3));
    EXPECT_EQ(s.Shown("Make/Coconut/FurAni"), nullptr);
    EXPECT_EQ(s.Shown("Make/Pick"), nullptr);
    engine::Transform* mould = s.Any("Make/Mould")->transform();
    EXPECT_TRUE(mould->gameObject()->activeSelf());
    EXPECT_NEAR(mould->localScale().x, 0.8f, 1e-4);
    EXPECT_NEAR(mould->localPosition().y, -1.5f, 1e-4);
    EXPECT_NE(s.Shown("Make/Mould/Rod"), nullptr);
    EXPECT_NEAR(s.Any("/Canvas/Bottom_Anchor/SecondBar")->transform()->position().y, mould->position().y + 4, 1e-3);
    EXPECT_EQ(play::Errors(s.h), "");
}

TEST(Level5Fridge, AfterTheWatermelonFridgeTheCoconutFollows) {
    Level5Stage s(Step::Step3Juice);
    s.view->currPickName = "Watermelon";  // as the watermelon entry leaves it
    ASSERT_TRUE(s.TapWhenReady("Make/WaterJuiceAni/On", 10));
    ASSERT_TRUE(s.TapNext(6));
    FreezeOnce(s, "level5_09_fridge_again");
    ASSERT_TRUE(s.h.RunUntil([&] { return s.view->currPickName == "Coconut"; }, 2));
    EXPECT_NE(s.Shown("Make/Pick/Coconut"), nullptr);
    EXPECT_FALSE(s.Any("Make/Mould")->activeSelf());
    EXPECT_NEAR(s.Any("Make/Mould")->transform()->localScale().x, 0.5f, 1e-4);
}

}  // namespace
