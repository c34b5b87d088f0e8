// The product let go over the big box, as children let it go: on the hint's end,
// low in the box, near its left or its right side. Each of these goes into the
// box; let go beside the box it springs back to the belt to be picked up again.
// Every frame of every carry the product stays drawn on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "tests/play/FinaleCases.h"
#include "tests/play/FinaleFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Where a recipe keeps its three copies and their places in the box, and where
// its hint hand ends: on the copy's own place, or on the box.
struct PackingLayout {
    const char* copies;  // under "GameView"
    const char* box;     // the open box, under "GameView"
    const char* slotSuffix;
    bool hintEndsOnSlot;
};

PackingLayout LayoutOf(const std::string& scene) {
    if (scene == "Level2") return {"Dec/", "Dec/Package", "Pos", true};
    if (scene == "Level4" || scene == "Level6") return {"Dec/", "Dec/Package", "Pos", false};
    return {"", "Package", "", true};  // the ice pops' shared packing
}

enum class Spot { HintEnd, Low, Left, Right };
const char* Name(Spot s) {
    switch (s) {
        case Spot::HintEnd: return "on the hint's end";
        case Spot::Low: return "low in the box";
        case Spot::Left: return "near the box's left side";
        case Spot::Right: return "near the box's right side";
    }
    return "";
}

bool OnScreen(Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= float(engine::Screen::width()) && p.y <= float(engine::Screen::height());
}

// Copy `n` waiting to be packed (pickable on the belt), the open box and the copy's
// place in it; all null where the recipe never gets there.
struct CopyToPack {
    Transform* copy = nullptr;
    Transform* pack = nullptr;
    Transform* slot = nullptr;
};
CopyToPack WaitForCopy(engine::testing::Harness& h, play::DecorationPlay& play, const PackingLayout& lay, int n) {
    CopyToPack c;
    if (!play.driver.PlayUntil([&] {
            c.copy = play.gv->transform()->Find(lay.copies + std::to_string(n));
            auto* area = c.copy ? c.copy->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
            return area && area->enabled() && c.copy->gameObject()->activeInHierarchy();
        }, 900))
        return {};
    h.Step(30);
    c.pack = play.gv->transform()->Find(lay.box);
    c.slot = c.pack ? c.pack->Find(std::to_string(n) + lay.slotSuffix) : nullptr;
    return c;
}

class PackingDropTest : public ::testing::TestWithParam<std::tuple<play::FinaleCase, int>> {
protected:
    // Presses the item and carries it to `to` in a window mouse's handful of moves,
    // a frame each, and lets go at once; fails the test on any frame the item is
    // drawn off the screen.
    void Carry(GameObject* item, Vector2 to, const std::string& tag) {
        const Vector2 from = h.ScreenPointOf(item);
        h.TouchDown(from);
        h.Step();
        const int moves = 8;
        for (int i = 1; i <= moves; ++i) {
            const Vector2 finger = from + (to - from) * (float(i) / moves);
            h.TouchMove(finger);
            h.Step();
            const Vector2 at = h.ScreenPointOf(item);
            EXPECT_TRUE(OnScreen(at)) << tag << " frame " << i << ": drawn at " << at.x << "," << at.y
                                      << " with the finger at " << finger.x << "," << finger.y;
        }
        h.TouchUp(to);
        h.Step();
    }

    engine::testing::Harness h{play::GameOptions()};
};

