// Toggles and toggle groups as a child tapping through them would see them.
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {
struct Three {
    ToggleGroup* group;
    Toggle* t[3];
    // Counts listener calls per toggle, for switching on and off alike.
    int changes[3] = {0, 0, 0};
};

// Fills the caller's struct instead of returning one, because the listeners keep a reference to
// it. The struct must stay in place for as long as the toggles can notify.
void Build(Three& s, bool allowSwitchOff) {
    Canvas* canvas = uitest::MakeCanvas();
    uitest::MakeEventSystem();
    auto* groupGo = uitest::MakeUI("Group", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                   {600, 100});
    s.group = groupGo->AddComponent<ToggleGroup>();
    s.group->allowSwitchOff(allowSwitchOff);
    for (int i = 0; i < 3; ++i) {
        // Centres at x = -200, 0 and 200 with a width of 100 leave gaps of 100, so a tap on one
        // centre hits one toggle.
        Image* img = uitest::MakeImage("T" + std::to_string(i), groupGo->transform(), {-200.0f + 200 * i, 0}, {100, 100});
        Toggle* t = img->gameObject()->AddComponent<Toggle>();
        t->isOn(i == 0);
        t->group(s.group);
        // Added last, so the setup above is not counted and every count starts at 0. The index is
        // captured by value because the loop variable changes.
        t->onValueChanged.AddListener([&s, i](bool) { ++s.changes[i]; });
        s.t[i] = t;
    }
}
}  // namespace

TEST(ToggleGroupTest, TappingOneTurnsTheOthersOffAndTheLastOneStaysOn) {
    engine::testing::Harness h;
    Three s;
    Build(s, false);
    h.Step(1);
    EXPECT_TRUE(s.t[0]->isOn());
    h.TapScreen(uitest::Centre({200, 0}));
    EXPECT_FALSE(s.t[0]->isOn());
    EXPECT_FALSE(s.t[1]->isOn());
    EXPECT_TRUE(s.t[2]->isOn());
    // One tap tells both sides once: toggle 0 went off and toggle 2 went on.
    EXPECT_EQ(s.changes[0], 1);
    EXPECT_EQ(s.changes[2], 1);
    // Tapping the one that is on cannot leave the group empty.
    h.TapScreen(uitest::Centre({200, 0}));
    EXPECT_TRUE(s.t[2]->isOn());
    EXPECT_EQ(s.group->ActiveToggles().size(), 1u);
    // Switching every toggle off works whatever the group allows.
    s.group->SetAllTogglesOff();
    EXPECT_FALSE(s.group->AnyTogglesOn());
    // The count was 1 after the first tap. The refused tap and the switch-off add two calls for
    // one real change, so a listener can be called although isOn ends up as it was.
    EXPECT_EQ(s.changes[2], 3);
    // A toggle that is not interactable ignores taps.
    s.t[1]->interactable(false);
    // The group is empty at this point, so no other toggle being on could explain why this one
    // stays off.
    h.TapScreen(uitest::Centre({0, 0}));
    EXPECT_FALSE(s.t[1]->isOn());
}

TEST(ToggleGroupTest, GroupThatAllowsSwitchOffMayBeEmpty) {
    engine::testing::Harness h;
    Three s;
    Build(s, true);
    h.Step(1);
    // Toggle 0 is the one that starts on, so tapping it empties the group.
    h.TapScreen(uitest::Centre({-200, 0}));
    EXPECT_FALSE(s.group->AnyTogglesOn());
    h.TapScreen(uitest::Centre({0, 0}));
    EXPECT_EQ(s.group->GetFirstActiveToggle(), s.t[1]);
    // Without notification nothing is told.
    int before = s.changes[1];
    // Compared with the earlier count, not with 0, because the tap above already raised it.
    s.t[1]->SetIsOnWithoutNotify(false);
    EXPECT_EQ(s.changes[1], before);
    EXPECT_FALSE(s.t[1]->isOn());
}

TEST(ToggleGroupTest, GroupWithNoToggleOnTurnsTheFirstOnAtStart) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    auto* groupGo = uitest::MakeUI("Group", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                   {100, 100});
    auto* group = groupGo->AddComponent<ToggleGroup>();
    Toggle* a = uitest::MakeImage("A", groupGo->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Toggle>();
    Toggle* b = uitest::MakeImage("B", groupGo->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Toggle>();
    // Toggle a joins before b and neither is switched on here, so a is the one expected to be
    // chosen.
    a->group(group);
    b->group(group);
    h.Step(1);
    // The check runs after both a frame and this explicit call, so it covers their combined
    // result, not the frame alone.
    group->EnsureValidState();
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
}
