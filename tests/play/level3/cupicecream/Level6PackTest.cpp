// The cup ice cream's packing: each decorated cup is carried to the big box by
// a real touch. A cup let go anywhere over the box as it is drawn goes in; one let
// go beside the box does not; and all the way there the carried cup draws in
// front of the box, never behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

// The front-most order of what the box draws now.
int BoxFrontOrder(engine::GameObject* box) {
    int front = -1000000;
    for (auto* r : box->transform()->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->gameObject()->activeInHierarchy() && r->enabled()) front = std::max(front, r->sortingOrder());
    return front;
}

// The back-most order of what the carried cup draws now.
int CupBackOrder(engine::GameObject* cup) {
    int back = 1000000;
    for (auto* r : cup->transform()->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->gameObject()->activeInHierarchy() && r->enabled() && r->color().a > 0) back = std::min(back, r->sortingOrder());
    return back;
}

struct Drop {
    const char* where;
    float fx, fy;  // the point let go at, as parts of the box's drawn width and height from its lower left
    bool goesIn;
};

// The cup decorated and its copies riding in to the box: `box` is the drawn box.
void DecorateUpToTheBox(engine::testing::Harness& h, CupPlayer& child, engine::GameObject*& box) {
    ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step11Dec));
    ASSERT_TRUE(child.PlayDecoration()) << play::Errors(h);
    box = CupPlayer::Obj("GameView/Dec/Package");
    ASSERT_NE(box, nullptr);
}

TEST(Level6Pack, ACupLetGoOverTheDrawnBoxGoesInAndIsDrawnInFrontOfTheBoxAllTheWay) {
    engine::testing::Harness h{play::GameOptions()};
    CupPlayer child{h};
    engine::GameObject* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(DecorateUpToTheBox(h, child, box));

    // Beside the box first (it stays out), then low, at the side and high inside it.
    const Drop drops[] = {
        {"beside the box, at its right", 1.3f, 0.5f, false},
        {"low in the middle of the box", 0.5f, 0.1f, true},
        {"low at the box's left", 0.12f, 0.2f, true},
        {"high at the box's right", 0.88f, 0.85f, true},
    };
    int k = 1;
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.where);
        auto* cup = CupPlayer::Obj("GameView/Dec/" + std::to_string(k));
        ASSERT_NE(cup, nullptr);
        ASSERT_TRUE(h.RunUntil([cup] { return CupPlayer::Armed(cup); }, 20)) << "the cup never became draggable";
        h.RunFor(0.2f);
        const engine::Bounds drawn = box->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Vector3 min = drawn.min(), size = drawn.size();
        const engine::Vector2 to =
            h.WorldToScreen(engine::Vector3(min.x + d.fx * size.x, min.y + d.fy * size.y, drawn.center.z));
        ASSERT_EQ(play::WhyNotOnScreen(h, to), "");
        const engine::Vector3 home = cup->transform()->position();
        const engine::Vector2 from = h.ScreenPointOf(cup);
        h.TouchDown(from);
        h.Step(1);
        int behind = 0;
        for (int i = 1; i <= 60; ++i) {
            h.TouchMove(engine::Vector2::Lerp(from, to, std::min(1.0f, i / 40.0f)));
            h.Step(1);
            if (i > 2 && CupBackOrder(cup) <= BoxFrontOrder(box)) ++behind;
        }
        EXPECT_EQ(behind, 0) << "frames the carried cup was drawn behind the box";
        EXPECT_EQ(play::WhyNotDrawnAt(h, cup, h.ScreenPointOf(cup)), "") << "the carried cup is hidden where it is let go";
        h.TouchUp(to);
        h.RunFor(1.0f);
        const bool taken = !CupPlayer::Armed(cup);
        EXPECT_EQ(taken, d.goesIn) << (d.goesIn ? "the cup let go over the box was not taken in"
                                                  : "the cup let go beside the box went in");
        if (!taken) {
            h.RunFor(1.0f);
            const engine::Vector3 at = cup->transform()->position();
            EXPECT_NEAR(at.x, home.x, 0.05f) << "the cup let go beside the box did not spring back";
            EXPECT_NEAR(at.y, home.y, 0.05f) << "the cup let go beside the box did not spring back";
        } else {
            ++k;
        }
    }
    EXPECT_EQ(k, 4) << "not every cup went into the box";
    EXPECT_TRUE(h.RunUntil([] { return CupPlayer::NextOffered(); }, 30)) << "no Next after the three cups are in";
}

}  // namespace

namespace {

// What the carried cup draws now, all its pictures together.
engine::Bounds DrawnCup(engine::GameObject* cup) {
    engine::Bounds all;
    bool any = false;
    for (auto* r : cup->transform()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->gameObject()->activeInHierarchy() || !r->enabled() || r->color().a <= 0) continue;
        if (!any) all = r->bounds();
        else all.Encapsulate(r->bounds());
        any = true;
    }
    return all;
}

struct WindowDrop {
    const char* where;
    float pressFy;      // where on the drawn cup the finger comes down, from its bottom
    float fx, fy;       // the point let go at, as parts of the box's drawn width and height
};

