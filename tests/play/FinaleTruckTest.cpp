// The delivery truck of the six recipe scenes as a child meets it: each scene is
// opened at its decoration step and played by the hints through packing to the
// truck. The door a child taps after the third box, and the arrived truck's tap
// that ends the ride, are each seen where they are drawn: the door's own picture
// shows at its centre (not the truck's behind it), and the ride's tap lies on the
// arrived truck's picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "game/levels/level1/icepops/GameViewController.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;

class FinaleTruckTest : public play::FinaleTest {};

TEST_P(FinaleTruckTest, TheDoorAndTheRidesTapAreSeenWhereTheyAreDrawn) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    const std::string scene = GetParam().scene;

    engine::Transform* door = gv->transform()->Find("TransportCar/Car/1");
    engine::Transform* on = gv->transform()->Find("TransportCar/On");
    ASSERT_TRUE(door && on);
    auto* doorTap = door->gameObject()->GetComponent<game::SpriteTouch>();
    auto* onArea = on->gameObject()->GetComponent<engine::Collider2D>();
    ASSERT_TRUE(doorTap && onArea);

    // The door takes its tap once the third box is on.
    ASSERT_TRUE(driver->PlayUntil([&] { return door->gameObject()->activeInHierarchy() && doorTap->enabled(); }, 200))
        << play::Errors(h);
    EXPECT_TRUE(play::WaitUntilTappable(h, "/GameView/TransportCar/Car/1", 5))
        << play::WhyNotTappable(h, "/GameView/TransportCar/Car/1");
    std::filesystem::create_directories("screenshots/Finale");
    play::Screenshot(h, "screenshots/Finale/" + scene + "_door.png");

    // The ride's tap, once the truck has arrived. Before that the loaded truck drives
    // off: it is put away only once it has left the screen, not where it stands.
    engine::Transform* car = gv->transform()->Find("TransportCar/Car");
    auto* carPicture = car ? car->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    ASSERT_TRUE(carPicture);
    float lastLeft = -1;
    ASSERT_TRUE(driver->PlayUntil([&] {
        if (car->gameObject()->activeInHierarchy()) lastLeft = h.WorldToScreen(carPicture->bounds().min()).x;
        return on->gameObject()->activeInHierarchy() && onArea->enabled();
    }, 60)) << play::Errors(h);
    EXPECT_GE(lastLeft, float(engine::Screen::width())) << scene << ": the truck vanished on the screen";
    // What arrives is the truck that drove off, drawn with the same picture.
    const engine::Texture2D* arrived = nullptr;
    for (int k = 0; k < gv->transform()->Find("TransportCar")->childCount(); ++k) {
        engine::Transform* t = gv->transform()->Find("TransportCar")->GetChild(k);
        auto* sk = t->gameObject()->GetComponent<engine::SkeletonComponent>();
        if (!sk || !t->gameObject()->activeInHierarchy()) continue;
        if (engine::SkeletonSlot* body = sk->skeleton().FindSlot("body"); body && body->attachment() && body->attachment()->sprite)
            arrived = body->attachment()->sprite->texture();
    }
    ASSERT_TRUE(arrived && carPicture->sprite()) << scene;
    EXPECT_EQ(arrived, carPicture->sprite()->texture()) << scene << ": another picture arrives than the truck";
    EXPECT_TRUE(play::WaitUntilTappable(h, "/GameView/TransportCar/On", 5))
        << play::WhyNotTappable(h, "/GameView/TransportCar/On");
    play::Screenshot(h, "screenshots/Finale/" + scene + "_arrived.png");

    // Where the ride ends in the shop, the plate choice opens under the three pops
    // on the table, not over them.
    engine::Transform* table = gv->transform()->Find("SellEat");
    if (scene == "Level2" || scene == "Level4" || scene == "Level6" || !table) return;
    game::BaseGameUIController* ui = game::GamePageManager::gamePageInstance()->baseGameUIController.get();
    ASSERT_TRUE(ui && ui->bottomSecondBar);
    engine::RectTransform* bar = ui->bottomSecondBar.get();
    ASSERT_TRUE(driver->PlayUntil([&] {
        return bar->gameObject()->activeInHierarchy() && std::fabs(bar->anchoredPosition().x) < 1 &&
               !engine::tween::IsTweening(bar) && !engine::tween::IsTweening(table);
    }, 30)) << play::Errors(h);
    auto* panel = engine::ComponentCast<engine::RectTransform>(bar->Find("Bg"));
    ASSERT_TRUE(panel);
    engine::Vector3 pc[4];
    panel->GetWorldCorners(pc);
    for (int n = 1; n <= 3; ++n) {
        auto* pop = table->Find("Ice" + std::to_string(n))->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_TRUE(pop->bounds().min().y >= pc[1].y || pop->bounds().max().y <= pc[0].y)
            << scene << ": the plate choice lies over pop " << n;
    }
    play::Screenshot(h, "screenshots/Finale/" + scene + "_plates.png");
}

