// The recipe UI: the Next and Before buttons, hand tips, panel slides, and the
// icon bars with the messages they compose for the view controller.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Selectable.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/LayoutGroups.h"
#include "tests/game/gameview/GameViewStage.h"

using engine::GameObject;
using engine::RectTransform;
using gametest::GameViewStage;

namespace {

void ClickIcon(GameObject* group, int k) {
    group->transform()->GetChild(k)->gameObject()->GetComponent<game::ToolIconButton>()->onClickEvent().Invoke();
}

RectTransform* Rect(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

engine::Sprite* MakeSprite(int w, int h) {
    return engine::Sprite::Create(new engine::Texture2D(w, h), {0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100.0f);
}

engine::Vector2 DrawnSize(engine::Transform* t) {
    engine::Vector3 c[4];
    engine::ComponentCast<RectTransform>(t)->GetWorldCorners(c);
    return {engine::Vector3::Distance(c[0], c[3]), engine::Vector3::Distance(c[0], c[1])};
}

}  // namespace

// A further receiver of the icon messages: it is given the icon's scene object.
class IconMessageRecorder : public engine::Behaviour {
public:
    std::vector<std::string> heard;
    void OnChangestick(GameObject* g) { heard.push_back("OnChangestick:" + g->name()); }
    static void Describe(engine::TypeInfo<IconMessageRecorder>& t) {
        t.Message("OnChangestick", &IconMessageRecorder::OnChangestick);
    }
};
REGISTER_COMPONENT(IconMessageRecorder, Behaviour);

TEST(BaseGameUIControllerTest, CreationFindsTheButtonsAndHidesNextAndBefore) {
    GameViewStage s;
    EXPECT_TRUE(s.ui->btnHome && s.ui->btnMoregame && s.ui->handTip && s.ui->handClickTip && s.ui->arcClickTip);
    EXPECT_FALSE(s.ui->btnShare);
    ASSERT_TRUE(s.ui->btnNext && s.ui->btnbefore);
    EXPECT_FALSE(s.ui->btnNext->gameObject()->activeSelf());
    EXPECT_EQ(s.ui->btnbefore->localScale().x, 0.0f);
    EXPECT_EQ(s.ui->SecondIcons.size(), 1u);
    EXPECT_EQ(s.ui->BottomSecondIcons.size(), 1u);
    EXPECT_FALSE(s.fruitGroup->activeSelf()) << "side groups wait switched off";
    EXPECT_TRUE(s.stickGroup->activeSelf()) << "bottom groups keep their state";
    EXPECT_FALSE(s.ui->bottomSecondBar->gameObject()->activeSelf());
    EXPECT_TRUE(s.ui->hideSecondBarAutoShowFirstBar);
    EXPECT_EQ(s.ui->firstBarStayPosX, 103.0f);
}

TEST(BaseGameUIControllerTest, NextTapRunsOnlyTheFirstCallbackOnce) {
    GameViewStage s;
    int a = 0, b = 0;
    s.ui->ShowNextStepBtn([&] { ++a; });
    s.ui->ShowNextStepBtn([&] { ++b; });  // dropped: the button is visible
    auto* touch = s.ui->btnNext->gameObject()->GetComponent<game::UITouchScale>();
    s.h.RunFor(0.6f);
    touch->onTouchClick.Invoke();
    touch->onTouchClick.Invoke();  // the button is gone: nothing more runs
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(s.ui->btnNext->gameObject()->activeSelf());

    // A callback that shows the button again keeps its new tap handler.
    int again = 0;
    s.ui->ShowBeforeStepBtn([&] { s.ui->ShowBeforeStepBtn([&] { ++again; }); });
    auto* before = s.ui->btnbefore->gameObject()->GetComponent<game::UITouchScale>();
    s.h.RunFor(0.6f);
    before->onTouchClick.Invoke();
    EXPECT_TRUE(s.ui->btnbefore->gameObject()->activeSelf());
    s.h.RunFor(0.6f);
    before->onTouchClick.Invoke();
    EXPECT_EQ(again, 1);
}

TEST(BaseGameUIControllerTest, HandTipKeepsItsPathUntilHidden) {
    GameViewStage s;
    s.ui->ShowHandTip({-1, 0, 0}, {1, 0, 0}, 1.0f);
    s.h.RunFor(1.5f);  // the rest on the tool, then the move
    EXPECT_NEAR(s.ui->handTip->position().x, 1.0f, 1e-3f);
    s.ui->ShowHandTip({5, 5, 0}, {6, 6, 0}, 1.0f);  // ignored while it loops
    s.h.RunFor(0.5f);  // the loop restarts at the old start
    EXPECT_LT(s.ui->handTip->position().x, 1.0f);
    s.ui->HideHandTip();
    EXPECT_FALSE(s.ui->handTip->gameObject()->activeSelf());
    s.ui->ShowHandTip({5, 5, 0}, {6, 6, 0}, 1.0f);
    EXPECT_NEAR(s.ui->handTip->position().x, 5.0f, 1e-3f);
}

// The picture of the tool rides under the hand in every frame of its pass (the
// strokes included), drawn see-through, and fades with it; it goes when the hint is hidden, or when a
// drag hides the hand.
TEST(BaseGameUIControllerTest, ACarriedPictureStaysUnderTheHandUntilTheHintGoes) {
    GameViewStage s;
    GameObject* picture = gametest::UiObject("KnifePicture", s.canvas->transform());
    auto* image = picture->AddComponent<engine::Image>();
    picture->SetActive(false);
    const engine::Vector3 start{-1, -1, 0};
    s.ui->ShowHandRubTip(start, {1, 1, 0}, 0.5f, {0.4f, 0, 0}, 3, 0.18f, picture->transform());
    ASSERT_TRUE(picture->activeSelf());
    EXPECT_EQ(s.ui->carriedPicture(), picture->transform());
    EXPECT_NEAR(picture->transform()->position().x, start.x, 1e-4f) << "it starts over the thing to take";
    EXPECT_NEAR(picture->transform()->position().y, start.y, 1e-4f);
    // Drawn under the hand, with only the hint's path (whose arrowhead stays seen) between.
    const int under = s.ui->handTip->GetSiblingIndex() - picture->transform()->GetSiblingIndex();
    EXPECT_TRUE(under == 1 || (under == 2 && s.ui->handTip->parent()->GetChild(s.ui->handTip->GetSiblingIndex() - 1)
                                                     ->gameObject()->name() == "HandTipPath"))
        << "drawn under the hand and its path";
    const engine::Vector3 offset = picture->transform()->position() - s.ui->handTip->position();
    auto* handImage = s.ui->handTip->gameObject()->GetComponent<engine::Image>();
    bool faded = false;
    for (int frame = 0; frame < 240; ++frame) {  // more than one whole pass (3.2 s)
        s.h.Step(1);
        const engine::Vector3 want = s.ui->handTip->position() + offset;
        ASSERT_TRUE(picture->activeSelf()) << "frame " << frame;
        ASSERT_NEAR(picture->transform()->position().x, want.x, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(picture->transform()->position().y, want.y, 1e-4f) << "frame " << frame;
        // A see-through ghost of the tool: half as solid as the hand.
        ASSERT_NEAR(image->color().a, 0.5f * handImage->color().a, 1e-4f) << "frame " << frame;
        faded = faded || handImage->color().a < 0.5f;
    }
    EXPECT_TRUE(faded) << "the pass ran through its fade";
    s.ui->HideHandTip();
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(s.ui->carriedPicture(), nullptr);

    // A drag hides the hand itself: the picture goes in that frame.
    s.ui->ShowHandTip(start, {1, 1, 0}, 0.5f, picture->transform());
    ASSERT_TRUE(picture->activeSelf());
    s.ui->handTip->gameObject()->SetActive(false);
    s.h.Step(1);
    EXPECT_FALSE(picture->activeSelf());
    // A hint shown without one carries nothing.
    s.ui->ShowHandTip(start, {1, 1, 0}, 0.5f);
    s.h.Step(5);
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(s.ui->carriedPicture(), nullptr);
}

// The picture of a tool the hand carries: an Image tool's picture lies beneath
// the tool at its drawn size with a copy of its drawn part, which fades with the
// hand; a SpriteRenderer tool's picture, in the hand's layer, is as large as the
// sprite is drawn. A part switched off is not copied.
TEST(BaseGameUIControllerTest, AToolPictureIsTheToolAsDrawnAndFadesWithTheHand) {
    GameViewStage s;
    GameObject* mat = gametest::UiObject("Mat", s.canvas->transform(), {120, 60});
    mat->transform()->localScale({1.5f, 1.5f, 1});
    mat->AddComponent<engine::Image>()->sprite(MakeSprite(12, 6));
    GameObject* stripe = gametest::UiObject("Stripe", mat->transform(), {20, 60});
    Rect(stripe)->anchoredPosition({10, 0});
    stripe->AddComponent<engine::Image>();
    GameObject* off = gametest::UiObject("Off", mat->transform(), {20, 60});
    off->AddComponent<engine::Image>();
    off->SetActive(false);

    engine::Ref<RectTransform> slot;
    RectTransform* pic = s.ui->ToolPicture(slot, mat->transform());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(slot.get(), pic);
    EXPECT_FALSE(pic->gameObject()->activeSelf()) << "drawn only while carried";
    EXPECT_EQ(pic->parent(), mat->transform()->parent());
    EXPECT_EQ(pic->GetSiblingIndex() + 1, mat->transform()->GetSiblingIndex()) << "beneath the tool";
    EXPECT_NEAR(DrawnSize(pic).x, DrawnSize(mat->transform()).x, 1e-3f);
    EXPECT_NEAR(DrawnSize(pic).y, DrawnSize(mat->transform()).y, 1e-3f);
    EXPECT_EQ(pic->gameObject()->GetComponent<engine::Image>()->sprite(),
              mat->GetComponent<engine::Image>()->sprite());
    ASSERT_EQ(pic->childCount(), 1);
    engine::Transform* part = pic->GetChild(0);
    EXPECT_EQ(part->gameObject()->name(), "Stripe");
    EXPECT_NEAR(DrawnSize(part).x, DrawnSize(stripe->transform()).x, 1e-3f);
    EXPECT_NEAR(part->position().x - pic->position().x,
                stripe->transform()->position().x - mat->transform()->position().x, 1e-3f);

    s.ui->ShowHandTip({-1, -1, 0}, {1, 1, 0}, 0.5f, pic);
    auto* handImage = s.ui->handTip->gameObject()->GetComponent<engine::Image>();
    auto* partImage = part->gameObject()->GetComponent<engine::Image>();
    bool faded = false;
    for (int frame = 0; frame < 120; ++frame) {
        s.h.Step(1);
        ASSERT_NEAR(partImage->color().a, 0.5f * handImage->color().a, 1e-4f) << "frame " << frame;
        faded = faded || handImage->color().a < 0.5f;
    }
    EXPECT_TRUE(faded);
    EXPECT_EQ(s.ui->ToolPicture(slot, stripe->transform()), pic) << "unchanged while carried";
    EXPECT_EQ(pic->childCount(), 1);
    s.ui->HideHandTip();

    GameObject* orange = GameObject::Create("Orange");
    orange->transform()->localScale({2, 2, 1});
    auto* renderer = orange->AddComponent<engine::SpriteRenderer>();
    renderer->sprite(MakeSprite(64, 32));
    engine::Ref<RectTransform> orangeSlot;
    RectTransform* orangePic = s.ui->ToolPicture(orangeSlot, orange->transform(), s.ui->handTip->parent(), "OrangeHint");
    ASSERT_NE(orangePic, nullptr);
    EXPECT_EQ(orangePic->gameObject()->name(), "OrangeHint");
    EXPECT_EQ(orangePic->parent(), s.ui->handTip->parent());
    EXPECT_EQ(orangePic->gameObject()->GetComponent<engine::Image>()->sprite(), renderer->sprite());
    EXPECT_NEAR(DrawnSize(orangePic).x, renderer->bounds().size().x, 1e-3f);
    EXPECT_NEAR(DrawnSize(orangePic).y, renderer->bounds().size().y, 1e-3f);
    // A tool that draws nothing has no picture.
    engine::Ref<RectTransform> none;
    EXPECT_EQ(s.ui->ToolPicture(none, GameObject::Create("Bare")->transform()), nullptr);
    EXPECT_FALSE(none);
}

// A rub hint bound to its tool comes back when the tool is let go with work left
// (after its delay, unless the tool was taken up again), and not once it is done.
TEST(BaseGameUIControllerTest, ARubHintBoundToItsToolComesBackOnReleaseUntilTheWorkIsDone) {
    for (float delay : {0.0f, 0.6f}) {
        SCOPED_TRACE(delay);
        GameViewStage s;
        bool done = false;
        int shows = 0;
        auto show = [&] {
            ++shows;
            s.ui->ShowHandRubTip({0, 0, 0}, {1, 0, 0}, 0.5f, {0.3f, 0, 0});
        };
        engine::Transform* knife = s.knife->transform();
        s.ui->RubTipOnRelease(knife, [&] { return done; }, show, delay);
        s.ui->RubTipOnRelease(knife, [&] { return done; }, show, delay);  // replaces: still one listener
        GameObject* hand = s.ui->handTip->gameObject();
        auto release = [&] {
            hand->SetActive(false);  // the drag hid the hand
            s.knife->onToolEnd().Invoke();
            s.h.RunFor(delay + 0.05f);
        };
        release();
        EXPECT_EQ(shows, 1);
        EXPECT_TRUE(hand->activeSelf()) << "released with work left";

        if (delay > 0) {  // taken up again before the hint came back
            hand->SetActive(false);
            s.knife->onToolEnd().Invoke();
            s.knife->onToolStart().Invoke();
            s.h.RunFor(delay + 0.05f);
            EXPECT_EQ(shows, 1);
            EXPECT_FALSE(hand->activeSelf());
        }

        done = true;
        release();
        EXPECT_EQ(shows, 1);
        EXPECT_FALSE(hand->activeSelf()) << "the work is done";
        s.knife->onToolEnd().Invoke();  // the report of the way home
        s.h.RunFor(delay + 0.05f);
        EXPECT_EQ(shows, 1);
    }
}

TEST(BaseGameUIControllerTest, PanelsSlideBySevenPointSixEight) {
    GameViewStage s;
    struct Case { float start; bool show; float end; };
    for (Case c : {Case{8, true, 0.32f}, Case{-7.68f, true, 0}, Case{0, false, 7.68f}, Case{-1, false, -8.68f}}) {
        GameObject* panel = GameObject::Create("Panel");
        panel->transform()->position({c.start, 0, 0});
        bool done = false;
        if (c.show) game::BaseGameUIController::ShowTransform(panel->transform(), [&] { done = true; }, false);
        else game::BaseGameUIController::HideTransform(panel->transform(), [&] { done = true; }, false);
        s.h.RunFor(0.8f);
        EXPECT_NEAR(panel->transform()->position().x, c.end, 1e-3f) << c.start;
        EXPECT_TRUE(done);
    }
    GameObject* parked = GameObject::Create("Parked");
    game::BaseGameUIController::SetupTransform(parked->transform());
    EXPECT_NEAR(parked->transform()->position().x, 7.68f, 1e-4f);
}

TEST(BaseGameUIControllerTest, BottomGroupTapAndCloseSendTheirMessages) {
    GameViewStage s;
    GameObject* extra = GameObject::Create("Extra");
    auto* extraView = extra->AddComponent<IconMessageRecorder>();
    s.ui->secondIconMessageReciever.push_back(extra);

    s.ui->ShowBottomSecondBar(0);
    EXPECT_EQ(s.stickGroup->transform()->parent(), s.ui->m_BottomSecondContent.get());
    EXPECT_TRUE(s.ui->bottomSecondBar->gameObject()->activeSelf());
    EXPECT_NEAR(Rect(s.stickGroup)->anchoredPosition().x, -200.0f, 1e-3f) << "starts half its width to the left";
    s.h.RunFor(0.9f);
    EXPECT_TRUE(game::BlockLayer::blocks().empty()) << "the block pops when the bar has arrived";
    EXPECT_NEAR(Rect(s.stickGroup)->anchoredPosition().x, 0.0f, 1e-3f);

    ClickIcon(s.stickGroup, 2);
    EXPECT_TRUE(s.Heard("OnChangestick:stick_2"));
    EXPECT_EQ(extraView->heard, (std::vector<std::string>{"OnChangestick:stick_2"})) << "the view got a Transform, the extra receiver the object";

    // Opening it again while shown swaps in place: no second slide, block only for the set-up.
    s.ui->ShowBottomSecondBar("stick");
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_NEAR(Rect(s.stickGroup)->anchoredPosition().x, -200.0f, 1e-3f);

    s.ui->HideBottomSecondBar(false);
    EXPECT_TRUE(s.Heard("OnstickConfirmed"));
    s.h.RunFor(0.6f);
    EXPECT_FALSE(s.ui->bottomSecondBar->gameObject()->activeSelf());
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_EQ(s.stickGroup->transform()->parent(), s.ui->m_BottomSecondContent.get()) << "the group stays until the next opening";

    // An empty bar is left alone.
    s.ui->ShowBottomSecondBar(7);
    EXPECT_TRUE(s.h.HasLog("no bottom icon group 7"));
}

// A bar opened again while it is still sliding away after a choice comes back to
// its place, whole on the screen, rather than going on off the right edge.
TEST(BaseGameUIControllerTest, ABottomBarOpenedAgainWhileLeavingComesBack) {
    GameViewStage s;
    RectTransform* bar = s.ui->bottomSecondBar.get();
    for (const float after : {0.0f, 0.25f, 0.45f}) {
        SCOPED_TRACE(after);
        s.ui->ShowBottomSecondBar(0);
        s.h.RunFor(1.0f);
        ASSERT_NEAR(bar->anchoredPosition().x, 0.0f, 1e-3f);
        s.ui->HideBottomSecondBar(false);
        s.h.RunFor(after);
        s.ui->ShowBottomSecondBar("stick");
        s.h.RunFor(1.5f);
        EXPECT_TRUE(bar->gameObject()->activeSelf()) << "the bar went away after it was opened again";
        EXPECT_NEAR(bar->anchoredPosition().x, 0.0f, 1e-3f) << "the bar stops off its place";
        EXPECT_TRUE(game::BlockLayer::blocks().empty());
    }
}

TEST(BaseGameUIControllerTest, CloseButtonBringsTheBottomFirstBarBack) {
    GameViewStage s;
    s.ui->ShowBottomSecondBar(0);
    s.h.RunFor(1.0f);
    // The close button asks both bars; the side bar is empty and stays untouched.
    s.ui->gameObject()->SendMessage("HideSecondBar", true, engine::SendMessageOptions::DontRequireReceiver);
    s.ui->gameObject()->SendMessage("HideBottomSecondBar", true, engine::SendMessageOptions::DontRequireReceiver);
    s.h.RunFor(0.85f);
    const float early = Rect(s.ui->bottomFirstBar->gameObject())->anchoredPosition().y;
    s.h.RunFor(0.5f);
    EXPECT_NEAR(Rect(s.ui->bottomFirstBar->gameObject())->anchoredPosition().y, 30.0f, 1e-3f);
    EXPECT_NE(early, 30.0f);
    EXPECT_FALSE(s.Heard("OnfruitConfirmed"));
}

TEST(BaseGameUIControllerTest, SideGroupDropsItsLastFiveCharacters) {
    GameViewStage s;
    s.ui->ShowSecondBar("fruitGroup");
    EXPECT_TRUE(s.fruitGroup->activeSelf());
    s.h.RunFor(1.5f);
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_NEAR(Rect(s.ui->secondBar->gameObject())->anchoredPosition().x, 90.0f, 1e-3f);
    EXPECT_FALSE(s.ui->firstBar->gameObject()->activeSelf());

    auto* toggle = s.fruitGroup->transform()->GetChild(1)->gameObject()->GetComponent<engine::Toggle>();
    toggle->isOn(true);
    ClickIcon(s.fruitGroup, 1);
    EXPECT_TRUE(s.Heard("OnChangefruit:fruitGroup_1"));

    s.ui->HideSecondBar(true);
    EXPECT_TRUE(s.Heard("OnfruitConfirmed"));
    s.h.RunFor(1.5f);
    EXPECT_FALSE(toggle->isOn()) << "closing resets the group's toggles";
    EXPECT_TRUE(s.ui->firstBar->gameObject()->activeSelf());
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
}

TEST(BaseGameUIControllerTest, ToolHoverMessagesCountOnlyActiveTools) {
    GameViewStage s;
    auto& dic = s.view->allToolsDic;
    EXPECT_EQ(dic.size(), 3u);
    EXPECT_TRUE(dic.count("SpoonTool") && dic.count("CupTool") && dic.count("KnifeTool"));
    s.knife->onHoverCollisionsEvt().Invoke();
    EXPECT_TRUE(s.Heard("OnTool2KnifeHover:KnifeTool"));
    s.pan->onHoverCollisionsEvt().Invoke();
    EXPECT_TRUE(s.Heard("OnPanToolHover:PanTool"));
    EXPECT_EQ(s.pan->dragHideTip.get(), s.ui->handTip->gameObject());
}

TEST(BaseGameUIControllerTest, LayoutGroupLinesUpActiveChildren) {
    GameViewStage s;
    auto* group = s.stickGroup->GetComponent<game::HorizontalLayoutGroup>();
    group->spacing = 10;
    group->padding.left = 5;
    s.stickGroup->transform()->GetChild(1)->gameObject()->SetActive(false);
    group->Arrange();
    EXPECT_NEAR(Rect(s.stickGroup->transform()->GetChild(0)->gameObject())->anchoredPosition().x, 55.0f, 1e-3f);
    EXPECT_NEAR(Rect(s.stickGroup->transform()->GetChild(2)->gameObject())->anchoredPosition().x, 165.0f, 1e-3f);
}

// ---- buttons of the top bar, groups made at run time, repeated tool names ------------

#include "tests/game/gameview/FinaleStage.h"

TEST(BaseGameUIControllerTest, ShowUIDropsTheTopButtonsInAfterItsDelayWithThreeRopeSounds) {
    gametest::FinaleStage s([](gametest::FinaleStage& st) { st.view->autoStart = false; });
    auto ropes = [&s] { return s.Count("UI/RopeSwing"); };
    s.ui->StartCoroutine(s.ui->ShowUI(0.5f));
    s.h.RunFor(0.4f);
    EXPECT_EQ(ropes(), 0);
    s.h.RunFor(1.0f);
    EXPECT_EQ(ropes(), 3);
    for (auto* b : {s.ui->btnHome.get(), s.ui->btnMoregame.get(), s.ui->btnShare.get()})
        EXPECT_NEAR(b->anchoredPosition().y, -70.0f, 1e-3f) << b->gameObject()->name();
}

TEST(BaseGameUIControllerTest, ShareButtonPopsInAndTakesTapsOnlyOnceItHasGrown) {
    gametest::FinaleStage s([](gametest::FinaleStage& st) { st.view->autoStart = false; });
    GameObject* share = s.ui->btnShare->gameObject();
    auto* touch = share->GetComponent<game::UITouchScale>();
    EXPECT_EQ(share->transform()->localScale().x, 0.0f);
    s.ui->ShowShareBtn();
    EXPECT_TRUE(share->activeSelf());
    EXPECT_FALSE(touch->enabled());
    s.h.RunFor(0.3f);
    EXPECT_FALSE(touch->enabled());
    s.h.RunFor(0.3f);
    EXPECT_TRUE(touch->enabled());
    EXPECT_NEAR(share->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST(BaseGameUIControllerTest, GroupsMadeAtRunTimeJoinTheirBarsByTheirLayout) {
    GameViewStage s;
    GameObject* row = s.Group<game::HorizontalLayoutGroup>("cream", nullptr, 3, {100, 100});
    GameObject* column = s.Group<game::VerticalLayoutGroup>("nuts", nullptr, 2, {100, 100});
    GameObject* loose = gametest::UiObject("loose", nullptr);
    s.ui->AddSecondIcons(Rect(row));
    s.ui->AddSecondIcons(Rect(column));
    s.ui->AddSecondIcons(Rect(loose));
    ASSERT_EQ(s.ui->BottomSecondIcons.size(), 2u);
    ASSERT_EQ(s.ui->SecondIcons.size(), 2u);
    EXPECT_EQ(row->transform()->parent(), s.ui->secondIconParentBottom.get());
    EXPECT_EQ(column->transform()->parent(), s.ui->secondIconParent.get());
    EXPECT_TRUE(s.h.HasLog("loose has no row or column layout"));
    // The new row opens by its index and sends its icon messages like the scene's own.
    s.ui->ShowBottomSecondBar(1);
    EXPECT_EQ(row->transform()->parent(), s.ui->m_BottomSecondContent.get());
}

TEST(BaseGameUIControllerTest, ASecondToolOfTheSameNameStopsTheBarsSetUp) {
    GameViewStage s;
    ASSERT_EQ(s.view->allToolsDic.count("KnifeTool"), 1u);
    // A second UI whose first bar repeats "KnifeTool" and has a tool after it.
    GameObject* other = gametest::UiObject("OtherCanvas", nullptr, {768, 1136});
    GameObject* left = s.Bar("Left_Anchor", other->transform());
    engine::Transform* bar = left->transform()->Find("FirstBar");
    s.AddTool<game::CollisionTriggerTool>("WhiskTool", bar);
    s.AddTool<game::CollisionTriggerTool>("KnifeTool", bar);
    s.AddTool<game::CollisionTriggerTool>("LadleTool", bar);
    s.h.ClearLogs();
    other->AddComponent<game::BaseGameUIController>();
    s.h.Step(2);
    EXPECT_TRUE(s.h.HasLog("a second tool named \"KnifeTool\""));
    EXPECT_EQ(s.view->allToolsDic.count("WhiskTool"), 1u);
    EXPECT_EQ(s.view->allToolsDic.count("LadleTool"), 0u);
    EXPECT_EQ(s.view->allToolsDic["KnifeTool"].get(), s.knife) << "the first tool of the name keeps it";
}
