// The cup ice cream's three scoop packs: the hint picks the scoop tool up and
// strokes it along the pack; each pack looks empty only once it is full, the next
// pack keeps its stick until it is stroked, and the tool let go over a pack is
// drawn over it; the scoop lifted off a pack rides on its cut edge; a pack let go
// early gets its hint back; then each scoop carried to the glass lies in the glass.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

class Level6Scoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step9Shovel));
        tool = CupPlayer::Tool("ShovelTool2");
        ASSERT_TRUE(h.RunUntil([this] { return CupPlayer::Shown(tool) && !engine::tween::IsTweening(tool->transform()) &&
                                               HandShown(); }, 15))
            << "the scoop tool and its hint never came";
    }
    static engine::RectTransform* Hand() {
        auto* canvas = engine::GameObject::Find("Canvas");
        auto* ui = canvas ? canvas->GetComponent<game::BaseGameUIController>() : nullptr;
        return ui ? ui->handTip.get() : nullptr;
    }
    static bool HandShown() { return Hand() && Hand()->gameObject()->activeInHierarchy(); }
    static View* view() { return engine::GameObject::Find("GameView")->GetComponent<View>(); }
    static engine::GameObject* Pack(int n) { return CupPlayer::Tool("ShovelBar/" + std::to_string(n)); }

    engine::testing::Harness h{play::GameOptions()};
    CupPlayer child{h};
    engine::GameObject* tool = nullptr;
};

TEST_F(Level6Scoop, TheHintPicksTheToolUpAndStrokesItAlongThePack) {
    const engine::Vector3 start = tool->transform()->position(), pack = Pack(1)->transform()->position();
    // The hand's first place on each pass, and its turns up and down over the pack.
    int passes = 0, turns = 0;
    bool wasShown = false;
    float lastDy = 0;
    engine::Vector3 last = Hand()->position();
    for (int i = 0; i < 360; ++i) {
        h.Step();
        const bool shown = HandShown() && Hand()->gameObject()->GetComponentInChildren<engine::Image>() &&
                           Hand()->gameObject()->GetComponentInChildren<engine::Image>()->color().a > 0.5f;
        const engine::Vector3 now = Hand()->position();
        if (shown && !wasShown) {
            ++passes;
            EXPECT_LT((now - start).magnitude(), 0.6f) << "the hint does not start on the scoop tool";
        }
        const float dy = now.y - last.y;
        if (std::fabs(now.x - pack.x) < 0.3f && std::fabs(last.x - pack.x) < 0.3f && std::fabs(dy) > 1e-4f) {
            if (lastDy * dy < 0) ++turns;
            lastDy = dy;
        }
        wasShown = shown;
        last = now;
    }
    EXPECT_GE(passes, 1);
    EXPECT_GE(turns, 3) << "the hint carries the tool to the pack but does not stroke along it";
}

// The scoop card, the glass and the arm above it each lie clear of the others, so
// the card the hint starts on is seen whole and not taken for part of the glass.
TEST_F(Level6Scoop, TheScoopCardTheGlassAndItsArmLieClearOfEachOther) {
    struct Box {
        const char* name;
        float x0, y0, x1, y1;
    };
    auto* card = engine::ComponentCast<engine::RectTransform>(tool->transform());
    ASSERT_NE(card, nullptr);
    engine::Vector3 c[4];
    card->GetWorldCorners(c);
    std::vector<Box> boxes{{"the scoop card", c[0].x, c[0].y, c[2].x, c[2].y}};
    for (const char* path : {"Shovel/Cup", "Shovel/Cup/Hand"}) {
        auto* sr = CupPlayer::Make(path)->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sr, nullptr) << path;
        const engine::Bounds b = sr->bounds();
        boxes.push_back({path, b.min().x, b.min().y, b.max().x, b.max().y});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
}

