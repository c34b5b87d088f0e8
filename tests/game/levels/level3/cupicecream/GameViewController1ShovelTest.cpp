// The shovel stirring, the scoop bars, the volume cup and the decoration bars.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/flow/BasePageManager.h"
#include "game/tools/CollisionTriggerTool.h"
#include "tests/game/levels/level3/cupicecream/GameViewController1Stage.h"

using gametest::Cup;
using gametest::CupStage;
using Step = Cup::MakeStep;

namespace {
// Reads the opacity of a layer's sprite, from 0 for invisible to 1 for solid; the path starts
// below "GameView/Make".
float Alpha(const char* path) { return CupStage::Make(path)->GetComponent<engine::SpriteRenderer>()->color().a; }
game::CollisionTriggerTool* ToolOf(engine::GameObject* go) { return go->GetComponent<game::CollisionTriggerTool>(); }
engine::Sprite* SpriteOf(engine::GameObject* go) { return go->GetComponent<engine::SpriteRenderer>()->sprite(); }
}  // namespace

// Hovers are reported by calling the handler directly, because a real drag could not place the
// count so exactly. Hovers 1 to 200 bring in the second layer, 201 to 300 leave the third at 0,
// and 301 to 500 bring it in by 1/200 each: hover 301 gives 0.005 and hover 500 gives 1.
TEST(Level3GameViewController1Test, StirringFadesTheLayersInAndEndsOnExactlyTheFiveHundredthHover) {
    CupStage s(Step::Step8FruitSelect);
    ASSERT_TRUE(s.PlayFruit("grapes"));
    auto* tool = CupStage::Tool("ShovelTool");
    ASSERT_TRUE(s.h.RunUntil([tool] { return CupStage::Shown(tool); }, 10));
    auto* shovel = ToolOf(tool);
    for (int i = 1; i <= 200; ++i) s.view->OnShovelToolHover(shovel);
    EXPECT_FLOAT_EQ(Alpha("Stir/IceCream2"), 1);
    EXPECT_FLOAT_EQ(Alpha("Stir/IceCream2/Fruit"), 1);
    for (int i = 201; i <= 300; ++i) s.view->OnShovelToolHover(shovel);
    EXPECT_FLOAT_EQ(Alpha("Stir/IceCream3"), 0);
    s.view->OnShovelToolHover(shovel);
    EXPECT_FLOAT_EQ(Alpha("Stir/IceCream3"), 1.0f / 200);
    for (int i = 302; i <= 499; ++i) s.view->OnShovelToolHover(shovel);
    // At 499 hovers the wait shows that Next is really withheld and not just slow to appear; the
    // single hover after it must release it.
    s.h.RunFor(3);
    EXPECT_FALSE(CupStage::NextOffered());
    s.view->OnShovelToolHover(shovel);
    EXPECT_FLOAT_EQ(Alpha("Stir/IceCream3"), 1);
    ASSERT_TRUE(s.Next());
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Shovel")));
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Stir")));
}

TEST(Level3GameViewController1Test, EachScoopBarFillsOnItsHundredAndFirstHoverInOrderThenTheVolumeCupTakesThreeScoops) {
    CupStage s(Step::Step9Shovel);
    auto* tool = CupStage::Tool("ShovelTool2");
    ASSERT_TRUE(s.h.RunUntil([tool] { return CupStage::Shown(tool); }, 10));
    // Every picture of the scoop stage is of the default colour 5.
    auto& cache = game::BasePageManager::cachedSprite();
    EXPECT_EQ(CupStage::Tool("ShovelBar/2")->GetComponent<engine::Image>()->sprite(),
              cache["Make3/Atlas_IceCream3/3_5"].get());
    EXPECT_EQ(SpriteOf(CupStage::Make("Shovel/Cup/1")), cache["Make3/Atlas_Volume/volume2_5"].get());
    auto* bar1 = CupStage::Tool("ShovelBar/1")->GetComponent<engine::Image>();
    auto* scoop = ToolOf(tool);
    // shovelCount is the number of the bar being filled, counted from 1. For each bar, 100 hovers
    // leave it unchanged and the next one raises it, so it reads 4 once the third bar is full.
    for (int bar = 1; bar <= 3; ++bar) {
        EXPECT_TRUE(CupStage::Shown(CupStage::Make("Shovel/BarCollder" + std::to_string(bar))));
        for (int i = 1; i <= 100; ++i) s.view->OnShovelTool2Hover(scoop);
        if (bar == 1) {
            EXPECT_LE(bar1->fillAmount(), 0.0001f);  // empty well before it is full
        }
        EXPECT_EQ(s.view->shovelCount, bar) << "single-precision steps stay below 1 after 100";
        s.view->OnShovelTool2Hover(scoop);
        EXPECT_EQ(s.view->shovelCount, bar + 1);
        // Lets the removal of the finished bar's collider take effect before it is looked up.
        s.h.Step(2);
        // Make also finds objects that are merely hidden, so null means that the collider is gone
        // from the scene.
        EXPECT_EQ(CupStage::Make("Shovel/BarCollder" + std::to_string(bar)), nullptr);
    }
    EXPECT_FALSE(CupStage::Shown(CupStage::Tool("ShovelBar/2/Sliding Area/Line")));
    EXPECT_TRUE(CupStage::Shown(CupStage::Tool("ShovelBar/1/Sliding Area/Line")));
    ASSERT_TRUE(s.Next());
    // The scoops go into the cup as 1, 2, 3 whichever tool comes first.
    auto* tools = CupStage::Tool("VolumeTool")->transform();
    std::vector<game::CollisionTriggerTool*> scoops;
    // Kept in child order, so the hovers below can use the tools out of turn: the last one first,
    // then the first, then the middle one.
    for (int i = 0; i < tools->childCount(); ++i) scoops.push_back(ToolOf(tools->GetChild(i)->gameObject()));
    ASSERT_EQ(scoops.size(), 3u);
    // The hand hint is the sign that the volume step is ready to take a scoop.
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::Obj("Canvas/HandUITip")); }, 10));
    // The last tool comes first, yet the cup must show its picture 1: the pictures follow the
    // number of scoops taken and not the tool used. The used tool is then hidden.
    s.view->OnVolumeHover(scoops[2]);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Shovel/Cup/1")));
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Shovel/Cup/2")));
    EXPECT_FALSE(scoops[2]->gameObject()->activeSelf());
    s.view->OnVolumeHover(scoops[0]);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Shovel/Cup/2")));
    s.view->OnVolumeHover(scoops[1]);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Shovel/Cup/3")));
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Shovel/BlackBG")));
    ASSERT_TRUE(s.Next());
    EXPECT_TRUE(CupStage::Shown(CupStage::Obj("GameView/Dec")));
    EXPECT_EQ(s.Errors(), "");
}

