// The cup ice cream's drag steps that a child met with no clear cue: the mat onto
// the crushed ice, the spoon that stirs the ice cream and the first scoop into the
// glass, where from its first
// showing the hint hand carries a picture of the tool from where the tool lies to
// where it goes; the spoon let go before the stirring is done brings the stirring
// hint back; and the lid, which has no hint hand, goes on when dropped on its
// plainly drawn place. Presses go through the hint driver's drawn check.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

engine::RectTransform* Hand() {
    auto* canvas = engine::GameObject::Find("Canvas");
    auto* ui = canvas ? canvas->GetComponent<game::BaseGameUIController>() : nullptr;
    return ui ? ui->handTip.get() : nullptr;
}
// A distance on the screen's plane.
float Flat(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
bool HandShown() { return Hand() && Hand()->gameObject()->activeInHierarchy(); }

// A picture drawn under the canvas with the tool's own picture, other than the tool.
engine::GameObject* CarriedPicture(engine::GameObject* tool) {
    auto* own = tool->GetComponent<engine::Image>();
    for (engine::Image* image : engine::GameObject::FindObjectsOfType<engine::Image>()) {
        engine::GameObject* go = image->gameObject();
        if (go == tool || go->name() == tool->name() || !go->activeInHierarchy() || !image->enabled() ||
            image->sprite() != own->sprite())
            continue;
        if (image->color().a > 0.2f) return go;
    }
    return nullptr;
}

// Brings the scene to the step where `tool` comes in.
void PlayTo(engine::testing::Harness& h, CupPlayer& child, const std::string& step) {
    auto* view = engine::GameObject::Find("GameView")->GetComponent<View>();
    if (step == "lid") {
        view->currentStep = View::MakeStep::Step3Select;
        ASSERT_TRUE(child.PlayToTheLid()) << play::Errors(h);
    } else if (step == "scoop") {
        view->currentStep = View::MakeStep::Step9Shovel;
        ASSERT_TRUE(child.PlayScoops()) << play::Errors(h);
    } else if (step == "mat") {
        view->currentStep = View::MakeStep::Step6PutMat;
    } else {
        view->currentStep = View::MakeStep::Step7Stir;
        ASSERT_TRUE(child.PlayFreezing() && child.PlayFruit("strawberry")) << play::Errors(h);
    }
}

struct ToolStep {
    const char* step;
    const char* tool;
    const char* place;  // where the tool goes, under GameView/Make
};
const ToolStep kSteps[] = {
    {"mat", "MatTool", "PutMat/IceCube"},
    {"stir", "ShovelTool", "Stir/IceCream2"},
    {"scoop", "VolumeTool/Volume", "Shovel/Cup"},
};

class Level6ToolHint : public ::testing::TestWithParam<ToolStep> {
protected:
    void SetUp() override {
        h.LoadScene("Level6");
        PlayTo(h, child, GetParam().step);
        tool = CupPlayer::Tool(GetParam().tool);
        ASSERT_TRUE(h.RunUntil([this] { return CupPlayer::Shown(tool) && !engine::tween::IsTweening(tool->transform()); },
                               20))
            << "the tool never came";
    }
    engine::testing::Harness h{play::GameOptions()};
    CupPlayer child{h};
    engine::GameObject* tool = nullptr;
};

// Within a second of the tool's landing the hand shows; over one pass the tool's
// picture rides with it, first at the tool, last at the tool's place.
TEST_P(Level6ToolHint, TheHandCarriesTheToolsPictureFromTheToolToItsPlace) {
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 1)) << "no hint hand for the " << GetParam().step;
    const engine::Vector3 from = tool->transform()->position();
    const engine::Vector3 to = CupPlayer::Make(GetParam().place)->transform()->position();
    const float d = Flat(to - from);
    float nearest = 1e9f, first = -1;
    bool shot = false;
    for (int i = 0; i < 240 && HandShown(); ++i) {
        h.Step();
        engine::GameObject* pic = CarriedPicture(tool);
        if (!pic) continue;
        const engine::Vector3 p = pic->transform()->position();
        if (first < 0) first = Flat(p - from);
        nearest = std::min(nearest, Flat(p - to));
        if (!shot && Flat(p - from) > 0.5f * d) {  // half way: a picture to be looked at
            shot = true;
            const std::string dir =
                (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots" / "Level6").string();
            std::filesystem::create_directories(dir);
            play::Screenshot(h, dir + "/hint_" + GetParam().step + ".png");
        }
    }
    ASSERT_GE(first, 0) << "the hand carries no picture of the " << GetParam().tool;
    EXPECT_LT(first, 0.25f * d) << "the carried picture does not start at the tool";
    EXPECT_LT(nearest, 0.25f * d) << "the carried picture never reaches the tool's place";
}

