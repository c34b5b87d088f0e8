// The cup ice cream's stirring, after the strawberry topping: the hint shows the
// spoon carried onto the ice cream and stirred to and fro there, and a child who
// rubs the spoon over the ice cream as it is drawn finishes the stirring, however
// the spoon is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

class Level6Stir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step7Stir));
        ASSERT_TRUE(child.PlayFreezing() && child.PlayFruit("strawberry")) << play::Errors(h);
        spoon = CupPlayer::Tool("ShovelTool");
        ASSERT_TRUE(h.RunUntil([this] { return CupPlayer::Shown(spoon) && !engine::tween::IsTweening(spoon->transform()) &&
                                               HandShown(); }, 15))
            << "the stirring spoon and its hint never came";
    }
    static engine::RectTransform* Hand() {
        auto* canvas = engine::GameObject::Find("Canvas");
        auto* ui = canvas ? canvas->GetComponent<game::BaseGameUIController>() : nullptr;
        return ui ? ui->handTip.get() : nullptr;
    }
    static View* view() { return engine::GameObject::Find("GameView")->GetComponent<View>(); }
    static bool HandShown() { return Hand() && Hand()->gameObject()->activeInHierarchy(); }
    static void HideHint() {
        if (auto* ui = engine::GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>()) ui->HideHandTip();
    }

    // Carries the spoon, held at `at`, onto the ice cream at `centre`.
    void CarrySpoon(engine::Vector2 at, engine::Vector2 centre) {
        h.TouchDown(at);
        h.Step();
        for (int i = 1; i <= 30; ++i) {
            h.TouchMove(engine::Vector2::Lerp(at, centre, i / 30.0f));
            h.Step();
        }
    }

    engine::testing::Harness h{play::GameOptions()};
    CupPlayer child{h};
    engine::GameObject* spoon = nullptr;
};

// The cup picture is drawn small at the middle of the ice cream's plate: the topping
// pieces land on it, within the middle fifth of the plate's width on either side.
TEST_F(Level6Stir, TheToppingPiecesLieOnTheIceCreamInTheCup) {
    engine::GameObject* ice = CupPlayer::Make("Stir/IceCream1");
    ASSERT_NE(ice, nullptr);
    auto* sr = ice->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    const engine::Bounds plate = sr->bounds();
    for (const char* n : {"1", "2", "3"}) {
        engine::GameObject* piece = CupPlayer::Make(std::string("Stir/IceCream1/Fruit/") + n);
        ASSERT_TRUE(piece && piece->activeInHierarchy()) << "topping piece " << n << " is not shown";
        const engine::Vector3 p = piece->transform()->position();
        EXPECT_LT(std::fabs(p.x - plate.center.x), 0.2f * plate.size().x) << "piece " << n << " lies beside the cup";
        EXPECT_LT(std::fabs(p.y - plate.center.y), 0.2f * plate.size().y) << "piece " << n << " lies beside the cup";
    }
}

TEST_F(Level6Stir, TheHintStirsToAndFroOverTheIceCream) {
    const engine::Vector3 end = CupPlayer::Make("Stir/IceCream2")->transform()->position();
    // Over two passes of the hint, the turns the hand makes while it is over the ice cream.
    int turns = 0;
    float lastDx = 0;
    engine::Vector3 last = Hand()->position();
    for (int i = 0; i < 360 && HandShown(); ++i) {
        h.Step();
        const engine::Vector3 now = Hand()->position();
        const float dx = now.x - last.x;
        const bool near = (now - end).magnitude() < 0.8f && (last - end).magnitude() < 0.8f;
        if (near && std::fabs(dx) > 1e-4f) {
            if (lastDx * dx < 0) ++turns;
            lastDx = dx;
        }
        last = now;
    }
    EXPECT_GE(turns, 4) << "the hint carries the spoon to the ice cream but does not stir there";
}

