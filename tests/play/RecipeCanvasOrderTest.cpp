// In every recipe scene the canvas (tools, hint hands, buttons) draws over the
// recipe's world objects: a knife dragged onto the fruit, or a hand pointing at
// the cow, must not vanish behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/TouchComponents.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/play/PlayHelpers.h"

namespace {

class RecipeCanvasOrder : public ::testing::TestWithParam<std::string> {};

TEST_P(RecipeCanvasOrder, TheCanvasDrawsOverTheRecipesWorldObjects) {
    engine::testing::Harness h;
    h.LoadScene(GetParam());
    h.Step(2);
    auto* canvas = engine::GameObject::Find("/Canvas");
    auto* view = engine::GameObject::Find("GameView");
    ASSERT_TRUE(canvas && view);

    // An opaque green square in the recipe's world, above all its food and
    // machines (the screen wave alone sorts higher), and a magenta UI square on it.
    auto* tex = new engine::Texture2D(16, 16);
    tex->SetPixels(std::vector<engine::Color>(16 * 16, engine::Color::white()));
    tex->Apply();
    auto* world = engine::GameObject::Create("OrderProbe");
    world->transform()->SetParent(view->transform(), false);
    world->transform()->position({0, 0, 0});
    world->transform()->localScale({4, 4, 1});
    auto* sr = world->AddComponent<engine::SpriteRenderer>();
    sr->sprite(engine::Sprite::Create(tex, {0, 0, 16, 16}, {0.5f, 0.5f}, 16.0f));
    sr->color(engine::Color(0, 1, 0, 1));
    sr->sortingOrder(99);
    uitest::MakeImage("OrderProbe", canvas->transform(), {0, 0}, {60, 60}, engine::Color(1, 0, 1, 1));
    h.Step(1);

    const engine::Color c = play::ScreenPixel(h, h.ScreenPointOf(world));
    EXPECT_GT(c.r, 0.9f) << GetParam() << ": the UI square is hidden behind the world's";
    EXPECT_LT(c.g, 0.1f) << GetParam();
    EXPECT_GT(c.b, 0.9f) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeCanvasOrder,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// A filled picture in a recipe scene is a bar (progress, juice, ice cream left): it
// fills along its long side. A radial fill drawn on a bar reads as a wedge.
class RecipeFilledBars : public ::testing::TestWithParam<std::string> {};

TEST_P(RecipeFilledBars, EveryFilledPictureFillsAlongItsLongSide) {
    engine::testing::Harness h;
    h.LoadScene(GetParam());
    h.Step(1);
    int bars = 0;
    for (auto* img : engine::GameObject::FindObjectsOfType<engine::Image>(true)) {
            if (img->type() != engine::Image::Type::Filled) continue;
            auto* rt = dynamic_cast<engine::RectTransform*>(img->transform());
            ASSERT_TRUE(rt);
            const engine::Rect r = rt->rect();
            const auto want = r.width >= r.height ? engine::Image::FillMethod::Horizontal
                                                  : engine::Image::FillMethod::Vertical;
            EXPECT_EQ(static_cast<int>(img->fillMethod()), static_cast<int>(want))
                << GetParam() << ": " << img->gameObject()->name() << " under " << img->transform()->parent()->name() << " (" << r.width << "x" << r.height << ")";
            ++bars;
    }
    EXPECT_GT(bars, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeFilledBars,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// A pressed button squashes and comes back to its rest scale: the rest scale a
// scene gives the press must be the one the button is drawn at, or every press
// leaves the button smaller (or larger) than it was.
class RecipeButtonRest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecipeButtonRest, EveryPressedButtonComesBackToTheScaleItIsDrawnAt) {
    engine::testing::Harness h;
    h.LoadScene(GetParam());
    int buttons = 0;
    for (auto* ts : engine::GameObject::FindObjectsOfType<game::UITouchScale>(true)) {
        engine::Transform* t = ts->target ? ts->target.get() : ts->transform();
        // The step buttons wait at scale 0 until the UI grows them to full size.
        const engine::Vector3 drawn = t->localScale().x == 0 ? engine::Vector3{1, 1, 1} : t->localScale();
        EXPECT_NEAR(std::abs(ts->baseScale.x), std::abs(drawn.x), 1e-4f) << GetParam() << ": " << t->gameObject()->name();
        EXPECT_NEAR(std::abs(ts->baseScale.y), std::abs(drawn.y), 1e-4f) << GetParam() << ": " << t->gameObject()->name();
        ++buttons;
    }
    EXPECT_GT(buttons, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeButtonRest,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// The three customers who come to the shop one after another are three children,
// each drawn with a picture of their own.
class RecipeCustomers : public ::testing::TestWithParam<std::string> {};

TEST_P(RecipeCustomers, TheThreeCustomersAreThreeDifferentChildren) {
    engine::testing::Harness h;
    h.LoadScene(GetParam());
    auto* view = engine::GameObject::Find("GameView");
    ASSERT_TRUE(view);
    std::set<std::string> pictures;
    for (int n = 1; n <= 3; ++n) {
        engine::Transform* npc = view->transform()->Find("NPCAni/NPC" + std::to_string(n));
        ASSERT_TRUE(npc) << GetParam() << ": no customer " << n;
        auto* sk = npc->gameObject()->GetComponent<engine::SkeletonComponent>();
        ASSERT_TRUE(sk) << GetParam() << ": customer " << n << " is not drawn";
        engine::SkeletonSlot* body = sk->skeleton().FindSlot("body");
        ASSERT_TRUE(body && body->attachment()) << GetParam() << ": customer " << n << " has no body";
        pictures.insert(body->attachment()->spritePath);
    }
    EXPECT_EQ(pictures.size(), 3u) << GetParam() << ": " << ::testing::PrintToString(pictures);
}

// The recipes that end in the shop.
INSTANTIATE_TEST_SUITE_P(Recipes, RecipeCustomers, ::testing::Values("Level1", "Level3", "Level5"),
                         [](const auto& info) { return info.param; });

}  // namespace
