// The hint hand of every recipe scene: one picture for the three hint objects,
// shown by the UI's shared hint calls with its fingertip at the hint point, its
// body beside the point (never on it, never below it where a picture's word
// lies), and the hold ring centred on the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/TouchComponents.h"
#include "engine/physics/Collider2D.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// The pixels of the frame drawn now.
std::vector<uint32_t> Frame() {
    engine::RenderSystem::RenderFrameNow();
    const uint32_t* fb = engine::RenderSystem::framebuffer();
    return {fb, fb + size_t(engine::RenderSystem::framebufferWidth()) * engine::RenderSystem::framebufferHeight()};
}

class HintHandTest : public ::testing::TestWithParam<const char*> {};

// The scene at the window's size, once its UI controller holds its three hints.
game::BaseGameUIController* LoadWithHints(engine::testing::Harness& h, const char* scene) {
    engine::Screen::SetSize(768, 1136);
    h.LoadScene(scene);
    game::BaseGameUIController* ui = nullptr;
    const bool ready = h.RunUntil([&] {
        auto* page = game::GamePageManager::gamePageInstance();
        ui = page ? page->baseGameUIController.get() : nullptr;
        return ui && ui->handClickTip && ui->handTip && ui->arcClickTip;
    }, 10);
    return ready ? ui : nullptr;
}

TEST_P(HintHandTest, PointsAtTheHintPointFromBesideIt) {
    engine::testing::Harness h;
    game::BaseGameUIController* ui = LoadWithHints(h, GetParam());
    ASSERT_TRUE(ui);
    // One picture for the three hints.
    engine::Sprite* hand = engine::Resources::Load<engine::Sprite>("UI/HintHand");
    ASSERT_NE(hand, nullptr);
    for (engine::RectTransform* tip : {ui->handTip.get(), ui->handClickTip.get(), ui->arcClickTip.get()}) {
        auto* image = tip->gameObject()->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr) << tip->gameObject()->name();
        EXPECT_EQ(image->sprite(), hand) << tip->gameObject()->name() << " draws another picture";
        EXPECT_FALSE(image->raycastTarget()) << tip->gameObject()->name();
    }
    // The tapping hand at the middle of the screen, as a level shows it.
    ui->HideHandClickTip();
    ui->HideHandTip();
    ui->HideArcClickTip();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector2 p{384, 568};
    const Vector3 world = cam->ScreenToWorldPoint({p.x, p.y, 0});
    const std::vector<uint32_t> without = Frame();
    ui->ShowHandClickTip({world.x, world.y, ui->handClickTip->position().z});
    h.Step(1);
    const std::vector<uint32_t> with = Frame();
    const int w = engine::RenderSystem::framebufferWidth();
    int near = 0, onPoint = 0, below = 0;
    float sumX = 0, sumY = 0, drawn = 0;
    for (int y = 0; y < engine::RenderSystem::framebufferHeight(); ++y)
        for (int x = 0; x < w; ++x) {
            if (with[size_t(y) * w + x] == without[size_t(y) * w + x]) continue;
            const float dx = x - p.x, dy = y - p.y, d = std::hypot(dx, dy);
            if (d > 160) continue;  // not the hand (the scene's own motion)
            ++drawn;
            sumX += dx;
            sumY += dy;
            if (d <= 3) ++onPoint;
            if (d <= 24) ++near;
            if (dy < -20 && std::fabs(dx) < 60) ++below;
        }
    ASSERT_GT(drawn, 500) << "the hand is not drawn near the hint point";
    EXPECT_EQ(onPoint, 0) << "the hand covers the point it points at";
    EXPECT_GT(near, 0) << "the fingertip does not reach the point";
    EXPECT_EQ(below, 0) << "the hand lies below the point, over a picture's word";
    EXPECT_GT(sumY / drawn, 20) << "the hand's body is not beside the point (above it)";
    EXPECT_GT(sumX / drawn, 8) << "the hand's body is not beside the point (to its right)";
    // The hold ring, when shown, is centred on the point.
    engine::Transform* ring = ui->handClickTip->Find("Quan");
    ASSERT_NE(ring, nullptr);
    const Vector2 at = h.WorldToScreen(ring->position());
    EXPECT_NEAR(at.x, p.x, 1.5f);
    EXPECT_NEAR(at.y, p.y, 1.5f);
}