// A child who taps the tool in place of dragging it: the tool stays, and the hint
// comes back, carrying the tool's picture to its place again.
TEST_P(Level6ToolHint, ATapOnTheToolBringsItsHintBack) {
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 1)) << "no hint hand for the " << GetParam().step;
    h.RunFor(1.0f);
    playtest::HintDriver driver(h);
    const engine::Vector2 at = h.ScreenPointOf(tool);
    ASSERT_EQ(driver.CheckPressOn(tool, at, GetParam().tool), "");
    h.TouchDown(at);
    h.TouchUp(at);
    h.Step(2);
    ASSERT_TRUE(CupPlayer::Shown(tool)) << "a tap used the tool up";
    bool carried = false;
    for (int i = 0; i < 180 && !carried; ++i) {
        h.Step();
        carried = HandShown() && CarriedPicture(tool);
    }
    EXPECT_TRUE(carried) << "after a tap on the " << GetParam().tool << " no hint carries it to its place";
}

// The screen box a picture is drawn in: a canvas picture's corners, a sprite's bounds.
engine::Rect DrawnRect(engine::testing::Harness& h, engine::GameObject* go) {
    engine::Vector2 lo, hi;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        lo = h.WorldToScreen(c[0]);
        hi = h.WorldToScreen(c[2]);
    } else if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) {
        lo = h.WorldToScreen(sr->bounds().min());
        hi = h.WorldToScreen(sr->bounds().max());
    }
    return engine::Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y));
}

// The alpha `go` is drawn at: its canvas picture's or its sprite's.
float DrawnAlpha(engine::GameObject* go) {
    if (auto* image = go->GetComponent<engine::Image>()) return image->color().a;
    if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) return sprite->color().a;
    return 0;
}

// Watches one pass of a drag hint from its first frame, `carried` naming the picture
// the hand carries now (null when none): the carried picture is a see-through ghost
// over a real tool drawn whole; the hand first rests on the real tool for 0.3 s; at
// the end the path's arrowhead is not covered by the ghost.
void ExpectAGhostPass(engine::testing::Harness& h, engine::GameObject* tool, engine::Vector3 end,
                      const std::function<engine::GameObject*()>& carried) {
    const engine::Rect toolBox = DrawnRect(h, tool);
    const float d = Flat(end - tool->transform()->position());
    float ghost = 0, toolFaint = 1;
    int onTool = 0;
    bool reached = false;
    constexpr int kRestFrames = 18;  // 0.3 s
    for (int i = 0; i < 240 && HandShown(); ++i) {
        if (engine::GameObject* pic = carried()) ghost = std::max(ghost, DrawnAlpha(pic));
        toolFaint = std::min(toolFaint, DrawnAlpha(tool));
        if (i < kRestFrames && toolBox.Contains(h.WorldToScreen(Hand()->position()))) ++onTool;
        if (!reached && i > kRestFrames && Flat(Hand()->position() - end) < 0.05f * d) {
            reached = true;
            auto* arrow = CupPlayer::Obj("Canvas/HandTipPath/Arrow");
            ASSERT_NE(arrow, nullptr);
            const std::string why = play::WhyNotDrawnAt(h, arrow, h.WorldToScreen(arrow->transform()->position()));
            if (engine::GameObject* pic = carried())
                EXPECT_EQ(why.find("/" + pic->name()), std::string::npos) << "the ghost covers the arrowhead: " << why;
        }
        h.Step();
    }
    EXPECT_GT(ghost, 0.0f) << "the hand carries no picture";
    EXPECT_LE(ghost, 0.6f) << "the carried picture is drawn as solid as a second tool";
    EXPECT_GE(toolFaint, 0.99f) << "the real tool is not drawn whole under the hint";
    EXPECT_EQ(onTool, kRestFrames) << "the hand left the real tool within its first 0.3 s";
    EXPECT_TRUE(reached) << "the hand never stood at the end";
}