TEST_P(PackingDropTest, ADropAnywhereOverTheDrawnBoxGoesIn) {
    const play::FinaleCase finale = std::get<0>(GetParam());
    const int first = std::get<1>(GetParam());
    const PackingLayout lay = LayoutOf(finale.scene);
    play::DecorationPlay play(h, finale);
    ASSERT_NE(play.gv, nullptr);
    const Spot spots[] = {Spot::HintEnd, Spot::Low, Spot::Left, Spot::Right};
    for (int n = 1; n <= 3; ++n) {
        const std::string tag = std::string(finale.scene) + " copy " + std::to_string(n);
        const CopyToPack ready = WaitForCopy(h, play, lay, n);
        ASSERT_TRUE(ready.copy && ready.pack && ready.slot) << tag << play::Errors(h);
        Transform *copy = ready.copy, *pack = ready.pack, *slot = ready.slot;
        auto* drawn = pack->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(drawn) << tag;
        const engine::Bounds b = drawn->bounds();
        GameObject* item = copy->gameObject();
        const Vector3 start = copy->position();

        if (n == 1) {
            // Beside the box: from the belt, away from the box's middle, until clear of it.
            const Vector2 s = h.WorldToScreen(start), mid = h.WorldToScreen(b.center);
            const Vector2 lo = h.WorldToScreen(b.min()), hi = h.WorldToScreen(b.max());
            const float halfWide = std::abs(hi.x - lo.x) / 2, away = s.x < mid.x ? -1.f : 1.f;
            Vector2 beside(mid.x + away * (halfWide + 60), s.y);
            if (beside.x < 20 || beside.x > engine::Screen::width() - 20) beside = {s.x, s.y + (s.y < mid.y ? -120.f : 120.f)};
            const bool clear = beside.x < std::min(lo.x, hi.x) || beside.x > std::max(lo.x, hi.x) ||
                               beside.y < std::min(lo.y, hi.y) || beside.y > std::max(lo.y, hi.y);
            ASSERT_TRUE(clear && OnScreen(beside)) << tag << ": no place beside the box at " << beside.x << "," << beside.y;
            Carry(item, beside, tag + " let go beside the box");
            h.Step(60);
            EXPECT_LE((copy->position() - start).magnitude(), 0.05f)
                << tag << ": let go beside the box it rests at " << copy->position().x << "," << copy->position().y;
            auto* area = item->GetComponent<engine::BoxCollider2D>();
            ASSERT_TRUE(area && area->enabled() && item->activeInHierarchy())
                << tag << ": let go beside the box it can no longer be picked up";
        }

        const Spot spot = spots[(first + n - 1) % 4];
        const Vector3 c = b.center, e = b.extents;
        Vector3 w;
        switch (spot) {
            case Spot::HintEnd: w = lay.hintEndsOnSlot ? slot->position() : pack->position(); break;
            case Spot::Low: w = {c.x, c.y - 0.75f * e.y, c.z}; break;
            case Spot::Left: w = {c.x - 0.8f * e.x, c.y, c.z}; break;
            case Spot::Right: w = {c.x + 0.8f * e.x, c.y, c.z}; break;
        }
        Carry(item, h.WorldToScreen(w), tag + " " + Name(spot));
        bool in = false;
        for (int k = 0; k < 90 && !in; ++k) {
            h.Step();
            in = !item->activeSelf() || (copy->position() - slot->position()).magnitude() <= 0.05f;
        }
        EXPECT_TRUE(in) << tag << " let go " << Name(spot) << " did not go in: it rests at " << copy->position().x
                        << "," << copy->position().y;
        if (!in) return;
    }
    EXPECT_EQ(play::Errors(h), "");
}

// A slow frame brings the whole carry at once: pressed, then every move and the
// release within one frame. The copy still goes in, each of the three.
class PackingOneFrameTest : public ::testing::TestWithParam<play::FinaleCase> {
protected:
    engine::testing::Harness h{play::GameOptions()};
};

TEST_P(PackingOneFrameTest, ACarryWhoseMovesAndReleaseComeInOneFrameGoesIn) {
    const play::FinaleCase finale = GetParam();
    const PackingLayout lay = LayoutOf(finale.scene);
    play::DecorationPlay play(h, finale);
    ASSERT_NE(play.gv, nullptr);
    for (int n = 1; n <= 3; ++n) {
        const std::string tag = std::string(finale.scene) + " copy " + std::to_string(n);
        const CopyToPack ready = WaitForCopy(h, play, lay, n);
        ASSERT_TRUE(ready.copy && ready.pack && ready.slot) << tag << play::Errors(h);
        Transform *copy = ready.copy, *pack = ready.pack, *slot = ready.slot;
        GameObject* item = copy->gameObject();
        const Vector2 from = h.ScreenPointOf(item), to = h.WorldToScreen(pack->position());
        h.TouchDown(from);
        h.Step();
        for (int i = 1; i <= 4; ++i) h.TouchMove(from + (to - from) * (i / 4.0f));
        h.TouchUp(to);
        bool in = false;
        for (int k = 0; k < 90 && !in; ++k) {
            h.Step();
            in = !item->activeSelf() || (copy->position() - slot->position()).magnitude() <= 0.05f;
        }
        ASSERT_TRUE(in) << tag << ": carried and let go within one frame, it did not go in: it rests at "
                        << copy->position().x << "," << copy->position().y;
    }
    EXPECT_EQ(play::Errors(h), "");
}

// Started at the first spot and at the last, the three copies of each recipe are
// let go at every spot.
INSTANTIATE_TEST_SUITE_P(Recipes, PackingDropTest,
                         ::testing::Combine(::testing::ValuesIn(play::AllFinales()), ::testing::Values(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<play::FinaleCase, int>>& i) {
                             return std::string(std::get<0>(i.param).scene) + "_from" +
                                    std::to_string(std::get<1>(i.param));
                         });

INSTANTIATE_TEST_SUITE_P(Recipes, PackingOneFrameTest, ::testing::ValuesIn(play::AllFinales()),
                         [](const ::testing::TestParamInfo<play::FinaleCase>& i) { return std::string(i.param.scene); });

}  // namespace