// Each hint, shown as the level shows it (the tapping hand with its hold ring on),
// is drawn whole: over the scene's pictures and UI and over its own ring and arrows.
TEST_P(HintHandTest, EachHintIsDrawnOverEverythingElse) {
    engine::testing::Harness h;
    game::BaseGameUIController* ui = LoadWithHints(h, GetParam());
    ASSERT_TRUE(ui);
    h.Step(30);  // the first step's pictures in place
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector2 points[] = {{384, 568}, {200, 300}, {560, 820}};
    for (const Vector2 p : points) {
        const Vector3 at = cam->ScreenToWorldPoint({p.x, p.y, 0});
        struct Hint {
            engine::RectTransform* tip;
            std::function<void()> show, hide;
        };
        const Hint hints[] = {
            {ui->handClickTip.get(),
             [&] {
                 ui->ShowHandClickTip({at.x, at.y, ui->handClickTip->position().z});
                 if (engine::Transform* ring = ui->handClickTip->Find("Quan")) ring->gameObject()->SetActive(true);
             },
             [&] {
                 if (engine::Transform* ring = ui->handClickTip->Find("Quan")) ring->gameObject()->SetActive(false);
                 ui->HideHandClickTip();
             }},
            {ui->arcClickTip.get(), [&] { ui->ShowArcClickTip({at.x, at.y, ui->arcClickTip->position().z}); },
             [&] { ui->HideArcClickTip(); }},
            {ui->handTip.get(),
             [&] {
                 const Vector3 from{at.x, at.y, ui->handTip->position().z};
                 ui->ShowHandTip(from, from, 1);
             },
             [&] { ui->HideHandTip(); }},
        };
        for (const Hint& hint : hints) {
            ui->HideHandClickTip();
            ui->HideArcClickTip();
            ui->HideHandTip();
            hint.show();
            h.Step(20);  // the moving hand faded in
            EXPECT_EQ(play::WhyHintHandHidden(h, hint.tip->gameObject()), "")
                << GetParam() << " at (" << p.x << ", " << p.y << ")";
            hint.hide();
        }
    }
}

// The tapping hand turns its body to the side with room: pointing near an edge of
// the screen or near the edge of a picture, its body stays on the screen and off
// the picture's middle. A table of points: near the right edge, near the top
// edge, near the lower left corner of a 200 x 200 picture (where a body
// above and to the right would lie over its middle).
TEST_P(HintHandTest, TheTappingHandTurnsToTheSideWithRoom) {
    engine::testing::Harness h;
    game::BaseGameUIController* ui = LoadWithHints(h, GetParam());
    ASSERT_TRUE(ui);
    h.Step(30);
    engine::Camera* cam = engine::Camera::main();
    const Vector3 mid = cam->ScreenToWorldPoint({384, 568, 0});
    // A plain 200 x 200 picture in front of the scene, at the screen's middle.
    engine::GameObject* card = engine::GameObject::Create("Card");
    card->transform()->position({mid.x, mid.y, 0});
    auto* sr = card->AddComponent<engine::SpriteRenderer>();
    sr->sprite(engine::Resources::Load<engine::Sprite>("UI/valve_wheel"));
    sr->sortingOrder(1000);
    const engine::Bounds b = sr->bounds();
    const Vector3 lo = cam->WorldToScreenPoint(b.min()), hi = cam->WorldToScreenPoint(b.max());
    ASSERT_GT(hi.x - lo.x, 100.0f);
    card->AddComponent<engine::BoxCollider2D>();
    struct Where {
        const char* name;
        Vector2 p;
        bool onCard;
    };
    const Where points[] = {
        {"near the right edge", {700, 300}, false},
        {"near the top edge", {420, 1090}, false},
        {"near the lower left corner of a picture", {lo.x + 25, lo.y + 25}, true},
    };
    const int w = engine::RenderSystem::framebufferWidth(), hgt = engine::RenderSystem::framebufferHeight();
    for (const Where& at : points) {
        SCOPED_TRACE(at.name);
        card->SetActive(at.onCard);
        ui->HideHandClickTip();
        ui->HideHandTip();
        ui->HideArcClickTip();
        h.Step(1);
        const std::vector<uint32_t> without = Frame();
        const Vector3 world = cam->ScreenToWorldPoint({at.p.x, at.p.y, 0});
        ui->ShowHandClickTip({world.x, world.y, ui->handClickTip->position().z});
        h.Step(1);
        const std::vector<uint32_t> with = Frame();
        int drawn = 0, off = 0;
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x)
                if (with[size_t(y) * w + x] != without[size_t(y) * w + x] && std::hypot(x - at.p.x, y - at.p.y) < 160) ++drawn;
        // The hand's rect corners: on the screen.
        engine::Vector3 corners[4];
        ui->handClickTip->GetWorldCorners(corners);
        for (const Vector3& c : corners) {
            const Vector2 s = h.WorldToScreen(c);
            if (s.x < -2 || s.y < -2 || s.x > w + 2 || s.y > hgt + 2) ++off;
        }
        EXPECT_GT(drawn, 300) << "the hand is not drawn near the point";
        EXPECT_EQ(off, 0) << "the hand lies partly off the screen";
        if (at.onCard)
            EXPECT_EQ(play::WhyHandCoversTarget(h, ui->handClickTip->gameObject(), card), "");
        // Each ring the tapping hand carries is drawn centred on the point, where
        // the fingertip is, whichever way the hand is turned.
        const Vector2 tip = h.WorldToScreen(ui->handClickTip->position());
        EXPECT_LT(std::hypot(tip.x - at.p.x, tip.y - at.p.y), 3.0f) << "the fingertip is not at the point";
        for (const char* name : {"Arrows", "SpriteArrows", "Quan"}) {
            auto* ring = engine::ComponentCast<engine::RectTransform>(ui->handClickTip->Find(name));
            if (!ring) continue;
            const bool was = ring->gameObject()->activeSelf();
            ring->gameObject()->SetActive(true);
            ring->GetWorldCorners(corners);
            Vector2 c{0, 0};
            for (const Vector3& k : corners) c = c + h.WorldToScreen(k) * 0.25f;
            EXPECT_LT(std::hypot(c.x - at.p.x, c.y - at.p.y), 3.0f)
                << name << " is drawn centred at (" << c.x << ", " << c.y << "), not at the point pressed";
            ring->gameObject()->SetActive(was);
        }
    }
    ui->HideHandClickTip();
}

