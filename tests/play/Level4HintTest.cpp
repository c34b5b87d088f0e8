// The farm cup played by the hint driver: from the map's level icon 4 through the
// whole recipe in "Level4", the truck and the eat scene, back to the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level2/GameViewController1.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

namespace {
// Told steps by kind, printed with the total.
std::map<std::string, int> g_told;

engine::Transform* Stage(const std::string& path) {
    engine::GameObject* gv = engine::GameObject::Find("GameView");
    engine::Transform* t = gv ? gv->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeInHierarchy() ? t : nullptr;
}

bool Armed(engine::Transform* t) {
    auto* c = t ? t->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
    return c && c->enabled() && !engine::tween::IsTweening(t);
}

// The game points at the first pipe, egg and load only: the others are carried
// to where the first went.
void TellTheRest(playtest::HintDriver& driver, const std::string& parent, const std::string& first,
                 const std::string& target) {
    driver.Tell([&driver, parent, first, target] {
        engine::GameObject* hand = engine::GameObject::Find("/Canvas/HandUITip");
        engine::Transform* p = Stage(parent);
        engine::Transform* to = Stage(target);
        if (!p || !to || p->Find(first) || (hand && hand->activeInHierarchy()) || engine::tween::IsTweening(to))
            return false;
        for (int i = 0; i < p->childCount(); ++i)
            if (Armed(p->GetChild(i))) {
                ++g_told[parent];
                driver.PressDrag(p->GetChild(i)->position(), to->position());
                return true;
            }
        return false;
    });
}

// The eat scene shows a tap-to-eat button and then a picture to bite, with no hint.
void TellTheEating(playtest::HintDriver& driver, engine::testing::Harness& h) {
    driver.Tell([&h] {
        engine::GameObject* button = engine::GameObject::Find("/Canvas/EatUI/TapToEat");
        if (!button || !button->activeInHierarchy() || playtest::HintDriver::Blocked()) return false;
        // Once eaten the button offers eating again (frame 1): the Next button is the way on.
        auto* frames = button->GetComponent<game::DisplaySpriteFrames>();
        if ((frames && frames->displayIndex != 0) || button->transform()->localScale().x < 50) return false;
        h.Tap(button);
        ++g_told["taptoeat"];
        return true;
    });
    driver.Tell([&h] {
        engine::Transform* tool = Stage("EatPic/EatTool");
        if (!tool || playtest::HintDriver::Blocked()) return false;
        ++g_told["bites"];
        // Bites all over the picture, row by row.
        const engine::Vector3 at = tool->parent()->position(), scale = tool->parent()->lossyScale();
        for (int k = 0; k < 49; ++k) {
            h.Tap(at + engine::Vector3(scale.x * (-1.2f + 0.4f * (k % 7)), scale.y * (-1.2f + 0.4f * (k / 7)), 0));
            h.Step(2);
        }
        return true;
    });
}

}  // namespace

TEST(Level4HintTest, FromTheMapTheDriverPlaysTheFarmCupBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 4);
    ASSERT_EQ(start.failed, "") << play::Errors(h);
    playtest::HintDriver driver(h);
    TellTheRest(driver, "Make/CowWork/Pipe/PipeSmall", "1", "Make/CowWork/Cow/Hover");
    TellTheRest(driver, "Make/Egg/HenHouse/Eggs", "1", "Make/Egg/BoxEgg");
    TellTheRest(driver, "Make/ArticleCar", "BoxEgg", "Make/Car");
    playtest::TellFinale(driver);
    TellTheEating(driver, h);
    const std::string dir = "screenshots/Level4Hints";
    driver.ShootEachNext(dir);
    const bool reached = driver.PlayUntil([] { return play::ActiveScene() == "MapPage"; }, 600);
    if (!reached)
        for (auto& a : driver.actions()) std::cerr << a << "\n";
    ASSERT_TRUE(reached) << play::Errors(h);
    ASSERT_TRUE(play::WaitForPage(h, "MapPage"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), start.completed + 1);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    std::cout << "told steps: " << driver.toldSteps() << "\n";
    for (auto& [k, v] : g_told) std::cout << k << " " << v << "\n";
}
