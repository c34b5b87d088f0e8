// Peeling an orange with real touches: a rub that starts on the orange works as
// well as one that starts on the knife, the knife stands beside the orange so
// its peel stays in sight, and the rub the hint shows takes every piece off.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameUIController.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/level1/fruitcup/Level2Stage.h"

namespace {

using cuptest::CupStage;
using cuptest::HandShown;
using cuptest::Stage;
using cuptest::Step;
using cuptest::Still;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

struct Peeling {
    CupStage s{Step::Step5Chip};
    GameObject* knife = nullptr;
    Transform* hand = nullptr;
    Transform* orange = nullptr;

    Peeling() {
        s.view->useFruit = "Orange";
        knife = GameObject::Find("Canvas")->transform()->Find("Tools/KnefeTool")->gameObject();
        hand = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>()->handTip.get();
    }
    // Waits, without touching, for orange n lifted under the knife and its hint.
    bool Ready(int n) {
        for (int i = 0; i < 1800; ++i) {
            if (s.view->FruitCount == n && knife->activeInHierarchy() && Still(knife) && HandShown()) {
                orange = Stage("Make/Chip/Fruit/Orange" + std::to_string(n))->transform();
                return orange != nullptr;
            }
            s.h.Step();
        }
        return false;
    }
    // The knife's point at fractions (fx, fy) of its drawn width and height.
    Vector3 KnifePoint(float fx, float fy) const {
        Vector3 c[4];
        engine::ComponentCast<engine::RectTransform>(knife->transform())->GetWorldCorners(c);
        return c[0] + (c[3] - c[0]) * fx + (c[1] - c[0]) * fy;
    }
    int PiecesLeft() const {
        int left = 0;
        for (const char* k : {"1", "2", "3"}) left += orange->Find(k) ? 1 : 0;
        return left;
    }
};

// A child's circle: it starts on the orange, not on the knife, and goes round
// over the peel; round after round the peel comes off, the knife beside the
// orange, and once the last piece falls the orange drops back onto the belt.
TEST(CupPeelRubTest, ACircleStartingOnTheOrangePeelsIt) {
    Peeling p;
    ASSERT_TRUE(p.Ready(1));
    const Vector2 centre = p.s.h.WorldToScreen(p.orange->position());
    const float r = 0.25f * std::fabs(p.s.h.WorldToScreen(p.orange->position() + Vector3(1, 0, 0)).x - centre.x);
    p.s.h.TouchDown(centre + Vector2{r, 0});
    p.s.h.Step();
    int rounds = 0;
    for (; rounds < 6 && p.s.view->FruitCount == 1 && p.PiecesLeft() > 0; ++rounds) {
        for (int i = 1; i <= 40 && p.PiecesLeft() > 0; ++i) {  // a round in two thirds of a second
            const float a = 6.2831853f * float(i) / 40;
            p.s.h.TouchMove(centre + Vector2{r * std::cos(a), r * std::sin(a)});
            p.s.h.Step();
            if (rounds == 0 && i == 20) {
                std::filesystem::create_directories("screenshots/Level2");
                engine::RenderSystem::SaveScreenshot("screenshots/Level2/peeling_circle.png");
                for (const char* k : {"2", "3"})
                    if (Transform* piece = p.orange->Find(k))
                        EXPECT_EQ(play::WhyNotDrawnAt(p.s.h, piece->gameObject(), p.s.h.WorldToScreen(piece->position())), "")
                            << "peel piece " << k << " is hidden while the orange is rubbed";
            }
        }
    }
    p.s.h.TouchUp(centre + Vector2{r, 0});
    EXPECT_EQ(p.PiecesLeft(), 0) << "after " << rounds << " rounds on the orange, knife count " << p.s.view->knefeNum;
    EXPECT_LE(rounds, 3);
    EXPECT_TRUE(p.s.h.RunUntil([&] { return p.s.view->FruitCount == 2; }, 10)) << "the peeled orange never rides on";
}

// A rub counts for its length, not for the pointer moves it is made of: a
// window's mouse gives a stroke only a few moves, and a few to-and-fro rubs across
// the orange, five moves each way, peel it as a finger's many small moves would.
TEST(CupPeelRubTest, AFewLongRubsWithFewMovesPeelTheOrange) {
    Peeling p;
    ASSERT_TRUE(p.Ready(1));
    auto at = [&](float x) { return p.s.h.WorldToScreen(p.orange->position() + Vector3(x, 0.15f, 0)); };
    p.s.h.TouchDown(at(-0.2f));
    p.s.h.Step();
    int rubs = 0;
    for (; rubs < 12 && p.PiecesLeft() > 0; ++rubs)
        for (int way = 0; way < 2 && p.PiecesLeft() > 0; ++way)
            for (int i = 1; i <= 5; ++i) {
                const float t = float(i) / 5;
                p.s.h.TouchMove(at(way == 0 ? -0.2f + 0.4f * t : 0.2f - 0.4f * t));
                p.s.h.Step(6);  // a tenth of a second between moves
            }
    p.s.h.TouchUp(at(-0.2f));
    EXPECT_EQ(p.PiecesLeft(), 0) << "after " << rubs << " rubs, knife count " << p.s.view->knefeNum;
    EXPECT_LE(rubs, 5);
}

// The child does what the hint shows, frame by frame: takes the knife where the
// hand takes it, carries it to the orange and rubs as the hand rubs, and lets go
// where the hand lets go. One pass of the hint peels the whole orange, for each
// of the three, and the child who stops as the last piece falls is done; the
// hand carries the knife's picture as it goes.
TEST(CupPeelRubTest, TheRubTheHintShowsTakesEveryPieceOff) {
    Peeling p;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(p.Ready(n));
        // Record one pass of the hand: from its start (it rests there) to its end.
        std::vector<Vector3> pass;
        Vector3 last(1e9f, 0, 0);
        bool carries = false;
        for (int i = 0; i < 900; ++i) {
            p.s.h.Step();
            if (!HandShown()) continue;
            const Vector3 at = p.hand->position();
            const bool resting = Vector3::Distance(at, last) < 1e-4f;
            last = at;
            if (pass.empty()) {
                if (resting && Vector3::Distance(at, p.knife->transform()->position()) < 1.0f) pass.push_back(at);
                continue;
            }
            if (resting && pass.size() == 1) continue;  // still at its start
            if (!resting || pass.size() < 30) {
                pass.push_back(at);
                auto* ui = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>();
                carries = carries || (ui->carriedPicture() && ui->carriedPicture()->gameObject()->activeInHierarchy());
                continue;
            }
            break;  // rests at its end
        }
        ASSERT_GT(pass.size(), 60u) << "the hint makes no rub";
        EXPECT_TRUE(carries) << "the hand carries no knife";
        p.s.h.TouchDown(p.s.h.WorldToScreen(pass.front()));
        p.s.h.Step();
        for (const Vector3& at : pass) {
            if (p.PiecesLeft() == 0) break;  // no peel left: the child stops there
            p.s.h.TouchMove(p.s.h.WorldToScreen(at));
            p.s.h.Step();
        }
        p.s.h.TouchUp(p.s.h.WorldToScreen(pass.back()));
        p.s.h.Step();
        EXPECT_EQ(p.PiecesLeft(), 0) << "one pass of the hint leaves peel, knife count " << p.s.view->knefeNum;
        EXPECT_TRUE(p.s.h.RunUntil([&] { return p.s.view->knefeNum == 0 && !p.knife->activeInHierarchy(); }, 3))
            << "the last piece is off but the orange is not done";
    }
    EXPECT_TRUE(p.s.h.RunUntil([&] { return p.s.NextShown(); }, 15)) << "no Next after the third orange";
}

