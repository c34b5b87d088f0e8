// The fruit ice pops' and the farm cup's screens as a child sees them: the Next
// button shows in front of every decoration and packing tray that offers it
// (the pops' patterns, stickers, box, tape, plate and fruit; the cup's sprinkles,
// creams, fruit, box and lid), where a finger finds it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;

game::BaseGameUIController* Ui() {
    auto* page = game::GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

// The farm cup's scene, its recipe set to begin at `step`; its GameView.
GameObject* LoadFarmCupAt(engine::testing::Harness& h, game::Level2::GameViewController1::MakeStep step) {
    h.LoadScene("Level4");
    GameObject* gv = GameObject::Find("GameView");
    if (gv) gv->GetComponent<game::Level2::GameViewController1>()->currentStep = step;
    return gv;
}

// Whether Next is offered: shown, grown and still.
bool NextOffered() {
    game::BaseGameUIController* ui = Ui();
    auto* next = ui ? ui->btnNext.get() : nullptr;
    return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f &&
           !engine::tween::IsTweening(next);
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
    int trays;         // the trays that offer Next, in order
    const char* food;  // what is decorated, under GameView: the open tray must leave it in sight
};

// Whether two screen rectangles, each given by two opposite corners, share no area.
bool Apart(engine::Vector2 a0, engine::Vector2 a1, engine::Vector2 b0, engine::Vector2 b1) {
    auto apart = [](float p0, float p1, float q0, float q1) {
        return std::fmax(p0, p1) <= std::fmin(q0, q1) || std::fmax(q0, q1) <= std::fmin(p0, p1);
    };
    return apart(a0.x, a1.x, b0.x, b1.x) || apart(a0.y, a1.y, b0.y, b1.y);
}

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

    std::vector<std::string> covered, foodCovered, misplaced;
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
        // The tray's drawn frame lies whole on the screen, clear of the banner, and
        // off the Home and More buttons.
        if (auto* frame = engine::ComponentCast<engine::RectTransform>(Ui()->bottomSecondBar->Find("ScrollBar"))) {
            engine::Vector3 fc[4];
            frame->GetWorldCorners(fc);
            const engine::Vector2 f0 = h.WorldToScreen(fc[0]), f1 = h.WorldToScreen(fc[2]);
            for (engine::Vector2 p : {f0 + engine::Vector2(1, 1), f1 - engine::Vector2(1, 1)})
                if (std::string why = play::WhyNotOnScreen(h, p); !why.empty())
                    misplaced.push_back("tray " + std::to_string(n + 1) + ": " + why);
            for (const char* button : {"/Canvas/HomeBtn", "/Canvas/MoreBtnInGame"}) {
                auto* b = engine::ComponentCast<engine::RectTransform>(GameObject::Find(button)->transform());
                engine::Vector3 bc[4];
                b->GetWorldCorners(bc);
                if (!Apart(f0, f1, h.WorldToScreen(bc[0]), h.WorldToScreen(bc[2])))
                    misplaced.push_back("tray " + std::to_string(n + 1) + " lies over " + button);
            }
        }
        if (GetParam().food) {
            engine::Transform* food = gv->transform()->Find(GetParam().food);
            ASSERT_NE(food, nullptr);
            const engine::Bounds b = food->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
            engine::Vector3 corners[4];
            Ui()->bottomSecondBar->GetWorldCorners(corners);
            if (!Apart(h.WorldToScreen(b.min()), h.WorldToScreen(b.max()), h.WorldToScreen(corners[0]),
                       h.WorldToScreen(corners[2])))
                foodCovered.push_back("tray " + std::to_string(n + 1));
        }
        ASSERT_TRUE(driver.Step());  // the driver taps Next
    }
    EXPECT_EQ(trays, GetParam().trays);
    EXPECT_TRUE(covered.empty()) << "Next is hidden behind " << ::testing::PrintToString(covered);
    EXPECT_TRUE(misplaced.empty()) << ::testing::PrintToString(misplaced);
    EXPECT_TRUE(foodCovered.empty()) << GetParam().food << " lies under " << ::testing::PrintToString(foodCovered);
}