// As a window mouse carries it: pressed on the cup's top, middle or bottom, moved a
// step every tenth of a second with the finger resting between, and let go after a
// rest, low, left or right inside the drawn box. Every such drop goes in, and the
// cup never swings aside on its way into its place.
TEST(Level6Pack, ACupCarriedWithRestsFromAnyPartOfItGoesInWithoutJumpingAside) {
    engine::testing::Harness h{play::GameOptions()};
    CupPlayer child{h};
    engine::GameObject* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(DecorateUpToTheBox(h, child, box));
    const WindowDrop drops[] = {
        {"pressed on its top, let go low in the box", 0.9f, 0.5f, 0.15f},
        {"pressed in its middle, let go at the box's left", 0.5f, 0.12f, 0.5f},
        {"pressed on its bottom, let go at the box's right", 0.1f, 0.88f, 0.5f},
    };
    int k = 1;
    for (const WindowDrop& d : drops) {
        SCOPED_TRACE(d.where);
        auto* cup = CupPlayer::Obj("GameView/Dec/" + std::to_string(k++));
        ASSERT_NE(cup, nullptr);
        ASSERT_TRUE(h.RunUntil([cup] { return CupPlayer::Armed(cup); }, 20)) << "the cup never became draggable";
        h.RunFor(0.3f);
        const engine::Bounds cb = DrawnCup(cup);
        const engine::Vector2 from =
            h.WorldToScreen(engine::Vector3(cb.center.x, cb.min().y + d.pressFy * cb.size().y, cb.center.z));
        const engine::Bounds drawn = box->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Vector3 min = drawn.min(), size = drawn.size();
        const engine::Vector2 to =
            h.WorldToScreen(engine::Vector3(min.x + d.fx * size.x, min.y + d.fy * size.y, drawn.center.z));
        h.TouchDown(from);
        h.Step(6);
        const int moves = 6;
        for (int i = 1; i <= moves; ++i) {
            h.TouchMove(engine::Vector2::Lerp(from, to, float(i) / moves));
            h.Step(6);
        }
        h.Step(12);
        const engine::Vector3 letGo = cup->transform()->position();
        h.TouchUp(to);
        auto* slot = box->transform()->Find(cup->name() + "Pos");
        ASSERT_NE(slot, nullptr);
        const engine::Vector3 place = slot->position();
        const float far = (letGo - place).magnitude() + 0.05f;
        float worst = 0;
        for (int f = 0; f < 90; ++f) {
            h.Step(1);
            worst = std::max(worst, (cup->transform()->position() - place).magnitude() - far);
        }
        ASSERT_FALSE(CupPlayer::Armed(cup)) << "the cup let go over the drawn box was not taken in: it rests at "
                                            << cup->transform()->position().x << "," << cup->transform()->position().y;
        EXPECT_LE(worst, 0.0f) << "the cup swung away from its place after it was let go";
        EXPECT_LE((cup->transform()->position() - place).magnitude(), 0.05f) << "the cup did not reach its place";
    }
    EXPECT_TRUE(h.RunUntil([] { return CupPlayer::NextOffered(); }, 30)) << "no Next after the three cups are in";
}

}  // namespace

namespace {

// A cup let go over the box sits in it between the box's back and its front: its top
// is seen standing in the box while the next cup rides in, so the child sees it went
// in (a cup hidden behind the box's back reads as one that sprang back).
TEST(Level6Pack, EachCupTakenInIsSeenStandingInTheBoxWhileTheNextRidesIn) {
    engine::testing::Harness h{play::GameOptions()};
    CupPlayer child{h};
    engine::GameObject* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(DecorateUpToTheBox(h, child, box));
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE("cup " + std::to_string(k));
        auto* cup = CupPlayer::Obj("GameView/Dec/" + std::to_string(k));
        ASSERT_NE(cup, nullptr);
        ASSERT_TRUE(h.RunUntil([cup] { return CupPlayer::Armed(cup); }, 20)) << "the cup never became draggable";
        h.RunFor(0.3f);
        const engine::Vector2 from = h.ScreenPointOf(cup), to = h.WorldToScreen(box->transform()->position());
        h.TouchDown(from);
        h.Step(1);
        for (int i = 1; i <= 20; ++i) {
            h.TouchMove(engine::Vector2::Lerp(from, to, i / 20.0f));
            h.Step(1);
        }
        h.TouchUp(to);
        h.RunFor(1.0f);  // settled in its place; the next one rides in
        ASSERT_FALSE(CupPlayer::Armed(cup)) << "the cup let go over the box was not taken in";
        const engine::Bounds drawn = DrawnCup(cup);
        const engine::Vector2 top =
            h.WorldToScreen(engine::Vector3(drawn.center.x, drawn.min().y + 0.85f * drawn.size().y, drawn.center.z));
        EXPECT_EQ(play::WhyNotDrawnAt(h, cup, top), "") << "the cup in the box is not seen";
    }
}

}  // namespace
