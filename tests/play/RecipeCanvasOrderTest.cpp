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

#include "game/gameview/ProgressIndicator.h"

namespace {

// The marker travels along a progress bar from its start to the bar's end; the
// percentage must stay readable at every fill, so nowhere on its way may the
// marker lie over the bar's text.
class RecipeProgressMarks : public ::testing::TestWithParam<std::string> {};

TEST_P(RecipeProgressMarks, TheMarkerNeverCoversThePercentage) {
    engine::testing::Harness h;
    h.LoadScene(GetParam());
    h.Step(2);
    int bars = 0;
    for (auto* bar : engine::GameObject::FindObjectsOfType<game::ProgressIndicator>(true)) {
        auto* mark = bar->mark ? dynamic_cast<engine::RectTransform*>(bar->mark->transform()) : nullptr;
        auto* text = bar->text ? dynamic_cast<engine::RectTransform*>(bar->text->transform()) : nullptr;
        if (!mark || !text || !bar->progress) continue;
        ASSERT_EQ(mark->parent(), text->parent()) << GetParam() << ": " << bar->gameObject()->name();
        ++bars;
        // The marker's drawn extent: its own picture or its pictures' children.
        engine::Vector2 size{0, 0};
        // (The bar hides its marker until it is shown: the marker's own activity says nothing.)
        auto grow = [&](engine::RectTransform* r) {
            if (r && (r == mark || r->gameObject()->activeSelf()) && r->gameObject()->GetComponent<engine::Image>())
                size = {std::max(size.x, r->sizeDelta().x), std::max(size.y, r->sizeDelta().y)};
        };
        grow(mark);
        for (int i = 0; i < mark->childCount(); ++i) grow(dynamic_cast<engine::RectTransform*>(mark->GetChild(i)));
        if (size.x <= 0) continue;  // a marker that draws nothing covers nothing
        const engine::Vector2 start = mark->anchoredPosition();
        const float width = bar->progress->preferredWidth();
        const engine::Vector2 t = text->anchoredPosition(), ts = text->sizeDelta();
        // The text's glyphs (a line of its font size), not its whole box.
        const float glyphH = std::min(ts.y, float(bar->text->fontSize()));
        for (float f = 0; f <= 1.0001f; f += 0.01f) {
            const float mx = start.x + width * f;
            const bool apartX = mx + size.x / 2 <= t.x - ts.x / 2 || mx - size.x / 2 >= t.x + ts.x / 2;
            const bool apartY = start.y + size.y / 2 <= t.y - glyphH / 2 || start.y - size.y / 2 >= t.y + glyphH / 2;
            EXPECT_TRUE(apartX || apartY) << GetParam() << ": " << bar->gameObject()->name()
                                          << "'s marker covers its percentage at " << int(f * 100) << "%";
            if (!(apartX || apartY)) break;
        }
    }
    if (GetParam() != "Level3") EXPECT_GT(bars, 0) << GetParam() << " shows no percentage";
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeProgressMarks,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6"),
                         [](const auto& info) { return info.param; });

}  // namespace
