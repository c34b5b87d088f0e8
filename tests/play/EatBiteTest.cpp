// The cup recipes' eat scene once the yum button has been tapped: the tapping
// hand points at the food until the first bite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class EatBiteTest : public play::FinaleTest {
protected:
    GameObject* pic = nullptr;

    // Plays the recipe from its decoration to the moment the bite tool is out.
    void PlayToTheBites() {
        ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
        engine::Transform* tool = gv->transform()->Find("EatPic/EatTool");
        ASSERT_TRUE(tool);
        pic = tool->parent()->gameObject();
        ASSERT_TRUE(driver->PlayUntil([&] { return tool->gameObject()->activeInHierarchy(); }, 900)) << play::Errors(h);
        h.Step(10);
    }

    engine::RectTransform* Hand() {
        auto* page = game::GamePageManager::gamePageInstance();
        return page && page->baseGameUIController ? page->baseGameUIController->handClickTip.get() : nullptr;
    }
};

TEST_P(EatBiteTest, TheTappingHandPointsAtTheFoodUntilTheFirstBite) {
    PlayToTheBites();
    engine::RectTransform* hand = Hand();
    ASSERT_TRUE(hand);
    ASSERT_TRUE(hand->gameObject()->activeInHierarchy()) << GetParam().scene << ": no cue to bite";
    // The decoration's veil is not laid over the food being eaten.
    GameObject* veil = GameObject::Find("/Canvas/ADBG");
    EXPECT_FALSE(veil && veil->activeInHierarchy()) << GetParam().scene << ": the decoration's veil covers the food";
    const Vector3 food = pic->transform()->position();
    const engine::Vector2 at = h.WorldToScreen(food), handAt = h.ScreenPointOf(hand->gameObject());
    EXPECT_LE(std::hypot(handAt.x - at.x, handAt.y - at.y), 150) << GetParam().scene << ": the hand is not at the food";
    h.TapScreen(at);
    h.Step(2);
    EXPECT_FALSE(hand->gameObject()->activeInHierarchy()) << GetParam().scene << ": the hand stays after the first bite";
    EXPECT_EQ(play::Errors(h), "");
}

INSTANTIATE_TEST_SUITE_P(CupScenes, EatBiteTest, ::testing::ValuesIn(play::CupFinales()), play::FinaleName);

}  // namespace
