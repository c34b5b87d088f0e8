// The valve popup: the gauge fills per frame of holding, keeps its fill across
// releases, and once full ignores touch-downs and closes itself.
#include "game/gameview/SlideRoundPopUp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using game::SlideRoundPopUp;
using gametest::RecipeStage;

namespace {

struct ValveStage {
    gametest::TempContent content;
    RecipeStage s;
    SlideRoundPopUp* pop = nullptr;
    engine::Image* fill = nullptr;
    game::UITouchScale* valve = nullptr;

    static gametest::TempContent& Prepared(gametest::TempContent& c) {
        c.Write("Resources/BlockLayer2.template.json",
                R"({"objects": [{"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}]})");
        return c;
    }
    ValveStage() : s(Prepared(content).Options()) {
        for (const char* p : {"common/valve", "UI/pop_up_open", "UI/pop_up_close"}) s.h.AddClip(p, 0.2f);
        auto* root = RecipeStage::Ui("WaterRoundPopUp", s.canvas->transform());
        auto* box = RecipeStage::Ui("Container", root->transform());
        fill = RecipeStage::Ui("FillImage", box->transform())->AddComponent<engine::Image>();
        fill->fillAmount(0);
        valve = RecipeStage::Ui("Round", box->transform())->AddComponent<game::UITouchScale>();
        pop = root->AddComponent<SlideRoundPopUp>();
        pop->container = dynamic_cast<engine::RectTransform*>(box->transform());
        pop->maxFill = 1.0f;
        s.h.RunFor(1.0f);  // opened
    }
};

}  // namespace

TEST(SlideRoundPopUpTest, HoldingFillsPerFrameAcrossReleasesAndClosesWhenFull) {
    ValveStage v;
    ASSERT_EQ(v.pop->fillImage.get(), v.fill);
    ASSERT_EQ(v.pop->round.get(), v.valve);

    v.valve->onTouchDown.Invoke();
    EXPECT_TRUE(v.s.h.Heard("common/valve"));
    v.s.h.Step(120);
    v.valve->onTouchUp.Invoke();
    EXPECT_FALSE(v.pop->roundDown);
    EXPECT_EQ(v.valve->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    const float kept = v.fill->fillAmount();
    EXPECT_NEAR(kept, 0.6f, 0.01f);
    v.s.h.Step(30);
    EXPECT_FLOAT_EQ(v.fill->fillAmount(), kept) << "nothing drains the gauge";

    v.valve->onTouchDown.Invoke();
    v.s.h.Step(79);
    EXPECT_TRUE(v.pop->roundDown);
    v.s.h.Step(2);  // 200 held frames in all
    EXPECT_FALSE(v.pop->roundDown);
    EXPECT_GE(v.fill->fillAmount(), 1.0f - 1e-4f);

    v.valve->onTouchDown.Invoke();  // full: a further touch-down does nothing
    EXPECT_FALSE(v.pop->roundDown);

    engine::Ref<GameObject> root = v.pop->gameObject();
    v.s.h.RunFor(3.0f);
    EXPECT_FALSE(root) << "closed and destroyed";
}

// The three popups as shipped in content/: the gauge starts empty, grows only while
// the valve is held, and is full after about 200 held frames (3.3 s), not before.
TEST(SlideRoundPopUpTest, ShippedTemplatesStartEmptyAndFillOnlyWhileHeld) {
    for (const char* name : {"WaterRoundPopUp", "FruitRoundPopUp", "IceRoundPopUp"}) {
        SCOPED_TRACE(name);
        RecipeStage s;  // the project's own content
        engine::Ref<SlideRoundPopUp> pop = game::BasePopUp::Show<SlideRoundPopUp>(name, nullptr);
        ASSERT_TRUE(pop);
        s.h.RunFor(1.0f);  // opened
        ASSERT_NE(pop->fillImage.get(), nullptr);
        ASSERT_NE(pop->round.get(), nullptr);
        engine::Image* fill = pop->fillImage.get();
        EXPECT_EQ(fill->type(), engine::Image::Type::Filled);
        EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f) << "the gauge starts empty";
        EXPECT_FLOAT_EQ(pop->maxFill, 1.0f);

        pop->round->onTouchDown.Invoke();
        s.h.Step();
        ASSERT_TRUE(pop->roundDown) << "one held frame must not fill the gauge";
        EXPECT_NEAR(fill->fillAmount(), 0.005f, 1e-4f);
        s.h.Step(99);
        pop->round->onTouchUp.Invoke();
        EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-3f);
        s.h.Step(60);
        EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-3f) << "nothing fills it while the valve is let go";

        pop->round->onTouchDown.Invoke();
        s.h.Step(98);
        ASSERT_TRUE(pop->roundDown);
        s.h.Step(3);  // 200 held frames in all, give or take the rounding of the sum
        EXPECT_FALSE(pop->roundDown);
        EXPECT_GE(fill->fillAmount(), pop->maxFill);
        s.h.RunFor(3.0f);
        EXPECT_FALSE(pop) << "closed and destroyed";
    }
}