// Strokes up and down along packs 1 and 2 in turn, as a child peels them.
TEST_F(Level6Scoop, APackLooksEmptyOnlyWhenFullAndTheNextKeepsItsStickTillStroked) {
    const engine::Vector2 from = h.ScreenPointOf(tool);
    h.TouchDown(from);
    h.Step();
    engine::Vector2 at = from;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("pack " + std::to_string(n));
        auto* pack = Pack(n);
        auto* image = pack->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        const engine::Vector2 centre = h.ScreenPointOf(pack);
        for (int i = 1; i <= 30; ++i) {
            h.TouchMove(engine::Vector2::Lerp(at, centre, i / 30.0f));
            h.Step();
        }
        at = centre;
        for (int f = 0; f < 10 * 60 && view()->shovelCount == n; ++f) {
            const bool untouched = view()->shovelNum == 0;
            if (n > 1 && untouched) {
                auto* stick = pack->transform()->Find("Sliding Area/Line");
                ASSERT_TRUE(stick && stick->gameObject()->activeInHierarchy()) << "the stick went before the pack was stroked";
            }
            ASSERT_GT(image->fillAmount(), 0.0f) << "the pack looks empty after " << view()->shovelNum * 100
                                                 << " strokes, but still needs more";
            at = centre + engine::Vector2(0, 80 * std::sin(f * 0.4f));
            h.TouchMove(at);
            h.Step();
        }
        ASSERT_EQ(view()->shovelCount, n + 1) << "ten seconds of strokes did not fill the pack";
        EXPECT_LT(image->fillAmount(), 0.01f) << "a full pack still looks full";
        auto* nextStick = Pack(n + 1)->transform()->Find("Sliding Area/Line");
        EXPECT_TRUE(nextStick && nextStick->gameObject()->activeInHierarchy())
            << "the next pack's stick went as soon as this pack was full";
    }
    h.TouchUp(at);
    h.RunFor(0.5f);
    auto* bars = CupPlayer::Tool("ShovelBar");
    ASSERT_EQ(tool->transform()->parent(), bars->transform()->parent());
    EXPECT_GT(tool->transform()->GetSiblingIndex(), bars->transform()->GetSiblingIndex())
        << "the scoop tool let go over the packs is drawn under them";
}

// Each scoop carried onto the glass shows in the glass's middle, one above the
// other, not at a corner of it.
TEST_F(Level6Scoop, EachScoopCarriedToTheGlassLiesInTheGlass) {
    ASSERT_TRUE(child.PlayScoops()) << play::Errors(h);
    auto* glass = CupPlayer::Make("Shovel/Cup");
    auto* tools = CupPlayer::Tool("VolumeTool");
    ASSERT_TRUE(glass && tools && tools->transform()->childCount() == 3);
    std::vector<engine::GameObject*> scoops;  // a carried tool may leave its parent
    for (int k = 0; k < 3; ++k) scoops.push_back(tools->transform()->GetChild(k)->gameObject());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("scoop " + std::to_string(k + 1));
        h.RunFor(1.0f);
        ASSERT_TRUE(child.DragTool(scoops[k], glass, 0.6f, 0, 20));
        auto* scoop = CupPlayer::Make("Shovel/Cup/" + std::to_string(k + 1));
        ASSERT_TRUE(CupPlayer::Shown(scoop)) << "the scoop does not show in the glass";
        const engine::Bounds b = glass->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Vector3 p = scoop->transform()->position();
        EXPECT_LT(std::fabs(p.x - b.center.x), 0.15f * b.size().x) << "the scoop lies off the glass's middle";
        EXPECT_LT(std::fabs(p.y - b.center.y), 0.45f * b.size().y) << "the scoop lies at the glass's edge";
    }
}

