// The eat scene of the three cup recipes, each started at its decoration step in
// its real scene and played by the hints to the eat scene: the bite picture is
// the photo of the product's eaten parts, drawn where they stood (the same
// colours at the checker's points as the parts themselves, not a white square),
// and the bites take it away there; and a child who bites wherever food still
// shows, until none does, is offered Next. The box the cup ice cream stands in
// is not food: a bite on it leaves it whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/flow/Loading.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"
#include "tests/play/HintDriver.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;


float Diff(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The pictures the eat scene switched off: the parts the photo stands in for,
// with the pieces placed on them.
std::vector<engine::SpriteRenderer*> HiddenParts(Transform* cup) {
    std::vector<engine::SpriteRenderer*> parts;
    if (cup)
        for (auto* sr : cup->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
            if (!sr->enabled() && sr->sprite()) parts.push_back(sr);
    return parts;
}

// The cup scene opened at its decoration and played by the driver up to the eat
// scene, its Tap-to-eat button grown in and the picture standing still.
class EatPictureTest : public play::FinaleTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenAtDecoration(play::Told::FinaleOnly));
        GameObject* canvas = GameObject::Find("Canvas");
        Transform* buttonT = canvas ? canvas->transform()->Find("EatUI/TapToEat") : nullptr;
        Transform* picT = gv->transform()->Find("EatPic");
        ASSERT_TRUE(buttonT && picT);
        button = buttonT->gameObject();
        pic = picT->gameObject();
        auto ready = [&] {
            auto* frames = button->GetComponent<game::DisplaySpriteFrames>();
            // Grown in: the tapping hand comes once it has (the driver would tap it at once).
            auto* page = game::GamePageManager::gamePageInstance();
            auto* ui = page ? page->baseGameUIController.get() : nullptr;
            const bool pointed = ui && ui->handClickTip && ui->handClickTip->gameObject()->activeInHierarchy();
            return button->activeInHierarchy() && pic->activeInHierarchy() &&
                   (!frames || frames->displayIndex == 0) && (pointed || button->transform()->localScale().x > 100) &&
                   !playtest::HintDriver::Blocked() && !engine::tween::IsTweening(pic->transform());
        };
        ASSERT_TRUE(driver->PlayUntil(ready, 150)) << play::Errors(h);
    }

    GameObject* button = nullptr;
    GameObject* pic = nullptr;
};

TEST_P(EatPictureTest, ShowsTheEatenPartsWhereTheyStoodAndTheBitesTakeThemAway) {
    Transform* cup = gv->transform()->Find("Dec/Cup");
    ASSERT_NE(cup, nullptr);
    const std::vector<engine::SpriteRenderer*> parts = HiddenParts(cup);
    ASSERT_FALSE(parts.empty()) << "the eat scene hid none of the product's parts";
    auto* checker = pic->GetComponent<game::PaintCompleteChecker>();
    ASSERT_TRUE(checker && checker->checkData && !checker->checkData->checkPoints.empty());
    engine::Camera* cam = engine::Camera::main();
    std::vector<Vector3> points;
    for (const engine::Vector2& p : checker->checkData->checkPoints)
        points.push_back(pic->transform()->TransformPoint(Vector3(p.x, p.y, 0)));
    auto sample = [&] {
        std::vector<Color> c;
        for (const Vector3& w : points) {
            Vector3 s = cam->WorldToScreenPoint(w);
            c.push_back(play::ScreenPixel(h, {s.x, s.y}));
        }
        return c;
    };

    // Tapped to eat: the button goes and the bite tool comes.
    h.Tap(button);
    Transform* tool = pic->transform()->Find("EatTool");
    ASSERT_TRUE(tool);
    ASSERT_TRUE(h.RunUntil([&] { return tool->gameObject()->activeInHierarchy(); }, 5));
    h.RunFor(0.3f);
    const std::string dir = std::string("screenshots/EatPicture/") + GetParam().scene;
    std::filesystem::create_directories(dir);
    play::Screenshot(h, dir + "/1_picture.png");
    const std::vector<Color> shown = sample();
    pic->SetActive(false);
    const std::vector<Color> bare = sample();
    for (auto* sr : parts) sr->enabled(true);
    const std::vector<Color> real = sample();
    for (auto* sr : parts) sr->enabled(false);
    pic->SetActive(true);

    int onProduct = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // The picture is the product's own colour wherever a check point lies.
        EXPECT_LT(Diff(shown[i], real[i]), 0.1f) << "point " << i << " at (" << points[i].x << ", " << points[i].y
                                                 << "): the picture differs from the product";
        if (Diff(real[i], bare[i]) > 0.1f) ++onProduct;
    }
    // The checker counts bites on the eaten parts, not on the empty picture around them.
    EXPECT_GE(onProduct * 3, int(points.size()) * 2) << onProduct << " of " << points.size() << " points on the product";

    for (const Vector3& w : points) {
        if (!tool->gameObject()->activeInHierarchy()) break;
        h.Tap(w);
        h.Step(2);
    }
    // Eaten where the checker counts: the picture shows nothing there any more.
    play::Screenshot(h, dir + "/2_eaten.png");
    const std::vector<Color> eaten = sample();
    pic->SetActive(false);
    const std::vector<Color> gone = sample();
    pic->SetActive(true);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_LT(Diff(eaten[i], gone[i]), 0.1f) << "point " << i << " is not eaten";
        if (Diff(real[i], bare[i]) > 0.1f) {
            EXPECT_GT(Diff(eaten[i], shown[i]), 0.1f) << "the product still shows at " << i;
        }
    }
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
}