INSTANTIATE_TEST_SUITE_P(LevelTwo, Level3And4ScreenTest,
                         ::testing::Values(TrayCase{"Level3", 6, nullptr}, TrayCase{"Level4", 5, "Dec/Cup"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

namespace {

// The farm cup's milking: when the machine has milked and Next is offered, the
// machine stands on the screen with its tank full of white milk.
TEST(Level4ScreenTest, AfterMilkingTheMachineShowsItsMilk) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    GameObject* gv = LoadFarmCupAt(h, game::Level2::GameViewController1::MakeStep::Step1Farm);
    ASSERT_NE(gv, nullptr);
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
    GameObject* gv = LoadFarmCupAt(h, game::Level2::GameViewController1::MakeStep::Step10IceCream);
    ASSERT_NE(gv, nullptr);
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
// empty until the can pours, then full of milk until its lever pours it out; the
// pot is empty until the pipe fills it, and its milk turns the colour of cooked
// milk once it has boiled.
TEST(Level4ScreenTest, TheJarAndThePotShowTheirMilk) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    GameObject* gv = LoadFarmCupAt(h, game::Level2::GameViewController1::MakeStep::Step5AddMilk);
    ASSERT_NE(gv, nullptr);
    playtest::HintDriver driver(h);
    engine::Transform* jar = gv->transform()->Find("Make/AddMilk/Jar");
    engine::Transform* pot = gv->transform()->Find("Make/Cook/Pot");
    ASSERT_TRUE(jar && pot);
    auto colourAt = [&](engine::Transform* t, float dy) {
        return play::ScreenPixel(h, h.WorldToScreen(t->position() + engine::Vector3(0, dy, 0)));
    };
    auto tipShown = [] { return play::Shown("Canvas/HandClickTip") != nullptr; };

    ASSERT_TRUE(driver.PlayUntil([&] { return jar->gameObject()->activeInHierarchy() && tipShown(); }, 30));
    EXPECT_FALSE(Milky(colourAt(jar, -0.3f))) << "the jar shows milk before any is poured";
    auto* lever = jar->Find("On") ? jar->Find("On")->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
    ASSERT_NE(lever, nullptr);
    ASSERT_TRUE(driver.PlayUntil([&] { return lever->enabled(); }, 60)) << play::Errors(h);
    EXPECT_TRUE(Milky(colourAt(jar, -0.3f))) << "the jar shows no milk once filled";
    ASSERT_TRUE(driver.PlayUntil(NextOffered, 60)) << play::Errors(h);
    EXPECT_FALSE(Milky(colourAt(jar, -0.3f))) << "the jar keeps its milk after its lever pours it";
    ASSERT_TRUE(driver.Step());  // Next

    ASSERT_TRUE(driver.PlayUntil([&] { return pot->gameObject()->activeInHierarchy() && tipShown(); }, 30));
    EXPECT_FALSE(Milky(colourAt(pot, 0))) << "the pot shows milk before any is poured";
    ASSERT_TRUE(driver.PlayUntil(NextOffered, 90)) << play::Errors(h);
    const engine::Color cooked = colourAt(pot, 0);
    EXPECT_TRUE(Cooked(cooked)) << "the pot shows no cooked milk: " << cooked.r << " " << cooked.g << " " << cooked.b;
}

}  // namespace

namespace {

// The farm cup's flavour mincer: the pieces it drops land in the bowl and stay
// in it while the bowl hops, so that at Next every piece is drawn inside the bowl.
TEST(Level4ScreenTest, TheMincedPiecesStayInTheBowl) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    GameObject* gv = LoadFarmCupAt(h, game::Level2::GameViewController1::MakeStep::Step8Minced);
    ASSERT_NE(gv, nullptr);
    playtest::HintDriver driver(h);
    engine::Transform* bowl = gv->transform()->Find("Make/Minced/Bowl");
    ASSERT_NE(bowl, nullptr);
    ASSERT_TRUE(driver.PlayUntil(NextOffered, 60)) << play::Errors(h);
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
    GameObject* gv = LoadFarmCupAt(h, game::Level2::GameViewController1::MakeStep::Step11Dec);
    ASSERT_NE(gv, nullptr);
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

// The lid card waits clear of the egg box, so its drag hint starts on the card and
// ends on the box, and the child sees which way the lid goes.
// A tool card that jumps in waits clear of what stands near it: the lid card of
// the egg box, the candy card of the soft-serve machine's caps.
TEST(Level4ScreenTest, ToolCardsWaitClearOfWhatStandsNearThem) {
    using Step = game::Level2::GameViewController1::MakeStep;
    struct Case {
        Step step;
        const char* card;
        const char* near;
    };
    for (const Case& c : {Case{Step::Step2CowWork, "Tools/LidTool", "Make/Egg/BoxEgg"},
                          Case{Step::Step9Stir2, "Tools/SugarTool", "Make/Stir2/Stir2Machine/On3"},
                          Case{Step::Step9Stir2, "Tools/SugarTool", "Make/Stir2/Stir2Machine/On2"}}) {
        SCOPED_TRACE(testing::Message() << c.card << " and " << c.near);
        engine::testing::Harness h(play::GameOptions("desktop"));
        GameObject* gv = LoadFarmCupAt(h, c.step);
        ASSERT_NE(gv, nullptr);
        playtest::HintDriver driver(h);
        playtest::TellFarmCup(driver, nullptr);
        GameObject* canvas = GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        engine::Transform* cardAt = canvas->transform()->Find(c.card);
        ASSERT_NE(cardAt, nullptr);
        GameObject* card = cardAt->gameObject();
        ASSERT_TRUE(driver.PlayUntil([&] { return card->activeInHierarchy(); }, 60)) << play::Errors(h);
        h.RunFor(1.5f);  // the card's jump in ends
        auto* near = gv->transform()->Find(c.near)->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(near, nullptr);
        const engine::Bounds b = near->bounds();
        const engine::Vector2 b0 = h.WorldToScreen(b.min()), b1 = h.WorldToScreen(b.max());
        engine::Vector3 corners[4];
        card->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const engine::Vector2 l0 = h.WorldToScreen(corners[0]), l1 = h.WorldToScreen(corners[2]);
        EXPECT_TRUE(Apart(b0, b1, l0, l1))
            << "the card (" << l0.x << "," << l0.y << ")-(" << l1.x << "," << l1.y << ") lies over ("
            << b0.x << "," << b0.y << ")-(" << b1.x << "," << b1.y << ")";
    }
}

}  // namespace

namespace {

// The farm cup's cone machine: the batter cup is taken where a child drops it,
// under the machine's spout above the cone clamp, and each tap on the handle adds
// one baked cone to the row beside the machine, so the taps' progress shows.
TEST(Level4ScreenTest, TheBatterDroppedUnderTheSpoutIsTakenAndEachTapShowsOneMoreCone) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    GameObject* gv = LoadFarmCupAt(h, game::Level2::GameViewController1::MakeStep::Step4EggTube);
    ASSERT_NE(gv, nullptr);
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

namespace {

game::Level2::GameViewController1* FarmCupAt(game::Level2::GameViewController1::MakeStep step) {
    GameObject* gv = GameObject::Find("GameView");
    auto* vc = gv ? gv->GetComponent<game::Level2::GameViewController1>() : nullptr;
    if (vc) vc->currentStep = step;
    return vc;
}

// How many of the points show a change on the screen while `hide` is in force.
int ChangedBy(engine::testing::Harness& h, const std::vector<engine::Vector2>& points, const std::function<void(bool)>& hide) {
    std::vector<engine::Color> shown;
    for (auto p : points) shown.push_back(play::ScreenPixel(h, p));
    hide(true);
    int changed = 0;
    for (size_t k = 0; k < points.size(); ++k) changed += Diff(shown[k], play::ScreenPixel(h, points[k])) > 0.1f;
    hide(false);
    return changed;
}

std::vector<engine::Vector2> Grid(engine::testing::Harness& h, engine::Vector3 lo, engine::Vector3 hi, int n) {
    std::vector<engine::Vector2> points;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            points.push_back(h.WorldToScreen(lo + engine::Vector3((hi.x - lo.x) * i / n, (hi.y - lo.y) * j / n, 0)));
    return points;
}

// The farm cup's milking: each of the three tubes, once dragged onto the cow,
// is drawn reaching the cow's udder (the place the tubes are dragged to), not
// floating beside it.
TEST(Level4ScreenTest, EachAttachedMilkingTubeReachesTheUdder) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    auto* vc = FarmCupAt(game::Level2::GameViewController1::MakeStep::Step1Farm);
    ASSERT_NE(vc, nullptr);
    playtest::HintDriver driver(h);
    playtest::TellFarmCup(driver, nullptr);
    auto attached = [&] {
        if (!vc->pipe) return false;
        for (const char* n : {"1", "2", "3"})
            if (auto* s = vc->pipe->GetSlot(n); !s || s->displayIndex() != 0) return false;
        return !engine::tween::IsTweening(vc->pipe->transform()->parent());
    };
    ASSERT_TRUE(driver.PlayUntil(attached, 60)) << play::Errors(h);
    GameObject* hover = GameObject::Find("GameView/Make/CowWork/Cow/Hover");
    auto* box = hover ? hover->GetComponent<engine::BoxCollider2D>() : nullptr;
    ASSERT_NE(box, nullptr);
    const engine::Bounds b = box->bounds();
    const std::vector<engine::Vector2> udder = Grid(h, b.min(), b.max(), 24);
    // Each tube alone, so the others lying alongside do not hide it.
    for (const char* n : {"1", "2", "3"}) {
        for (const char* other : {"1", "2", "3"}) vc->pipe->GetSlot(other)->displayIndex(other == n ? 0 : -1);
        engine::ArmatureSlot* slot = vc->pipe->GetSlot(n);
        EXPECT_GT(ChangedBy(h, udder, [slot](bool hide) { slot->displayIndex(hide ? -1 : 0); }), 0)
            << "tube " << n << " is drawn nowhere on the udder";
    }
}

// The farm cup's stirring tank: the stirred mix shows in the tank while the
// valve waits, and once the valve is opened the mix leaves the tank into a bowl
// under the valve, which stays in sight while Next is offered.
TEST(Level4ScreenTest, TheStirringTankShowsItsMixAndWhereThePumpPutsIt) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    auto* vc = FarmCupAt(game::Level2::GameViewController1::MakeStep::Step7MilkStir);
    ASSERT_NE(vc, nullptr);
    playtest::HintDriver driver(h);
    engine::Transform* tank = GameObject::Find("GameView")->transform()->Find("Make/MilkStir/Stir");
    ASSERT_NE(tank, nullptr);
    engine::Transform* valve = tank->Find("On2");
    ASSERT_NE(valve, nullptr);
    auto* valveCollider = valve->gameObject()->GetComponent<engine::BoxCollider2D>();
    ASSERT_TRUE(driver.PlayUntil([&] { return valveCollider->enabled() && play::Shown("Canvas/HandClickTip"); }, 60))
        << play::Errors(h);
    const engine::Vector3 middle = tank->position() + engine::Vector3(0, -0.3f, 0);
    const std::vector<engine::Vector2> inTank = Grid(h, middle - engine::Vector3(0.5f, 0.3f, 0), middle + engine::Vector3(0.5f, 0.3f, 0), 4);
    const std::vector<engine::Vector2> underValve =
        Grid(h, valve->position() + engine::Vector3(-0.3f, -1.9f, 0), valve->position() + engine::Vector3(0.3f, -1.3f, 0), 4);
    // Shrinking the tank away (its animation state kept) shows what it covers.
    auto hideTank = [tank](bool hide) { tank->localScale(hide ? engine::Vector3(0.001f, 0.001f, 1) : engine::Vector3::one()); };
    const engine::Color steel{0xAA / 255.f, 0xB7 / 255.f, 0xB8 / 255.f, 1};
    auto bare = [&] {
        int n = 0;
        for (auto p : inTank) n += Diff(play::ScreenPixel(h, p), steel) < 0.05f;
        return n;
    };
    EXPECT_LT(bare() * 2, int(inTank.size())) << "the tank shows no mix while the valve waits";
    EXPECT_EQ(ChangedBy(h, underValve, hideTank), 0) << "something stands under the valve before it is opened";
    ASSERT_TRUE(driver.PlayUntil([] {
        game::BaseGameUIController* ui = Ui();
        auto* next = ui ? ui->btnNext.get() : nullptr;
        return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f;
    }, 30)) << play::Errors(h);
    EXPECT_GT(bare() * 2, int(inTank.size())) << "the mix never leaves the tank";
    EXPECT_GT(ChangedBy(h, underValve, hideTank) * 2, int(underValve.size())) << "nothing under the valve shows the pumped mix";
}

}  // namespace

namespace {

float Luminance(engine::Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float Contrast(engine::Color a, engine::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

struct BarTextCase {
    game::Level2::GameViewController1::MakeStep step;
    const char* text;  // the bar's percent text
};

void PrintTo(const BarTextCase& c, std::ostream* os) { *os << c.text; }

class Level4BarTextTest : public ::testing::TestWithParam<BarTextCase> {};

// The farm cup's progress bars: the percent text reads against what is drawn
// behind it (the bar or the scene), not white on a pale ground.
TEST_P(Level4BarTextTest, ThePercentTextReadsOnWhatIsBehindIt) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    ASSERT_NE(FarmCupAt(GetParam().step), nullptr);
    playtest::HintDriver driver(h);
    engine::Text* text = nullptr;
    ASSERT_TRUE(driver.PlayUntil([&] {
        GameObject* go = play::Shown(GetParam().text);
        text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text && !text->text().empty();
    }, 90)) << play::Errors(h);
    engine::Vector3 corners[4];
    engine::ComponentCast<engine::RectTransform>(text->transform())->GetWorldCorners(corners);
    const engine::Vector2 lo = h.WorldToScreen(corners[0]), hi = h.WorldToScreen(corners[2]);
    text->enabled(false);
    float worst = 100;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j)
            worst = std::fmin(worst, Contrast(text->color(), play::ScreenPixel(h, {lo.x + (hi.x - lo.x) * i / 4, lo.y + (hi.y - lo.y) * j / 2})));
    text->enabled(true);
    EXPECT_GE(worst, 3.0f) << "\"" << text->text() << "\" hardly reads on what is behind it";
}

INSTANTIATE_TEST_SUITE_P(Level4, Level4BarTextTest,
                         ::testing::Values(BarTextCase{game::Level2::GameViewController1::MakeStep::Step9Stir2,
                                                       "Canvas/OPBMachine/BG/Text"},
                                           BarTextCase{game::Level2::GameViewController1::MakeStep::Step11Dec,
                                                       "Canvas/OPB/BG/Text"}));

}  // namespace

namespace {

// The farm cup's soft-serve machine: each portion carried away from the nozzle
// stays in sight, a cone that keeps its swirl, so after three portions three
// filled cones stand on the table.
TEST(Level4ScreenTest, EachFinishedSoftServePortionStaysInSightWithItsSwirl) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    ASSERT_NE(FarmCupAt(game::Level2::GameViewController1::MakeStep::Step10IceCream), nullptr);
    playtest::HintDriver driver(h);
    engine::Transform* swirl = GameObject::Find("GameView")->transform()->Find("Make/IceCream/IceClip/IceCream");
    ASSERT_NE(swirl, nullptr);
    auto swirlsInSight = [&] {
        int n = 0;
        for (int k = 1; k <= 3; ++k) {
            GameObject* made = play::Shown("GameView/Make/IceCream/Made/" + std::to_string(k) + "/IceCream");
            if (!made) continue;
            const engine::Vector3 at = made->transform()->position();
            const std::vector<engine::Vector2> points =
                Grid(h, at - engine::Vector3(0.15f, 0.15f, 0), at + engine::Vector3(0.15f, 0.15f, 0), 2);
            n += ChangedBy(h, points, [made](bool hide) { made->SetActive(!hide); }) * 2 > int(points.size());
        }
        return n;
    };
    EXPECT_EQ(swirlsInSight(), 0);
    for (int portion = 1; portion <= 3; ++portion) {
        ASSERT_TRUE(driver.PlayUntil([&] { return swirl->localScale().x > 1.25f; }, 40)) << portion;
        ASSERT_TRUE(driver.PlayUntil([&] { return swirl->localScale().x < 0.01f; }, 20)) << portion;
        EXPECT_EQ(swirlsInSight(), portion) << "after portion " << portion;
    }
}

}  // namespace

