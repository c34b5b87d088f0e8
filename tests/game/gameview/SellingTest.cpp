// The selling stage's backdrop: the requested frame goes to the stage's
// "BackGround" display; a stage without one only logs.
#include <gtest/gtest.h>

#include "game/services/DisplaySpriteFrames.h"
#include "tests/game/gameview/GameViewStage.h"

using engine::GameObject;
using gametest::Child;
using gametest::GameViewStage;

namespace {
struct Open : game::BaseGameViewController {
    static void Backdrop(game::BaseGameViewController* v, int n) { (v->*&Open::DisplayBackGround)(n); }
};
}  // namespace

TEST(SellingTest, BackdropFrameGoesToTheStageDisplayAndAMissingOneIsSafe) {
    GameViewStage s(false);
    Open::Backdrop(s.view, 2);  // no stage yet
    GameObject* stage = GameObject::Create("Container");
    auto* frames = Child("BackGround", stage->transform())->AddComponent<game::DisplaySpriteFrames>();
    s.view->container = stage->transform();
    Open::Backdrop(s.view, 4);
    EXPECT_EQ(frames->displayIndex, 4);
}
