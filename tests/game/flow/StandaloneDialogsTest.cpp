/*
 * Checks three dialogs that are created from code, shown with a text and a callback, and closed by
 * a tap. Each test follows the same path: create, show, wait for the opening, tap, wait for the
 * close, then look at the callback and the instance. The answer is fixed at the tap but delivered
 * after the closing animation, and the instance is cleared once the dialog is gone. BusLog gives
 * the order of the pause, popup and resume events.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/AlertPopUpController.h"
#include "game/flow/GameTipPopUpController.h"
#include "game/services/Messenger.h"
#include "tests/game/flow/DialogContent.h"

using engine::GameObject;
using game::AlertPopUpController;
using game::CongratulationPopUpController;
using game::GameTipPopUpController;

namespace {

// Records the bus events a dialog raises, in order.
struct BusLog {
    // Stores short names, so a test can compare the whole order of events with one list.
    BusLog() {
        game::Messenger::AddListener<>("event_popup", game::Callback<>(this, [this] { v.push_back("popup"); }));
        game::Messenger::AddListener<>(game::Director::EVENT_PAUSE, game::Callback<>(this, [this] { v.push_back("pause"); }));
        game::Messenger::AddListener<>(game::Director::EVENT_RESUME, game::Callback<>(this, [this] { v.push_back("resume"); }));
    }
    std::vector<std::string> v;
};

GameObject* Child(engine::Component* d, const std::string& path) { return d->transform()->Find(path)->gameObject(); }

TEST(AlertPopUpControllerTest, EmptyInfoKeepsTheTextAndEveryCallbackHearsTheAnswer) {
    gametest::DialogHarness h;
    BusLog bus;
    auto* d = AlertPopUpController::Create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(AlertPopUpController::instance(), d);
    EXPECT_EQ(d->transform()->parent()->gameObject()->name(), "Canvas");
    std::vector<std::string> heard;
    d->Show("", [&](bool a) { heard.push_back(std::string("first ") + (a ? "yes" : "no")); });
    // A second Show on the open dialog adds its callback to the first one's, and both get the same
    // answer in the order they were added.
    d->Show("", [&](bool a) { heard.push_back(std::string("second ") + (a ? "yes" : "no")); });
    EXPECT_EQ(d->txtInfo->text(), "Template text");
    h.RunFor(1.3f);
    EXPECT_NEAR(d->container->localScale().x, 1.0f, 1e-3f);
    h.Tap(Child(d, "panel/no"));
    // Taken right after the tap, to measure the roughly 1.3 s that the close needs before the
    // answer is given.
    float tapped = engine::Time::time();
    h.Tap(Child(d, "panel/yes"));  // ignored while it closes
    h.RunUntil([&] { return !heard.empty(); }, 3);
    EXPECT_NEAR(engine::Time::time() - tapped, 1.3f, 0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first no", "second no"}));
    // Each Show raises its own popup and pause pair, but the dialog closes once and so resumes
    // once.
    EXPECT_EQ(bus.v, (std::vector<std::string>{"popup", "pause", "popup", "pause", "resume"}));
    h.Step();
    EXPECT_EQ(AlertPopUpController::instance(), nullptr);
}

TEST(CongratulationPopUpControllerTest, ATapOnTheScreenIsYes) {
    gametest::DialogHarness h;
    auto* d = CongratulationPopUpController::Create();
    ASSERT_NE(d, nullptr);
    std::vector<bool> heard;
    d->Show("Well done!", [&](bool a) { heard.push_back(a); });
    EXPECT_EQ(d->txtInfo->text(), "Well done!");
    h.RunFor(1.3f);
    // There is no button at this point; the tap counts as yes because the whole screen takes it.
    h.TapScreen({20, 20});  // beside the panel
    // Disabled at once, long before the callback runs, so that no further tap is taken.
    EXPECT_FALSE(d->enabled());
    h.RunFor(1.5f);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(CongratulationPopUpController::instance(), nullptr);
}

TEST(GameTipPopUpControllerTest, OpensQuicklyAndCallsBackAfterItsClose) {
    gametest::DialogHarness h;
    BusLog bus;
    auto* d = GameTipPopUpController::CreateAlert();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GameTipPopUpController::instance(), d);
    EXPECT_EQ(d->transform()->parent(), GameObject::FindWithTag("Canvas")->transform());
    EXPECT_EQ(d->mask->color().a, 0.0f);
    int calls = 0;
    d->Show("Drag the cup", [&] { ++calls; });
    // The order here is pause before popup, the reverse of the alert dialog.
    EXPECT_EQ(bus.v, (std::vector<std::string>{"pause", "popup"}));
    EXPECT_EQ(d->word->text(), "Drag the cup");
    ASSERT_FALSE(h.sounds().empty());
    EXPECT_EQ(h.sounds().back().name, "UI/pop_up_open");
    EXPECT_EQ(h.sounds().back().delay, 0.0f);
    h.RunFor(0.2f);
    // After 0.2 s the container has not begun to grow, yet by 0.55 s it has full size and the mask
    // is half dark.
    EXPECT_EQ(d->container->localScale().x, 0.0f);
    h.RunFor(0.35f);
    EXPECT_NEAR(d->container->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(d->mask->color().a, 0.5f, 1e-3f);

    engine::Ref<GameObject> go = d->gameObject();
    h.Tap(Child(d, "panel/yes"));  // bound to OnClickClose
    d->OnClickClose();             // ignored: already closing
    h.RunFor(0.2f);
    // The callback comes between 0.2 s and 0.4 s after the tap, so not before the close has had
    // time to play.
    EXPECT_EQ(calls, 0);
    h.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bus.v.back(), "resume");
    // Looking at the last event would not reveal a double resume from the ignored second close, so
    // the events are counted.
    EXPECT_EQ(std::count(bus.v.begin(), bus.v.end(), "resume"), 1);
    h.Step();
    EXPECT_FALSE(go);
    EXPECT_EQ(GameTipPopUpController::instance(), nullptr);
}

}  // namespace
