// The cup ice cream's decoration bars: on every bar the Back and Next buttons sit
// clear of the bar's icons, so that none of the icons is hidden or pressed by
// mistake under a button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

struct Box {
    float x0, y0, x1, y1;
};

// Corners 0 and 2 serve as the lower-left and upper-right of the box, which holds only for a
// rectangle that is neither rotated nor mirrored; the object must carry a RectTransform.
Box WorldBox(engine::GameObject* go) {
    auto* rt = engine::ComponentCast<engine::RectTransform>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

TEST(Level6Decoration, BackAndNextStayClearOfEveryBarsIcons) {
    engine::testing::Harness h{play::GameOptions()};
    ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step11Dec));
    CupPlayer child{h};
    // The order matters, because each pass ends by pressing Next and the following name must be on
    // the bar then showing.
    for (const char* g : {"cream", "sprinkle", "candy", "cookies", "lid", "box", "stickers"}) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(child.TapBarIcon(std::string(g) + "_1"));
        ASSERT_TRUE(h.RunUntil([] { return CupPlayer::NextOffered(); }, 30)) << "no Next";
        h.RunFor(0.5f);
        std::vector<engine::GameObject*> buttons{CupPlayer::NextBtn()};
        // Back joins the check only on bars where it is shown.
        if (auto* back = CupPlayer::Obj("Canvas/BeforeBtn"); CupPlayer::Shown(back)) buttons.push_back(back);
        // The tapped icon's parent gives access to its siblings, so icons that were never tapped
        // are measured too.
        auto* icons = CupPlayer::BarIcon(std::string(g) + "_1")->transform()->parent();
        for (int k = 0; k < icons->childCount(); ++k) {
            auto* icon = icons->GetChild(k)->gameObject();
            if (!CupPlayer::Shown(icon)) continue;
            for (auto* b : buttons)
                EXPECT_FALSE(Overlap(WorldBox(b), WorldBox(icon))) << b->name() << " lies over the icon " << icon->name();
        }
        ASSERT_TRUE(child.Next());
    }
}

}  // namespace