TEST_P(Level6ToolHint, TheCarriedGhostIsSeeThroughTheHandRestsOnTheToolAndTheArrowheadShows) {
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 1)) << "no hint hand for the " << GetParam().step;
    engine::GameObject* place = CupPlayer::Make(GetParam().place);
    ASSERT_NE(place, nullptr);
    engine::GameObject* t = tool;
    ExpectAGhostPass(h, tool, place->transform()->position(), [t] { return CarriedPicture(t); });
}

// The delivery every recipe ends with: its box hint carries the same ghost.
TEST(Level6TruckHint, TheCarriedBoxIsASeeThroughGhostAndTheHandRestsOnTheRealBox) {
    engine::testing::Harness h{play::GameOptions()};
    ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step12Eat));
    auto* box = CupPlayer::Obj("GameView/TransportCar/Box1");
    auto* door = CupPlayer::Obj("GameView/TransportCar/Car/1");
    ASSERT_TRUE(box && door);
    auto* drag = box->GetComponent<game::SpriteDrag>();
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(h.RunUntil([drag] { return drag->enabled() && HandShown(); }, 30)) << "no hint when the truck has come";
    // From the start of a pass: the one shown now ends first.
    ASSERT_TRUE(h.RunUntil([] { return !HandShown() || DrawnAlpha(Hand()->gameObject()) < 0.05f; }, 5));
    ASSERT_TRUE(h.RunUntil([] { return HandShown() && DrawnAlpha(Hand()->gameObject()) > 0.95f; }, 5));
    auto carried = [] {
        engine::Transform* pic = Hand()->parent()->Find("BoxHint");
        return pic && pic->gameObject()->activeInHierarchy() ? pic->gameObject() : nullptr;
    };
    ExpectAGhostPass(h, box, door->transform()->position(), carried);
}

// From its first showing the hand presses on the tool where it lies, then carries
// it along a drawn path (dots over the ground between, the arrowhead on the tool's
// place) at a pace a child's eye follows.
class Level6ToolCarry : public Level6ToolHint {};

TEST_P(Level6ToolCarry, TheFirstHintPressesOnTheToolAndCarriesItAlongADrawnPathToItsPlace) {
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 1)) << "no hint hand for the " << GetParam().step;
    engine::GameObject* place = CupPlayer::Make(GetParam().place);
    ASSERT_NE(place, nullptr);
    const engine::Rect toolBox = DrawnRect(h, tool), placeBox = DrawnRect(h, place);
    const engine::Vector3 start = Hand()->position();
    EXPECT_TRUE(toolBox.Contains(h.WorldToScreen(start)))
        << "the hand first presses at " << h.WorldToScreen(start).x << "," << h.WorldToScreen(start).y
        << ", off the " << GetParam().tool << " the step takes";

    auto* path = CupPlayer::Obj("Canvas/HandTipPath");
    ASSERT_TRUE(path && path->activeInHierarchy()) << "no path drawn for the " << GetParam().step;
    int dots = 0;
    for (int i = 0; i < path->transform()->childCount(); ++i) {
        engine::Transform* part = path->transform()->GetChild(i);
        const engine::Vector2 at = h.WorldToScreen(part->position());
        if (part->gameObject()->name() == "Arrow")
            EXPECT_TRUE(placeBox.Contains(at)) << "the path's arrowhead at " << at.x << "," << at.y << " is off the place";
        else if (part->gameObject()->activeSelf() && !toolBox.Contains(at) && !placeBox.Contains(at))
            ++dots;
    }
    EXPECT_GE(dots, 2) << "the path shows " << dots << " dots between the " << GetParam().tool << " and its place";

    // The time the hand is on its way: off the start and not yet at the end.
    const engine::Vector3 end = place->transform()->position();
    const float d = Flat(end - start);
    int moving = 0;
    bool left = false;
    for (int i = 0; i < 240 && HandShown(); ++i) {
        h.Step();
        const float gone = Flat(Hand()->position() - start);
        if (gone > 0.05f * d && Flat(Hand()->position() - end) > 0.05f * d) ++moving;
        left = left || gone > 0.05f * d;
        if (left && gone < 0.01f * d) break;  // back at the start: the next pass
    }
    EXPECT_GE(moving / 60.0f, 0.75f) << "the hand carries the " << GetParam().tool << " to its place in " << moving
                                     << " frames";
}