namespace {

// The farm cup's drags: a milking tube or an egg picked up follows the finger
// on its way, and is taken only once it reaches where it goes.
struct FollowCase {
    game::Level2::GameViewController1::MakeStep step;
    const char* item;    // the first draggable item
    const char* target;  // where it is dragged to
    const char* tapFirst;  // what opens the step, if anything
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.item; }

class Level4DragTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Level4DragTest, TheDraggedItemFollowsTheFingerUntilItArrives) {
    engine::testing::Harness h(play::GameOptions("desktop"));
    h.LoadScene("Level4");
    ASSERT_NE(FarmCupAt(GetParam().step), nullptr);
    if (GetParam().tapFirst) {
        ASSERT_TRUE(h.RunUntil([] { return play::Shown("Canvas/HandClickTip") && !playtest::HintDriver::Blocked(); }, 30));
        ASSERT_EQ(play::TapDrawn(h, GetParam().tapFirst), "");
    }
    ASSERT_TRUE(h.RunUntil([] { return play::Shown("Canvas/HandUITip") && !playtest::HintDriver::Blocked(); }, 30));
    GameObject* item = play::Shown(GetParam().item);
    GameObject* target = play::Shown(GetParam().target);
    ASSERT_TRUE(item && target);
    const engine::Vector3 from = item->transform()->position(), to = target->transform()->position();
    h.TouchDown(h.WorldToScreen(from));
    h.Step(2);
    const engine::Vector3 halfway = from + (to - from) * 0.5f;
    for (int k = 1; k <= 20; ++k) {
        h.TouchMove(h.WorldToScreen(from + (halfway - from) * (k / 20.0f)));
        h.Step(1);
    }
    h.Step(30);
    ASSERT_TRUE(item->activeInHierarchy()) << "taken before it arrived";
    EXPECT_LT((item->transform()->position() - halfway).magnitude(), 0.2f) << "it did not follow the finger";
    for (int k = 1; k <= 20; ++k) {
        h.TouchMove(h.WorldToScreen(halfway + (to - halfway) * (k / 20.0f)));
        h.Step(1);
    }
    h.Step(30);
    h.TouchUp(h.WorldToScreen(to));
    h.Step(2);
    EXPECT_EQ(GameObject::Find(std::string("GameView/") + GetParam().item), nullptr) << "not taken where it goes";
}

INSTANTIATE_TEST_SUITE_P(Level4, Level4DragTest,
                         ::testing::Values(FollowCase{game::Level2::GameViewController1::MakeStep::Step1Farm,
                                                      "GameView/Make/CowWork/Pipe/PipeSmall/1", "GameView/Make/CowWork/Cow/Hover",
                                                      "GameView/Make/Farm/Click"},
                                           FollowCase{game::Level2::GameViewController1::MakeStep::Step2CowWork,
                                                      "GameView/Make/Egg/HenHouse/Eggs/1", "GameView/Make/Egg/BoxEgg", nullptr}));

}  // namespace
