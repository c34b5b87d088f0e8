// The way into the eat scene of the three cup recipes, each started at its
// decoration and played by the hints up to the closed lid: a tap anywhere on the
// lid as it is drawn opens it, not only a tap where the hint hand points; then the
// tap-to-eat button grows in with the tapping hand pointing at it, and the hand
// goes with the tap.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/HintDriver.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

class EatStartTest : public play::FinaleTest {};

// The lid's drawn bounds: the union of its pictures that show.
std::optional<engine::Bounds> Drawn(Transform* lid) {
    std::optional<engine::Bounds> b;
    for (auto* sr : lid->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        if (!sr->enabled() || !sr->sprite()) continue;
        if (!b) b = sr->bounds();
        else b->Encapsulate(sr->bounds());
    }
    return b;
}

TEST_P(EatStartTest, ATapNearTheEdgeOfTheDrawnLidOpensItAndTheHandPointsAtTheEatButton) {
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration(play::Told::FinaleOnly));
    Transform* opener = gv->transform()->Find("OpenLid");
    Transform* lid = gv->transform()->Find("Dec/Cup/Lid");
    ASSERT_TRUE(opener && lid);
    auto armed = [&] {
        auto* c = opener->gameObject()->GetComponent<engine::Collider2D>();
        return opener->gameObject()->activeInHierarchy() && c && c->enabled() && !playtest::HintDriver::Blocked();
    };
    ASSERT_TRUE(driver->PlayUntil(armed, 150)) << play::Errors(h);
    h.RunFor(0.5f);
    const std::optional<engine::Bounds> drawn = Drawn(lid);
    ASSERT_TRUE(drawn) << "the lid draws nothing";
    const Vector3 lidPos = lid->position();
    // Near each end of the drawn lid, a little inside its edge, at the lid's height.
    GameObject* button = GameObject::Find("Canvas")->transform()->Find("EatUI/TapToEat")->gameObject();
    const float x = drawn->min().x + drawn->size().x * 0.1f;
    h.Tap(Vector3(x, drawn->center.y, lidPos.z));
    EXPECT_TRUE(h.RunUntil([&] { return button->activeInHierarchy(); }, 5))
        << "a tap at (" << x << ", " << drawn->center.y << ") on the lid drawn from " << drawn->min().x << " to "
        << drawn->max().x << " did not open it";
    // The button grown in and the food still: the tapping hand's fingertip is on it.
    auto* ui = game::GamePageManager::gamePageInstance()->baseGameUIController.get();
    engine::Transform* hand = ui->handClickTip.get();
    ASSERT_TRUE(h.RunUntil([&] { return button->transform()->localScale().x > 100; }, 5));
    EXPECT_TRUE(h.RunUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 4)) << "the eat button shows no hand";
    EXPECT_EQ(play::PressedAt(h, h.WorldToScreen(hand->position())), button) << "the hand points beside the eat button";
    h.Tap(button);
    h.Step(2);
    EXPECT_FALSE(hand->gameObject()->activeInHierarchy()) << "the hand stays after the tap";
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
}

INSTANTIATE_TEST_SUITE_P(
    CupScenes, EatStartTest,
    ::testing::ValuesIn(play::CupFinales()), play::FinaleName);

}  // namespace