// The child's way at the packs: the tool dropped on the pack's middle and let go,
// then picked up again and stroked down and up the pack, on phones of other
// shapes too. Each stroke empties the pack a little, and a pack left before it is
// empty gets its hint back.
TEST_F(Level6Scoop, StrokesAlongThePackEmptyItAndTheHintComesBackWhenLetGoEarly) {
    struct Case {
        int w, h;
    };
    for (const Case sc : {Case{768, 1136}, Case{1080, 1920}, Case{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        engine::Screen::SetSize(sc.w, sc.h);
        h.LoadScene("Level6");
        view()->currentStep = View::MakeStep::Step9Shovel;
        tool = CupPlayer::Tool("ShovelTool2");
        ASSERT_TRUE(h.RunUntil([this] { return CupPlayer::Shown(tool) && !engine::tween::IsTweening(tool->transform()) &&
                                               HandShown(); }, 15));
        auto* pack = Pack(1);
        auto* image = pack->GetComponent<engine::Image>();
        engine::Vector3 c[4];
        engine::ComponentCast<engine::RectTransform>(pack->transform())->GetWorldCorners(c);
        const engine::Vector2 top = h.WorldToScreen(c[1]), bottom = h.WorldToScreen(c[0]);
        const float height = top.y - bottom.y;
        const engine::Vector2 middle = h.ScreenPointOf(pack);
        engine::Vector2 from = h.ScreenPointOf(tool);
        h.TouchDown(from);
        h.Step();
        for (int i = 1; i <= 30; ++i) {
            h.TouchMove(engine::Vector2::Lerp(from, middle, i / 30.0f));
            h.Step();
        }
        h.TouchUp(middle);
        h.RunFor(1.0f);
        ASSERT_EQ(view()->shovelCount, 1);
        EXPECT_TRUE(HandShown()) << "the pack was left before it was empty and the hint did not come back";
        // Picked up again where it lies, and stroked down the pack and back up.
        float fill = image->fillAmount();
        int emptied = 0;
        from = h.ScreenPointOf(tool);
        h.TouchDown(from);
        h.Step();
        for (int stroke = 0; stroke < 8 && view()->shovelCount == 1; ++stroke) {
            for (int i = 0; i <= 40; ++i) {
                const float t = (stroke % 2 ? i : 40 - i) / 40.0f;
                h.TouchMove(engine::Vector2(middle.x, bottom.y + height * (0.15f + 0.7f * t)));
                h.Step();
            }
            if (view()->shovelCount == 1 && image->fillAmount() < fill - 0.05f) ++emptied;
            fill = image->fillAmount();
        }
        h.TouchUp(h.ScreenPointOf(tool));
        h.Step();
        EXPECT_EQ(view()->shovelCount, 2) << "eight strokes along the pack did not empty it";
        EXPECT_GE(emptied, 1) << "the pack did not visibly empty stroke by stroke";
    }
}

// A pack half emptied and let go: the hint carries the spoon onto what is left of
// the pack and strokes it up and down over most of that, slowly (four strokes),
// never over the emptied part or the scoop on the cut. A picture half way.
TEST_F(Level6Scoop, TheHintStrokesOverThePartOfThePackThatIsLeft) {
    auto* pack = Pack(1);
    auto* image = pack->GetComponent<engine::Image>();
    engine::Vector3 c[4];
    engine::ComponentCast<engine::RectTransform>(pack->transform())->GetWorldCorners(c);
    const engine::Vector2 top = h.WorldToScreen(c[1]), bottom = h.WorldToScreen(c[0]);
    const float x = h.ScreenPointOf(pack).x, height = top.y - bottom.y;
    const engine::Vector2 from = h.ScreenPointOf(tool);
    h.TouchDown(from);
    h.Step();
    engine::Vector2 at = from;
    for (int f = 0; f < 600 && image->fillAmount() > 0.45f; ++f) {
        at = engine::Vector2(x, bottom.y + height * (0.25f + 0.15f * std::sin(f * 0.3f)));
        h.TouchMove(at);
        h.Step();
    }
    h.TouchUp(at);
    ASSERT_EQ(view()->shovelCount, 1);
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 3)) << "let go half way, and no hint";
    const float cut = c[0].y + (c[1].y - c[0].y) * image->fillAmount();
    float lo = 1e9f, hi = -1e9f, lastDy = 0, seconds = 0;
    int turns = 0;
    engine::Vector3 last = Hand()->position();
    for (int f = 0; f < 12 * 60 && HandShown() && turns < 8; ++f) {
        h.Step();
        const engine::Vector3 now = Hand()->position();
        if (std::fabs(now.x - last.x) < 1e-4f && std::fabs(now.y - last.y) > 1e-4f) {  // stroking up or down
            lo = std::min(lo, now.y);
            hi = std::max(hi, now.y);
            seconds += 1.0f / 60;
            const float dy = now.y - last.y;
            if (lastDy * dy < 0) ++turns;
            lastDy = dy;
        }
        if (f == 120) {
            const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots" / "Level6";
            std::filesystem::create_directories(dir);
            play::Screenshot(h, (dir / "14_pack_hint_half_way.png").string());
        }
        last = now;
    }
    EXPECT_GE(turns, 7) << "the hint does not stroke four times";
    EXPECT_GE(seconds, 4 * 1.2f) << "the hint's strokes are too quick to follow";
    EXPECT_GE(lo, c[0].y - 0.05f) << "the hint strokes below the pack";
    EXPECT_LE(hi, cut + 0.05f) << "the hint strokes over the emptied part of the pack";
    EXPECT_GE(hi - lo, 0.6f * (cut - c[0].y)) << "the hint strokes over a small part of what is left";
}