// A window's drag: a few big moves, one frame each, and an instant release. The
// point of the knife the finger took stays under the finger every frame, over
// the orange as anywhere (no jump on the press, no easing behind, no push aside),
// and dragged to the screen's edge the knife stays whole on screen.
TEST(CupPeelRubTest, TheKnifeStaysUnderTheFingerAcrossTheOrange) {
    Peeling p;
    ASSERT_TRUE(p.Ready(1));
    const Vector3 grabbed = p.KnifePoint(0.3f, 0.7f);
    const Vector3 offset = grabbed - p.knife->transform()->position();
    const Vector2 from = p.s.h.WorldToScreen(grabbed);
    const Vector2 over = p.s.h.WorldToScreen(p.orange->position() + Vector3(0, 0.15f, 0));
    const Vector2 moves[] = {from, (from + over) * 0.5f, over, over + Vector2{-40, 0}, over + Vector2{40, 0},
                             over};
    p.s.h.TouchDown(from);
    p.s.h.Step();
    for (const Vector2& at : moves) {
        p.s.h.TouchMove(at);
        p.s.h.Step();
        const Vector2 drawn = p.s.h.WorldToScreen(p.knife->transform()->position() + offset);
        EXPECT_LT(Vector2::Distance(drawn, at), 2.0f)
            << "the finger at (" << at.x << ", " << at.y << ") holds the knife at (" << drawn.x << ", " << drawn.y << ")";
    }
    const float width = float(engine::Screen::width()), height = float(engine::Screen::height());
    p.s.h.TouchMove({width - 3, over.y});
    p.s.h.Step();
    Vector3 c[4];
    engine::ComponentCast<engine::RectTransform>(p.knife->transform())->GetWorldCorners(c);
    for (const Vector3& corner : c) {
        const Vector2 at = p.s.h.WorldToScreen(corner);
        EXPECT_TRUE(at.x >= -1 && at.x <= width + 1 && at.y >= -1 && at.y <= height + 1)
            << "the knife runs off the screen at (" << at.x << ", " << at.y << ")";
    }
    p.s.h.TouchUp({width - 3, over.y});
    p.s.h.Step();
}

