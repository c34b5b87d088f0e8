// The whole finale as a child plays it in the fixture scene: from the truck's
// start, by taps and drags only, to the map.
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/tools/SpriteDrag.h"
#include "tests/game/gameview/FinaleStage.h"

REGISTER_COMPONENT(FinaleTestView, game::BaseGameViewController);
REGISTER_COMPONENT(FinaleTestPage, game::GamePageManager);

using engine::GameObject;
using gametest::FinaleStage;

namespace {

// Drags each box onto the truck door once the truck has stopped.
void LoadTheTruck(FinaleStage& s) {
    GameObject* door = s.Obj("GameView/TransportCar/Car/1");
    for (int i = 1; i <= 3; ++i) {
        GameObject* box = s.Obj("GameView/TransportCar/Box" + std::to_string(i));
        auto* drag = box->GetComponent<game::SpriteDrag>();
        ASSERT_TRUE(s.h.RunUntil([drag] { return drag->enabled(); }, 10)) << "box " << i << " never draggable";
        s.h.RunFor(0.5f);
        s.h.Drag(box, door->transform()->position(), 0.4f);
        s.h.RunFor(1.0f);
    }
}

TEST(FinaleTest, PlaysFromTheTruckToTheMapByTapsAndDrags) {
    FinaleStage s;
    GameObject* icon = s.Obj("Canvas/Bottom_Anchor/SecondIcons/plate/plate_1");  // group bi = 0
    EXPECT_TRUE(s.Heard("vocal/24"));
    LoadTheTruck(s);
    EXPECT_EQ(s.view->boxCount, 3);
    EXPECT_EQ(s.Count("common/basket"), 3);

    // The door, the delivery line, the ride and the arrival.
    ASSERT_TRUE(s.TapWhenReady("GameView/TransportCar/Car/1"));
    ASSERT_TRUE(s.TapWhenReady("GameView/TransportCar/On", 30));
    EXPECT_TRUE(s.Heard("vocal/25"));
    EXPECT_TRUE(s.Heard("vocal/26"));

    // The table: three ice pops, then the plate bar.
    ASSERT_NE(icon, nullptr);
    auto barOpen = [icon] {
        return icon->transform()->parent()->parent()->gameObject()->name() == "Content" && FinaleStage::InputFree();
    };
    ASSERT_TRUE(s.h.RunUntil(barOpen, 30));
    s.h.RunFor(1.0f);
    EXPECT_EQ(s.Count("common/hitice"), 3);
    s.h.Tap(icon);
    s.h.Step(2);
    ASSERT_EQ(s.view->heard, std::vector<std::string>{"OnChangeplate:plate_1"});
    ASSERT_TRUE(s.TapButtonWhenShown("Canvas/NextBtn"));

    // Three customers: each takes its ice pop and pays with the coin box.
    auto* count = s.Obj("Canvas/CoinUI/Count")->GetComponent<engine::Text>();
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(s.TapWhenReady("GameView/SellEat/Ice" + std::to_string(n))) << "customer " << n;
        ASSERT_TRUE(s.TapWhenReady("GameView/SellEat/CoinBox")) << "coins " << n;
        s.h.RunFor(2.0f);
        EXPECT_EQ(count->text(), std::to_string(3 * n));
    }
    EXPECT_EQ(s.view->conutCoinStr, 9);

    // The last Next leaves for the map: one more play and one more completed level saved.
    ASSERT_TRUE(s.TapButtonWhenShown("Canvas/NextBtn"));
    ASSERT_TRUE(s.h.RunUntil([&s] { return s.SceneName() == "MapPage"; }, 10));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), 1);
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

}  // namespace
