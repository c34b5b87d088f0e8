// The shop as a child sees it: the three customers come one after another, and
// each is the child drawn at the table on its turn, not one seen through another;
// the ice pop a customer has eaten leaves nothing on the customer's face; the
// pops on sale are the pop the child decorated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/gameview/BaseGameViewController.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;

// The pieces of an eaten ice pop a customer can show.
std::string PiecesShown(GameObject* customer) {
    std::string shown;
    auto* sk = customer->GetComponent<engine::SkeletonComponent>();
    for (const char* slot : {"Z_0", "popsicle", "fruit"})
        if (engine::SkeletonSlot* s = sk ? sk->skeleton().FindSlot(slot) : nullptr; s && s->attachment())
            shown += std::string(" ") + slot;
    return shown;
}

class ShopCustomersTest : public play::FinaleTest {};

TEST_P(ShopCustomersTest, EachCustomerIsTheOneDrawnOnItsTurnAndLeavesNothingBehind) {
    const play::FinaleCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    auto* view = gv->GetComponent<game::BaseGameViewController>();
    ASSERT_NE(view, nullptr);
    auto customer = [&](int n) { return gv->transform()->Find("NPCAni/NPC" + std::to_string(n))->gameObject(); };
    for (int n = 1; n <= 3; ++n) {
        // While customer n eats, it is the child seen where it stands; no other customer is drawn.
        ASSERT_TRUE(driver->PlayUntil([&] {
            return view->npc && view->npc->gameObject() == customer(n) && PiecesShown(customer(n)) != "";
        }, 400)) << c.scene << " customer " << n << play::Errors(h);
        GameObject* who = customer(n);
        EXPECT_EQ(play::WhyNotDrawnAt(h, who, h.ScreenPointOf(who)), "") << c.scene << " customer " << n;
        // The pop went to this customer, where it stands, not to where another stood.
        if (engine::Transform* pop = view->sellEat ? view->sellEat->Find("Ice" + std::to_string(n)) : nullptr) {
            EXPECT_NEAR(pop->position().x, who->transform()->position().x, 0.3f) << c.scene << " pop " << n;
        }
        for (int other = 1; other <= 3; ++other)
            if (other != n) {
                EXPECT_FALSE(customer(other)->activeInHierarchy()) << c.scene << ": customer " << other
                                                                  << " is drawn on customer " << n << "'s turn";
            }
        // Once it has paid, the eaten ice pop is gone from its face.
        ASSERT_TRUE(driver->PlayUntil([&] { return view->counterInt != n || view->conutCoinStr >= 3 * n; }, 400))
            << c.scene << " customer " << n;
        EXPECT_EQ(PiecesShown(who), "") << c.scene << " customer " << n << " after paying";
    }
    EXPECT_EQ(play::Errors(h), "");
}

// The ice pop recipes decorate their pop with a pattern and stickers; the three
// pops on the shop's plate show that pattern and those stickers, where they are seen.
class ShopPopsTest : public play::FinaleTest {};

TEST_P(ShopPopsTest, ThePopsOnSaleShowThePatternAndStickersTheChildChose) {
    const play::FinaleCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    engine::Transform* pop = gv->transform()->Find("Dec/IceCream");
    engine::Transform* shop = gv->transform()->Find("SellEat");
    ASSERT_TRUE(pop && shop);
    engine::Transform* stickers = pop->Find("StickerPos");
    engine::Transform* first = shop->Find("Ice1");
    ASSERT_TRUE(driver->PlayUntil([&] { return first->gameObject()->activeInHierarchy(); }, 600))
        << c.scene << ": the shop never opens" << play::Errors(h);
    h.Step(60);
    play::Screenshot(h, "screenshots/Finale/" + std::string(c.scene) + "_shop_pops.png");
    // What the child chose (the decorated pop itself is put away by now).
    std::vector<std::string> chosen;
    for (auto* sr : stickers->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (sr->enabled() && sr->sprite()) chosen.push_back(sr->sprite()->name());
    ASSERT_FALSE(chosen.empty()) << c.scene << ": no sticker was stamped";
    auto* pattern = pop->Find("Pattern")->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(pattern && pattern->sprite() && !pattern->sprite()->name().empty());
    for (int n = 1; n <= 3; ++n) {
        engine::Transform* ice = shop->Find("Ice" + std::to_string(n));
        ASSERT_TRUE(ice);
        const std::string which = std::string(c.scene) + " shop pop " + std::to_string(n);
        auto* topping = ice->Find("1")->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(topping->sprite() ? topping->sprite()->name() : "", pattern->sprite()->name()) << which << ": not the chosen pattern";
        // The first is on the plate; the others wait off the screen for their turn.
        if (n == 1) {
            EXPECT_EQ(play::WhyNotDrawnAt(h, topping->gameObject(), h.ScreenPointOf(topping->gameObject())), "") << which;
        }
        std::vector<std::string> shown;
        for (int i = 0; i < ice->childCount(); ++i) {
            engine::Transform* s = ice->GetChild(i);
            if (s->gameObject()->name() != "Sticker") continue;
            engine::Sprite* picture = s->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite();
            shown.push_back(picture ? picture->name() : "");
        }
        EXPECT_EQ(shown, chosen) << which << ": not the chosen stickers";
    }
    EXPECT_EQ(play::Errors(h), "");
}

INSTANTIATE_TEST_SUITE_P(IcePopRecipes, ShopPopsTest,
                         ::testing::Values(play::AllFinales()[2], play::AllFinales()[4]), play::FinaleName);

// The recipes that end in the shop.
INSTANTIATE_TEST_SUITE_P(Recipes, ShopCustomersTest,
                         ::testing::Values(play::AllFinales()[0], play::AllFinales()[2], play::AllFinales()[4]),
                         play::FinaleName);

}  // namespace
