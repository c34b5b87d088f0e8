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
