/*
 * Taps on product canvases and checks the bites, sounds, particles and the hand-over of finished
 * products. EatCotton passes its pen to the listed painters, and a tap erases at that point on all
 * of them. A checker on the canvas measures how many check points are covered, and once the
 * complete rate is reached the painter goes to the game view, which here only records it. Products
 * must be added before the first step, because that is when the pen is handed over.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/EatCotton.h"
#include "game/tools/PaintCompleteChecker.h"
#include "tests/game/tools/PaintTestKit.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using game::EatCotton;
using game::PaintCompleteChecker;
using game::RenderTexturePainter;

namespace {

// Keeps the painters in the order they are handed over, so a test can check both which ones
// finished and their sequence.
class RecordingView : public game::BaseGameViewController {
public:
    std::vector<RenderTexturePainter*> eaten;
    void Eating(RenderTexturePainter* completeName) override { eaten.push_back(completeName); }
    void OnAllToolsDone() override {}
};

class EatCottonTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddClip("Vo/eat", 0.3f);
        for (const char* n : {"yummy", "tasty", "sweet", "delicious"}) h.AddClip(std::string("vocal/") + n, 0.5f);
        painttest::MakeMainCamera();
        view = GameObject::Create("GameView")->AddComponent<RecordingView>();
        bite = painttest::SolidTexture(20, 20, Color::white());
        auto* eatGo = GameObject::Create("EatTool");
        eat = eatGo->AddComponent<EatCotton>();
        eat->penTex = bite;
        eat->penScale = 1;
        eat->basegameCon = view;
        crumbs = GameObject::Create("crumbs")->AddComponent<engine::ParticleSystem>();
        extra = GameObject::Create("extra")->AddComponent<engine::ParticleSystem>();
        // Both effects are stopped and cleared first, so that finding one playing later can only
        // come from a tap.
        for (auto* ps : {crumbs, extra}) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        eat->click = crumbs;
        eat->click3 = extra;
        lizi = GameObject::Create("lizi");
        eat->lizi = lizi;
        auto* deco = GameObject::Create("decorations");
        GameObject::Create("sprinkle")->transform()->SetParent(deco->transform());
        eat->parent = deco->transform();
    }
    // An eraser canvas of 2 x 1 units showing the product, with a grid of 2 x 1
    // check points: one bite at a point covers it.
    RenderTexturePainter* Product(const std::string& name, Vector3 pos) {
        auto* p = painttest::MakePainter(name, game::PaintType::None, 200, 100, pos);
        p->isErase(true);
        p->isAutoInit = true;
        auto* c = p->gameObject()->AddComponent<PaintCompleteChecker>();
        auto* d = new game::ScribbleCheckData();
        // The points are in units from the canvas centre. At 100 pixels a unit, -0.5 is pixel
        // column 50 and 0.5 is column 150, the two columns the tests read back.
        d->checkPoints = {{-0.5f, 0}, {0.5f, 0}};
        c->checkData = d;
        c->canResetData = true;
        eat->painterCanvas.push_back(p);
        return p;
    }
    void Tap(Vector3 world) { h.TapScreen(h.WorldToScreen(world)); }
    int Count(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and its true or false result is added as 1 or 0.
        for (auto& s : h.sounds()) n += s.name.rfind(prefix, 0) == 0;
        return n;
    }
    engine::testing::Harness h;
    RecordingView* view = nullptr;
    EatCotton* eat = nullptr;
    engine::Texture2D* bite = nullptr;
    engine::ParticleSystem* crumbs = nullptr;
    engine::ParticleSystem* extra = nullptr;
    GameObject* lizi = nullptr;
};

// The two canvases overlap in x and y, so one tap reaches both. It covers one of two check points
// on each, 1 / 2 = 0.5, which equals the rate.
TEST_F(EatCottonTest, EachPressBitesEveryCanvasAndCompletesAtTheRate) {
    auto* a = Product("cake", {0, 0, 0});
    auto* b = Product("cream", {0, 0, -0.1f});
    eat->completeRate = 0.5f;  // reached exactly by the first bite: at least, not above
    h.Step();
    ASSERT_TRUE(a->isInited());
    EXPECT_EQ(a->brushScale, 1.0f);
    EXPECT_EQ(a->penTex.get(), bite);

    // A press held down takes one bite.
    h.TouchDown(h.WorldToScreen({-0.5f, 0, 0}));
    // The press lasts five frames but counts once; only a new press would take another bite.
    h.Step(5);
    h.TouchUp(h.WorldToScreen({-0.5f, 0, 0}));
    h.Step();
    EXPECT_EQ(eat->nums, 1);
    EXPECT_EQ(Count("Vo/eat"), 2);  // once per canvas
    EXPECT_EQ(painttest::CanvasPixel(a, 50, 50).a, 0);  // bitten out
    EXPECT_EQ(painttest::CanvasPixel(a, 150, 50).a, 255);
    EXPECT_TRUE(crumbs->isPlaying());
    EXPECT_NEAR(crumbs->transform()->position().x, -0.5f, 0.02f);
    // Both canvases passed the rate on the same tap: both are handed on.
    EXPECT_EQ(view->eaten, (std::vector<RenderTexturePainter*>{a, b}));
    // Finishing switches off the tool itself, the lizi object and the children of the decorations
    // parent.
    EXPECT_FALSE(eat->gameObject()->activeSelf());
    EXPECT_FALSE(lizi->activeSelf());
    EXPECT_FALSE(eat->parent->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(EatCottonTest, EveryThirdTapBurstsAndEverySixthPraises) {
    Product("cake", {0, 0, 0});
    // The covered share cannot exceed 1, so a rate of 2 keeps the tool active through all twelve
    // taps.
    eat->completeRate = 2;  // never completes
    h.Step();
    for (int i = 1; i <= 12; ++i) {
        Tap({3, 3, 0});  // off the canvas: no bite drawn, but the tap counts
        if (i == 2) {
            EXPECT_FALSE(extra->isPlaying());
        }
        if (i == 3) {
            EXPECT_TRUE(extra->isPlaying());
        }
        if (i == 5) {
            EXPECT_EQ(Count("vocal/"), 0);
        }
        if (i == 6) {
            EXPECT_EQ(Count("vocal/"), 1);
        }
    }
    // Praise comes at taps 6 and 12. Since the prefix covers all four words, it does not matter
    // which one was chosen.
    EXPECT_EQ(Count("vocal/"), 2);
    EXPECT_EQ(eat->nums, 12);
    EXPECT_TRUE(view->eaten.empty());
}

TEST_F(EatCottonTest, TapOnTheUiTakesNoBite) {
    auto* a = Product("cake", {0, 0, 0});
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* button = GameObject::CreateWithTransform("Button", "RectTransform");
    button->transform()->SetParent(canvas->transform(), false);
    // Large enough to lie under the tapped point. Together with the image, the raycaster and the
    // event system it makes the tap count as a UI hit, which must block the count, the sound and
    // the erasing alike.
    static_cast<engine::RectTransform*>(button->transform())->sizeDelta({4000, 4000});
    button->AddComponent<engine::Image>();
    h.Step();
    Tap({-0.5f, 0, 0});
    EXPECT_EQ(eat->nums, 0);
    EXPECT_EQ(Count("Vo/eat"), 0);
    EXPECT_EQ(painttest::CanvasPixel(a, 50, 50).a, 255);
}

TEST_F(EatCottonTest, BiteMeasureFollowsTheBiteSizeWhicheverStartsFirst) {
    // The checker starts first, while its canvas has no pen yet.
    auto* p = painttest::MakePainter("late", game::PaintType::None, 200, 100, {0, 3, 0});
    auto* c = p->gameObject()->AddComponent<PaintCompleteChecker>();
    h.Step();
    // Without a pen there is no bite size, so the measure is zero at first and has to be updated
    // when the pen arrives.
    EXPECT_EQ(c->lerpSize().x, 0.0f);
    auto* late = GameObject::Create("LateEat")->AddComponent<EatCotton>();
    late->painterCanvas = {p};
    late->penTex = bite;
    late->penScale = 0.5f;
    h.Step();
    // Half the bite's width in units: 20 pixels at scale 0.5 are 10 pixels, or 0.1 units, and half
    // of that is 0.05.
    EXPECT_NEAR(c->lerpSize().x, 20 * 0.5f * 0.005f, 1e-6f);
}

}  // namespace
