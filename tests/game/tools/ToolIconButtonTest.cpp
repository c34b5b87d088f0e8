/*
 * Checks when a tool icon raises its click event, with and without a toggle beside it. A plain
 * icon answers the pointer click, while an icon with a toggle ignores it and answers the toggle's
 * change to on.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"
#include "game/gameview/FoodBoxManager.h"
#include "game/tools/BasicToolLogicManager.h"
#include "game/tools/ToolIconButton.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using game::BasicToolLogicManager;

namespace {

class ToolIconButtonTest : public ::testing::Test {
protected:
    game::ToolIconButton* MakeIcon(bool withToggle, bool startOn = false) {
        auto* go = GameObject::CreateWithTransform("Icon", "RectTransform");
        if (withToggle) {
            toggle = go->AddComponent<engine::Toggle>();
            // Set before the icon is added and without notifying, so the icon meets a toggle that
            // is already on and hears no change.
            toggle->SetIsOnWithoutNotify(startOn);
        }
        auto* icon = go->AddComponent<game::ToolIconButton>();
        icon->onClickEvent().AddListener(std::function<void()>([this] { ++raised; }));
        h.Step();
        return icon;
    }
    engine::testing::Harness h;
    engine::Toggle* toggle = nullptr;
    int raised = 0;
};

TEST_F(ToolIconButtonTest, PlainIconRaisesOnEveryClick) {
    auto* icon = MakeIcon(false);
    icon->OnPointerClick(nullptr);
    icon->OnPointerClick(nullptr);
    EXPECT_EQ(raised, 2);
}

TEST_F(ToolIconButtonTest, ToggleIconRaisesOnlyWhenTurnedOn) {
    auto* icon = MakeIcon(true);
    // The state is changed separately below, which shows that the toggle, not the pointer click,
    // is the source of the event.
    icon->OnPointerClick(nullptr);  // the click itself raises nothing
    EXPECT_EQ(raised, 0);
    toggle->isOn(true);
    EXPECT_EQ(raised, 1);
    toggle->isOn(false);
    EXPECT_EQ(raised, 1);
    toggle->isOn(true);
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(icon->m_tg_default);
}

TEST_F(ToolIconButtonTest, ToggleAlreadyOnRaisesOnlyAfterGoingOff) {
    MakeIcon(true, true);
    // Going off raises nothing, but it makes the next turn to on a real change.
    toggle->isOn(false);
    EXPECT_EQ(raised, 0);
    toggle->isOn(true);
    EXPECT_EQ(raised, 1);
}

}  // namespace
