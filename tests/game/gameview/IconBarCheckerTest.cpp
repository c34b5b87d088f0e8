// Preparing the decoration icon bars: names, pictures and selection frames of
// a bar in a scene, and bars built at run time from a sprite cache.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/gameview/IconBarChecker.h"
#include "game/gameview/LayoutGroups.h"
#include "game/tools/ToolIconButton.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/gameview/GameViewStage.h"

using engine::GameObject;

namespace {

// Each call makes a new texture and a new sprite with the pivot in the middle, so comparing sprite
// pointers shows exactly which one was assigned, whatever its size.
engine::Sprite* MakeSprite(int w, int h) {
    auto* tex = new engine::Texture2D(w, h);
    return engine::Sprite::Create(tex, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f});
}

// A bar of `n` icons as the scenes build them: background image, button,
// toggle, touch scale, a frame child and a picture child.
GameObject* SceneBar(const std::string& name, int n) {
    GameObject* bar = gametest::UiObject(name, nullptr, {600, 120});
    for (int j = 0; j < n; ++j) {
        // The icons start as "x0", "x1" and so on, so the names expected later can only come from
        // the checker.
        GameObject* icon = gametest::UiObject("x" + std::to_string(j), bar->transform(), {100, 100});
        icon->AddComponent<engine::Image>();
        icon->AddComponent<game::ToolIconButton>();
        icon->AddComponent<engine::Toggle>();
        icon->AddComponent<game::UITouchScale>();
        // The order of the two children matters: the frame is child 0 and the picture child 1, and
        // the tests reach them by these indexes through ChildImage.
        gametest::UiObject("Frame", icon->transform())->AddComponent<engine::Image>();
        GameObject* pic = gametest::UiObject("Pic", icon->transform());
        // The picture begins with a sprite so that the first check has something to replace and
        // logs no complaint about an empty one.
        pic->AddComponent<engine::Image>()->sprite(MakeSprite(4, 4));
    }
    return bar;
}

// Needs an icon with more than k children; the result is null if that child has no Image.
engine::Image* ChildImage(GameObject* icon, int k) {
    return icon->transform()->GetChild(k)->gameObject()->GetComponent<engine::Image>();
}

}  // namespace

TEST(IconBarCheckerTest, StartCheckNamesIconsAndSetsPicturesAndFrames) {
    engine::testing::Harness h;
    GameObject* bar = SceneBar("stick", 4);
    auto* checker = GameObject::Create("Checker")->AddComponent<game::IconBarChecker>();
    // The object was created as "Checker", so adding the component has renamed it, before a frame
    // has run.
    EXPECT_EQ(checker->gameObject()->name(), "[IconBarChecker]");
    checker->datas.push_back({});
    checker->datas[0].iconsParent = bar;
    checker->targetScale = 0.5f;
    checker->headSprite = MakeSprite(30, 20);
    checker->bgSprite = MakeSprite(90, 90);
    checker->chooseIcon = MakeSprite(110, 110);
    // Everything is applied during this call, without stepping the harness, so the checks below
    // can follow at once. The settings above must therefore be in place first.
    checker->StartCheck();

    for (int j = 0; j < 4; ++j) {
        GameObject* icon = bar->transform()->GetChild(j)->gameObject();
        EXPECT_EQ(icon->name(), "stick_" + std::to_string(j));
        EXPECT_EQ(icon->transform()->localScale().x, 0.5f);
        // The touch scale keeps its own base size. It has to follow the new scale of 0.5,
        // otherwise a touch could return the icon to its old size.
        EXPECT_EQ(icon->GetComponent<game::UITouchScale>()->baseScale.x, 0.5f);
        EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite(), checker->bgSprite.get());
        EXPECT_EQ(icon->GetComponent<engine::Toggle>()->transition(), engine::Selectable::Transition::SpriteSwap);
    }
    // Icon 0 is treated differently from the rest: its frame is switched off and its picture comes
    // from headSprite, while later icons get chooseIcon as their frame.
    GameObject* head = bar->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(ChildImage(head, 0)->enabled()) << "no selection frame on the no-decoration icon";
    EXPECT_EQ(ChildImage(head, 1)->sprite(), checker->headSprite.get());
    EXPECT_NEAR(ChildImage(head, 1)->transform()->localScale().x, 0.4f, 1e-5f);

    GameObject* second = bar->transform()->GetChild(1)->gameObject();
    EXPECT_TRUE(ChildImage(second, 0)->enabled());
    EXPECT_EQ(ChildImage(second, 0)->sprite(), checker->chooseIcon.get());
    // The toggle's graphic is the frame image, which ties the visible frame to the icon being
    // selected.
    EXPECT_EQ(second->GetComponent<engine::Toggle>()->graphic(), ChildImage(second, 0));
    // "EatDec/stick/2/icon_stick_1" does not exist here: the picture is left empty.
    EXPECT_EQ(ChildImage(second, 1)->sprite(), nullptr);
    EXPECT_FALSE(h.HasLog("wrongname!!!")) << "the picture had a sprite before loading";
    checker->StartCheck();  // a second run finds the empty pictures
    EXPECT_TRUE(h.HasLog("wrongname!!! stick_1"));
}

