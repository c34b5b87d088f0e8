// The fruit ice pops' and the farm cup's screens as a child sees them: the Next
// button shows in front of every decoration and packing tray that offers it
// (the pops' patterns, stickers, box, tape, plate and fruit; the cup's sprinkles,
// creams, fruit, box and lid), where a finger finds it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level2/GameViewController.h"
#include "game/levels/level2/GameViewController1.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;

game::BaseGameUIController* Ui() {
    auto* page = game::GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

float Diff(engine::Color a, engine::Color b) {
    return std::fmax(std::fabs(a.r - b.r), std::fmax(std::fabs(a.g - b.g), std::fabs(a.b - b.b)));
}

// Whether the button is seen where it stands: over most of the middle of its
// square, the frame changes when it is hidden (neither covered by what is drawn
// after it nor showing only faintly through a tray).
bool SeenWhereItStands(engine::testing::Harness& h, engine::RectTransform* button) {
    engine::Vector3 corners[4];
    button->GetWorldCorners(corners);
    const engine::Vector2 lo = h.WorldToScreen(corners[0]), hi = h.WorldToScreen(corners[2]);
    std::vector<engine::Vector2> points;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            points.push_back({lo.x + (hi.x - lo.x) * (0.2f + 0.1f * i), lo.y + (hi.y - lo.y) * (0.2f + 0.1f * j)});
    std::vector<engine::Color> shown;
    for (auto p : points) shown.push_back(play::ScreenPixel(h, p));
    button->gameObject()->SetActive(false);
    int seen = 0;
    for (size_t k = 0; k < points.size(); ++k) seen += Diff(shown[k], play::ScreenPixel(h, points[k])) > 0.25f;
    button->gameObject()->SetActive(true);
    return seen * 2 > int(points.size());
}

bool TrayOpen(game::BaseGameUIController* ui) {
    for (engine::RectTransform* bar : {ui->bottomSecondBar.get(), ui->secondBar.get()})
        if (bar && bar->gameObject()->activeInHierarchy() && std::fabs(bar->anchoredPosition().x) < 1 &&
            !engine::tween::IsTweening(bar))
            return true;
    return false;
}

struct TrayCase {
    const char* scene;
    int trays;  // the trays that offer Next, in order
};

void PrintTo(const TrayCase& c, std::ostream* os) { *os << c.scene; }

class Level3And4ScreenTest : public ::testing::TestWithParam<TrayCase> {};

TEST_P(Level3And4ScreenTest, NextShowsInFrontOfEveryDecorationAndPackingTray) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene(GetParam().scene);
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    playtest::HintDriver driver(h);
    if (auto* pops = gv->GetComponent<game::Level2::GameViewController>()) {
        pops->currentStep = game::Level2::GameViewController::MakeStep::Step11Dec;
        playtest::TellFinale(driver);
    } else if (auto* cup = gv->GetComponent<game::Level2::GameViewController1>()) {
        cup->currentStep = game::Level2::GameViewController1::MakeStep::Step11Dec;
        playtest::TellFarmCup(driver, nullptr);
    }

    std::vector<std::string> covered;
    int trays = 0;
    for (int n = 0; n < GetParam().trays; ++n) {
        const bool offered = driver.PlayUntil([&] {
            game::BaseGameUIController* ui = Ui();
            auto* next = ui ? ui->btnNext.get() : nullptr;
            return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f &&
                   !engine::tween::IsTweening(next) && TrayOpen(ui);
        }, 120);
        if (!offered) {
            game::BaseGameUIController* ui = Ui();
            std::string seen;
            for (auto& a : driver.actions()) seen += a + "; ";
            FAIL() << "tray " << n + 1 << " offered no Next; ui " << (ui != nullptr) << " next "
                   << (ui && ui->btnNext ? ui->btnNext->gameObject()->activeInHierarchy() : false) << " bar "
                   << (ui && ui->bottomSecondBar ? ui->bottomSecondBar->anchoredPosition().x : -1) << " actions " << seen
                   << "\n" << play::Errors(h);
        }
        ++trays;
        if (!SeenWhereItStands(h, Ui()->btnNext.get())) covered.push_back("tray " + std::to_string(n + 1));
        ASSERT_TRUE(driver.Step());  // the driver taps Next
    }
    EXPECT_EQ(trays, GetParam().trays);
    EXPECT_TRUE(covered.empty()) << "Next is hidden behind " << ::testing::PrintToString(covered);
}