// The window's mouse gives a stroke only a few pointer moves: strokes down and up
// the pack of five moves each still empty it in three strokes, as its hint shows.
TEST_F(Level6Scoop, AFewLongMovesAlongThePackEmptyIt) {
    auto* pack = Pack(1);
    engine::Vector3 c[4];
    engine::ComponentCast<engine::RectTransform>(pack->transform())->GetWorldCorners(c);
    const engine::Vector2 top = h.WorldToScreen(c[1]), bottom = h.WorldToScreen(c[0]);
    const float x = h.ScreenPointOf(pack).x, height = top.y - bottom.y;
    auto moveTo = [this](engine::Vector2 p) {
        h.TouchMove(p);
        h.RunFor(0.1f);
    };
    const engine::Vector2 from = h.ScreenPointOf(tool), onPack(x, bottom.y + 0.85f * height);
    h.TouchDown(from);
    h.Step();
    for (int i = 1; i <= 5; ++i) moveTo(engine::Vector2::Lerp(from, onPack, i / 5.0f));
    int strokes = 0;
    for (; strokes < 6 && view()->shovelCount == 1; ++strokes)
        for (int i = 1; i <= 5; ++i) {
            const float t = strokes % 2 ? i / 5.0f : 1 - i / 5.0f;  // down first, then up
            moveTo(engine::Vector2(x, bottom.y + height * (0.15f + 0.7f * t)));
        }
    h.TouchUp(h.ScreenPointOf(tool));
    h.Step();
    EXPECT_EQ(view()->shovelCount, 2) << "six strokes of five moves along the pack did not empty it";
    EXPECT_LE(strokes, 3) << "a pack takes " << strokes << " strokes";
}

// While a pack is stroked the scoop lifted off it rides on the pack's cut edge,
// going down with it: it never floats apart above the pack nor sinks into it; the
// scoop is smaller than the pack and the pack's stick goes down with the cut.
TEST_F(Level6Scoop, TheLiftedScoopRidesOnThePacksCut) {
    auto* pack = Pack(1);
    auto* image = pack->GetComponent<engine::Image>();
    auto* scoop = engine::ComponentCast<engine::RectTransform>(pack->transform()->Find("Sliding Area/Handle"));
    ASSERT_TRUE(image && scoop);
    auto* stick = engine::ComponentCast<engine::RectTransform>(pack->transform()->Find("Sliding Area/Line"));
    ASSERT_NE(stick, nullptr);
    engine::Vector3 p[4], s[4], l[4];
    engine::ComponentCast<engine::RectTransform>(pack->transform())->GetWorldCorners(p);
    const engine::Vector2 centre = h.ScreenPointOf(pack);
    const engine::Vector2 from = h.ScreenPointOf(tool);
    h.TouchDown(from);
    h.Step();
    for (int i = 1; i <= 30; ++i) {
        h.TouchMove(engine::Vector2::Lerp(from, centre, i / 30.0f));
        h.Step();
    }
    int checked = 0;
    for (int f = 0; f < 10 * 60 && view()->shovelCount == 1; ++f) {
        h.TouchMove(centre + engine::Vector2(0, 80 * std::sin(f * 0.4f)));
        h.Step();
        if (view()->shovelCount != 1 || !scoop->gameObject()->activeInHierarchy()) continue;
        const float cut = p[0].y + (p[1].y - p[0].y) * image->fillAmount();
        scoop->GetWorldCorners(s);
        ASSERT_LE(s[0].y, cut + 0.01f) << "the scoop floats above the pack after " << view()->shovelNum * 100 << " strokes";
        ASSERT_GE(s[1].y, cut - 0.01f) << "the scoop sinks into the pack after " << view()->shovelNum * 100 << " strokes";
        // The pack is drawn as a pack with a scoop on it: the scoop narrower than the
        // pack (not a round end grown on it), and its stick no higher than a poke
        // above the cut (no stick standing over the emptied part).
        ASSERT_LT(s[3].x - s[0].x, 0.75f * (p[3].x - p[0].x)) << "the scoop is as wide as the pack";
        stick->GetWorldCorners(l);
        ASSERT_LT(l[1].y, cut + 0.25f * (p[3].x - p[0].x))
            << "the stick stands over the emptied pack after " << view()->shovelNum * 100 << " strokes";
        ++checked;
    }
    h.TouchUp(centre);
    EXPECT_EQ(view()->shovelCount, 2);
    EXPECT_GT(checked, 15);
}

}  // namespace