TEST(IconBarCheckerTest, StartCheckWithoutBarsDoesNothing) {
    engine::testing::Harness h;
    auto* checker = GameObject::Create("Checker")->AddComponent<game::IconBarChecker>();
    // The first run has an empty list and the second has an entry whose iconsParent was never set;
    // neither may crash.
    checker->StartCheck();
    checker->datas.push_back({});  // a bar without its group is skipped with a line
    checker->StartCheck();
    EXPECT_TRUE(h.HasLog("IconBarChecker"));
}

TEST(IconBarCheckerTest, DyIconsKeepsCachedIconsAndFitsTheBar) {
    engine::testing::Harness h;
    GameObject* canvas = gametest::UiObject("Canvas", nullptr, {768, 1136});
    canvas->tag("Canvas");
    canvas->AddComponent<engine::Canvas>();

    game::DyIcons::DyIconsConfig config;
    config.iconListName = "sticker";
    config.atlasName = "Dec1/sticker";
    config.spriteNamePrefix = "sticker_";
    config.dir = game::DyIcons::Direction::Vertical;
    // Keys join the atlas name, a slash, the prefix and a number. Numbers 1 and 3 are cached and 2
    // is left out, so the bar must pass over the gap and still end up with two icons.
    config.cachedSprites["Dec1/sticker/sticker_1"] = MakeSprite(10, 10);
    config.cachedSprites["Dec1/sticker/sticker_3"] = MakeSprite(12, 12);
    // With no parent given, the bar is placed under the object tagged "Canvas", which is why the
    // canvas is prepared first.
    game::DyIcons* bar = game::DyIcons::CreateIcons(config, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->gameObject()->name(), "sticker");
    EXPECT_EQ(bar->transform()->parent(), canvas->transform());
    // The bar starts 2000 units to the left, well outside a canvas 768 wide.
    EXPECT_EQ(bar->transform()->localPosition().x, -2000.0f);
    ASSERT_EQ(bar->transform()->childCount(), 2);
    // Child index 1 is the second icon made, and it shows sticker_3: positions in the bar close up
    // and don't follow the sprite numbers.
    auto* icon = bar->transform()->GetChild(1)->Find("Icon")->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(icon->sprite(), config.cachedSprites["Dec1/sticker/sticker_3"].get());
    auto* layout = bar->gameObject()->GetComponent<game::HorizontalOrVerticalLayoutGroup>();
    auto* rt = dynamic_cast<engine::RectTransform*>(bar->transform());
    auto* first = dynamic_cast<engine::RectTransform*>(bar->transform()->GetChild(0));
    // Spacing is counted once per icon, the last included. For example, with icons 100 high,
    // spacing 10 and padding 5 at top and bottom, two icons need 110 * 2 + 10 = 230.
    EXPECT_NEAR(rt->rect().height,
                (layout->spacing + first->rect().height) * 2 + layout->padding.top + layout->padding.bottom, 1e-3f);

    // A horizontal bar under a given parent, with nothing cached, keeps its size.
    game::DyIcons::DyIconsConfig empty;
    empty.dir = game::DyIcons::Direction::Horizontal;
    // An empty cache still gives a valid bar, just without children, so callers get an object back
    // rather than null.
    game::DyIcons* row = game::DyIcons::CreateIcons(empty, canvas->transform());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->transform()->childCount(), 0);
}