// The shipped popups' valve reads "hold me": the ring round it pulses while it
// waits, stands still while it is held, pulses again when let go early and is
// gone once the gauge is full. Their close button closes the popup.
TEST(SlideRoundPopUpTest, ShippedTemplatesRingTheValveAndCloseOnTheirButton) {
    for (const char* name : {"WaterRoundPopUp", "FruitRoundPopUp", "IceRoundPopUp"}) {
        SCOPED_TRACE(name);
        RecipeStage s;
        engine::Ref<SlideRoundPopUp> pop = game::BasePopUp::Show<SlideRoundPopUp>(name, nullptr);
        ASSERT_TRUE(pop);
        s.h.RunFor(1.0f);
        engine::Transform* ring = pop->transform()->Find("Container/HoldRing");
        ASSERT_NE(ring, nullptr) << "no ring round the valve";
        auto pulsing = [&] {
            const float a = ring->localScale().x;
            s.h.Step(10);
            return std::fabs(ring->localScale().x - a) > 1e-3f;
        };
        EXPECT_TRUE(ring->gameObject()->activeInHierarchy());
        EXPECT_TRUE(pulsing()) << "the ring stands still while the valve waits";
        pop->round->onTouchDown.Invoke();
        s.h.Step();
        EXPECT_FALSE(pulsing()) << "the ring pulses while the valve is held";
        pop->round->onTouchUp.Invoke();
        EXPECT_TRUE(pulsing()) << "let go early, the ring does not ask again";
        pop->round->onTouchDown.Invoke();
        ASSERT_TRUE(s.h.RunUntil([&] { return pop && !pop->roundDown; }, 5));
        EXPECT_FALSE(ring->gameObject()->activeInHierarchy()) << "the ring stays with a full gauge";
        s.h.RunFor(3.0f);
        EXPECT_FALSE(pop);
    }
    for (const char* name : {"WaterRoundPopUp", "FruitRoundPopUp", "IceRoundPopUp"}) {
        SCOPED_TRACE(name);
        RecipeStage s;
        engine::Ref<SlideRoundPopUp> pop = game::BasePopUp::Show<SlideRoundPopUp>(name, nullptr);
        ASSERT_TRUE(pop);
        s.h.RunFor(1.5f);
        engine::Transform* close = pop->transform()->Find("Container/Why");
        ASSERT_NE(close, nullptr);
        s.h.Tap(close->gameObject());
        s.h.RunFor(3.0f);
        EXPECT_FALSE(pop) << "the close button does not close the popup";
    }
}

