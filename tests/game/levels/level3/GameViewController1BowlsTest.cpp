// The mixing machine, the three bowl passes and the cup colour, in the real scene.
#include <gtest/gtest.h>
#include <iostream>

#include "engine/anim/Armature.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "game/tools/InputUtil.h"
#include "engine/ui/UISystem.h"
#include <iostream>
#include "tests/game/levels/level3/GameViewController1Stage.h"

using gametest::Cup;
using gametest::CupStage;

TEST(GameViewController1Test, MixingMachineTwoValvesThenTheFirstBowlPass) {
    CupStage s(Cup::MakeStep::Step1Mix);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Mix")));
    EXPECT_TRUE(s.h.Heard("vocal/39"));
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Mix/MixMachine/On1")));
    ASSERT_TRUE(s.Crank());
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Mix/MixMachine/On2")));
    EXPECT_TRUE(s.h.Heard("vocal/16"));
    s.h.RunFor(6);
    std::cout << "tweening " << engine::tween::IsTweening(CupStage::Make("Mix/MixMachine")->transform()) << " valve " << s.Count("sound/valve") << " machine2 " << s.h.Heard("tool/machine2") << " next " << CupStage::NextBtn()->activeSelf() << "\n";
    for (auto& l : s.h.logs()) std::cout << l.text << "\n";
    ASSERT_TRUE(s.Next());
    std::cout << s.Errors();
}