// The first tap of a child on the food, where it is seen, takes a bite there at
// once, and the bite stays: a few seconds later, with no further tap, the food
// there is still gone.
TEST_P(EatPictureTest, TheFirstBiteTakesAPieceWhereItIsSeenAndThePieceStaysGone) {
    h.Tap(button);
    Transform* tool = pic->transform()->Find("EatTool");
    ASSERT_TRUE(tool);
    ASSERT_TRUE(h.RunUntil([&] { return tool->gameObject()->activeInHierarchy(); }, 5));
    h.RunFor(0.3f);
    auto* checker = pic->GetComponent<game::PaintCompleteChecker>();
    ASSERT_TRUE(checker && checker->checkData && !checker->checkData->checkPoints.empty());
    // The middle of the food: the check point nearest the picture's centre.
    Vector3 at = pic->transform()->position();
    float best = 1e9f;
    for (const engine::Vector2& p : checker->checkData->checkPoints) {
        const Vector3 w = pic->transform()->TransformPoint(Vector3(p.x, p.y, 0));
        const float d = (w - pic->transform()->position()).magnitude();
        if (d < best) best = d, at = w;
    }
    const engine::Vector2 screen = h.WorldToScreen(at);
    ASSERT_EQ(play::WhyNotDrawnAt(h, pic, screen), "") << "the food a child bites is not seen there";
    const Color before = play::ScreenPixel(h, screen);
    h.TapScreen(screen);
    h.Step(2);
    const Color bitten = play::ScreenPixel(h, screen);
    EXPECT_GT(Diff(bitten, before), 0.1f) << "the first bite took nothing at (" << screen.x << ", " << screen.y << ")";
    h.RunFor(3);
    EXPECT_LT(Diff(play::ScreenPixel(h, screen), bitten), 0.05f) << "the bitten place is drawn whole again";
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
}

// The frame as drawn now.
std::vector<uint32_t> Frame() {
    engine::RenderSystem::RenderFrameNow();
    const uint32_t* f = engine::RenderSystem::framebuffer();
    return {f, f + size_t(engine::RenderSystem::framebufferWidth()) * engine::RenderSystem::framebufferHeight()};
}

float Diff(uint32_t a, uint32_t b) { return Diff(Color(engine::UnpackRGBA(a)), Color(engine::UnpackRGBA(b))); }

