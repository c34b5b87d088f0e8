#include "game/gameview/MyTools.h"

#include <gtest/gtest.h>

#include "tests/game/gameview/RecipeStage.h"

TEST(MyToolsTest, EachCallPlaysExactlyOneEncouragementVoice) {
    gametest::RecipeStage s;
    auto* tools = engine::GameObject::Create("Tools")->AddComponent<game::MyTools>();
    for (auto& w : tools->encourageSoundName) s.h.AddClip("vocal/" + w, 0.1f);
    s.h.Step();
    const size_t before = s.h.sounds().size();
    for (int i = 0; i < 20; ++i) tools->PlayRandomSound();
    s.h.Step();
    auto heard = s.SoundsStartingWith("vocal/");
    EXPECT_EQ(heard.size(), 20u);
    EXPECT_EQ(s.h.sounds().size() - before, 20u);
    for (auto& h : heard) {
        const std::string word = h.substr(6);
        EXPECT_NE(std::find(tools->encourageSoundName.begin(), tools->encourageSoundName.end(), word),
                  tools->encourageSoundName.end())
            << h;
    }
}

#include "tests/game/gameview/FinaleStage.h"

// A scene that carries the decoration-step controller opens its bottom bars in
// group order; its last control reaches the eat scene by the view's message
// "EatingScence" (a scene binding by name: the controller has no start of its own).
TEST(MyToolsTest, TheDecorationStepsBarsOpenInGroupOrderAndItsLastControlStartsTheEatScene) {
    gametest::FinaleStage s([](gametest::FinaleStage& st) { st.view->autoStart = false; });
    auto* step = engine::GameObject::Create("Decoration")->AddComponent<game::MyTools>();
    step->container = s.view->container;
    step->tapToEat = s.view->tapToEat;
    step->eatPic = s.view->eatPic;
    step->eatPicPop = s.view->eatPicPop;
    s.h.Step();
    auto shown = [&s] {
        auto* content = s.ui->m_BottomSecondContent.get();
        return content->childCount() ? content->GetChild(0)->gameObject()->name() : std::string();
    };
    std::vector<std::string> order;
    for (step->bi = 0; step->bi < 3; ++step->bi) {
        s.ui->ShowBottomSecondBar(step->bi);
        s.h.RunFor(1.5f);
        order.push_back(shown());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"plate", "fruit", "fruit"}));  // past the last group: refused
    EXPECT_TRUE(s.h.HasLog("no bottom icon group 2"));

    s.ui->HideBottomSecondBar(false);
    step->gameObject()->SendMessage("EatingScence");
    s.h.RunFor(0.5f);
    EXPECT_TRUE(s.view->tapToEat->activeSelf());
    EXPECT_TRUE(s.Heard("vocal/taptoeat"));
    EXPECT_EQ(s.h.ErrorCount(), 0);
}