INSTANTIATE_TEST_SUITE_P(CupSteps, Level6ToolHint, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.step); });
INSTANTIATE_TEST_SUITE_P(CupSteps, Level6ToolCarry, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.step); });

// The lid carried over the bowl from above and let go on its drawn place goes on.
TEST(Level6ToolDrop, TheLidLetGoOnItsDrawnPlaceGoesOn) {
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene("Level6");
    CupPlayer child{h};
    PlayTo(h, child, "lid");
    auto* lid = CupPlayer::Tool("LidTool");
    ASSERT_TRUE(h.RunUntil([lid] { return CupPlayer::Shown(lid) && !engine::tween::IsTweening(lid->transform()); }, 20));
    h.RunFor(0.3f);
    playtest::HintDriver driver(h);
    auto* place = CupPlayer::Make("Select/Blender/Bowl/LidPlace");
    const engine::Vector2 at = h.ScreenPointOf(lid);
    const engine::Vector2 onPlace = h.WorldToScreen(place->transform()->position() + engine::Vector3(0, 0.1f, 0));
    const engine::Vector2 above = onPlace + engine::Vector2(-250, 250);
    EXPECT_EQ(driver.CheckPressOn(lid, at, "lid"), "");
    h.TouchDown(at);
    h.Step();
    for (int i = 1; i <= 30; ++i) {  // up beside the blender, then down onto the place
        h.TouchMove(engine::Vector2::Lerp(at, above, i / 30.0f));
        h.Step();
    }
    for (int i = 1; i <= 30; ++i) {
        h.TouchMove(engine::Vector2::Lerp(above, onPlace, i / 30.0f));
        h.Step();
    }
    h.Step(20);  // the lid settles under the finger
    EXPECT_EQ(driver.CheckEnd(onPlace, "lid"), "");
    h.TouchUp(onPlace);
    h.RunFor(0.5f);
    EXPECT_FALSE(CupPlayer::Shown(lid)) << "the lid let go on its place went back to the tool bar";
}

// The spoon let go after a few strokes: the hint comes back, carrying the spoon
// onto the ice cream and stirring there.
TEST(Level6ToolDrop, TheSpoonLetGoBeforeTheStirringIsDoneBringsTheStirringHintBack) {
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene("Level6");
    CupPlayer child{h};
    PlayTo(h, child, "stir");
    auto* spoon = CupPlayer::Tool("ShovelTool");
    ASSERT_TRUE(h.RunUntil([spoon] { return CupPlayer::Shown(spoon) && !engine::tween::IsTweening(spoon->transform()) &&
                                            HandShown(); }, 15));
    playtest::HintDriver driver(h);
    const engine::Vector2 at = h.ScreenPointOf(spoon);
    const engine::Vector2 cup = h.ScreenPointOf(CupPlayer::Make("Stir/IceCream1"));
    EXPECT_EQ(driver.CheckPressOn(spoon, at, "spoon"), "");
    h.TouchDown(at);
    h.Step();
    for (int i = 1; i <= 30; ++i) {
        h.TouchMove(engine::Vector2::Lerp(at, cup, i / 30.0f));
        h.Step();
    }
    for (int f = 0; f < 60; ++f) {  // a second of stirring
        h.TouchMove(cup + engine::Vector2(60 * std::sin(f * 0.35f), 20 * std::cos(f * 0.35f)));
        h.Step();
    }
    auto* view = engine::GameObject::Find("GameView")->GetComponent<View>();
    ASSERT_GT(view->shovelNum, 0) << "the strokes were not counted";
    ASSERT_LT(view->shovelNum, 500);
    EXPECT_FALSE(HandShown()) << "the hint stays up while the child stirs";
    h.TouchUp(cup);
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 2)) << "let go half stirred, no hint comes back";
    // The returned hint carries the spoon onto the ice cream and turns there.
    const engine::Vector3 end = CupPlayer::Make("Stir/IceCream2")->transform()->position();
    int turns = 0, carried = 0;
    float lastDx = 0;
    engine::Vector3 last = Hand()->position();
    for (int i = 0; i < 240 && HandShown(); ++i) {
        h.Step();
        carried += CarriedPicture(spoon) != nullptr;
        const engine::Vector3 now = Hand()->position();
        const float dx = now.x - last.x;
        if ((now - end).magnitude() < 0.8f && std::fabs(dx) > 1e-4f) {
            if (lastDx * dx < 0) ++turns;
            lastDx = dx;
        }
        last = now;
    }
    EXPECT_GE(turns, 4) << "the returned hint does not stir";
    EXPECT_GT(carried, 30) << "the returned hint carries no spoon";
}

}  // namespace