namespace {

// What a child does at each pack, every press through the drawn check: the spoon
// carried from where it lies onto the hint's arrowhead and let go; picked up there
// and stroked down the pack; held still with the pack not yet empty. The hint
// carries the spoon's picture from its first showing and strokes down first; the
// spoon is what the finger holds, it peels the pack where it is put, the pack stays
// where it is drawn, and the hint comes back after the release and the stop. The
// carried spoon is drawn just under the hand and the hint's path.
TEST_F(Level6Scoop, EachPackIsPeeledWhereTheHintPutsTheSpoon) {
    playtest::HintDriver driver(h);
    auto* spoon = view()->shovelHint ? view()->shovelHint->gameObject() : nullptr;
    ASSERT_NE(spoon, nullptr) << "the hint hand carries no spoon";
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("pack " + std::to_string(n));
        auto* pack = Pack(n);
        auto* image = pack->GetComponent<engine::Image>();
        const engine::Vector3 packAt = pack->transform()->position();
        ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 5)) << "no hint for the pack";
        // The hint strokes over the middle of what is left of the pack.
        engine::Vector3 corners[4];
        engine::ComponentCast<engine::RectTransform>(pack->transform())->GetWorldCorners(corners);
        const engine::Vector3 hintAt(packAt.x, corners[0].y + (corners[1].y - corners[0].y) * image->fillAmount() / 2, 0);
        // One pass of the hint: the spoon rides under the hand while it shows, and
        // on the pack the hand first strokes down.
        bool onPack = false;
        float firstDy = 0;
        engine::Vector3 last = Hand()->position();
        for (int f = 0; f < 150 && HandShown(); ++f) {
            h.Step();
            const engine::Vector3 now = Hand()->position();
            ASSERT_TRUE(CupPlayer::Shown(spoon)) << "the hand moves without the spoon, frame " << f;
            const engine::Vector3 off = spoon->transform()->position() - now;
            ASSERT_LT(std::hypot(off.x, off.y), 0.3f) << "the spoon does not ride under the hand";
            ASSERT_EQ(spoon->transform()->parent(), Hand()->parent());
            // Only the hint's path, whose arrowhead must stay seen, lies between them.
            const int under = Hand()->GetSiblingIndex() - spoon->transform()->GetSiblingIndex();
            ASSERT_TRUE(under == 1 ||
                        (under == 2 && Hand()->parent()->GetChild(Hand()->GetSiblingIndex() - 1)->gameObject()->name() ==
                                           "HandTipPath"))
                << "the spoon is not drawn just under the hand and its path";
            if (std::fabs(last.x - hintAt.x) < 2e-3f && std::fabs(last.y - hintAt.y) < 2e-3f) onPack = true;
            if (onPack && firstDy == 0 && std::fabs(now.y - last.y) > 1e-2f) firstDy = now.y - last.y;
            last = now;
        }
        EXPECT_LT(firstDy, 0) << "the hint does not stroke down the pack";
        // Carried from its place onto the arrowhead (the pack's middle), held by its
        // drawn top while it is the card and by its middle once it is the bare spoon,
        // and let go.
        engine::Vector3 c[4];
        engine::ComponentCast<engine::RectTransform>(tool->transform())->GetWorldCorners(c);
        const engine::Vector2 grab = n == 1 ? h.WorldToScreen((c[1] + c[2]) * 0.5f * 0.8f + (c[0] + c[3]) * 0.5f * 0.2f)
                                            : h.ScreenPointOf(tool);
        const engine::Vector2 arrow = h.WorldToScreen(packAt);
        ASSERT_EQ(driver.CheckPressOn(tool, grab, "spoon"), "");
        const float before = image->fillAmount();
        h.TouchDown(grab);
        h.Step();
        for (int i = 1; i <= 30; ++i) {
            h.TouchMove(engine::Vector2::Lerp(grab, arrow, i / 30.0f));
            h.Step();
        }
        auto* held = tool->GetComponent<engine::Image>();
        EXPECT_EQ(held->sprite(), spoon->GetComponent<engine::Image>()->sprite()) << "the finger holds the card, not the spoon";
        h.TouchUp(arrow);
        h.Step();
        EXPECT_LT(image->fillAmount(), before - 0.05f) << "the spoon put on the arrowhead peels nothing";
        const engine::Vector3 toolAt = tool->transform()->position();
        EXPECT_LT(std::hypot(toolAt.x - packAt.x, toolAt.y - packAt.y), 0.3f) << "the spoon does not lie where it was put";
        ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 1)) << "let go with work left, and no hint";
        // Picked up where it lies and stroked down the lower part of the pack and back up.
        engine::ComponentCast<engine::RectTransform>(pack->transform())->GetWorldCorners(c);
        const engine::Vector2 top = h.WorldToScreen(c[1]), bottom = h.WorldToScreen(c[0]);
        const engine::Vector2 from = h.ScreenPointOf(tool);
        ASSERT_EQ(driver.CheckPressOn(tool, from, "spoon again"), "");
        h.TouchDown(from);
        h.Step();
        engine::Vector2 at = from;
        for (int stroke = 0; stroke < 2; ++stroke) {
            const float fill = image->fillAmount();
            for (int i = 0; i <= 30; ++i) {
                const float t = (stroke == 0 ? i : 30 - i) / 30.0f;
                at = engine::Vector2(arrow.x, top.y + (bottom.y - top.y) * (0.45f + 0.4f * t));
                h.TouchMove(at);
                h.Step();
            }
            EXPECT_LT(image->fillAmount(), fill - 0.05f) << "stroke " << stroke + 1 << " did not visibly peel the pack";
        }
        EXPECT_LT((pack->transform()->position() - packAt).magnitude(), 1e-3f) << "the pack slid away";
        ASSERT_EQ(view()->shovelCount, n);
        // Held still with the pack not yet empty: the hint comes back.
        EXPECT_TRUE(h.RunUntil([] { return HandShown(); }, 3)) << "the spoon stopped with work left, and no hint";
        // Stroked on until the pack is empty, and let go.
        for (int f = 0; f < 600 && view()->shovelCount == n; ++f) {
            at = engine::Vector2(arrow.x, (top.y + bottom.y) * 0.5f + (top.y - bottom.y) * 0.4f * std::sin(f * 0.2f));
            h.TouchMove(at);
            h.Step();
        }
        h.TouchUp(at);
        h.Step();
        ASSERT_EQ(view()->shovelCount, n + 1);
    }
    EXPECT_EQ(driver.unexpectedRefusals(), 0);
}