TEST(Level3GameViewController1Test, DecorationBarsCreamNoneOffersOnlyNextStickersStopAtTenAndTheBoxNoneShowsThePlainCup) {
    CupStage s(Step::Step11Dec);
    EXPECT_EQ(s.view->bi, 1);
    // The cream's none icon removes the cream and offers Next without Before.
    ASSERT_TRUE(s.TapBarIcon("cream_0"));
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::NextOffered(); }, 5));
    EXPECT_FALSE(CupStage::Shown(CupStage::Obj("Canvas/BeforeBtn")));
    // The cream is taken away by shrinking it to 0, so the test reads its scale and not whether it
    // is active.
    EXPECT_EQ(CupStage::Obj("GameView/Dec/Cup/Cream")->transform()->localScale().x, 0);
    ASSERT_TRUE(s.Next());
    // Sprinkles: ten pieces; candy: three with one picture.
    ASSERT_TRUE(s.TapBarIcon("sprinkle_2"));
    ASSERT_TRUE(s.Next());
    EXPECT_EQ(CupStage::Obj("GameView/Dec/ShowSprinkle/Sparent")->transform()->childCount(), 10);
    ASSERT_TRUE(s.TapBarIcon("candy_3"));
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::NextOffered(); }, 15));
    auto* candies = CupStage::Obj("GameView/Dec/ShowSprinkle/CandyParent")->transform();
    ASSERT_EQ(candies->childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SpriteOf(candies->GetChild(i)->gameObject())->name(), "candy3_1");
    EXPECT_TRUE(CupStage::Shown(CupStage::Obj("Canvas/BeforeBtn")));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.TapBarIcon("cookies_1"));
    // Counted on both sides of Next, which ties the vocal to the change of bar and not to picking
    // the cookie.
    EXPECT_EQ(s.Count("vocal/52"), 0);
    ASSERT_TRUE(s.Next());
    EXPECT_EQ(s.Count("vocal/52"), 1);  // between bar 4 and bar 5
    ASSERT_TRUE(s.TapBarIcon("lid_2"));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.TapBarIcon("box_0"));
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::NextOffered(); }, 5));
    // The "none" icon still sets a picture on the cup mask, the one named "0".
    EXPECT_EQ(SpriteOf(CupStage::Obj("GameView/Dec/Cup/CupMask"))->name(), "0");
    ASSERT_TRUE(s.Next());
    // Each sticker icon adds one sticker; the eleventh adds none.
    for (int i = 1; i <= 11; ++i) {
        // Cycles through the three icons: i = 1 picks stickers_2, i = 2 picks stickers_3, i = 3
        // picks stickers_1, and so on up to i = 11, which picks stickers_3.
        ASSERT_TRUE(s.TapBarIcon("stickers_" + std::to_string(1 + i % 3))) << i;
        // Next must be offered after every icon, also after the eleventh, so a full cup does not
        // block the way on.
        ASSERT_TRUE(s.h.RunUntil([] { return CupStage::NextOffered(); }, 10)) << i;
    }
    EXPECT_EQ(CupStage::Obj("GameView/Dec/Cup/StickersPos")->transform()->childCount(), 10);
    ASSERT_TRUE(s.Next());  // the last bar's Next starts the packing
    // The lookup gives null until this object exists, so the wait ends when the packing has put it
    // in the scene; by then the decorated cup must be out of sight.
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Obj("GameView/Dec/3") != nullptr; }, 5));
    EXPECT_FALSE(CupStage::Shown(CupStage::Obj("GameView/Dec/Cup")));
    EXPECT_TRUE(CupStage::Shown(CupStage::Obj("Canvas/ADBG")));
    EXPECT_EQ(s.Errors(), "");
}
