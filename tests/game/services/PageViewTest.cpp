/*
 * Drives a paged scroll view with simulated drags, taps and direct calls, and checks where its
 * content comes to rest. The fixture builds a canvas with the view, three pages and a row of dots,
 * and counts page changes and finished glides through the view's events. Positions are read from
 * the content's anchored x, which is -200 - 400 * page once the view is at rest: -200, -600 or
 * -1000.
 */
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/PageView.h"
#include "tests/game/services/FxTestSupport.h"
#include "tests/TestUi.h"

using game::PageIndicator;
using game::PageView;

namespace {

using testkit::UiRect;

// A 400 x 300 horizontal page view in the middle of an overlay canvas, three pages 400 apart.
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvasGo = engine::GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvasGo->AddComponent<engine::Canvas>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* viewRt = UiRect("View", canvasGo->transform(), {0.5f, 0.5f}, {0, 0}, {400, 300});
        // Kept inactive until content, movement type and indicator are assigned, so that the view
        // finds them in place when it is activated at the end of SetUp.
        viewRt->gameObject()->SetActive(false);
        viewRt->gameObject()->AddComponent<engine::Image>();
        content = UiRect("Content", viewRt, {0.5f, 0.5f}, {0, 0}, {1200, 300});
        // Page centres lie 200, 600 and 1000 from the content's left edge, one view width apart.
        for (int i = 0; i < 3; ++i) UiRect("Page", content, {0, 0.5f}, {200.0f + 400.0f * i, 0}, {400, 300});
        auto* indGo = UiRect("Dots", canvasGo->transform(), {0.5f, 0.1f}, {0, 0}, {300, 40})->gameObject();
        dots = indGo->AddComponent<PageIndicator>();
        dots->defaultState = fxtest::SolidSprite(20, 10);
        dots->selectedState = fxtest::SolidSprite(20, 10, engine::Color::red());
        dots->space = 10;
        view = viewRt->gameObject()->AddComponent<PageView>();
        view->content(content);
        view->vertical(false);
        view->movementType(engine::ScrollRect::MovementType::Unrestricted);
        view->pageIndicator = dots;
        view->onPageChange.AddListener([this] { ++changes; });
        view->onScrollOver.AddListener([this] { ++overs; });
        viewRt->gameObject()->SetActive(true);
        h.Step(2);
    }
    float X() const { return content->anchoredPosition().x; }
    engine::testing::Harness h;
    engine::RectTransform* content = nullptr;
    PageView* view = nullptr;
    PageIndicator* dots = nullptr;
    int changes = 0, overs = 0;
};

TEST_F(PageViewTest, LayoutPlacesTheFirstPageAndBuildsOneDotPerPage) {
    // totalPage is the index of the last page, not the number of pages: three pages give 2.
    EXPECT_EQ(view->totalPage(), 2);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_FLOAT_EQ(X(), -200);
    EXPECT_EQ(content->pivot(), (engine::Vector2{0, 0.5f}));
    ASSERT_EQ(dots->transform()->childCount(), 3);
    auto dotX = [this](int i) {
        return static_cast<engine::RectTransform*>(dots->transform()->GetChild(i))->anchoredPosition().x;
    };
    // Dots 20 wide with a gap of 10 sit 30 apart, and the row is centred: -30, 0, 30.
    EXPECT_FLOAT_EQ(dotX(0), -30);
    EXPECT_FLOAT_EQ(dotX(2), 30);
    // Another layout pass builds the row again instead of adding to it.
    view->Init();
    h.Step();
    EXPECT_EQ(dots->transform()->childCount(), 3);
}

// 100 pixels is less than half the 400 wide view, so distance alone would not turn the page; the
// speed of a 0.1 second drag does. The page number and onPageChange come at release, while
// onScrollOver waits for the end of the glide.
TEST_F(PageViewTest, QuickFlickTurnsOnePageAndGlidesThere) {
    h.DragScreen({500, 568}, {400, 568}, 0.1f);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(h.RunUntil([&] { return overs == 1; }, 2.0f));
    EXPECT_FLOAT_EQ(X(), -600);
    auto* dot1 = dots->transform()->GetChild(1)->GetComponent<engine::Image>();
    EXPECT_EQ(dot1->sprite(), dots->selectedState.get());
    h.DragScreen({400, 568}, {500, 568}, 0.1f);  // flick right: back a page
    EXPECT_EQ(view->currentPage(), 0);
}

TEST_F(PageViewTest, SlowDragTurnsOnlyPastHalfTheViewOtherwiseGlidesBack) {
    // Exactly half does not count as past it, so the view glides back to page 0 and still reports
    // the end of that glide.
    h.DragScreen({550, 568}, {350, 568}, 1.0f);  // 200 pixels: no more than half the view
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_TRUE(h.RunUntil([&] { return overs == 1; }, 2.0f));
    EXPECT_FLOAT_EQ(X(), -200);
    h.DragScreen({580, 568}, {280, 568}, 1.0f);
    EXPECT_EQ(view->currentPage(), 1);
    // These drags start without waiting for the previous glide to end, and a page is still turned:
    // 1 to 2, after which the last page holds.
    h.DragScreen({350, 568}, {50, 568}, 1.0f);
    h.DragScreen({350, 568}, {50, 568}, 1.0f);  // no page past the last
    EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(PageViewTest, GotoPageEndsDragsPlacesAtOnceWithoutAnimationAndIgnoresMissingPages) {
    // Going to the page already shown raises no change event.
    view->GotoPage(0, true);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(view->isDragging());
    view->GotoPage(2, false);
    // Without animation the content is in place on return, with no frame stepped: -200 - 2 * 400 =
    // -1000.
    EXPECT_FLOAT_EQ(X(), -1000);
    EXPECT_FALSE(view->isGliding());
    view->GotoPage(7, true);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(h.HasLog("has no page 7"));
    EXPECT_FALSE(view->HasNextPage());
    EXPECT_TRUE(view->HasPrevPage());
    // A layout pass puts the content back on the first page but keeps the page number.
    view->Init();
    EXPECT_FLOAT_EQ(X(), -200);
    EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(PageViewTest, ClickingADotShowsItsPageAndASingleDotSitsInTheMiddle) {
    engine::Transform* dot2 = dots->transform()->GetChild(2);
    h.TapScreen(dot2->position());  // an overlay canvas: world positions are screen pixels
    EXPECT_EQ(view->currentPage(), 2);
    // The row can be built directly for a page count other than the view's. A lone dot has no
    // neighbour to balance, so it lands at 0.
    dots->Build(1);
    h.Step();
    ASSERT_EQ(dots->transform()->childCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(dots->transform()->GetChild(0))->anchoredPosition().x, 0);
}

}  // namespace