// The truck backs in to the boxes and drives off to the right cab first: every
// scene's truck is the left-facing truck picture, so it is drawn mirrored, with its
// loading door and its exhaust behind the truck's middle.
TEST_P(FinaleTruckTest, TheTruckDrivesOffCabFirstWithItsDoorBehind) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    const std::string scene = GetParam().scene;
    engine::Transform* car = gv->transform()->Find("TransportCar/Car");
    ASSERT_TRUE(car);
    engine::Transform* door = car->Find("1");
    engine::Transform* exhaust = car->Find("P");
    auto* body = car->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(door && exhaust && body);
    auto* doorTap = door->gameObject()->GetComponent<game::SpriteTouch>();
    ASSERT_TRUE(doorTap);
    ASSERT_TRUE(driver->PlayUntil([&] { return door->gameObject()->activeInHierarchy() && doorTap->enabled(); }, 200))
        << scene << play::Errors(h);
    const float parked = car->position().x;
    ASSERT_TRUE(driver->PlayUntil([&] { return car->position().x > parked + 1; }, 400))
        << scene << ": the truck does not drive off" << play::Errors(h);
    EXPECT_TRUE(body->flipX()) << scene << ": the truck drives off to the right facing left";
    EXPECT_LT(door->localPosition().x, 0) << scene << ": the loading door is at the cab";
    EXPECT_LT(exhaust->localPosition().x, 0) << scene << ": the exhaust is at the cab";
}

// Slid in beside the truck, the three boxes stand side by side: none is drawn over
// another (their bows included), so each reads as a box of its own to carry.
TEST_P(FinaleTruckTest, TheThreeBoxesStandApart) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    const std::string scene = GetParam().scene;
    engine::Transform* car = gv->transform()->Find("TransportCar/Car");
    ASSERT_TRUE(car);
    ASSERT_TRUE(driver->PlayUntil([&] {
        return car->gameObject()->activeInHierarchy() && std::fabs(car->localPosition().x - 4) < 0.01f;
    }, 900)) << scene << play::Errors(h);
    h.Step(60);
    engine::Bounds drawn[3];
    for (int i = 0; i < 3; ++i) {
        engine::Transform* box = gv->transform()->Find("TransportCar/Box" + std::to_string(i + 1));
        ASSERT_TRUE(box) << scene;
        bool first = true;
        for (auto* r : box->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
            if (first) drawn[i] = r->bounds();
            else drawn[i].Encapsulate(r->bounds());
            first = false;
        }
        ASSERT_FALSE(first) << scene << ": box " << i + 1 << " is not drawn";
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const bool apart = drawn[i].max().x <= drawn[j].min().x + 1e-3f || drawn[j].max().x <= drawn[i].min().x + 1e-3f ||
                               drawn[i].max().y <= drawn[j].min().y + 1e-3f || drawn[j].max().y <= drawn[i].min().y + 1e-3f;
            EXPECT_TRUE(apart) << scene << ": box " << i + 1 << " and box " << j + 1 << " are drawn over each other";
        }
}

// The drawn rectangle (screen pixels) of an object's own enabled pictures and its
// children's.
engine::Rect DrawnRect(engine::testing::Harness& h, engine::Transform* t) {
    bool first = true;
    engine::Bounds b;
    for (auto* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite()) continue;
        if (first) b = r->bounds();
        else b.Encapsulate(r->bounds());
        first = false;
    }
    if (first) return {};
    const engine::Vector2 a = h.WorldToScreen(b.min()), c = h.WorldToScreen(b.max());
    return engine::Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
}

