/*
 * Exercises two helpers for scroll views by running their tweens in harness time. The bar view
 * fades a mask in and out, and its close click animates the button away while asking the current
 * page's UI controller, by message name, to hide both bars. That request travels through the
 * static page instance, so a page and a recording controller have to be in place before the click.
 * The button controller moves a ScrollRect by a fixed share of its range on each press.
 */
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/services/ScrollViewHelpers.h"

namespace {

// A UI controller that records the bar operations it is asked for by name.
class RecordingUI : public game::BaseGameUIController {
public:
    std::vector<std::pair<std::string, bool>> calls;
    void HideSecondBar(bool f) { calls.emplace_back("HideSecondBar", f); }
    void HideBottomSecondBar(bool f) { calls.emplace_back("HideBottomSecondBar", f); }
    // Registers both methods under the names they are called by; without an entry here a message
    // sent by name would not reach the recorder.
    static void Describe(engine::TypeInfo<RecordingUI>& t) {
        t.Message("HideSecondBar", &RecordingUI::HideSecondBar);
        t.Message("HideBottomSecondBar", &RecordingUI::HideBottomSecondBar);
    }
};
REGISTER_COMPONENT(RecordingUI, game::BaseGameUIController);

// The smallest page that can be created: Init is empty, as the test needs the page just to lead to
// its controller.
class TestPage : public game::GamePageManager {
protected:
    void Init() override {}
};

// Builds an object with a RectTransform. The parent is set without keeping the world position, so
// local values stay as created.
engine::GameObject* UIObject(const char* name, engine::Transform* parent) {
    auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

TEST(SecondScrollViewTest, MaskFadesInAndOutAndCloseShrinksTheButtonAndClosesBothBars) {
    engine::testing::Harness h;
    auto* bar = UIObject("SecondBar", nullptr);
    auto* mask = UIObject("Mask", bar->transform())->AddComponent<engine::Image>();
    auto* close = UIObject("CloseBtn", bar->transform());
    auto* closeImg = close->AddComponent<engine::Image>();
    auto* view = bar->AddComponent<game::SecondScrollView>();
    view->closeBtn = static_cast<engine::RectTransform*>(close->transform());
    h.Step();
    EXPECT_EQ(view->maskImage(), mask);
    EXPECT_FALSE(close->activeSelf());

    // Switched off first, so that Show has to activate the mask itself. It then starts from alpha
    // 0, which avoids a flash, and settles at 0.4 rather than at full black.
    mask->gameObject()->SetActive(false);
    view->Show(0.2f);
    EXPECT_TRUE(mask->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(mask->color().a, 0);
    h.RunFor(0.6f);
    EXPECT_NEAR(mask->color().a, 0.4f, 1e-4f);
    view->Hide();
    h.RunFor(0.6f);
    EXPECT_FALSE(mask->gameObject()->activeSelf());

    auto* pageGo = engine::GameObject::Create("Page");
    // Kept inactive so that the page does not start up by itself; it is made the current page by
    // hand below.
    pageGo->SetActive(false);
    auto* page = pageGo->AddComponent<TestPage>();
    auto* ui = engine::GameObject::Create("Canvas")->AddComponent<RecordingUI>();
    ui->hideSecondBarAutoShowFirstBar = true;
    page->baseGameUIController = ui;
    game::GamePageManager::gamePageInstance(page);
    close->SetActive(true);
    view->OnCloseClick();
    // Clicks are cut off at once, before the button has gone, so a second tap during the animation
    // cannot close the bars again.
    EXPECT_FALSE(closeImg->raycastTarget());
    ASSERT_EQ(ui->calls.size(), 2u);
    EXPECT_EQ(ui->calls[0], std::make_pair(std::string("HideSecondBar"), true));
    EXPECT_EQ(ui->calls[1], std::make_pair(std::string("HideBottomSecondBar"), true));
    // The button first swells past 1.1 times its size and only then shrinks; about 1 s after the
    // click it is inactive.
    h.RunFor(0.45f);
    EXPECT_GT(close->transform()->localScale().x, 1.1f);
    h.RunFor(0.6f);
    EXPECT_FALSE(close->activeSelf());
}

TEST(ScrollButtonControllerTest, ClickNudgesTheScrollViewByATenthWithinItsRange) {
    engine::testing::Harness h;
    h.AddClip("UI/button_common", 0.1f);
    auto* viewGo = UIObject("View", nullptr);
    auto* content = UIObject("Content", viewGo->transform());
    static_cast<engine::RectTransform*>(viewGo->transform())->sizeDelta({100, 100});
    // Content of 1000 in a view of 100 leaves 900 to scroll, so a tenth of the range is a move of
    // 90.
    static_cast<engine::RectTransform*>(content->transform())->sizeDelta({1000, 100});
    auto* scroll = viewGo->AddComponent<engine::ScrollRect>();
    scroll->content(static_cast<engine::RectTransform*>(content->transform()));
    scroll->vertical(false);
    h.Step();
    scroll->horizontalNormalizedPosition(0.5f);
    auto* btnGo = UIObject("Right", nullptr);
    auto* btn = btnGo->AddComponent<engine::Button>();
    auto* c = btnGo->AddComponent<game::ScrollButtonController>();
    c->scrollRect = scroll;
    c->direction = game::ScrollButtonController::Direction::RightBtn;
    h.Step();
    btn->Press();
    EXPECT_TRUE(h.Heard("UI/button_common"));
    h.RunFor(0.5f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.6f, 1e-3f);
    // Already at the end: another press may not push the position past 1.
    scroll->horizontalNormalizedPosition(1.0f);
    btn->Press();
    h.RunFor(0.5f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3f);
}

}  // namespace
