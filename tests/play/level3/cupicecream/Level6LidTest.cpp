// The cup ice cream's blender lid: from the moment the lid tool is in, the lid's
// place on the bowl's top is marked by a glowing outline a child sees whole, and
// the dropped lid takes that place.
#include <gtest/gtest.h>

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

// Gives -1 for a null object or one without a SpriteRenderer, so a comparison with 1.0f fails
// instead of crashing.
float Alpha(engine::GameObject* go) {
    auto* r = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r ? r->color().a : -1;
}

TEST(Level6Lid, TheLidsPlaceOnTheBowlIsDrawnUntilTheLidIsOn) {
    engine::testing::Harness h{play::GameOptions()};
    ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step3Select));
    CupPlayer child{h};
    ASSERT_TRUE(child.PlayToTheLid()) << play::Errors(h);
    auto* tool = CupPlayer::Tool("LidTool");
    // Being active is not enough: the tool must also have finished tweening, so the drag starts
    // from where it rests.
    ASSERT_TRUE(h.RunUntil([&] { return CupPlayer::Shown(tool) && !engine::tween::IsTweening(tool->transform()); }, 20))
        << "the lid tool never came";
    auto* place = CupPlayer::Make("Select/Blender/Bowl/LidPlace");
    auto* bowl = CupPlayer::Make("Select/Blender/Bowl");
    auto* lid = CupPlayer::Make("Select/Blender/Bowl/Lid");
    // Shown is false for null too, so this assert also guards the uses of the outline below.
    ASSERT_TRUE(CupPlayer::Shown(place)) << "nothing on the bowl shows where the lid goes";
    EXPECT_FLOAT_EQ(Alpha(place), 1.0f) << "the lid's place is drawn faint";
    EXPECT_EQ(play::WhyNotDrawnAt(h, place, h.ScreenPointOf(place)), "") << "the lid's place is not seen";
    const engine::Bounds at = place->GetComponent<engine::SpriteRenderer>()->bounds();
    const engine::Bounds under = bowl->GetComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(at.center.x, under.center.x, 0.05f) << "the lid's place is beside the bowl";
    // Together with the next check, this keeps the outline's lower edge within the top 0.3 units
    // of the bowl: with the bowl's top at 2.0, it must lie between 1.7 and 2.0.
    EXPECT_GT(at.min().y, under.max().y - 0.3f) << "the lid's place sits inside the bowl, not on its top";
    EXPECT_LT(at.min().y, under.max().y) << "the lid's place floats above the bowl";
    EXPECT_FALSE(CupPlayer::Shown(lid)) << "the lid is on before it is carried there";
    // 0.6 seconds makes 36 move frames; the finger arrives at frame 18 and rests there for the
    // others. Zero strokes skips the wiggling, so the release comes next.
    ASSERT_TRUE(child.DragTool(tool, place, 0.6f, 0, 20)) << play::Errors(h);
    h.RunFor(0.2f);
    EXPECT_FALSE(CupPlayer::Shown(tool));
    EXPECT_FALSE(CupPlayer::Shown(place)) << "the lid's outline stays over the lid put on";
    EXPECT_TRUE(CupPlayer::Shown(lid));
    // Shown tests only the active state, so opacity needs its own check.
    EXPECT_FLOAT_EQ(Alpha(lid), 1.0f) << "the dropped lid is drawn faint";
}

}  // namespace