// The moving hand reads in the direction of the drag: it stands whole at the start
// before it moves, is never fading while it moves (a hand fading in as it goes
// reads as a drag the other way), and the end is drawn while the hand is still at
// the start: something beside the start shows at the end point.
TEST_P(HintHandTest, TheMovingHandReadsFromItsStartToItsEnd) {
    engine::testing::Harness h;
    game::BaseGameUIController* ui = LoadWithHints(h, GetParam());
    ASSERT_TRUE(ui);
    h.Step(30);
    ui->HideHandClickTip();
    ui->HideArcClickTip();
    ui->HideHandTip();
    engine::Camera* cam = engine::Camera::main();
    const float z = ui->handTip->position().z;
    auto world = [&](Vector2 p) {
        const Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
        return Vector3{w.x, w.y, z};
    };
    const Vector2 from{300, 420}, to{300, 760};  // a drag up, as from a cup into its box
    const std::vector<uint32_t> without = Frame();
    ui->ShowHandTip(world(from), world(to), 0.5f);
    h.Step(1);
    auto* image = ui->handTip->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_GE(image->color().a, 0.99f) << "the hand is not whole at its start";
    EXPECT_LT((h.WorldToScreen(ui->handTip->position()) - from).magnitude(), 2.0f);
    // The end is drawn while the hand stands at the start.
    const std::vector<uint32_t> with = Frame();
    const int w = engine::RenderSystem::framebufferWidth();
    int atEnd = 0;
    for (int y = int(to.y) - 30; y <= int(to.y) + 10; ++y)
        for (int x = int(to.x) - 20; x <= int(to.x) + 20; ++x)
            if (with[size_t(y) * w + x] != without[size_t(y) * w + x]) ++atEnd;
    EXPECT_GT(atEnd, 100) << "nothing shows where the drag ends while the hand is at its start";
    // Three passes: wherever the hand moves on (not its jump back to the start), it is whole.
    Vector2 last = h.WorldToScreen(ui->handTip->position());
    float lastAlpha = image->color().a;
    int moving = 0;
    for (int i = 0; i < 180; ++i) {
        h.Step(1);
        const Vector2 now = h.WorldToScreen(ui->handTip->position());
        // It comes back into sight only at the start, never at the end or on the way.
        if (image->color().a > lastAlpha + 0.01f)
            EXPECT_LT((now - from).magnitude(), 2.0f) << "the hand fades in at (" << now.x << ", " << now.y << ")";
        lastAlpha = image->color().a;
        const bool jumpBack = (now - from).magnitude() < 1.0f && (last - from).magnitude() > 5.0f;
        if ((now - last).magnitude() > 0.5f && !jumpBack) {
            ++moving;
            EXPECT_GE(image->color().a, 0.99f) << "the hand fades while it moves, at (" << now.x << ", " << now.y << ")";
            EXPECT_GE(now.y, last.y - 0.5f) << "the hand moves back from the end towards the start";
        }
        last = now;
    }
    EXPECT_GT(moving, 20) << "the hand hardly moves";
    ui->HideHandTip();
}

