// Picking oranges into the basket as a child does it, by what the hand shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameUIController.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/level1/fruitcup/Level2Stage.h"

namespace {

using cuptest::CupStage;
using cuptest::Stage;
using cuptest::Step;
using engine::GameObject;
using engine::Transform;

game::BaseGameUIController* Ui() { return GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>(); }

// Cuts the five oranges where the tap hand points, and waits for the basket.
void CutFiveOranges(CupStage& s) {
    GameObject* choice = nullptr;
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        choice = Stage("Make/SelectFruit/SelectBG/Orange");
        auto* c = choice ? choice->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled() && !playtest::HintDriver::Blocked();
    }, 10));
    s.h.Tap(choice);
    Transform* tap = Ui()->handClickTip.get();
    for (int cut = 0; cut < 5; ++cut) {
        ASSERT_TRUE(s.driver.PlayUntil([&] {
            return s.view->useFruit == "Orange" && tap->gameObject()->activeInHierarchy() &&
                   !playtest::HintDriver::Blocked();
        }, 15)) << "no hint after " << cut << " cuts";
        s.h.Step(20);
        s.h.TapScreen(s.h.WorldToScreen(tap->position()));
        s.h.Step(5);
    }
}

// The fallen orange whose drawn picture holds `world`, if any.
GameObject* OrangeAt(CupStage& s, engine::Vector3 world) {
    for (auto& o : s.view->pluckTrans) {
        auto* r = o ? o->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!r || !r->enabled() || !o->gameObject()->activeInHierarchy()) continue;
        const engine::Bounds b = r->bounds();
        if (std::fabs(world.x - b.center.x) <= b.extents.x && std::fabs(world.y - b.center.y) <= b.extents.y)
            return o->gameObject();
    }
    return nullptr;
}

// Once the basket is in, the hand starts on a fallen orange and ends on the
// basket, and comes back after each orange lands while any is left; the drag it
// shows puts that orange in the basket, where it stays in sight. A touch in the
// gap beside an orange takes nothing.
TEST(CupPickTest, TheHandCarriesEachFallenOrangeIntoTheBasketWhereItStays) {
    CupStage s(Step::Step1SelectFruit);
    CutFiveOranges(s);
    Transform* hand = Ui()->handTip.get();
    for (int drop = 0; drop < 5; ++drop) {
        SCOPED_TRACE(drop);
        // The hand rests on its start before it moves: wait for it there.
        GameObject* orange = nullptr;
        engine::Vector3 start, last(1e9f, 0, 0);
        for (int i = 0; i < 600 && !orange; ++i) {
            s.h.Step();
            if (!hand->gameObject()->activeInHierarchy()) continue;
            start = hand->position();
            if (engine::Vector3::Distance(start, last) < 1e-4f) orange = OrangeAt(s, start);
            last = start;
        }
        ASSERT_TRUE(hand->gameObject()->activeInHierarchy()) << "no hand after " << drop << " oranges in the basket";
        ASSERT_TRUE(orange) << "the hand starts on no orange, at " << start.x << "," << start.y;
        Transform* carried = Ui()->carriedPicture();
        EXPECT_TRUE(carried && carried->gameObject()->activeInHierarchy()) << "the hand carries no orange";
        if (drop == 1) {
            s.h.Step(30);  // on its way to the basket
            play::Screenshot(s.h, "screenshots/Level2/basket_hint.png");
        }
        if (drop == 0) {
            // Just off the drawn edge, towards each neighbour, nothing is touched.
            const engine::Bounds b = orange->GetComponent<engine::SpriteRenderer>()->bounds();
            for (float side : {-1.0f, 1.0f}) {
                s.h.TapScreen(s.h.WorldToScreen(b.center + engine::Vector3(side * (b.extents.x + 0.05f), 0, 0)));
                s.h.Step(3);
                EXPECT_EQ(s.view->pluckCount, 0) << "a touch in the gap took an orange";
            }
            for (int i = 0; i < 600 && !hand->gameObject()->activeInHierarchy(); ++i) s.h.Step();
        }
        const engine::Bounds basket = s.view->basketTool->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
        s.h.DragScreen(s.h.WorldToScreen(start), s.h.WorldToScreen(basket.center), 0.4f);
        s.h.Step(70);
        EXPECT_EQ(s.view->pluckCount, drop + 1);
        auto* r = orange->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(r->enabled() && orange->activeInHierarchy()) << orange->name() << " vanished";
        const engine::Vector3 at = r->bounds().center;
        EXPECT_TRUE(std::fabs(at.x - basket.center.x) <= basket.extents.x &&
                    std::fabs(at.y - basket.center.y) <= basket.extents.y)
            << orange->name() << " is not in the basket";
        if (drop == 4) play::Screenshot(s.h, "screenshots/Level2/basket_full.png");
    }
}

// The baskets carried onto the fruit car ride inside its body, none stacked on
// its roof.
TEST(CupPickTest, TheBasketsRideInsideTheFruitCar) {
    CupStage s(Step::Step1SelectFruit);
    ASSERT_TRUE(s.driver.PlayUntil([&] { return s.view->CarryBasketCount > 3; }, 240)) << "the fruit car is never loaded";
    GameObject* car = Stage("Make/Car");
    ASSERT_TRUE(car);
    const engine::Bounds body = car->GetComponent<engine::SpriteRenderer>()->bounds();
    for (const char* n : {"1", "2", "3"}) {
        GameObject* basket = Stage(std::string("Make/Car/Baskets/") + n);
        ASSERT_TRUE(basket) << "basket " << n << " is not on the car";
        const engine::Bounds b = basket->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_LE(b.max().y, body.max().y) << "basket " << n << " stands on the roof";
        EXPECT_GE(b.min().x, body.min().x) << n;
        EXPECT_LE(b.max().x, body.max().x) << n;
    }
    play::Screenshot(s.h, "screenshots/Level2/fruit_car_loaded.png");
}

// From the moment the fruit car stops, each basket's place on it is drawn: faint
// while its basket is still to carry, whole once it is loaded, so the child sees
// at every drag how many are in and how many are left.
TEST(CupPickTest, TheFruitCarShowsTheBasketsInAndThePlacesLeft) {
    CupStage s(Step::Step2FruitCar);
    GameObject* car = nullptr;
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        car = Stage("Make/Car");
        return car && cuptest::Still(car) && cuptest::HandShown();
    }, 20)) << "the fruit car never stops with the hand on its first basket";
    for (int loaded = 0; loaded <= 3; ++loaded) {
        SCOPED_TRACE(std::to_string(loaded) + " loaded");
        if (loaded > 0)
            ASSERT_TRUE(s.driver.PlayUntil([&] { return s.view->CarryBasketCount > loaded; }, 20))
                << "basket " << loaded << " is never loaded";
        for (int n = 1; n <= 3; ++n) {
            GameObject* place = Stage("Make/Car/Baskets/" + std::to_string(n));
            auto* r = place ? place->GetComponent<engine::SpriteRenderer>() : nullptr;
            ASSERT_TRUE(r && r->enabled() && r->sprite()) << "the place of basket " << n << " is not drawn";
            if (n <= loaded)
                EXPECT_GT(r->color().a, 0.95f) << "basket " << n << " is in but not drawn whole";
            else
                EXPECT_TRUE(r->color().a > 0.1f && r->color().a < 0.6f) << "basket " << n << " is to come: drawn faint";
        }
        if (loaded == 1) play::Screenshot(s.h, "screenshots/Level2/fruit_car_one_in.png");
    }
}

}  // namespace