INSTANTIATE_TEST_SUITE_P(LevelTwo, Level3And4ScreenTest,
                         ::testing::Values(TrayCase{"Level3", 6}, TrayCase{"Level4", 5}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

namespace {

// The farm cup's milking: when the machine has milked and Next is offered, the
// machine stands on the screen with its tank full of white milk.
TEST(Level4ScreenTest, AfterMilkingTheMachineShowsItsMilk) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<game::Level2::GameViewController1>()->currentStep =
        game::Level2::GameViewController1::MakeStep::Step1Farm;
    playtest::HintDriver driver(h);
    playtest::TellFarmCup(driver, nullptr);
    ASSERT_TRUE(driver.PlayUntil([] {
        game::BaseGameUIController* ui = Ui();
        auto* next = ui ? ui->btnNext.get() : nullptr;
        return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f;
    }, 60)) << play::Errors(h);
    engine::Transform* machine = gv->transform()->Find("Make/CowWork/Pipe/Pipe");
    ASSERT_NE(machine, nullptr);
    // The tank's middle, a little below the machine's centre.
    const engine::Vector2 at = h.WorldToScreen(machine->position() + engine::Vector3(0, -0.3f, 0));
    const engine::Color c = play::ScreenPixel(h, at);
    EXPECT_TRUE(c.a > 0.9f && c.r > 0.9f && c.g > 0.9f && c.b > 0.9f)
        << "no milk at (" << at.x << ", " << at.y << "): " << c.r << " " << c.g << " " << c.b << " " << c.a;
}

}  // namespace

namespace {

// The farm cup's soft-serve machine: each swirl it gives grows on top of the
// cone under the nozzle, not below the cone's tip.
TEST(Level4ScreenTest, TheSoftServeSwirlStandsOnTopOfTheCone) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<game::Level2::GameViewController1>()->currentStep =
        game::Level2::GameViewController1::MakeStep::Step10IceCream;
    playtest::HintDriver driver(h);
    engine::Transform* cone = gv->transform()->Find("Make/IceCream/IceClip");
    ASSERT_NE(cone, nullptr);
    engine::Transform* swirl = cone->Find("IceCream");
    ASSERT_NE(swirl, nullptr);
    for (int portion = 1; portion <= 3; ++portion) {
        ASSERT_TRUE(driver.PlayUntil([&] { return swirl->localScale().x > 1.25f; }, 40))
            << "portion " << portion << " never grew\n" << play::Errors(h);
        EXPECT_GT(swirl->position().y, cone->position().y + 0.5f) << "portion " << portion << " grows below the cone";
        ASSERT_TRUE(driver.PlayUntil([&] { return swirl->localScale().x < 0.01f; }, 20)) << portion;
    }
}

}  // namespace

namespace {

bool Milky(engine::Color c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }
bool Cooked(engine::Color c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.7f; }

// The farm cup's milk jar and cooking pot show what goes into them: the jar is
// empty until the can pours, then full of milk; the pot is empty until the pipe
// fills it, and its milk turns the colour of cooked milk once it has boiled.
TEST(Level4ScreenTest, TheJarAndThePotShowTheirMilk) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<game::Level2::GameViewController1>()->currentStep =
        game::Level2::GameViewController1::MakeStep::Step5AddMilk;
    playtest::HintDriver driver(h);
    engine::Transform* jar = gv->transform()->Find("Make/AddMilk/Jar");
    engine::Transform* pot = gv->transform()->Find("Make/Cook/Pot");
    ASSERT_TRUE(jar && pot);
    auto nextOffered = [] {
        game::BaseGameUIController* ui = Ui();
        auto* next = ui ? ui->btnNext.get() : nullptr;
        return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f &&
               !engine::tween::IsTweening(next);
    };
    auto colourAt = [&](engine::Transform* t, float dy) {
        return play::ScreenPixel(h, h.WorldToScreen(t->position() + engine::Vector3(0, dy, 0)));
    };
    auto tipShown = [] { return play::Shown("Canvas/HandClickTip") != nullptr; };

    ASSERT_TRUE(driver.PlayUntil([&] { return jar->gameObject()->activeInHierarchy() && tipShown(); }, 30));
    EXPECT_FALSE(Milky(colourAt(jar, -0.3f))) << "the jar shows milk before any is poured";
    ASSERT_TRUE(driver.PlayUntil(nextOffered, 60)) << play::Errors(h);
    EXPECT_TRUE(Milky(colourAt(jar, -0.3f))) << "the jar shows no milk once filled";
    ASSERT_TRUE(driver.Step());  // Next

    ASSERT_TRUE(driver.PlayUntil([&] { return pot->gameObject()->activeInHierarchy() && tipShown(); }, 30));
    EXPECT_FALSE(Milky(colourAt(pot, 0))) << "the pot shows milk before any is poured";
    ASSERT_TRUE(driver.PlayUntil(nextOffered, 90)) << play::Errors(h);
    const engine::Color cooked = colourAt(pot, 0);
    EXPECT_TRUE(Cooked(cooked)) << "the pot shows no cooked milk: " << cooked.r << " " << cooked.g << " " << cooked.b;
}

}  // namespace