// A child's hold of three seconds leaves the gauge short of full (it takes
// about 200 frames): let go there, the gauge throbs, and keeps throbbing until
// the wheel is held again, so the bar stopped short says the hold must go on.
// Full, it is still.
TEST(SlideRoundPopUpTest, LetGoShortTheGaugeThrobsUntilHeldAgain) {
    for (const char* name : {"WaterRoundPopUp", "FruitRoundPopUp", "IceRoundPopUp"}) {
        SCOPED_TRACE(name);
        RecipeStage s;
        engine::Ref<SlideRoundPopUp> pop = game::BasePopUp::Show<SlideRoundPopUp>(name, nullptr);
        ASSERT_TRUE(pop);
        s.h.RunFor(1.5f);
        engine::Transform* gauge = pop->fillImage->transform();
        auto throbbing = [&] {
            const float a = gauge->localScale().x;
            s.h.Step(10);
            return std::fabs(gauge->localScale().x - a) > 1e-3f;
        };
        const engine::Vector2 wheel = s.h.ScreenPointOf(pop->round->gameObject());
        EXPECT_FALSE(throbbing()) << "the empty gauge throbs before any hold";
        s.h.TouchDown(wheel);
        s.h.RunFor(3.0f);
        s.h.TouchUp(wheel);
        s.h.Step();
        ASSERT_LT(pop->fillImage->fillAmount(), pop->maxFill);
        EXPECT_TRUE(throbbing()) << "let go at " << pop->fillImage->fillAmount() << ", the gauge gives no sign";
        s.h.RunFor(2.0f);
        EXPECT_TRUE(throbbing()) << "the sign stops before the wheel is held again";
        s.h.TouchDown(wheel);
        s.h.Step();
        EXPECT_FALSE(throbbing()) << "the gauge throbs while the wheel is held";
        ASSERT_TRUE(s.h.RunUntil([&] { return pop && !pop->roundDown; }, 5));
        s.h.TouchUp(wheel);
        EXPECT_FALSE(pop && throbbing()) << "the full gauge throbs";
    }
}

// The shipped popups show the hold with the hint hand: it presses the wheel, its
// fingertip on the wheel's middle, and stays pressed a while as it waits; it is
// away while the valve is held, back when let go early, gone once the gauge is full.
TEST(SlideRoundPopUpTest, ShippedTemplatesShowTheHandHoldingTheValveWhileItWaits) {
    for (const char* name : {"WaterRoundPopUp", "FruitRoundPopUp", "IceRoundPopUp"}) {
        SCOPED_TRACE(name);
        RecipeStage s;
        engine::Ref<SlideRoundPopUp> pop = game::BasePopUp::Show<SlideRoundPopUp>(name, nullptr);
        ASSERT_TRUE(pop);
        s.h.RunFor(1.0f);
        engine::Transform* hand = pop->transform()->Find("Container/HoldHand");
        ASSERT_NE(hand, nullptr) << "no hand on the valve";
        auto shown = [&] { return hand->gameObject()->activeInHierarchy(); };
        // Over two seconds of waiting the hand stays on the wheel and spends a good
        // part of it pressed (shrunk onto its fingertip).
        auto holdsWhileWaiting = [&] {
            int pressed = 0;
            for (int i = 0; i < 120; ++i) {
                s.h.Step();
                const engine::Vector3 a = hand->position(), b = pop->round->transform()->position();
                EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 0.05f) << "the hand leaves the wheel";
                if (hand->localScale().x < 0.9f) ++pressed;
            }
            return shown() && pressed > 60;
        };
        EXPECT_TRUE(holdsWhileWaiting()) << "the hand does not press and stay on the waiting valve";
        pop->round->onTouchDown.Invoke();
        s.h.Step(30);
        EXPECT_FALSE(shown()) << "the hand shows while the valve is held";
        pop->round->onTouchUp.Invoke();
        EXPECT_TRUE(holdsWhileWaiting()) << "let go early, the hand does not show the hold again";
        pop->round->onTouchDown.Invoke();
        ASSERT_TRUE(s.h.RunUntil([&] { return pop && !pop->roundDown; }, 5));
        pop->round->onTouchUp.Invoke();
        s.h.Step();
        EXPECT_FALSE(shown()) << "the hand stays with a full gauge";
        s.h.RunFor(3.0f);
        EXPECT_FALSE(pop);
    }
}