// When the three packs are scooped and Next comes, the glass the scoops go into
// next is seen whole: nothing, the Next button included, lies over it.
TEST_F(Level6Scoop, TheGlassIsUncoveredWhenNextComes) {
    for (int k = 1; k <= 3; ++k) {
        auto* target = CupPlayer::Make("Shovel/BarCollder" + std::to_string(k));
        ASSERT_TRUE(h.RunUntil([target] { return CupPlayer::Shown(target); }, 10));
        ASSERT_TRUE(child.DragTool(tool, target, 0.5f, 2, 20)) << "pack " << k;
    }
    ASSERT_TRUE(h.RunUntil([] { return CupPlayer::NextOffered(); }, 30)) << "no Next after the scoops";
    h.RunFor(0.5f);
    auto* glass = CupPlayer::Make("Shovel/Cup");
    const engine::Bounds b = glass->GetComponent<engine::SpriteRenderer>()->bounds();
    for (float fx : {0.1f, 0.5f, 0.9f})
        for (float fy : {0.1f, 0.5f, 0.9f}) {
            const engine::Vector3 at(b.min().x + fx * b.size().x, b.min().y + fy * b.size().y, b.center.z);
            EXPECT_EQ(play::WhyNotDrawnAt(h, glass, h.WorldToScreen(at)), "") << "at " << fx << ", " << fy;
        }
}

}  // namespace