// The drag path's arrowhead points at where the thing goes without lying on it:
// its tip stops short of the end point, and near it, whichever way the drag goes.
TEST_P(HintHandTest, TheDragArrowStopsShortOfWhereTheThingGoes) {
    engine::testing::Harness h;
    game::BaseGameUIController* ui = LoadWithHints(h, GetParam());
    ASSERT_TRUE(ui);
    h.Step(30);
    ui->HideHandClickTip();
    ui->HideArcClickTip();
    engine::Camera* cam = engine::Camera::main();
    const float z = ui->handTip->position().z;
    auto world = [&](Vector2 p) {
        const Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
        return Vector3{w.x, w.y, z};
    };
    struct Drag {
        const char* name;
        Vector2 from, to;
    };
    const Drag drags[] = {
        {"up", {300, 300}, {300, 820}},
        {"to the right", {150, 560}, {620, 560}},
        {"down and to the left", {600, 900}, {200, 350}},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        ui->HideHandTip();
        h.Step(1);
        ui->ShowHandTip(world(d.from), world(d.to), 0.5f);
        h.Step(1);
        engine::Transform* arrow = ui->transform()->Find("HandTipPath/Arrow");
        ASSERT_NE(arrow, nullptr);
        ASSERT_TRUE(arrow->gameObject()->activeInHierarchy());
        // The arrowhead's tip: the middle of its rect's top edge (it points up unturned).
        engine::Vector3 c[4];
        engine::ComponentCast<engine::RectTransform>(arrow)->GetWorldCorners(c);
        const Vector2 tip = (h.WorldToScreen(c[1]) + h.WorldToScreen(c[2])) * 0.5f;
        const Vector2 dir = (d.to - d.from) * (1.0f / (d.to - d.from).magnitude());
        const float short_ = (d.to.x - tip.x) * dir.x + (d.to.y - tip.y) * dir.y;
        EXPECT_GT(short_, 4.0f) << "the arrowhead reaches over the end point";
        EXPECT_LT(short_, 30.0f) << "the arrowhead stops far from the end point";
    }
    ui->HideHandTip();
}

// A hold step's hint, as the press binder shows it: the tapping hand with one ring,
// the hold ring, and none of the tap signs the scene's hand carries; once the
// hold is done the tap signs are back for the taps that follow.
TEST_P(HintHandTest, TheHoldHintShowsOneRing) {
    engine::testing::Harness h;
    game::BaseGameUIController* ui = LoadWithHints(h, GetParam());
    ASSERT_TRUE(ui);
    auto* page = game::GamePageManager::gamePageInstance();
    game::BaseGameViewController* view = page ? page->baseGameViewController.get() : nullptr;
    ASSERT_NE(view, nullptr);
    engine::Transform* tip = ui->handClickTip.get();
    std::vector<engine::Transform*> signs;
    for (const char* name : {"Arrows", "SpriteArrows"})
        if (engine::Transform* t = tip->Find(name); t && t->gameObject()->activeSelf()) signs.push_back(t);
    engine::GameObject* button = engine::GameObject::Create("HoldMe");
    button->AddComponent<engine::BoxCollider2D>();
    auto* touch = button->AddComponent<game::SpriteTouch>();
    ui->HideHandClickTip();
    bool done = false;
    view->SpritePressMethod(button->transform(), 0.5f, "", nullptr, [&] { done = true; });
    h.Step(2);
    engine::Transform* ring = tip->Find("Quan");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(tip->gameObject()->activeInHierarchy() && ring->gameObject()->activeInHierarchy());
    for (engine::Transform* t : signs) EXPECT_FALSE(t->gameObject()->activeSelf()) << t->name() << " shows beside the hold ring";
    touch->onDown().Invoke();  // held, as the press binder hears it
    h.RunUntil([&] { return done; }, 3);
    touch->onUp().Invoke();
    h.Step(2);
    ASSERT_TRUE(done) << "the hold never completed";
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    for (engine::Transform* t : signs) EXPECT_TRUE(t->gameObject()->activeSelf()) << t->name() << " is not back after the hold";
}

INSTANTIATE_TEST_SUITE_P(RecipeScenes, HintHandTest,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6"));

}  // namespace
