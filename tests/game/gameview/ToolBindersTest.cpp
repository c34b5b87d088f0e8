// The one-tap and one-touch controls and the icon bars' click messages.
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "game/tools/ToolIconButton.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// Binds the same button twice and presses it once. Only the second action may run, and the tool
// must already be inactive by then. The binder also has to show the hidden tool, move it to the
// given point and return its Button.
TEST(ToolBindersTest, ClickToolKeepsOnlyTheLastActionAndHidesBeforeItRuns) {
    RecipeStage s;
    GameObject* tool = RecipeStage::Ui("ClickTool", s.canvas->transform());
    tool->AddComponent<engine::Image>();
    auto* btn = tool->AddComponent<engine::Button>();
    int sceneCalls = 0;
    btn->onClick.AddListener([&] { ++sceneCalls; });  // stands in for a code listener of an earlier step
    tool->SetActive(false);
    s.view->clickTool = tool->transform();

    std::vector<std::string> ran;
    EXPECT_EQ(s.view->ClickToolSet([&] { ran.push_back("first"); }, {1, 0, 0}), btn);
    // The action records the tool's own active state at the moment it runs, so the recorded text
    // pins the order of hiding and running.
    EXPECT_EQ(s.view->ClickToolSet([&] { ran.push_back(tool->activeSelf() ? "second:shown" : "second:hidden"); },
                                   {2, 1, 0}),
              btn);
    EXPECT_TRUE(tool->activeSelf());
    EXPECT_EQ(tool->transform()->position(), Vector3(2, 1, 0));
    btn->Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"second:hidden"}));
    // The listener added straight to onClick is gone too: binding clears the whole event, not just
    // what an earlier ClickToolSet put there.
    EXPECT_EQ(sceneCalls, 0);
    EXPECT_FALSE(tool->activeSelf());

    // Re-bound from inside its action, the tool comes back at the new place.
    s.view->ClickToolSet([&] { s.view->ClickToolSet([&] { ran.push_back("third"); }, {-1, 0, 0}); }, {0, 0, 0});
    // This press hides the tool, then runs the outer action, which binds and shows it again. Were
    // the hiding done after the action, the new binding would end up invisible.
    btn->Press();
    EXPECT_TRUE(tool->activeSelf());
    EXPECT_EQ(tool->transform()->position(), Vector3(-1, 0, 0));
    btn->Press();
    EXPECT_EQ(ran.back(), "third");
}

TEST(ToolBindersTest, TouchBindersReplaceTheirEventAndKeepTheObjectShown) {
    RecipeStage s;
    GameObject* pad = RecipeStage::Ui("Pad", s.canvas->transform());
    auto* ts = pad->AddComponent<game::UITouchScale>();
    pad->SetActive(false);
    s.view->touchtool = pad->transform();
    int once = 0;
    EXPECT_EQ(s.view->UITouchToolSet([&] { ++once; }, {0, 1, 0}), ts);
    ts->onTouchDown.Invoke();
    EXPECT_EQ(once, 1);
    // UITouchToolSet hides its object on the touch, whereas the knob below is bound with
    // TouchDownToolSet and stays visible after every press.
    EXPECT_FALSE(pad->activeSelf());

    GameObject* knob = RecipeStage::Ui("Knob", s.canvas->transform());
    auto* kts = knob->AddComponent<game::UITouchScale>();
    int a = 0, b = 0, up = 0;
    s.view->TouchDownToolSet(knob->transform(), [&] { ++a; }, {1, 1, 0});
    // The second binding replaces the first, so two presses give a = 0 and b = 2. Touch-up is a
    // separate event and keeps its own action.
    s.view->TouchDownToolSet(knob->transform(), [&] { ++b; }, {1, 1, 0});
    s.view->TouchUpToolSet(knob->transform(), [&] { ++up; });
    kts->onTouchDown.Invoke();
    kts->onTouchDown.Invoke();
    kts->onTouchUp.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(up, 1);
    EXPECT_TRUE(knob->activeSelf());
}

TEST(ToolBindersTest, SpriteTouchDownBinderEnablesAndFiresOnEveryPress) {
    RecipeStage s;
    GameObject* lid = s.Touchable("Lid", {0, 0, 0});
    // Both the collider and the object start switched off, so the taps can only count if the
    // binder turns both on.
    lid->GetComponent<engine::Collider2D>()->enabled(false);
    lid->SetActive(false);
    int downs = 0, ups = 0;
    s.view->SpriteTouchDownToolSet(lid->transform(), [&] { ++downs; }, {1, 1, 0});
    s.view->SpriteTouchUpToolSet(lid->transform(), [&] { ++ups; });
    EXPECT_TRUE(lid->activeSelf());
    EXPECT_TRUE(lid->GetComponent<engine::Collider2D>()->enabled());
    s.h.Tap(lid);
    s.h.Tap(lid);
    // This binder is not one-shot: two taps give two downs and two ups.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

TEST(ToolBindersTest, IconBarSendsItsClickMessageUpToTheFirstIconWithoutTouch) {
    RecipeStage s;
    GameObject* bar = RecipeStage::Ui("Bar", s.canvas->transform());
    std::vector<game::UITouchScale*> touches;
    for (int k = 0; k < 5; ++k) {
        GameObject* icon = RecipeStage::Ui("Bar_" + std::to_string(k), bar->transform());
        icon->AddComponent<game::ToolIconButton>();
        if (k == 1) icon->SetActive(false);  // inactive icons are not bound
        // Icon 1 does get a touch component, so its absence from the result comes from being
        // inactive. Icon 3 gets none.
        if (k != 3) touches.push_back(icon->AddComponent<game::UITouchScale>());
        else touches.push_back(nullptr);
    }
    s.view->ToolIconAddFun(bar->transform());
    for (auto* t : touches)
        if (t) t->onTouchClick.Invoke();
    // Binding ends at icon 3, so icon 4 sends nothing although it has a touch component. Icon 1 is
    // skipped without ending the walk, which is why icon 2 still answers.
    EXPECT_EQ(s.view->clicks, (std::vector<std::string>{"Bar_0", "Bar_2"}));
}

}  // namespace
