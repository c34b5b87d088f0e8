/*
 * Drives two progress bars through real engine frames and checks what they show. In the keyed bar,
 * a key must be registered before a value counts: the first value for a registered key makes it
 * current and jumps the fill, and higher values then move it step by step. Filling up, hiding and
 * resetting treat the key differently, and the tests keep these cases apart. The same requests
 * also arrive as events on the Messenger bus, which reach the indicators that are enabled. The
 * step bar has no keys; its target decides which face is shown.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/services/Messenger.h"

using game::Messenger;
using game::ProgressIndicator;
using game::StepProgressIndicator;

namespace {

// Creates an object with a RectTransform, which the bar's layout needs. Parenting with false keeps
// the local values instead of the world position.
engine::GameObject* UI(const char* name, engine::Transform* parent = nullptr) {
    auto* o = engine::GameObject::CreateWithTransform(name, "RectTransform");
    if (parent) o->transform()->SetParent(parent, false);
    return o;
}

// A bar as a scene would hold it: frame, fill, mark, text and the "Particle" child.
struct Bar {
    ProgressIndicator* pi;
    engine::GameObject* particle;
    explicit Bar(engine::testing::Harness& h) {
        auto* root = UI("OPBMachine");
        auto* bg = UI("BG", root->transform());
        auto* fill = UI("Fill", bg->transform());
        auto* mark = UI("Mark", bg->transform());
        auto* txt = UI("Text", bg->transform());
        particle = UI("Particle", root->transform());
        pi = root->AddComponent<ProgressIndicator>();
        pi->background = bg->AddComponent<engine::Image>();
        pi->progress = fill->AddComponent<engine::Image>();
        pi->progress->type(engine::Image::Type::Filled);
        pi->progress->fillAmount(0);
        pi->mark = mark;
        pi->text = txt->AddComponent<engine::Text>();
        // The mark is put at x = -100 before the first frame, and the tests expect it back there
        // after a reset.
        static_cast<engine::RectTransform*>(mark->transform())->anchoredPosition({-100, 3});
        h.Step(1);
        // The width scales the mark's travel: with 200, a fill change of 0.15 moves the mark by
        // 30.
        pi->barWidth = 200;  // no sprite here: give the bar a width
    }
    float fill() const { return pi->progress->fillAmount(); }
    std::string label() const { return pi->text->text(); }
    float markX() const { return static_cast<engine::RectTransform*>(pi->mark->transform())->anchoredPosition().x; }
};

TEST(ProgressIndicatorTest, StartsHiddenAndShowPopsTheFrameIn) {
    engine::testing::Harness h;
    Bar b(h);
    EXPECT_FALSE(b.pi->mark->activeSelf());
    // An empty key is refused: nothing is registered and the bar stays hidden.
    b.pi->showProgress("");
    EXPECT_TRUE(b.pi->progressDic.empty());
    EXPECT_FALSE(b.pi->mark->activeSelf());

    b.pi->showProgress("Bowl");
    EXPECT_EQ(b.pi->progressDic.count("Bowl"), 1u);
    EXPECT_TRUE(b.particle->activeSelf());
    // Right after the call the frame has scale 0, and a quarter of a second later it has grown to
    // 1.
    EXPECT_FLOAT_EQ(b.pi->background->transform()->localScale().x, 0);
    h.RunFor(0.25f);
    EXPECT_NEAR(b.pi->background->transform()->localScale().x, 1, 1e-4f);
    EXPECT_TRUE(b.pi->mark->activeSelf());
    EXPECT_EQ(b.pi->m_currentProgressKey, "");  // showing makes no key current
}

TEST(ProgressIndicatorTest, SwitchJumpsThenFillsSmoothlyAndNeverGoesBack) {
    engine::testing::Harness h;
    Bar b(h);
    b.pi->showProgress("k");
    // showProgress has registered "k", so this first value makes it current and jumps straight to
    // 0.5. The mark does not move with a jump.
    b.pi->setProgress("k", 0.5f);
    EXPECT_FLOAT_EQ(b.fill(), 0.5f);
    EXPECT_EQ(b.label(), "50%");
    EXPECT_FLOAT_EQ(b.markX(), -100);

    b.pi->setProgress("k", 0.8f);
    // GetProgress returns the requested target at once, while the visible fill still has to catch
    // up.
    EXPECT_FLOAT_EQ(b.pi->GetProgress("k"), 0.8f);
    h.Step(10);
    // The fill grows by 0.015 a frame: ten frames take it from 0.5 to 0.65. The mark follows the
    // growth since the jump, from -100 to -70.
    EXPECT_NEAR(b.fill(), 0.65f, 1e-4f);
    EXPECT_NEAR(b.markX(), -100 + 200 * 0.15f, 1e-3f);
    // The way from 0.5 to 0.8 takes about 20 frames, so 25 in all are enough.
    h.Step(15);
    EXPECT_NEAR(b.fill(), 0.8f, 0.015f);  // a remainder below one step is left
    EXPECT_EQ(b.label(), "80%");

    b.pi->setProgress("k", 0.3f);  // lower: ignored
    h.Step(5);
    EXPECT_NEAR(b.fill(), 0.8f, 0.015f);
    EXPECT_FLOAT_EQ(b.pi->GetProgress("k"), 0.8f);
}

TEST(ProgressIndicatorTest, UnknownKeyOnlyRegistersAndNextRequestSwitches) {
    engine::testing::Harness h;
    Bar b(h);
    // For an unknown key the value 0.4 is dropped: the key is stored with 0 and does not become
    // current. The second request finds it registered and jumps to 0.6.
    b.pi->setProgress("new", 0.4f);
    EXPECT_EQ(b.pi->progressDic.count("new"), 1u);
    EXPECT_FLOAT_EQ(b.pi->GetProgress("new"), 0);
    EXPECT_FLOAT_EQ(b.fill(), 0);
    EXPECT_EQ(b.pi->m_currentProgressKey, "");
    b.pi->setProgress("new", 0.6f);
    EXPECT_FLOAT_EQ(b.fill(), 0.6f);
    EXPECT_FLOAT_EQ(b.pi->GetProgress("missing"), 0);
    b.pi->setProgress("", 0.9f);
    EXPECT_EQ(b.pi->progressDic.count(""), 0u);
}

TEST(ProgressIndicatorTest, FullBarRaisesDoneOnceHidesResetsAndForgetsTheKey) {
    engine::testing::Harness h;
    Bar b(h);
    int done = 0;
    b.pi->OnProgressFillDone.AddListener([&] { ++done; });
    b.pi->showProgress("k");
    h.RunFor(0.3f);
    // The first call switches to the key and jumps to 0.9; the second sets a target that the fill
    // must climb to.
    b.pi->setProgress("k", 0.9f);
    b.pi->setProgress("k", 1.0f);
    h.RunFor(0.2f);  // 0.9 + 6 steps passes 0.98
    EXPECT_EQ(done, 1);
    // The key is forgotten as soon as the bar counts as full, while the frame is still closing.
    // The second wait shows that the done event does not repeat during that time.
    EXPECT_EQ(b.pi->progressDic.count("k"), 0u);
    EXPECT_EQ(b.pi->m_currentProgressKey, "");
    h.RunFor(0.4f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(b.pi->background->gameObject()->activeSelf());
    EXPECT_FALSE(b.pi->mark->activeSelf());
    EXPECT_FALSE(b.particle->activeSelf());
    EXPECT_EQ(b.label(), "0%");
    EXPECT_FLOAT_EQ(b.fill(), 0);
    EXPECT_FLOAT_EQ(b.markX(), -100);
}

TEST(ProgressIndicatorTest, BusDrivesEveryEnabledIndicatorAndHiddenKeyKeepsItsValue) {
    engine::testing::Harness h;
    // Two bars listen at once, so each event below must reach both of them.
    Bar a(h), b(h);
    Messenger::DispatchEvent<std::string>(ProgressIndicator::EVENT_SHOW_PROGRESS, "foam");
    // The show event registered the key, so 0.2 is the jump and 0.5 the smooth climb. That climb
    // takes about 20 frames of the 30 that follow.
    Messenger::DispatchEvent<std::string, float>(ProgressIndicator::EVENT_SET_PROGRESS, "foam", 0.2f);
    Messenger::DispatchEvent<std::string, float>(ProgressIndicator::EVENT_SET_PROGRESS, "foam", 0.5f);
    h.Step(30);
    Messenger::DispatchEvent<>(ProgressIndicator::EVENT_HIDE_PROGRESS);
    h.RunFor(0.4f);
    for (Bar* bar : {&a, &b}) {
        EXPECT_FALSE(bar->pi->background->gameObject()->activeSelf());
        // Hiding keeps both the stored value and the fill; resetting is what clears them.
        EXPECT_FLOAT_EQ(bar->pi->GetProgress("foam"), 0.5f);
        EXPECT_NEAR(bar->fill(), 0.5f, 0.015f);
    }
    // Shown again, a higher value continues from the shown fill.
    Messenger::DispatchEvent<std::string>(ProgressIndicator::EVENT_SHOW_PROGRESS, "foam");
    Messenger::DispatchEvent<std::string, float>(ProgressIndicator::EVENT_SET_PROGRESS, "foam", 0.6f);
    // Three frames add about 0.045. A value strictly between 0.5 and 0.6 proves that the bar
    // climbs on and does not jump as it would for a newly chosen key.
    h.Step(3);
    EXPECT_GT(a.fill(), 0.5f);
    EXPECT_LT(a.fill(), 0.6f);

    // Disabled, an indicator leaves the bus; the other one still answers.
    b.pi->enabled(false);
    // Only the bar still on the bus forgets the key; the disabled one keeps its entry.
    Messenger::DispatchEvent<std::string>(ProgressIndicator::EVENT_RESET_PROGRESS, "foam");
    EXPECT_EQ(a.pi->progressDic.count("foam"), 0u);
    EXPECT_EQ(a.label(), "0%");
    EXPECT_EQ(b.pi->progressDic.count("foam"), 1u);
}

TEST(ProgressIndicatorTest, ResetWithEmptyKeyLogsAndStillEmptiesTheBar) {
    engine::testing::Harness h;
    Bar b(h);
    // The first call only registers the key, so that the second can make it current and fill the
    // bar to 0.7.
    b.pi->setProgress("k", 0);
    b.pi->setProgress("k", 0.7f);
    b.pi->resetProgress("");
    EXPECT_TRUE(h.HasLog("this was something wrong with the key: "));
    EXPECT_FLOAT_EQ(b.fill(), 0);
    EXPECT_EQ(b.pi->m_currentProgressKey, "");
}

TEST(ProgressIndicatorTest, AnimatedRunFillsLinearlyThenHidesAndResets) {
    engine::testing::Harness h;
    Bar b(h);
    b.pi->showProgress("k");
    // These calls make "k" current, so the empty key checked below shows that the animated run has
    // cleared it.
    b.pi->setProgress("k", 0);
    b.pi->setProgress("k", 0.1f);
    // The arguments are start, end and seconds. From 0.2 to 0.6 in one second, the fill passes 0.4
    // at half time.
    Messenger::DispatchEvent<float, float, float>(ProgressIndicator::EVENT_ANIMATION_PROGRESS, 0.2f, 0.6f, 1.0f);
    EXPECT_EQ(b.pi->m_currentProgressKey, "");
    EXPECT_FLOAT_EQ(b.fill(), 0.2f);
    h.RunFor(0.5f);
    EXPECT_NEAR(b.fill(), 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(b.markX(), -100);  // the run does not move the mark
    // At 1.1 s the run has ended but its text is still shown; 0.4 s later the bar is hidden and
    // back at zero.
    h.RunFor(0.6f);
    EXPECT_EQ(b.label(), "60%");
    h.RunFor(0.4f);
    EXPECT_FALSE(b.pi->background->gameObject()->activeSelf());
    EXPECT_EQ(b.label(), "0%");
}

// A fill of 0.579 is 57.9 percent and shows as 57%. Cutting also means that 100% appears only for
// a full bar, since 0.999 gives 99%.
TEST(ProgressIndicatorTest, PercentTextCutsTowardZero) {
    struct Case {
        float fill;
        const char* text;
    } cases[] = {{0.579f, "57%"}, {0, "0%"}, {1, "100%"}, {0.999f, "99%"}};
    for (auto c : cases) EXPECT_EQ(game::ProgressPercentText(c.fill), c.text) << c.fill;
}

TEST(StepProgressIndicatorTest, FaceFollowsTheTargetFromTheFirstStep) {
    engine::testing::Harness h;
    auto* root = UI("Step");
    auto* s = root->AddComponent<StepProgressIndicator>();
    auto img = [&](const char* n) { return UI(n, root->transform())->AddComponent<engine::Image>(); };
    s->doneMark = img("Done");
    s->background = img("BG");
    s->progress = img("Fill");
    s->text = UI("Text", root->transform())->AddComponent<engine::Text>();
    s->smile1 = img("S1");
    s->smile2 = img("S2");
    s->smile3 = img("S3");
    s->Awake();  // the faces were set after creation: apply the creation rule again
    h.Step(1);
    EXPECT_TRUE(s->smile1->gameObject()->activeSelf());
    EXPECT_FALSE(s->smile2->gameObject()->activeSelf() || s->smile3->gameObject()->activeSelf());

    s->SetProgressTo(0.8f, 1);
    h.Step(2);
    // The target of 0.8 selects the second face after two frames, though the fill is still below
    // 0.1. The face therefore depends on the target and not on the fill.
    EXPECT_FALSE(s->smile1->gameObject()->activeSelf());
    EXPECT_TRUE(s->smile2->gameObject()->activeSelf());
    EXPECT_LT(s->progress->fillAmount(), 0.1f);
    h.RunFor(1.1f);
    EXPECT_EQ(s->text->text(), "80%");
    s->SetProgressTo(1, 0.5f);
    h.Step(2);
    EXPECT_TRUE(s->smile3->gameObject()->activeSelf());
    EXPECT_FALSE(s->smile2->gameObject()->activeSelf());

    // The reset takes effect within the call: the first face and the text are checked without
    // running a frame.
    s->ResetProgress();
    EXPECT_TRUE(s->smile1->gameObject()->activeSelf());
    EXPECT_EQ(s->text->text(), "0%");

    s->ShowProgress();
    h.RunFor(0.3f);
    EXPECT_TRUE(s->m_isShow);
    bool closed = false;
    // The callback comes after the closing animation, so the test runs frames before it looks at
    // the flag.
    s->HideProgress([&] { closed = true; });
    h.RunFor(0.4f);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(s->background->gameObject()->activeSelf());
    EXPECT_NEAR(s->doneMark->transform()->localScale().x, 0, 1e-4f);
}

}  // namespace
