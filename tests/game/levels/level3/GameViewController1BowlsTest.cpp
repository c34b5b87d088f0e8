// The mixing machine, the three bowl passes and the cup colour, in the real scene.
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/game/levels/level3/GameViewController1Stage.h"

using gametest::Cup;
using gametest::CupStage;

// One stage plays the recipe from the mixing machine to the packing, so each move starts from the
// scene its predecessor left. ASSERT_TRUE therefore ends the test at the first move that fails.
// Picking the icon "cup_2" must leave numMix as the text "2". The error log is read last so that
// it covers the whole run.
TEST(GameViewController1Test, FromTheMixingMachineThroughTheThreeBowlPasses) {
    CupStage s(Cup::MakeStep::Step1Mix);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Mix")));
    EXPECT_TRUE(s.h.Heard("vocal/39"));
    ASSERT_TRUE(s.PlayMix());
    EXPECT_TRUE(s.h.Heard("vocal/16"));
    ASSERT_TRUE(s.PlayBowlPass1());
    ASSERT_TRUE(s.PlaySelect("cup_2"));
    EXPECT_EQ(s.view->numMix, "2");
    ASSERT_TRUE(s.PlayBowlPass2());
    ASSERT_TRUE(s.PlayStraw());
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Water")));
    ASSERT_TRUE(s.PlayWater());
    ASSERT_TRUE(s.PlayPutMat());
    ASSERT_TRUE(s.PlayFreezing());
    ASSERT_TRUE(s.PlayFruit("banana"));
    ASSERT_TRUE(s.PlayStirring());
    ASSERT_TRUE(s.PlayScoops());
    ASSERT_TRUE(s.PlayVolume());
    ASSERT_TRUE(s.PlayDecoration());
    ASSERT_TRUE(s.PlayPackage());
    EXPECT_EQ(s.Errors(), "");
}
