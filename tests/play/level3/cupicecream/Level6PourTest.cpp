// The cup ice cream's blender, moved aside for the second bowl pass, pours into
// the bowls on the belt: its spout is drawn reaching over the bowl that waits
// for the pour, and the pour comes out there; and the straw that drinks the
// bowls in the third pass stands over each bowl with its end in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

TEST(Level6Pour, TheBlendersSpoutReachesOverTheWaitingBowl) {
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene("Level6");
    auto* gv = engine::GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<View>()->currentStep = View::MakeStep::Step3Select;
    CupPlayer child{h};
    engine::GameObject* icon = nullptr;
    ASSERT_TRUE(h.RunUntil([&] {
        icon = CupPlayer::Obj("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/cup/cup_2");
        return CupPlayer::Shown(icon) && !engine::tween::IsTweening(icon->transform()->parent());
    }, 10)) << "no colour icons";
    h.RunFor(0.5f);
    h.Tap(icon);
    ASSERT_TRUE(child.TapWhenArmed(CupPlayer::Make("Select/ClipColor/On")));
    ASSERT_TRUE(child.TapWhenArmed(CupPlayer::Make("Select/ClipMilk/On"), 20));
    auto* lid = CupPlayer::Tool("LidTool");
    ASSERT_TRUE(h.RunUntil([&] { return CupPlayer::Shown(lid) && !engine::tween::IsTweening(lid->transform()); }, 20));
    ASSERT_TRUE(child.DragTool(lid, CupPlayer::Make("Select/Blender/Bowl"), 0.6f, 0, 20)) << play::Errors(h);
    ASSERT_TRUE(child.TapWhenArmed(CupPlayer::Make("Select/Blender/On"), 20));
    ASSERT_TRUE(child.Next()) << "no Next after the blending";

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("bowl " + std::to_string(n));
        auto* pour = CupPlayer::Make("Select/Blender/On2");
        ASSERT_TRUE(h.RunUntil([pour] { return CupPlayer::Armed(pour); }, 20)) << "the pour is never offered";
        h.RunFor(0.3f);
        auto* bowl = CupPlayer::Make("Bowl/" + std::to_string(n));
        auto* tip = CupPlayer::Make("Select/Blender/Spout/Tip");
        ASSERT_TRUE(CupPlayer::Shown(tip)) << "the blender has no spout";
        EXPECT_EQ(play::WhyNotDrawnAt(h, tip, h.ScreenPointOf(tip)), "") << "the spout is not seen";
        const engine::Bounds end = tip->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Bounds under = bowl->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_NEAR(end.center.x, under.center.x, 0.2f) << "the spout ends beside the bowl";
        EXPECT_GT(end.min().y, under.max().y) << "the spout goes into the bowl";
        EXPECT_LT(end.min().y, under.max().y + 0.4f) << "the spout ends high above the bowl";
        const engine::Vector3 out = CupPlayer::Make("Select/Blender/P")->transform()->position();
        EXPECT_NEAR(out.x, under.center.x, 0.2f) << "the pour comes out beside the bowl";
        h.Tap(pour);
        h.RunFor(0.5f);
    }
}

}  // namespace

namespace {
// Each of the three bowls: once the straw has come down over it, its lower end
// lies within the drawn bowl, not below it on the belt.
TEST(Level6Straw, TheStrawStandsOverEachBowlWithItsEndInIt) {
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene("Level6");
    engine::GameObject::Find("GameView")->GetComponent<game::Level3::GameViewController1>()->currentStep =
        game::Level3::GameViewController1::MakeStep::Step4Straw;
    engine::GameObject* on = level6::CupPlayer::Make("Straw/On");
    engine::GameObject* straw = level6::CupPlayer::Make("Straw");
    // The lowest point of the straw's drawn parts.
    auto strawEnd = [straw] {
        float low = 1e9f;
        for (auto* part : straw->GetComponentsInChildren<engine::ArmatureSpriteFrame>())
            if (part->enabled() && part->gameObject()->activeInHierarchy()) low = std::min(low, part->bounds().min().y);
        return low;
    };
    for (const char* n : {"1", "2", "3"}) {
        ASSERT_TRUE(h.RunUntil([on] { return level6::CupPlayer::Armed(on); }, 20)) << "no straw over bowl " << n;
        auto* bowl = level6::CupPlayer::Make(std::string("Bowl/") + n)->GetComponent<engine::SpriteRenderer>();
        const engine::Bounds drawn = bowl->bounds();
        const float end = strawEnd();
        EXPECT_GT(end, drawn.min().y) << "the straw runs on below bowl " << n;
        EXPECT_LT(end, drawn.max().y) << "the straw stops above bowl " << n;
        h.Tap(on);
        h.RunFor(0.5f);
    }
}
}  // namespace