namespace {

// Every stroke of the spoon over the cup counts, wherever the spoon is held (a
// point on its drawn picture, as shares of its width and height from its centre,
// up positive) and whether it goes round or to and fro: the cup stands at the
// middle of the ice cream's plate, within 0.35 of the plate's half width and 0.6
// of its half height.
TEST(Level6StirStrokes, EveryStrokeOverTheCupCountsWhereverTheSpoonIsHeld) {
    struct Case {
        const char* grip;
        engine::Vector2 share;
        bool round;
    };
    for (const Case c : {Case{"by the handle's end", {0.3f, -0.2f}, true}, Case{"by the handle's end", {0.3f, -0.2f}, false},
                         Case{"by its bowl", {-0.2f, 0.1f}, true}, Case{"by its middle", {0, 0}, true}}) {
        SCOPED_TRACE(std::string(c.grip) + (c.round ? ", round" : ", to and fro"));
        engine::testing::Harness h{play::GameOptions()};
        h.LoadScene("Level6");
        CupPlayer child{h};
        PlayTo(h, child, "stir");
        auto* spoon = CupPlayer::Tool("ShovelTool");
        ASSERT_TRUE(h.RunUntil([spoon] { return CupPlayer::Shown(spoon) && !engine::tween::IsTweening(spoon->transform()); },
                               15));
        h.RunFor(0.5f);
        const engine::Bounds plate = CupPlayer::Make("Stir/IceCream1")->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Vector2 centre = h.WorldToScreen(plate.center), corner = h.WorldToScreen(plate.max());
        const float rx = 0.35f * std::fabs(corner.x - centre.x), ry = 0.6f * std::fabs(corner.y - centre.y);
        auto* rt = engine::ComponentCast<engine::RectTransform>(spoon->transform());
        const engine::Vector2 at =
            h.ScreenPointOf(spoon) + engine::Vector2(c.share.x * rt->rect().width, c.share.y * rt->rect().height);
        playtest::HintDriver driver(h);
        EXPECT_EQ(driver.CheckPressOn(spoon, at, "spoon"), "");
        h.TouchDown(at);
        h.Step();
        for (int i = 1; i <= 30; ++i) {
            h.TouchMove(engine::Vector2::Lerp(at, centre, i / 30.0f));
            h.Step();
        }
        auto* view = engine::GameObject::Find("GameView")->GetComponent<View>();
        const float before = view->shovelNum;
        const int frames = 180;
        for (int f = 0; f < frames; ++f) {
            const float a = f * 0.2f;
            h.TouchMove(centre + engine::Vector2(rx * std::cos(a), c.round ? ry * std::sin(a) : 0));
            h.Step();
        }
        h.TouchUp(centre);
        // A move counts at least once, a long one for its length.
        EXPECT_GE(view->shovelNum - before, std::min<float>(frames, 500 - before)) << "strokes over the cup were lost";
    }
}

}  // namespace
