/*
 * Checks the story page's own controls: the skip button that grows in after a delay, the hand that
 * drags from one point to another in a loop, and the hand that marks a click point. The times are
 * chosen just before and just after each change, so a changed delay or duration makes a test fail.
 */
#include <gtest/gtest.h>

#include "game/flow/StoryUIController.h"
#include "tests/game/flow/StoryPageFixture.h"

using engine::Vector3;
using game::StoryUIController;

namespace {

class StoryUIControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = storytest::MakePageUi(storytest::MakeCanvas());
        h.Step();  // the canvas is laid out
    }
    engine::testing::Harness h;
    StoryUIController* ui = nullptr;
};

TEST_F(StoryUIControllerTest, SkipButtonPopsInAfterASecondThenTakesTaps) {
    ASSERT_TRUE(ui->btnSkip && ui->handTip && ui->handClickTip);
    auto* img = ui->btnSkip->GetComponent<engine::Image>();
    ui->ShowSkipBtn();
    h.RunFor(0.95f);
    EXPECT_EQ(ui->btnSkip->localScale().x, 0);
    // In all 1.55 s have passed: the one-second delay, the growth and a small margin.
    h.RunFor(0.55f + 0.05f);
    EXPECT_NEAR(ui->btnSkip->localScale().x, 1, 1e-4f);
    EXPECT_TRUE(img->raycastTarget());
}

TEST_F(StoryUIControllerTest, HandTipRepeatsItsDragUntilHidden) {
    // World points of an overlay canvas are screen pixels.
    const Vector3 from{200, 300, 0}, to{500, 700, 0};
    ui->ShowHandTip(from, to, 1.0f);
    auto* tip = ui->handTip.get();
    EXPECT_TRUE(tip->gameObject()->activeSelf());
    // Being the last sibling, the hand is drawn over the rest of the page UI.
    EXPECT_EQ(tip->GetSiblingIndex(), tip->parent()->childCount() - 1);
    EXPECT_NEAR((tip->position() - from).magnitude(), 0, 1e-4f);
    h.RunFor(1.2f + 0.02f);
    EXPECT_NEAR((tip->position() - to).magnitude(), 0, 1e-3f);
    h.RunFor(0.4f + 0.1f);  // faded out, waited, and started over
    // The whole path is 500 pixels long (300 across, 400 up), so a distance below 1 means that the
    // hand has just begun again.
    EXPECT_LT((tip->position() - from).magnitude(), 1.0f);
    ui->HideHandTip();
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    // Hiding must also end the repeating sequence, which would otherwise keep moving the hidden
    // hand.
    EXPECT_FALSE(ui->m_HandTipQue.IsActive());
}

TEST_F(StoryUIControllerTest, ClickTipShowsAtAPointAndHides) {
    ui->ShowHandClickTip({3, 2, 0});
    EXPECT_TRUE(ui->handClickTip->gameObject()->activeSelf());
    EXPECT_NEAR((ui->handClickTip->position() - Vector3{3, 2, 0}).magnitude(), 0, 1e-4f);
    ui->HideHandClickTip();
    EXPECT_FALSE(ui->handClickTip->gameObject()->activeSelf());
}

}  // namespace