// Frame by frame from its first showing, the loading hint shows the drag that
// works: the finger goes down on a box where it lies, the box's picture rides
// under it along a drawn path at a pace a child follows, and the path ends on the
// truck's door, where the finger lets go.
TEST_P(FinaleTruckTest, TheLoadingHintCarriesABoxFromWhereItLiesToTheDoor) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    const std::string scene = GetParam().scene;
    game::BaseGameUIController* ui = game::GamePageManager::gamePageInstance()->baseGameUIController.get();
    ASSERT_TRUE(ui && ui->handTip);
    engine::Transform* hand = ui->handTip.get();
    engine::Transform* box = gv->transform()->Find("TransportCar/Box1");
    engine::Transform* door = gv->transform()->Find("TransportCar/Car/1");
    ASSERT_TRUE(box && door);
    auto* drag = box->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(driver->PlayUntil([&] { return drag->enabled(); }, 200)) << scene << play::Errors(h);
    ASSERT_TRUE(hand->gameObject()->activeInHierarchy()) << scene << ": no hint when the truck has come";
    const engine::Rect boxAtRest = DrawnRect(h, box);
    const engine::Vector3 boxRest = box->position();
    const engine::Rect doorDrawn = DrawnRect(h, door);
    const float up = std::fabs(hand->localScale().y);
    engine::Transform* path = hand->parent()->Find("HandTipPath");
    engine::Transform* carried = hand->parent()->Find("BoxHint");
    int pressedAt = -1, letGoAt = -1, pathless = 0, carriedFrames = 0;
    engine::Vector2 lastPressed;
    for (int i = 0; i < 240 && hand->gameObject()->activeInHierarchy(); ++i) {
        h.Step();
        const bool pressed = std::fabs(hand->localScale().y) < 0.95f * up;
        const engine::Vector2 at = h.WorldToScreen(hand->position());
        if (pressed && pressedAt < 0) {
            pressedAt = i;
            EXPECT_TRUE(boxAtRest.Contains(at)) << scene << ": the finger first goes down at (" << at.x << "," << at.y
                                                << ") off the drawn box";
            EXPECT_LT((box->position() - boxRest).magnitude(), 0.01f) << scene << ": the box is not at rest";
        }
        if (pressed) {
            lastPressed = at;
            if (!path || !path->gameObject()->activeInHierarchy()) ++pathless;
            if (carried && carried->gameObject()->activeInHierarchy()) ++carriedFrames;
        }
        if (pressedAt >= 0 && !pressed) {
            letGoAt = i;
            break;
        }
        if (i == 20) play::Screenshot(h, "screenshots/Finale/" + scene + "_loadhint.png");
    }
    ASSERT_GE(pressedAt, 0) << scene << ": the hint never shows the finger pressed";
    ASSERT_GE(letGoAt, 0) << scene << ": the hint never lets go";
    EXPECT_TRUE(doorDrawn.Contains(lastPressed)) << scene << ": the path ends at (" << lastPressed.x << "," << lastPressed.y
                                                 << ") off the truck's door";
    EXPECT_GE(letGoAt - pressedAt, 48) << scene << ": the box is carried too fast to follow";
    EXPECT_EQ(pathless, 0) << scene << ": the box is carried with no path drawn";
    EXPECT_GE(carriedFrames, letGoAt - pressedAt) << scene << ": the hand carries no picture of the box";
}

