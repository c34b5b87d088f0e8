/*
 * Follows an effect that places its object at an appear point, slides it to a target and later
 * moves it out and hides it. The fixture builds each effect on an inactive object, so its settings
 * are in place before it wakes, and counts the show and disappear events. Tests then advance time
 * to just before and just after each expected moment. Effect::DisAppearUI is a static call that
 * reaches all the effects at once, and each one decides by its own settings whether to respond.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"
#include "game/services/Messenger.h"
#include "game/services/UIEffect.h"
#include "tests/game/services/FxTestSupport.h"

using game::Effect;
using game::UIEffect;

namespace {

class UIEffectTest : public ::testing::Test {
protected:
    // Target points are worked out from the edges of the screen, so a main camera has to exist
    // before any effect wakes.
    void SetUp() override { fxtest::MainCamera(); }
    // All effects made here come in from the left by 3 units, so a target at x = 1 gives an appear
    // point at x = -2. With autoShow off, the object waits at that point until it is shown.
    UIEffect* Make(const char* name, engine::Vector3 pos, bool autoShow = true) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->position(pos);
        go->SetActive(false);  // fields first, then wake
        auto* e = go->AddComponent<UIEffect>();
        e->autoShow = autoShow;
        e->appearDirection = UIEffect::AppearDirection::Left;
        e->appearOffset = 3;
        e->callBack.onDidShow.AddListener([this] { ++shown; });
        e->callBack.onDidDisappear.AddListener([this] { ++gone; });
        go->SetActive(true);
        return e;
    }
    static void ExpectAt(engine::Transform* t, engine::Vector3 p) {
        EXPECT_NEAR(t->position().x, p.x, 1e-3f);
        EXPECT_NEAR(t->position().y, p.y, 1e-3f);
        EXPECT_NEAR(t->position().z, p.z, 1e-3f);
    }
    engine::testing::Harness h;
    int shown = 0, gone = 0;
};

TEST_F(UIEffectTest, FirstFramePlacesAtAppearPointThenSlidesInAndRaisesShowEvents) {
    h.AddClip("UI/show", 0.2f);
    auto* e = Make("Btn", {1, 2, 0.5f});
    e->showSound = engine::Resources::Load<engine::AudioClip>("UI/show");
    h.Step();
    EXPECT_NEAR(e->appearPos().x, -2, 1e-6f);
    EXPECT_NEAR(e->targetPos().x, 1, 1e-6f);
    // One frame has moved it a little at most. A value near 1 would mean that it was never placed
    // at the appear point.
    EXPECT_LT(e->transform()->position().x, -1.5f);  // on its way from the appear point
    EXPECT_TRUE(h.Heard("UI/show"));
    h.RunFor(0.45f);
    // The slide takes about half a second: 0.45 s is still too early for the event, and 0.1 s more
    // is enough.
    EXPECT_EQ(shown, 0);
    h.RunFor(0.1f);
    ExpectAt(e->transform(), {1, 2, 0.5f});
    EXPECT_EQ(shown, 1);
}

TEST_F(UIEffectTest, TargetPointsComeFromScreenAnchorsWithOffsetScaledByParentX) {
    struct Case {
        UIEffect::TargetType type;
        engine::Vector2 anchor;
    } cases[] = {{UIEffect::TargetType::TOP_RIGHT, {3.84f, 5.68f}},
                 {UIEffect::TargetType::BOTTOM, {0, -5.68f}},
                 {UIEffect::TargetType::LEFT, {-3.84f, 0}},
                 {UIEffect::TargetType::CURRENT, {0.5f, 0.625f}}};
    for (auto c : cases) {
        auto* parent = engine::GameObject::Create("Parent");
        // Unequal scales reveal which axis is used. The offset (-0.5, 0.25) times the parent's x
        // scale of 2 gives (-1, 0.5), while the y scale of 5 would give 1.25. For CURRENT, the
        // local position (0.25, 0.125) is scaled normally by (2, 5) to (0.5, 0.625).
        parent->transform()->localScale({2, 5, 1});
        auto* e = Make("Btn", {0, 0, 0}, false);
        e->transform()->SetParent(parent->transform(), false);
        e->transform()->localPosition({0.25f, 0.125f, 0});
        e->targetType = c.type;
        e->targetOffset = {-0.5f, 0.25f};
        const engine::Vector3 p = e->getTargetPosition();
        EXPECT_NEAR(p.x, c.anchor.x - 1.0f, 1e-3f) << int(c.type);
        EXPECT_NEAR(p.y, c.anchor.y + 0.5f, 1e-3f) << int(c.type);
    }
}

TEST_F(UIEffectTest, CenterAppearsAtWorldOrigin) {
    auto* e = Make("Btn", {2, 3, 1}, false);
    e->appearDirection = UIEffect::AppearDirection::Center;
    h.Step();
    // Only x and y go to the origin; the object keeps its own depth of 1.
    ExpectAt(e->transform(), {0, 0, 1});
    EXPECT_NEAR(e->appearPos().x, 0, 1e-6f);
}

TEST_F(UIEffectTest, ShortDelayShowsAtOnceEvenWhenDisabledLongerDelayNeedsAnEnabledComponent) {
    auto* e = Make("Btn", {1, 0, 0}, false);
    h.Step();
    e->enabled(false);
    e->delayShow(1.0f);
    // Longer than the delay and the slide together, so staying at the appear point shows that the
    // delayed call was dropped while the component was off.
    h.RunFor(1.6f);
    ExpectAt(e->transform(), {-2, 0, 0});
    // A delay this short starts the show directly and does not depend on the component being
    // enabled.
    e->delayShow(0.01f);
    h.RunFor(0.6f);
    ExpectAt(e->transform(), {1, 0, 0});
    e->enabled(true);
    // Puts the object back by hand, so that the next slide is visible.
    e->transform()->position({-2, 0, 0});
    e->delayShow(0.3f);
    h.RunFor(0.25f);
    ExpectAt(e->transform(), {-2, 0, 0});
    h.RunFor(0.6f);
    ExpectAt(e->transform(), {1, 0, 0});
}

TEST_F(UIEffectTest, MoveBackShowOvershootsThenSettles) {
    auto* e = Make("Btn", {1, 0, 0}, false);
    e->showMoveBackEffect = true;
    e->easeShow = engine::Ease::Linear;
    h.Step();
    e->show();
    h.RunFor(0.5f + 0.2f);
    // The appear point is -2 and the target 1, so the overshoot is 0.1 x 3 = 0.3.
    ExpectAt(e->transform(), {1.3f, 0, 0});  // target + 0.1 x (target - appear)
    // Reaching the far point is not the end: the event waits until the object has settled back on
    // the target.
    EXPECT_EQ(shown, 0);
    h.RunFor(0.15f);
    ExpectAt(e->transform(), {1, 0, 0});
    EXPECT_EQ(shown, 1);
}

TEST_F(UIEffectTest, DisappearEventMovesEnabledEffectsOutAndHidesThem) {
    auto* a = Make("A", {1, 0, 0});
    a->disAppearType = UIEffect::DisAppearType::OppositeAppearPoint;
    auto* off = Make("Off", {1, 1, 0});
    off->showDisAppearEffect = false;
    auto* disabled = Make("Disabled", {1, 2, 0});
    auto* still = Make("Still", {1, 3, 0});
    still->disAppearType = UIEffect::DisAppearType::None;
    still->disappearDelay = 0.5f;
    // Lets all four finish sliding in, so the positions below are measured from rest.
    h.RunFor(0.7f);
    disabled->enabled(false);
    EXPECT_EQ(shown, 4);

    Effect::DisAppearUI();
    h.RunFor(0.45f);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    h.RunFor(0.1f);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // The opposite side of the target from the appear point: 1 + 3 = 4.
    ExpectAt(a->transform(), {4, 0, 0});
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(off->gameObject()->activeSelf());
    EXPECT_TRUE(disabled->gameObject()->activeSelf());
    // No movement, but still the delay and the full disappear time before it hides.
    EXPECT_TRUE(still->gameObject()->activeSelf());
    // Brings the total to about 1.05 s, just past the 0.5 s delay plus the 0.5 s disappear time.
    h.RunFor(0.5f);
    EXPECT_FALSE(still->gameObject()->activeSelf());
    ExpectAt(still->transform(), {1, 3, 0});
    EXPECT_EQ(gone, 2);

    // A hidden effect comes back only by activating it and showing it.
    a->gameObject()->SetActive(true);
    a->show();
    h.RunFor(0.6f);
    ExpectAt(a->transform(), {1, 0, 0});
}

}  // namespace