// The child rubs to and fro across the first layer's drawn picture (all of the
// ice cream there is to see when the stirring begins), holding the spoon at a
// share of its drawn height from its centre (up positive).
TEST_F(Level6Stir, RubbingTheDrawnIceCreamFinishesTheStirringHoweverTheSpoonIsHeld) {
    struct Grip {
        const char* name;
        float share;
    };
    for (const Grip grip : {Grip{"by its middle", 0.0f}, Grip{"by its bowl", -0.35f}}) {
        SCOPED_TRACE(grip.name);
        if (grip.share != 0.0f) SetUp();  // a fresh stirring for each grip
        auto* layer = CupPlayer::Make("Stir/IceCream1");
        const engine::Vector2 centre = h.ScreenPointOf(layer);
        const engine::Vector3 size = layer->transform()->lossyScale();
        // The first layer's picture: 260 x 120 pixels at scale 1.
        const float halfW = 110 * size.x, halfH = 45 * size.y;
        auto* rt = engine::ComponentCast<engine::RectTransform>(spoon->transform());
        const engine::Vector2 at = h.ScreenPointOf(spoon) + engine::Vector2(0, grip.share * rt->rect().height);
        CarrySpoon(at, centre);
        // A zigzag over the picture: fast strokes side to side, slowly down and up.
        bool done = false;
        for (int f = 0; f < 12 * 60 && !done; ++f) {
            const float x = centre.x + halfW * std::sin(f * 0.35f);
            const float y = centre.y + halfH * std::sin(f * 0.021f);
            h.TouchMove(engine::Vector2(x, y));
            h.Step();
            done = view()->shovelNum >= 500;
            if (f == 150 && grip.share == 0.0f) {  // a picture of the stirring under way, to be looked at
                const std::string dir = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                         "screenshots" / "Level6").string();
                std::filesystem::create_directories(dir);
                play::Screenshot(h, dir + "/10a_stirring_under_way.png");
            }
        }
        h.TouchUp(centre);
        EXPECT_TRUE(done) << "twelve seconds of rubbing the ice cream did not finish the stirring";
        EXPECT_TRUE(h.RunUntil([] { return CupPlayer::NextOffered(); }, 10)) << "no Next after the stirring";
    }
}

// Let go with the stirring not done, over the ice cream or beside the cup, the
// spoon stays where it was put and the hint starts there, seen taking it up.
TEST_F(Level6Stir, TheHintTakesTheSpoonUpWhereItLies) {
    const engine::Vector2 centre = h.ScreenPointOf(CupPlayer::Make("Stir/IceCream1"));
    for (const float aside : {0.0f, 1.0f}) {
        SCOPED_TRACE(aside == 0 ? "let go over the ice cream" : "let go beside the cup");
        const engine::Vector2 to = centre + engine::Vector2(aside * 260, -aside * 120);
        CarrySpoon(h.ScreenPointOf(spoon), to);
        h.TouchUp(to);
        ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 3)) << "let go with the stirring not done, and no hint";
        const engine::Vector3 at = spoon->transform()->position();
        EXPECT_LT((h.WorldToScreen(at) - to).magnitude(), 60.0f) << "the spoon does not lie where it was let go";
        int framesAtSpoon = 0;
        for (int f = 0; f < 60 && (Hand()->position() - at).magnitude() < 0.3f; ++f, h.Step()) ++framesAtSpoon;
        EXPECT_GE(framesAtSpoon, 9) << "the hint is not seen taking the spoon up where it lies";
        h.RunFor(5);
    }
}