// A box a child carries onto the truck is seen all the way, drawn in front of the
// truck, its door and wheels, from the press until it is in, and it goes in on the
// truck, not off the screen.
TEST_P(FinaleTruckTest, ABoxCarriedOntoTheTruckIsSeenUntilItIsIn) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    const std::string scene = GetParam().scene;
    engine::Transform* box = gv->transform()->Find("TransportCar/Box1");
    engine::Transform* car = gv->transform()->Find("TransportCar/Car");
    engine::Transform* door = gv->transform()->Find("TransportCar/Car/1");
    ASSERT_TRUE(box && car && door);
    auto* drag = box->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(driver->PlayUntil([&] { return drag->enabled(); }, 200)) << scene << play::Errors(h);
    h.Step(30);
    const engine::Rect truck = DrawnRect(h, car);
    const engine::Vector2 from = h.ScreenPointOf(box->gameObject());
    const engine::Vector2 to = h.WorldToScreen(door->position());
    h.TouchDown(from);
    h.Step();
    int frames = 0, hidden = 0;
    std::string why;
    engine::Vector2 last = from;
    for (int k = 1; k <= 150 && box->parent() != door; ++k) {
        const float f = std::min(1.0f, k / 60.0f);
        h.TouchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        h.Step();
        if (box->parent() == door) break;
        ++frames;
        last = h.WorldToScreen(box->position());
        const std::string now = play::WhyNotDrawnAt(h, box->gameObject(), last);
        if (now.empty()) continue;
        if (hidden++ == 0) {
            why = now;
            play::Screenshot(h, "screenshots/Finale/" + scene + "_box_hidden.png");
        }
    }
    h.TouchUp(to);
    h.Step(30);
    EXPECT_EQ(box->parent(), door) << scene << ": the box carried to the door is not loaded";
    EXPECT_EQ(hidden, 0) << scene << ": the carried box is not seen in " << hidden << " of " << frames
                         << " frames before it is in: " << why;
    EXPECT_TRUE(truck.Contains(last)) << scene << ": the box goes in at (" << last.x << "," << last.y
                                      << "), off the drawn truck";
}

// A child who has loaded a box and stops gets the loading hint back, pressed on a
// box still waiting beside the truck and carried to the door, until the last is in.
TEST_P(FinaleTruckTest, TheLoadingHintComesBackForTheBoxesLeft) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    const std::string scene = GetParam().scene;
    game::BaseGameUIController* ui = game::GamePageManager::gamePageInstance()->baseGameUIController.get();
    ASSERT_TRUE(ui && ui->handTip);
    engine::Transform* hand = ui->handTip.get();
    engine::Transform* door = gv->transform()->Find("TransportCar/Car/1");
    ASSERT_TRUE(door);
    engine::Transform* boxes[3];
    for (int i = 0; i < 3; ++i) {
        boxes[i] = gv->transform()->Find("TransportCar/Box" + std::to_string(i + 1));
        ASSERT_TRUE(boxes[i]) << scene;
    }
    auto* drag = boxes[0]->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(driver->PlayUntil([&] { return drag->enabled(); }, 200)) << scene << play::Errors(h);
    for (int loaded = 1; loaded <= 2; ++loaded) {
        engine::Transform* box = boxes[loaded - 1];
        const engine::Vector2 from = h.ScreenPointOf(box->gameObject());
        const engine::Vector2 to = h.WorldToScreen(door->position());
        h.TouchDown(from);
        h.Step();
        for (int k = 1; k <= 40; ++k) {
            h.TouchMove({from.x + (to.x - from.x) * k / 40, from.y + (to.y - from.y) * k / 40});
            h.Step();
        }
        h.TouchUp(to);
        ASSERT_TRUE(h.RunUntil([&] { return box->parent() == door; }, 3)) << scene << ": box " << loaded << " is not loaded";
        // The child stops: within two seconds the hand presses on a waiting box.
        const float up = std::fabs(ui->handTip->localScale().y);
        bool pressedOnWaiting = false;
        for (int i = 0; i < 120 && !pressedOnWaiting; ++i) {
            h.Step();
            if (!hand->gameObject()->activeInHierarchy() || std::fabs(hand->localScale().y) >= 0.95f * up) continue;
            const engine::Vector2 at = h.WorldToScreen(hand->position());
            for (int w = loaded; w < 3; ++w) pressedOnWaiting = pressedOnWaiting || DrawnRect(h, boxes[w]).Contains(at);
        }
        EXPECT_TRUE(pressedOnWaiting) << scene << ": after box " << loaded << " no hint shows a box still waiting";
    }
}

INSTANTIATE_TEST_SUITE_P(
    RecipeScenes, FinaleTruckTest,
    ::testing::ValuesIn(play::AllFinales()), play::FinaleName);

}  // namespace