namespace {

// The farm cup's flavour mincer: the pieces it drops land in the bowl and stay
// in it while the bowl hops, so that at Next every piece is drawn inside the bowl.
TEST(Level4ScreenTest, TheMincedPiecesStayInTheBowl) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<game::Level2::GameViewController1>()->currentStep =
        game::Level2::GameViewController1::MakeStep::Step8Minced;
    playtest::HintDriver driver(h);
    engine::Transform* bowl = gv->transform()->Find("Make/Minced/Bowl");
    ASSERT_NE(bowl, nullptr);
    ASSERT_TRUE(driver.PlayUntil([] {
        game::BaseGameUIController* ui = Ui();
        auto* next = ui ? ui->btnNext.get() : nullptr;
        return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f &&
               !engine::tween::IsTweening(next);
    }, 60)) << play::Errors(h);
    int pieces = 0;
    std::vector<std::string> out;
    const engine::Vector3 c = bowl->position();
    for (int i = 0; i < bowl->childCount(); ++i) {
        engine::Transform* p = bowl->GetChild(i);
        if (p->gameObject()->name().find("(Clone)") == std::string::npos || !p->gameObject()->activeInHierarchy()) continue;
        ++pieces;
        // Inside the bowl's picture (an ellipse 2.4 by 1.4 units).
        const float dx = (p->position().x - c.x) / 1.2f, dy = (p->position().y - c.y) / 0.7f;
        if (dx * dx + dy * dy > 1) out.push_back(std::to_string(p->position().x) + "," + std::to_string(p->position().y));
    }
    EXPECT_EQ(pieces, 7);
    EXPECT_TRUE(out.empty()) << out.size() << " pieces outside the bowl at " << c.x << "," << c.y << ": "
                             << ::testing::PrintToString(out);
}

}  // namespace

namespace {

// The farm cup's delivery: when the truck has arrived and the hint asks for a tap
// on its door, the door is where the truck is drawn, not on empty ground.
TEST(Level4ScreenTest, TheArrivedTruckIsDrawnWhereItsDoorIsTapped) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<game::Level2::GameViewController1>()->currentStep =
        game::Level2::GameViewController1::MakeStep::Step11Dec;
    playtest::HintDriver driver(h);
    playtest::TellFarmCup(driver, nullptr);
    engine::Transform* car = gv->transform()->Find("TransportCar");
    ASSERT_NE(car, nullptr);
    engine::Transform* door = car->Find("On");
    ASSERT_NE(door, nullptr);
    auto arrival = [&]() -> GameObject* {
        for (int i = 1; i <= 3; ++i)
            if (engine::Transform* a = car->Find("CarAni" + std::to_string(i)); a && a->gameObject()->activeInHierarchy())
                return a->gameObject();
        return nullptr;
    };
    ASSERT_TRUE(driver.PlayUntil([&] { return arrival() && play::Shown("Canvas/HandClickTip"); }, 200))
        << play::Errors(h);
    h.RunFor(1.6f);  // the arrival's bounce ends
    GameObject* truck = arrival();
    ASSERT_NE(truck, nullptr);
    const engine::Vector2 at = h.WorldToScreen(door->position());
    GameObject* tip = play::Shown("Canvas/HandClickTip");
    tip->SetActive(false);  // the hand lies over the point it shows
    const engine::Color shown = play::ScreenPixel(h, at);
    truck->SetActive(false);
    const engine::Color bare = play::ScreenPixel(h, at);
    truck->SetActive(true);
    tip->SetActive(true);
    EXPECT_GT(Diff(shown, bare), 0.1f) << "the door is tapped where no truck is drawn";
}

}  // namespace

namespace {

// The farm cup's cone machine: the batter cup is taken where a child drops it,
// under the machine's spout above the cone clamp, and each tap on the handle adds
// one baked cone to the row beside the machine, so the taps' progress shows.
TEST(Level4ScreenTest, TheBatterDroppedUnderTheSpoutIsTakenAndEachTapShowsOneMoreCone) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    gv->GetComponent<game::Level2::GameViewController1>()->currentStep =
        game::Level2::GameViewController1::MakeStep::Step4EggTube;
    playtest::HintDriver driver(h);
    ASSERT_TRUE(h.RunUntil([] { return play::Shown("Canvas/HandUITip") && !playtest::HintDriver::Blocked(); }, 20));
    GameObject* tool = play::Shown("Canvas/Tools/CreamTool");
    engine::Transform* machine = gv->transform()->Find("Make/EggTube/ConeMachine");
    engine::Transform* made = gv->transform()->Find("Make/EggTube/Made");
    ASSERT_TRUE(tool && machine && made);
    // Under the machine, halfway down to the clamp.
    driver.PressDrag(tool->transform()->position(), machine->position() + engine::Vector3(0, -2.8f, 0));
    h.RunFor(6);
    ASSERT_TRUE(h.Heard("sound/machine")) << "the batter cup dropped under the spout went back";
    auto cones = [&] {
        int n = 0;
        for (int i = 0; i < made->childCount(); ++i) n += made->GetChild(i)->gameObject()->activeSelf();
        return n;
    };
    EXPECT_EQ(cones(), 0);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(driver.PlayUntil([&] { return cones() >= k; }, 20)) << "cone " << k << " never showed";
        EXPECT_EQ(cones(), k);
    }
}

}  // namespace