// Stirred a little and then held still over the cup, the spoon gets the stirring
// hint back within a few seconds, the hand sweeping over the ice cream; the
// stirring is left where it was.
TEST_F(Level6Stir, ASpoonHeldStillAfterSomeStirringBringsTheHintBack) {
    const engine::Vector2 centre = h.ScreenPointOf(CupPlayer::Make("Stir/IceCream1"));
    HideHint();
    CarrySpoon(h.ScreenPointOf(spoon), centre);
    for (int i = 0; i < 12; ++i) {
        h.TouchMove(centre + engine::Vector2(i % 2 ? 80.0f : -80.0f, 0));
        h.Step(6);
    }
    h.Step(6);
    ASSERT_FALSE(HandShown()) << "the hint is up while the child stirs";
    ASSERT_TRUE(h.RunUntil([] { return HandShown(); }, 4)) << "the spoon held still over the cup, and no hint";
    const engine::Bounds ice = CupPlayer::Make("Stir/IceCream2")->GetComponent<engine::SpriteRenderer>()->bounds();
    bool over = false;
    for (int f = 0; f < 180 && HandShown() && !over; ++f, h.Step()) {
        const engine::Vector3 p = Hand()->position();
        over = p.x > ice.min().x && p.x < ice.max().x && p.y > ice.min().y && p.y < ice.max().y;
    }
    EXPECT_TRUE(over) << "the hint that came back never goes over the ice cream";
    h.TouchUp(centre);
}

// The window's mouse gives a stroke only a few pointer moves: about ten seconds of
// ordinary strokes to and fro across the ice cream, at a few moves a second,
// finish the stirring.
TEST_F(Level6Stir, TenSecondsOfStrokesWithFewMovesFinishTheStirring) {
    auto* layer = CupPlayer::Make("Stir/IceCream1");
    const engine::Vector2 centre = h.ScreenPointOf(layer);
    const float halfW = 90 * layer->transform()->lossyScale().x;
    CarrySpoon(h.ScreenPointOf(spoon), centre);
    float seconds = 0;
    for (int i = 0; seconds < 12 && view()->shovelNum < 500; ++i) {
        const float side = (i % 4 == 0 || i % 4 == 3) ? 1 : -1;  // two moves a stroke
        h.TouchMove(centre + engine::Vector2(side * halfW * (i % 2 ? 0.2f : 1.0f), 0));
        h.RunFor(0.125f);
        seconds += 0.125f;
    }
    h.TouchUp(centre);
    EXPECT_GE(view()->shovelNum, 500) << "twelve seconds of strokes stirred only " << view()->shovelNum << " of 500";
    EXPECT_LE(seconds, 11.0f);
}

// The spoon carried onto the ice cream leaves the cup in sight around it: across
// the middle of the cup, most points look the same whether the spoon is drawn or not.
TEST_F(Level6Stir, TheSpoonOnTheIceCreamLeavesTheCupInSight) {
    auto* layer = CupPlayer::Make("Stir/IceCream1");
    const engine::Vector2 centre = h.ScreenPointOf(layer);
    CarrySpoon(h.ScreenPointOf(spoon), centre);
    HideHint();
    const engine::Bounds plate = layer->GetComponent<engine::SpriteRenderer>()->bounds();
    const engine::Vector2 corner = h.WorldToScreen(plate.max());
    const float halfW = 0.25f * std::fabs(corner.x - centre.x), halfH = 0.25f * std::fabs(corner.y - centre.y);
    std::vector<engine::Vector2> points;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) points.push_back(centre + engine::Vector2(halfW * i / 3, halfH * j / 3));
    std::vector<engine::Color> withSpoon;
    for (auto p : points) withSpoon.push_back(play::ScreenPixel(h, p));
    auto* image = spoon->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    image->enabled(false);
    int hidden = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const engine::Color c = play::ScreenPixel(h, points[k]);
        const float d = std::fabs(c.r - withSpoon[k].r) + std::fabs(c.g - withSpoon[k].g) + std::fabs(c.b - withSpoon[k].b);
        hidden += d > 0.05f;
    }
    image->enabled(true);
    h.TouchUp(centre);
    EXPECT_LT(hidden, static_cast<int>(points.size()) / 3)
        << "the spoon hides " << hidden << " of " << points.size() << " points across the middle of the cup";
}

