// The level-1 fruit cup played from the map to the map by the hint driver, once
// per fruit: the map's icon 2 opens "Level2", the test chooses the fruit, and the
// driver does what the stage shows through the delivery truck and the eat scene,
// whose Next returns to the map. The steps the game shows no hint for are told
// (counted by kind and printed). A screenshot is written at each Next, bar icon
// and told step into screenshots/Level2/<fruit>/ in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level1/GameViewController1.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::GameObject;

Level1::GameViewController1* Recipe() {
    GameObject* gv = GameObject::Find("GameView");
    return gv ? gv->GetComponent<Level1::GameViewController1>() : nullptr;
}

GameObject* Stage(const std::string& path) {
    GameObject* gv = GameObject::Find("GameView");
    engine::Transform* t = gv ? gv->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
}

bool Still(GameObject* go) { return go && !engine::tween::IsTweening(go->transform()); }

bool HandShown() {
    GameObject* hand = GameObject::Find("/Canvas/HandUITip");
    return hand && hand->activeInHierarchy();
}

// The hand points at the first fallen orange only and hides at the first touch:
// the others are touched where they lie.
void TellTheOranges(playtest::HintDriver& driver) {
    driver.Tell([&driver] {
        Level1::GameViewController1* r = Recipe();
        GameObject* basket = Stage("Make/SelectFruit/BasketOrange");
        if (!r || r->useFruit != "Orange" || r->pluckTrans.size() != 5 || !Still(basket) || HandShown() ||
            playtest::HintDriver::Blocked())
            return false;
        for (auto& o : r->pluckTrans) {
            auto* touch = o ? o->gameObject()->GetComponent<game::SpriteTouch>() : nullptr;
            if (!touch || !touch->enabled() || !Still(o->gameObject())) continue;
            driver.harness().Tap(o->gameObject());
            return true;
        }
        return false;
    }, "fallen orange");
}

// The hand points at the first basket only: the second and third are carried
// onto the truck where the first went.
void TellTheBaskets(playtest::HintDriver& driver) {
    driver.Tell([&driver] {
        Level1::GameViewController1* r = Recipe();
        GameObject* car = Stage("Make/Car");
        if (!r || !Still(car) || r->CarryBasketCount < 2 || r->CarryBasketCount > 3 || HandShown()) return false;
        GameObject* basket = Stage("Make/FruitCar/Basket" + std::to_string(r->CarryBasketCount));
        auto* c = basket ? basket->GetComponent<engine::Collider2D>() : nullptr;
        if (!c || !c->enabled() || !Still(basket)) return false;
        driver.PressDrag(basket->transform()->position(), car->transform()->position());
        return true;
    }, "basket");
}

class Level2PlayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Level2PlayTest, FromTheMapTheDriverPlaysTheCupBackToTheMap) {
    const std::string fruit = GetParam();
    engine::testing::Harness h(play::GameOptions());
    ASSERT_TRUE(play::LaunchToHome(h)) << play::Errors(h);
    ASSERT_TRUE(play::HomeToMap(h)) << play::Errors(h);
    const int plays = engine::PlayerPrefs::GetInt("myplaytime", 0);
    const int done = engine::PlayerPrefs::GetInt("lv_complete_count", 0);
    ASSERT_TRUE(play::MapToLevel(h, 2)) << play::Errors(h);
    // The child chooses the fruit the case names (the hint points at any of the three).
    const std::string choice = "GameView/Make/SelectFruit/SelectBG/" + fruit;
    ASSERT_TRUE(play::WaitUntilTappable(h, choice, 10)) << play::WhyNotTappable(h, choice);
    ASSERT_EQ(play::TapDrawn(h, choice), "");

    playtest::HintDriver driver(h);
    driver.drawnTaps = true;
    TellTheOranges(driver);
    TellTheBaskets(driver);
    playtest::TellFinale(driver);
    playtest::TellEating(driver);
    const std::string dir = "screenshots/Level2/" + fruit;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int shot = 0;
    driver.onAction = [&](const std::string& a) {
        if (a != "next" && a.rfind("told", 0) != 0 && a.rfind("icon", 0) != 0) return;
        std::string what = a;
        std::replace(what.begin(), what.end(), ' ', '_');
        char name[96];
        std::snprintf(name, sizeof name, "/%02d_%s.png", ++shot, what.c_str());
        engine::RenderSystem::SaveScreenshot(dir + name);
    };
    const bool reached = driver.PlayUntil([] { return play::ActiveScene() == "MapPage"; }, 600);
    if (!reached) {
        for (auto& a : driver.actions()) std::cerr << a << "\n";
        play::Screenshot(h, dir + "/stuck.png");
    }
    ASSERT_TRUE(reached) << play::Errors(h);
    ASSERT_TRUE(play::WaitForPage(h, "MapPage"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), done + 1);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    // Next and every bar icon were tapped where they are drawn, clear of the banner and of what lies on top.
    for (const std::string& why : driver.unreached()) ADD_FAILURE() << why;
    std::cout << fruit << ": steps the driver was told: " << driver.toldSteps() << "\n";
    for (auto& [what, n] : driver.toldByKind()) std::cout << "  " << what << ": " << n << "\n";
}

INSTANTIATE_TEST_SUITE_P(Fruits, Level2PlayTest, ::testing::Values("Orange", "Banana", "StrawBerry"));

}  // namespace
