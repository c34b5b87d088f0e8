// The decorate popup from its template in the finale's fixture scene: its
// defaults, bars, patterns, stickers, clearing and the close report.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/gameview/BaseDecoratePopupController.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/ToolIconButton.h"
#include "tests/game/gameview/FinaleStage.h"

using engine::GameObject;
using engine::Transform;
using game::BaseDecoratePopupController;
using gametest::FinaleStage;

namespace {

// Passed to the stage to turn autoStart off, so that a test meets the popup without the view's own
// sequence running.
const auto kQuiet = [](FinaleStage& s) { s.view->autoStart = false; };

struct PopupStage {
    FinaleStage s{kQuiet};
    BaseDecoratePopupController* popup = nullptr;

    // Shows the popup, sets the key it will report under when closed, and gives it 2 s to open.
    explicit PopupStage(const std::string& key = "Decorate") {
        popup = game::BasePopUp::Show<BaseDecoratePopupController>("DecoratePopup", nullptr);
        if (!popup) {
            // ASSERT macros contain a return and can't be used in a constructor, so the failure is
            // recorded by hand. popup stays null then, and a test must check it before use.
            ADD_FAILURE() << "no DecoratePopup template";
            return;
        }
        popup->messageKey = key;
        s.h.RunFor(2);
    }
    Transform* Find(const std::string& path) const { return popup->container->Find(path); }
    // Invokes the button's event directly, without a touch. A failed ASSERT leaves only this
    // method; the calling test carries on.
    void Click(const std::string& path) const {
        Transform* t = Find(path);
        ASSERT_NE(t, nullptr) << path;
        t->gameObject()->GetComponent<game::ToolIconButton>()->onClickEvent().Invoke();
    }
    game::BaseDecorateItem* item() const { return popup->baseDecorateItem.get(); }
    engine::Sprite* PatternSprite() const { return item()->pattern->sprite(); }
    // A bar is shown by moving it under secondContent, so its icons' paths change with it: below
    // Content/BottomUI/ScrollBar/Viewport/Content while shown, below Content/SecondIcons
    // otherwise. Gives null when no bar is there.
    Transform* ShownBar() const {
        return popup->secondContent->childCount() ? popup->secondContent->GetChild(0) : nullptr;
    }
};

TEST(BaseDecoratePopupControllerTest, OpensOnTheDefaultsAndThePencilBarWithItsHint) {
    PopupStage p;
    ASSERT_NE(p.popup, nullptr);
    ASSERT_NE(p.item(), nullptr);
    EXPECT_EQ(p.popup->secondIcons.size(), 4u);
    EXPECT_EQ(p.popup->secondIcons[1].get(), p.popup->colorIcons.get());  // pencil, colour, pattern, sticker
    EXPECT_EQ(p.ShownBar(), p.popup->pencilIcons.get());
    ASSERT_NE(p.item()->baseDisplay->sprite(), nullptr);
    EXPECT_NE(p.item()->baseDisplay->sprite()->texture()->name().find("Decorate/color/14.png"), std::string::npos);
    EXPECT_EQ(p.PatternSprite(), nullptr);
    game::RenderTexturePainter* paint = p.item()->mainPaint.get();
    EXPECT_EQ(paint->paintType, game::PaintType::DrawLine);
    EXPECT_NEAR(paint->penColor().r, 73 / 255.0f, 1e-4f);
    EXPECT_NEAR(paint->penColor().g, 197 / 255.0f, 1e-4f);
    ASSERT_NE(p.popup->handTip.get(), nullptr);
    EXPECT_TRUE(p.popup->handTip->gameObject()->activeSelf());
    // Four loops take 3.4 s, so the hint is still up after the 2 s of the constructor and gone
    // after 6 s in all.
    p.s.h.RunFor(4);  // four loops of 0.85 s, then the hint is gone for good
    EXPECT_FALSE(p.popup->handTip);
}

TEST(BaseDecoratePopupControllerTest, BarsSwapAndPatternsNumberFromOneAndComeBackAfterClearing) {
    PopupStage p;
    p.Click("Content/BottomUI/FirstBar/pattern");
    p.s.h.Step();
    EXPECT_EQ(p.ShownBar(), p.popup->patternIcons.get());
    EXPECT_FALSE(p.popup->pencilIcons->gameObject()->activeSelf());
    EXPECT_FALSE(p.popup->handTip);  // another bar: the hint goes at once
    p.Click("Content/BottomUI/ScrollBar/Viewport/Content/PatternIcons/PatternIcons_0");
    p.s.h.RunFor(0.3f);
    ASSERT_NE(p.PatternSprite(), nullptr);
    // Pattern pictures count from one while the icons count from zero: icon 0 loads 1.png and icon
    // 2 loads 3.png.
    EXPECT_NE(p.PatternSprite()->texture()->name().find("Decorate/pattern/1.png"), std::string::npos);

    // Clear, answered no: nothing changes; answered yes: the pattern goes.
    p.Click("Content/BottomUI/FirstBar/clear");
    p.s.h.RunFor(1);
    ASSERT_NE(game::ConfirmPopUpController::instance(), nullptr);
    game::ConfirmPopUpController::instance()->OnClickNO();
    p.s.h.RunFor(1.5f);
    EXPECT_NE(p.PatternSprite(), nullptr);
    p.Click("Content/BottomUI/FirstBar/clear");
    p.s.h.RunFor(1);
    game::ConfirmPopUpController::instance()->OnClickYES();
    p.s.h.RunFor(1.5f);
    EXPECT_EQ(p.PatternSprite(), nullptr);
    p.Click("Content/BottomUI/ScrollBar/Viewport/Content/PatternIcons/PatternIcons_2");
    p.s.h.RunFor(0.3f);
    ASSERT_NE(p.PatternSprite(), nullptr);
    EXPECT_NE(p.PatternSprite()->texture()->name().find("Decorate/pattern/3.png"), std::string::npos);
}

TEST(BaseDecoratePopupControllerTest, EachColourChoiceFreesThePictureOfTheColourBefore) {
    PopupStage p;
    // Counts textures among all the engine's live objects, so it also notices one that nothing in
    // the popup refers to any more.
    auto liveTextures = [&] {
        int n = 0;
        p.s.h.engine().ForEachObject([&](engine::Object* o) { n += dynamic_cast<engine::Texture2D*>(o) != nullptr; });
        return n;
    };
    p.Click("Content/BottomUI/FirstBar/color");
    p.s.h.RunFor(0.3f);
    ASSERT_EQ(p.ShownBar(), p.popup->colorIcons.get());
    // These Refs don't keep the textures alive; each turns false when its texture is destroyed.
    // The default picture goes in first, so it is checked as well.
    std::vector<engine::Ref<engine::Texture2D>> shown{p.item()->baseDisplay->sprite()->texture()};
    // Taken after the colour bar has opened, so that whatever the opening loads is part of the
    // baseline.
    const int before = liveTextures();
    for (int i = 0; i < 13; ++i) {
        Transform* icon = p.popup->colorIcons->GetChild(i);
        icon->gameObject()->GetComponent<game::ToolIconButton>()->onClickEvent().Invoke();
        p.s.h.RunFor(0.3f);
        ASSERT_NE(p.item()->baseDisplay->sprite(), nullptr) << i;
        shown.emplace_back(p.item()->baseDisplay->sprite()->texture());
    }
    // Colour files use the icon's own index, unlike patterns: the last icon, 12, loads 12.png.
    EXPECT_NE(shown.back()->name().find("Decorate/color/12.png"), std::string::npos);
    EXPECT_EQ(liveTextures(), before) << "13 colours leave one picture, not 13";
    // Leaves out the last entry, which is the picture on show. Writing k + 1 avoids subtracting
    // from an unsigned size.
    for (size_t k = 0; k + 1 < shown.size(); ++k) EXPECT_FALSE(shown[k]) << "colour picture " << k << " is still live";
}

TEST(BaseDecoratePopupControllerTest, TwentyStickersAtMostAndTheyDragOnlyAwayFromThePencil) {
    PopupStage p;
    Transform* holder = p.item()->stickerContainer->transform();
    // The pencil bar is showing, so the sticker icons are still below SecondIcons. The pointer
    // stays good when the bar moves later.
    Transform* icon = p.Find("Content/SecondIcons/StickerIcons/StickerIcons_3");
    for (int i = 0; i < 20; ++i) p.popup->AddSticker(icon->gameObject());
    p.s.h.RunFor(0.5f);
    EXPECT_EQ(holder->childCount(), 20);
    // A new sticker settles at a scale of 0.8 within the half second.
    EXPECT_NEAR(holder->GetChild(0)->localScale().x, 0.8f, 1e-3f);
    EXPECT_NE(holder->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
    EXPECT_FALSE(p.s.Heard("UI/Error"));
    // The 21st is refused: the count stays at 20 and the error sound plays.
    p.popup->AddSticker(icon->gameObject());
    p.s.h.RunFor(0.5f);
    EXPECT_EQ(holder->childCount(), 20);
    EXPECT_TRUE(p.s.Heard("UI/Error"));
    // On the pencil bar the stickers' colliders are off; on the sticker bar on again.
    EXPECT_TRUE(holder->GetChild(0)->gameObject()->GetComponent<engine::Collider2D>()->enabled());
    // The colliders change within the call, so they are read without a step. Switched off, they
    // keep a pencil stroke from dragging a sticker.
    p.popup->ShowSecondBar(p.popup->pencilIcons.get());
    EXPECT_FALSE(holder->GetChild(0)->gameObject()->GetComponent<engine::Collider2D>()->enabled());
    p.popup->ShowSecondBar(p.popup->stickerIcons.get());
    EXPECT_TRUE(holder->GetChild(5)->gameObject()->GetComponent<engine::Collider2D>()->enabled());
}

TEST(BaseDecoratePopupControllerTest, ClosingReportsToTheViewByItsKeyAndAnEmptyKeySendsNothing) {
    for (const char* key : {"Decorate", ""}) {
        SCOPED_TRACE(key);
        // Each key gets a stage of its own, so the list of heard messages starts empty both times.
        PopupStage p(key);
        p.Find("Content/CloseBtn")->gameObject()->GetComponent<game::UITouchScale>()->onTouchClick.Invoke();
        p.s.h.RunFor(2);
        // The popup is destroyed by now, so p.popup must not be used from here on.
        EXPECT_FALSE(engine::GameObject::Find("DecoratePopup(Clone)"));
        // The message name is built around the key, "On" + "Decorate" + "Done", and carries the
        // popup object's name. With an empty key, nothing at all may be sent.
        if (*key)
            EXPECT_EQ(p.s.view->heard, std::vector<std::string>{"OnDecorateDone:DecoratePopup(Clone)"});
        else
            EXPECT_TRUE(p.s.view->heard.empty());
        EXPECT_EQ(p.s.h.ErrorCount(), 0);
    }
}

}  // namespace

namespace {

// On the pencil bar a stroke draws over the item's area and breaks where the
// finger leaves it; coming back in starts a new one. A sticker dropped off the
// item shrinks away, and it counts until it is gone.
TEST(BaseDecoratePopupControllerTest, StrokesBreakAtTheEdgeAndStickersDroppedOffTheItemShrinkAway) {
    PopupStage p;
    game::RenderTexturePainter* paint = p.item()->mainPaint.get();
    engine::Transform* area = p.item()->transform()->Find("Area");
    const engine::Vector3 in = area->position();
    // Three units to the right is outside the item's area, which is what breaks the stroke.
    const engine::Vector3 out = in + engine::Vector3(3, 0, 0);
    p.s.h.TouchDown(p.s.h.WorldToScreen(in));
    p.s.h.Step(2);
    EXPECT_TRUE(paint->isDrawing());
    p.s.h.TouchMove(p.s.h.WorldToScreen(out));
    p.s.h.Step(2);
    EXPECT_FALSE(paint->isDrawing());
    // The finger has not been lifted since the first touch, so drawing has to resume from the move
    // alone.
    p.s.h.TouchMove(p.s.h.WorldToScreen(in));
    p.s.h.Step(2);
    EXPECT_TRUE(paint->isDrawing());
    p.s.h.TouchUp(p.s.h.WorldToScreen(in));
    p.s.h.Step(2);
    EXPECT_FALSE(paint->isDrawing());

    // Stickers: away from the pencil bar they can be dragged.
    p.popup->ShowSecondBar(p.popup->stickerIcons.get());
    p.popup->AddSticker(p.Find("Content/BottomUI/ScrollBar/Viewport/Content/StickerIcons/StickerIcons_1")->gameObject());
    p.s.h.RunFor(0.5f);
    engine::Transform* holder = p.item()->stickerContainer->transform();
    ASSERT_EQ(holder->childCount(), 1);
    GameObject* sticker = holder->GetChild(0)->gameObject();
    p.s.h.Drag(sticker, out + engine::Vector3(0, 1, 0), 0.4f);
    p.s.h.Step();
    // The drag component goes as soon as the sticker is dropped, so it can't be picked up again
    // while it shrinks.
    EXPECT_FALSE(sticker->GetComponent<game::SpriteDrag>());
    p.s.h.RunFor(0.5f);
    EXPECT_EQ(holder->childCount(), 1) << "still shrinking: it still counts";
    // The sticker is still there about 0.5 s after the drop and gone by 1 s, so the sticker
    // pointer is no longer valid after this run.
    p.s.h.RunFor(0.5f);
    EXPECT_EQ(holder->childCount(), 0);
}

}  // namespace