// The layers fade in over hundreds of strokes: from the first strokes on, the
// swirl on the ice cream turns with each stroke and the bar fills; the swirl goes
// when the spoon is let go, so that the cup is seen whole.
TEST_F(Level6Stir, TheFirstStrokesVisiblyStirTheIceCreamAndFillTheBar) {
    auto* ui = engine::GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>();
    auto* opb = ui ? ui->transform()->Find("OPB") : nullptr;
    auto* bar = opb ? opb->gameObject()->GetComponent<game::ProgressIndicator>() : nullptr;
    ASSERT_TRUE(bar && bar->progress) << "the recipe has no progress bar";
    const engine::Vector2 centre = h.ScreenPointOf(CupPlayer::Make("Stir/IceCream1"));
    CarrySpoon(h.ScreenPointOf(spoon), centre);
    auto* swirl = CupPlayer::Make("Stir/Swirl");
    float lastTurn = 0;
    int turnsSeen = 0;
    for (int f = 0; f < 90; ++f) {  // a second and a half of strokes side to side
        h.TouchMove(centre + engine::Vector2(100 * std::sin(f * 0.35f), 0));
        h.Step();
        if (!CupPlayer::Shown(swirl)) continue;
        const float turn = swirl->transform()->localEulerAngles().z;
        if (std::fabs(turn - lastTurn) > 1) ++turnsSeen;
        lastTurn = turn;
    }
    ASSERT_GT(view()->shovelNum, 0) << "the strokes were not counted";
    EXPECT_LT(view()->shovelNum, 500);
    EXPECT_GE(turnsSeen, 30) << "the ice cream shows no stirring as the strokes are counted";
    EXPECT_TRUE(bar->background && bar->background->gameObject()->activeInHierarchy()) << "no bar shows the stirring";
    EXPECT_GT(bar->progress->fillAmount(), 0.05f) << "the bar does not move with the first strokes";
    h.TouchUp(centre);
    h.RunFor(0.5f);
    EXPECT_FALSE(CupPlayer::Shown(swirl)) << "the swirl stays over the cup after the spoon is let go";
}

}  // namespace

namespace {

// From its first showing, after each kind of topping, the hint's hand stirs across
// the ice cream as it is drawn: to and fro over at least half its width, never off it.
class Level6StirHintSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(Level6StirHintSweep, TheFirstHintStirsAcrossTheDrawnIceCream) {
    engine::testing::Harness h{play::GameOptions()};
    ASSERT_TRUE(level6::OpenAt(h, View::MakeStep::Step7Stir));
    CupPlayer child{h};
    ASSERT_TRUE(child.PlayFreezing() && child.PlayFruit(GetParam())) << play::Errors(h);
    auto* ui = engine::GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>();
    ASSERT_TRUE(ui && ui->handTip);
    engine::RectTransform* hand = ui->handTip.get();
    ASSERT_TRUE(h.RunUntil([hand] { return hand->gameObject()->activeInHierarchy(); }, 15)) << "no stirring hint";
    const engine::Bounds ice = CupPlayer::Make("Stir/IceCream2")->GetComponent<engine::SpriteRenderer>()->bounds();
    float lo = 1e9f, hi = -1e9f;
    for (int f = 0; f < 360 && hand->gameObject()->activeInHierarchy(); ++f) {
        h.Step();
        const engine::Vector3 p = hand->position();
        if (p.y < ice.min().y || p.y > ice.max().y || p.x < ice.min().x || p.x > ice.max().x) continue;
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    EXPECT_GE(hi - lo, 0.5f * ice.size().x) << "over the ice cream " << ice.size().x << " wide the hand stirs only "
                                           << std::max(0.0f, hi - lo);
}

INSTANTIATE_TEST_SUITE_P(Toppings, Level6StirHintSweep, ::testing::Values("strawberry", "banana", "watermelon"));

}  // namespace