// A child eats the way children do: short strokes of the finger here and
// there over the food, each one where some of it still shows, until nothing
// of it shows. Where the checker's points lie plays no part. Eaten, Next comes
// and leads to the map.
TEST_P(EatPictureTest, APersonScribblingOverWhatIsDrawnReachesNextAndTheMap) {
    h.Tap(button);
    GameObject* tool = pic->transform()->Find("EatTool")->gameObject();
    ASSERT_TRUE(h.RunUntil([&] { return tool->activeInHierarchy(); }, 5));
    h.RunFor(0.3f);

    // The picture's square on the screen, the size of a bite there, and the
    // screen without the picture: the food shows wherever the two differ.
    auto* painter = pic->GetComponent<game::RenderTexturePainter>();
    const float hw = painter->canvasWidth() * 0.005f, hh = painter->canvasHeight() * 0.005f;
    engine::Camera* cam = engine::Camera::main();
    auto screen = [&](float x, float y) {
        Vector3 s = cam->WorldToScreenPoint(pic->transform()->TransformPoint(Vector3(x, y, 0)));
        return engine::Vector2{s.x, s.y};
    };
    const engine::Vector2 lo = screen(-hw, -hh), hi = screen(hw, hh);
    const float bite = (screen(painter->brushScale * painter->penTex->width() * 0.01f, 0) - screen(0, 0)).magnitude();
    ASSERT_GT(bite, 4.0f);
    pic->SetActive(false);
    const std::vector<uint32_t> bare = Frame();
    pic->SetActive(true);
    const int fw = engine::RenderSystem::framebufferWidth(), fh = engine::RenderSystem::framebufferHeight();
    auto shows = [&](const std::vector<uint32_t>& frame, engine::Vector2 at) {
        const int x = int(at.x), y = int(at.y);
        if (x < 0 || y < 0 || x >= fw || y >= fh) return false;
        return Diff(frame[size_t(y) * fw + x], bare[size_t(y) * fw + x]) > 0.03f;
    };
    int strokes = 0;
    auto stroke = [&](engine::Vector2 at, float dir) {
        const engine::Vector2 to = at + engine::Vector2{dir * bite * 0.3f, 0};
        h.TouchDown(at);
        h.Step();
        h.TouchMove(to);
        h.Step();
        h.TouchUp(to);
        h.Step();
        ++strokes;
    };

    // The bounds of the food as first drawn.
    const std::vector<uint32_t> first = Frame();
    engine::Vector2 a{1e9f, 1e9f}, b{-1e9f, -1e9f};
    for (float y = lo.y; y <= hi.y; y += 2)
        for (float x = lo.x; x <= hi.x; x += 2)
            if (shows(first, {x, y})) a = {std::min(a.x, x), std::min(a.y, y)}, b = {std::max(b.x, x), std::max(b.y, y)};
    ASSERT_LT(a.x, b.x) << "nothing of the product is drawn";

    // Strokes at the food that is left, here and there, as a child's finger
    // goes, until none of it shows.
    unsigned seed = 12345;
    auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    for (int n = 0; n < 400 && tool->activeInHierarchy(); ++n) {
        const std::vector<uint32_t> now = Frame();
        std::vector<engine::Vector2> left;
        for (float y = a.y; y <= b.y; y += 3)
            for (float x = a.x; x <= b.x; x += 3)
                if (shows(now, {x, y})) left.push_back({x, y});
        if (left.empty()) break;  // all eaten, as far as anyone can see
        stroke(left[size_t(random(int(left.size())))], random(2) ? 1.0f : -1.0f);
    }
    ASSERT_FALSE(tool->activeInHierarchy())
        << "all the food eaten in " << strokes << " strokes and no end; the checker counts "
        << pic->GetComponent<game::PaintCompleteChecker>()->Progress();
    ASSERT_TRUE(driver->PlayUntil([] { return play::ActiveScene() == "MapPage" && !game::Loading::current(); }, 60))
        << "no way to the map: " << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
}

INSTANTIATE_TEST_SUITE_P(
    CupScenes, EatPictureTest,
    ::testing::ValuesIn(play::CupFinales()), play::FinaleName);

// The cup ice cream stands in its decorated box ("CupMask", with the stickers put
// on it): the box and its stickers stay drawn through the eat scene, and bites on
// them take nothing away.
class EatBoxTest : public EatPictureTest {};

TEST_P(EatBoxTest, BitesOnTheBoxLeaveItWhole) {
    h.Tap(button);
    Transform* tool = pic->transform()->Find("EatTool");
    ASSERT_TRUE(tool);
    ASSERT_TRUE(h.RunUntil([&] { return tool->gameObject()->activeInHierarchy(); }, 5));
    h.RunFor(0.3f);
    Transform* boxT = gv->transform()->Find("Dec/Cup/CupMask");
    ASSERT_TRUE(boxT);
    auto* box = boxT->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(box && box->sprite());
    const engine::Bounds b = box->bounds();
    // Across the box's lower half, below the food, and on each sticker.
    std::vector<std::pair<GameObject*, Vector3>> spots;
    for (float fx : {0.3f, 0.5f, 0.7f})
        spots.push_back({boxT->gameObject(), Vector3(b.min().x + b.size().x * fx, b.min().y + b.size().y * 0.3f, 0)});
    Transform* stickers = gv->transform()->Find("Dec/Cup/StickersPos");
    ASSERT_TRUE(stickers && stickers->childCount() > 0) << "no sticker was put on the box";
    for (int i = 0; i < stickers->childCount(); ++i)
        spots.push_back({stickers->GetChild(i)->gameObject(), stickers->GetChild(i)->position()});
    for (auto* sr : stickers->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
        EXPECT_TRUE(sr->enabled()) << sr->gameObject()->name() << ": a sticker on the box is put away with the food";
    for (const auto& [what, at] : spots) {
        const engine::Vector2 screen = h.WorldToScreen(at);
        EXPECT_EQ(play::WhyNotDrawnAt(h, what, screen), "") << "the box is not drawn where it stands";
        const Color before = play::ScreenPixel(h, screen);
        h.TapScreen(screen);
        h.Step(2);
        EXPECT_LT(Diff(play::ScreenPixel(h, screen), before), 0.05f)
            << "a bite cut a hole in the box at (" << screen.x << ", " << screen.y << ")";
    }
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
}

INSTANTIATE_TEST_SUITE_P(BoxedCup, EatBoxTest, ::testing::Values(play::CupFinales()[2]), play::FinaleName);

}  // namespace