// Each piece comes off where the drawn knife is rubbed over it, in any direction,
// the top right one as well, with window-like moves; the finger holds the knife by
// its lower end, off the orange, as a child who rubs with the blade does.
TEST(CupPeelRubTest, RubbingTheKnifeOverAPieceTakesThatPieceOff) {
    const struct {
        const char* piece;
        Vector2 way;  // the rub's direction on screen
    } rubs[] = {{"3", {1, 0}}, {"1", {0, 1}}, {"2", {0.7f, 0.7f}}};
    for (const auto& rub : rubs) {
        SCOPED_TRACE(rub.piece);
        Peeling p;
        ASSERT_TRUE(p.Ready(1));
        Transform* piece = p.orange->Find(rub.piece);
        ASSERT_TRUE(piece);
        const Vector3 grip = p.KnifePoint(0.5f, 0.1f);
        // Where the finger goes so the knife's upper part lies over the piece.
        const Vector2 on = p.s.h.WorldToScreen(piece->position() - (p.KnifePoint(0.5f, 0.8f) - grip));
        p.s.h.TouchDown(p.s.h.WorldToScreen(grip));
        p.s.h.Step();
        p.s.h.TouchMove(on);
        p.s.h.Step();
        for (int i = 0; i < 24 && p.orange->Find(rub.piece); ++i) {
            p.s.h.TouchMove(on + rub.way * (i % 2 ? -12.0f : 12.0f));
            p.s.h.Step();
            fprintf(stderr, "DBG %s i %d n %d 1:%d 2:%d 3:%d\n", rub.piece, i, p.s.view->knefeNum, !!p.orange->Find("1"), !!p.orange->Find("2"), !!p.orange->Find("3"));
        }
        p.s.h.TouchUp(on);
        p.s.h.Step();
        EXPECT_EQ(p.orange->Find(rub.piece), nullptr) << "the piece under the knife stays on, knife count "
                                                      << p.s.view->knefeNum;
        EXPECT_EQ(p.PiecesLeft(), 2) << "another piece came off in its place";
    }
}

}  // namespace
