// The ice-pop scene as a child meets it: what a touch on a drawn thing does, and
// where the hints point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/time/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/FinaleCases.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level1/icepops/Level1Stage.h"
#include "tests/play/RecipeTells.h"
#include "tests/play/PlayHelpers.h"

using engine::GameObject;
using engine::Transform;
using icepoptest::IcePopStage;
using icepoptest::Step;

namespace {

// A point a fifth of the way up from the bottom of what the renderer draws.
engine::Vector3 LowPart(const engine::SpriteRenderer* r) {
    const engine::Bounds b = r->bounds();
    return {b.center.x, b.min().y + 0.2f * b.size().y, b.center.z};
}

// Each turn's cut fruit is carried to its plate by a touch on any of its fallen
// pieces where it is drawn: turn n touches the low part of piece n.
TEST(IcePopFruitTouchTest, AnyFallenPieceCarriesTheCutFruitToItsPlate) {
    IcePopStage s(Step::Step5Fruit);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("turn " + std::to_string(n));
        ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && s.view->counterInt == n && s.view->counterHover == 80; }, 90));
        engine::Ref<Transform> cut = s.view->cutFruit.get();
        ASSERT_TRUE(cut);
        auto* area = cut->gameObject()->GetComponent<engine::Collider2D>();
        // The plate rides in; then the cut fruit waits for its touch.
        Transform* plate = s.Obj("/GameView/Make/Plates/" + std::to_string(n))->transform();
        ASSERT_TRUE(s.h.RunUntil([&] {
            return std::fabs(plate->localPosition().x) < 1e-3f && !engine::tween::IsTweening(plate) && area->enabled();
        }, 10));
        s.h.Step(2);
        auto* piece = cut->Find(std::to_string(n))->gameObject()->GetComponent<engine::SpriteRenderer>();
        const engine::Vector2 at = s.h.WorldToScreen(LowPart(piece));
        s.h.TouchDown(at);
        s.h.Step(2);
        s.h.TouchUp(at);
        s.h.Step();
        EXPECT_TRUE(!cut || engine::tween::IsTweening(cut.get())) << "the touch on piece " << n << " moved nothing";
        ASSERT_TRUE(s.h.RunUntil([&] { return !s.view->cutFruit; }, 3));
    }
}

// The hand that shows the cut fruit onto its plate sets out from a slice the
// touch takes, in every turn, not from the bare board between the fallen slices.
TEST(IcePopFruitTouchTest, TheHandToThePlateSetsOutFromASlice) {
    IcePopStage s(Step::Step5Fruit);
    Transform* hand = s.Ui()->handTip.get();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("turn " + std::to_string(n));
        ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && s.view->counterInt == n && s.view->counterHover == 80; }, 90));
        engine::Ref<Transform> cut = s.view->cutFruit.get();
        ASSERT_TRUE(s.h.RunUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 10));
        const engine::Vector3 at = hand->position();
        bool onSlice = false;
        for (const char* name : {"1", "2", "3"}) {
            auto* r = cut->Find(name)->gameObject()->GetComponent<engine::SpriteRenderer>();
            const engine::Bounds b = r->bounds();
            onSlice |= at.x >= b.min().x && at.x <= b.max().x && at.y >= b.min().y && at.y <= b.max().y;
        }
        EXPECT_TRUE(onSlice) << "the hand sets out at (" << at.x << ", " << at.y << "), on no slice";
        ASSERT_TRUE(s.PlayUntil([&] { return !s.view->cutFruit; }, 20));
    }
}

// The tap the cow waits for is shown with a tap's sign at the finger, a star
// of a burst, never a round ring like the one that says "hold" on the udder
// after it: a ring is drawn all round its edge, the star only at its points.
TEST(IcePopMilkingTest, TheTapOnTheCowShowsATapSignNotTheHoldRing) {
    IcePopStage s(Step::Step1Milking);
    Transform* tip = s.Ui()->handClickTip.get();
    ASSERT_TRUE(s.h.RunUntil([&] { return tip->gameObject()->activeInHierarchy(); }, 30));
    // The share of points round the picture's edge that are drawn.
    auto roundness = [](Transform* t) {
        auto* img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        engine::Sprite* sp = img ? img->sprite() : nullptr;
        if (!sp || !sp->texture() || !sp->texture()->isReadable()) return -1.0f;
        const engine::Rect r = sp->rect();
        int drawn = 0;
        constexpr int kPoints = 72;
        for (int i = 0; i < kPoints; ++i) {
            const float a = 6.2831853f * i / kPoints;
            const float rad = 0.5f * std::min(r.width, r.height) - 4;
            const int x = int(r.x + r.width / 2 + rad * std::cos(a)), y = int(r.y + r.height / 2 + rad * std::sin(a));
            drawn += sp->texture()->GetPixel(x, y).a > 0.5f;
        }
        return float(drawn) / kPoints;
    };
    Transform* ring = tip->Find("Quan");
    Transform* sign = tip->Find("Arrows");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(ring->gameObject()->activeInHierarchy()) << "the tap hint shows the hold ring";
    EXPECT_TRUE(sign->gameObject()->activeInHierarchy()) << "the tap hint shows no tap sign";
    EXPECT_GT(roundness(ring), 0.9f) << "the hold ring is no ring";
    EXPECT_LT(roundness(sign), 0.5f) << "the tap sign is a round ring like the hold ring";
}

// After the ride the tap that ends it is shown on the truck that has arrived:
// the tap place is on the truck (the screen there changes without it), not on
// the empty backdrop.
TEST(IcePopTruckTest, TheTapAfterTheRideIsOnTheArrivedTruck) {
    IcePopStage s(Step::Step8Dec);
    GameObject* on = s.Obj("/GameView/TransportCar/On");
    ASSERT_TRUE(on);
    auto* tap = on->GetComponent<engine::Collider2D>();
    ASSERT_TRUE(s.PlayUntil([&] { return on->activeInHierarchy() && tap->enabled(); }, 300));
    s.h.RunFor(0.5f);
    const engine::Vector3 c = tap->bounds().center;
    GameObject* truck = s.Obj("/GameView/TransportCar/CarAni1");
    ASSERT_TRUE(truck && truck->activeInHierarchy());
    int onTruck = 0;
    for (engine::Vector3 d : {engine::Vector3(-0.6f, -0.4f, 0), engine::Vector3(0.6f, -0.4f, 0),
                              engine::Vector3(-0.6f, 0.4f, 0), engine::Vector3(0.6f, 0.4f, 0)}) {
        const engine::Vector2 at = s.h.WorldToScreen(c + d);
        const engine::Color with = play::ScreenPixel(s.h, at);
        truck->SetActive(false);
        const engine::Color without = play::ScreenPixel(s.h, at);
        truck->SetActive(true);
        if (std::fabs(with.r - without.r) + std::fabs(with.g - without.g) + std::fabs(with.b - without.b) > 0.1f)
            ++onTruck;
    }
    EXPECT_GE(onTruck, 2) << "the tap place (" << c.x << ", " << c.y << ") is not on the arrived truck";
}

// A box chosen in the decoration dresses the closed package and the three truck
// boxes as boxes: each is drawn at least as large as the plain box it replaces.
TEST(IcePopBoxTest, AChosenBoxKeepsThePackageAndTheTruckBoxesBoxSized) {
    IcePopStage s(Step::Step8Dec);
    s.h.RunFor(2);
    engine::Sprite* plain = game::SpriteLoader::LoadSprite("Make1/box1");
    ASSERT_TRUE(plain);
    const engine::Vector3 plainSize = plain->bounds().size();
    for (const char* icon : {"box_1", "box_2", "box_3"}) {
        SCOPED_TRACE(icon);
        GameObject* choice = s.Obj(std::string("/Canvas/Bottom_Anchor/SecondIcons/box/") + icon);
        ASSERT_TRUE(choice);
        s.view->OnChangebox(choice->transform());
        s.h.RunFor(3);
        for (const char* path : {"/GameView/Package/PackageClose", "/GameView/TransportCar/Box1",
                                 "/GameView/TransportCar/Box2", "/GameView/TransportCar/Box3"}) {
            auto* r = s.Obj(path)->GetComponent<engine::SpriteRenderer>();
            ASSERT_TRUE(r->sprite()) << path;
            const engine::Vector3 size = r->sprite()->bounds().size();
            EXPECT_GE(size.x, 0.95f * plainSize.x) << path << " is drawn " << size.x << " wide";
            EXPECT_GE(size.y, 0.95f * plainSize.y) << path << " is drawn " << size.y << " high";
        }
    }
}

// A stick icon tapped while its mould still rides in is not taken and is left
// unmarked; tapped again once the mould is there, it dresses the mould.
TEST(IcePopStickIconTest, AnIconTappedTooEarlyIsLeftUnmarkedAndTakesTheNextTap) {
    IcePopStage s(Step::Step6Stick);
    const std::string icon = "stick_9";  // found by name: the open bar holds its icons
    auto* toggle = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/stick/stick_9")->GetComponent<engine::Toggle>();
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == 2; }, 60));
    Transform* mould2 = s.Obj("/GameView/Make/Moulds/2")->transform();
    ASSERT_TRUE(s.h.RunUntil([&] { return play::WhyNotTappable(s.h, icon).empty(); }, 5)) << play::WhyNotTappable(s.h, icon);
    ASSERT_GT(std::fabs(mould2->localPosition().x), 0.5f) << "the mould has already arrived";
    ASSERT_EQ(play::TapDrawn(s.h, icon), "");
    s.h.Step(2);
    EXPECT_FALSE(toggle->isOn()) << "the ignored tap left its icon marked";
    ASSERT_TRUE(s.h.RunUntil([&] { return std::fabs(mould2->localPosition().x) < 1e-3f; }, 5));
    ASSERT_TRUE(play::WaitUntilTappable(s.h, icon, 5)) << play::WhyNotTappable(s.h, icon);
    ASSERT_EQ(play::TapDrawn(s.h, icon), "");
    s.h.Step(2);
    EXPECT_EQ(s.view->strStick, "stick_9");
}

// At the shop the Home button takes a tap where it is drawn (the share button
// that appears there stands elsewhere), and no decoration arm hangs in view.
TEST(IcePopShopTest, TheHomeButtonIsFreeAndNoDecorationArmHangsInView) {
    IcePopStage s(Step::Step8Dec);
    ASSERT_TRUE(s.PlayUntil([&] {
        GameObject* coins = s.Obj("/GameView/SellEat/CoinBox");
        return coins && coins->activeInHierarchy();
    }, 300));
    s.h.RunFor(1.0f);
    EXPECT_EQ(play::WhyNotTappable(s.h, "HomeBtn"), "");
    // The arms are drawn in the machine grey (#B0BEC5); the top of the screen shows none of it.
    const float w = float(engine::Screen::width()), top = float(engine::Screen::height());
    int grey = 0;
    for (float x = w * 0.3f; x <= w * 0.7f; x += 20)
        for (float y = top - 150; y < top - 5; y += 20) {
            const engine::Color px = play::ScreenPixel(s.h, {x, y});
            if (std::fabs(px.r - 0.69f) < 0.04f && std::fabs(px.g - 0.75f) < 0.04f && std::fabs(px.b - 0.77f) < 0.04f) ++grey;
        }
    EXPECT_EQ(grey, 0) << "a decoration arm hangs at the top of the screen";
}

// Rubbing the machete over the cane visibly works: the first cut leaves a dark
// notch on the cane, which stood plain before.
TEST(IcePopCaneTest, TheFirstCutLeavesANotchOnTheCane) {
    IcePopStage s(Step::Step2Harvest);
    Transform* cane = s.Obj("/GameView/Make/Harvest/Sugarcane")->transform();
    auto notches = [&] {
        int n = 0;
        const engine::Vector2 c = s.h.WorldToScreen(cane->position());
        for (float dx = -60; dx <= 60; dx += 6)
            for (float dy = -120; dy <= 120; dy += 3) {
                const engine::Color px = play::ScreenPixel(s.h, {c.x + dx, c.y + dy});
                if (std::fabs(px.r - 0.306f) < 0.05f && std::fabs(px.g - 0.204f) < 0.05f && std::fabs(px.b - 0.18f) < 0.05f) ++n;
            }
        return n;
    };
    ASSERT_TRUE(s.PlayUntil([&] { return cane->gameObject()->activeInHierarchy(); }, 30));
    s.h.RunFor(1.0f);
    EXPECT_EQ(notches(), 0);
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterHover >= 20; }, 60));
    s.h.RunFor(1.0f);
    EXPECT_GT(notches(), 0) << "the first cut shows nothing on the cane";
}

// The machete works only when sawn to and fro across the cane: its hint, once
// at the cane, strokes to and fro there; and each cut of the fruit's knife shows
// as it goes, the piece beyond the cut line parting stroke by stroke.
TEST(IcePopCaneTest, TheMacheteHintSawsToAndFroAcrossTheCane) {
    IcePopStage s(Step::Step2Harvest);
    Transform* target = s.Obj("/GameView/Make/Harvest/Sugarcane/2")->transform();
    Transform* hand = s.Ui()->handTip.get();
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    int turns = 0;
    float lastX = hand->position().x, dir = 0;
    for (int i = 0; i < 240 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        if (i == 60) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/machete_hint.png");
        }
        const engine::Vector3 p = hand->position();
        const float dx = p.x - lastX;
        lastX = p.x;
        if (std::fabs(dx) < 1e-4f || std::fabs(dx) > 0.5f || std::fabs(p.x - target->position().x) > 1.0f) continue;
        if (dir != 0 && (dx > 0) != (dir > 0)) ++turns;
        dir = dx;
    }
    EXPECT_GE(turns, 3) << "the hint only travels to the cane";
}

// The cane to cut: its first cut, the hint hand, the machete and the picture of it
// the hand carries.
struct CaneStage {
    IcePopStage s{Step::Step2Harvest};
    Transform* target = s.Obj("/GameView/Make/Harvest/Sugarcane/2")->transform();
    Transform* hand = s.Ui()->handTip.get();
    Transform* machete = s.Obj("/Canvas/Tools/MacheteTool")->transform();
    Transform* carried = s.Obj("/Canvas/Tools/MacheteHint")->transform();
};

// The knife the hint carries saws clear across the stalk, from one side to the
// other and back, several times in one showing, and slowly enough to follow:
// each crossing of the stalk takes a good part of a second, not a flicker.
TEST(IcePopCaneTest, TheCarriedKnifeSawsSlowlyToAndFroAcrossTheStalk) {
    CaneStage cane;
    IcePopStage& s = cane.s;
    Transform *target = cane.target, *hand = cane.hand, *machete = cane.machete, *carried = cane.carried;
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    const engine::Vector3 edge = machete->Find("Edge")->position() - machete->position();
    const float halfWidth = 0.4f;  // the stalk's, in world units
    int side = 0, crossings = 0, slow = 0, leftAt = -1;
    for (int i = 0; i < 600 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        if (!carried->gameObject()->activeInHierarchy()) continue;
        const float dx = carried->position().x + edge.x - target->position().x;
        const int now = dx < -halfWidth ? -1 : (dx > halfWidth ? 1 : 0);
        if (now == 0) {
            if (side != 0 && leftAt < 0) leftAt = i;
            continue;
        }
        if (side != 0 && now != side) {
            ++crossings;
            if (i - leftAt >= 15) ++slow;  // a quarter of a second or more
        }
        side = now;
        leftAt = -1;
        // One showing: the hand's rest at its end closes it.
        if (crossings > 0 && std::fabs(hand->position().x - machete->position().x) < 0.3f) break;
    }
    EXPECT_GE(crossings, 5) << "the knife does not saw to and fro across the stalk";
    EXPECT_EQ(slow, crossings) << "the knife crosses the stalk too fast to be followed";
}

// The hint hand carries a knife like the tile's onto the cane and saws with it
// there: while the hand is at the cane, that knife is drawn under it, whole,
// with its cutting edge on the cut the hand shows.
TEST(IcePopCaneTest, TheMacheteHintCarriesTheKnifeOntoTheCane) {
    IcePopStage s(Step::Step2Harvest);
    Transform* target = s.Obj("/GameView/Make/Harvest/Sugarcane/2")->transform();
    Transform* hand = s.Ui()->handTip.get();
    Transform* machete = s.Obj("/Canvas/Tools/MacheteTool")->transform();
    GameObject* carried = s.Obj("/Canvas/Tools/MacheteHint");
    ASSERT_NE(carried, nullptr) << "the hint hand carries no knife";
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    const engine::Vector3 edge = machete->Find("Edge")->position() - machete->position();
    int atCane = 0, knifeOnCut = 0;
    for (int i = 0; i < 240 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        if (std::fabs(hand->position().x - machete->position().x) < 0.3f) continue;  // still at the tile
        ++atCane;
        auto* image = carried->GetComponent<engine::Image>();
        if (!carried->activeInHierarchy() || !image || image->color().a < 0.45f) continue;
        const engine::Vector3 e = carried->transform()->position() + edge;
        if (std::fabs(e.x - target->position().x) < 1.0f && std::fabs(e.y - target->position().y) < 0.3f) ++knifeOnCut;
    }
    ASSERT_GT(atCane, 60);
    EXPECT_GT(knifeOnCut, atCane / 2) << "the hand saws at the cane with no knife";
}

// Frame by frame, the machete's hint shows the whole gesture from its first
// showing: the finger goes down (its hold ring drawn) on the knife where it lies,
// the knife's picture travels from there along a drawn path to the cane slowly
// enough to follow, and only then saws to and fro over the cut line.
TEST(IcePopCaneTest, TheHintFetchesTheKnifeFromWhereItLiesBeforeItSaws) {
    CaneStage cane;
    IcePopStage& s = cane.s;
    Transform *target = cane.target, *hand = cane.hand, *machete = cane.machete, *carried = cane.carried;
    Transform* ring = hand->Find("Quan");
    ASSERT_NE(ring, nullptr) << "the moving hand has no hold ring";
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    Transform* path = hand->parent()->Find("HandTipPath");
    auto* knife = engine::ComponentCast<engine::RectTransform>(machete);
    ASSERT_NE(knife, nullptr);
    engine::Vector3 c[4];
    knife->GetWorldCorners(c);
    const engine::Vector2 k0 = s.h.WorldToScreen(c[0]), k2 = s.h.WorldToScreen(c[2]);
    const engine::Rect drawnKnife(std::min(k0.x, k2.x), std::min(k0.y, k2.y), std::fabs(k2.x - k0.x), std::fabs(k2.y - k0.y));
    const engine::Vector3 knifeAtRest = machete->position();
    const engine::Vector3 pictureStart = carried->position();
    const engine::Vector3 edge = machete->Find("Edge")->position() - machete->position();
    const engine::Vector3 journey = pictureStart + edge - target->position();
    ASSERT_GT(std::hypot(journey.x, journey.y), 1.0f) << "the knife lies at the cane already";
    bool pressedYet = false;
    int leftKnife = -1, reachedCane = -1, pathlessTravel = 0, sawFrames = 0, crossings = 0, side = 0;
    const float stalkX = target->position().x;
    for (int i = 0; i < 600 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        const bool pressed = ring->gameObject()->activeInHierarchy();
        if (pressed && !pressedYet) {
            pressedYet = true;
            EXPECT_TRUE(drawnKnife.Contains(s.h.WorldToScreen(hand->position())))
                << "the finger first goes down off the drawn knife";
            EXPECT_LT((machete->position() - knifeAtRest).magnitude(), 0.01f) << "the knife is not at rest";
        }
        const float gone = (carried->position() - pictureStart).magnitude();
        const engine::Vector3 off = carried->position() + edge - target->position();
        const float left = std::hypot(off.x, off.y);
        if (leftKnife < 0 && gone > 0.02f) {
            leftKnife = i;
            EXPECT_TRUE(pressedYet) << "the knife moves before the finger goes down on it";
        }
        if (leftKnife >= 0 && reachedCane < 0) {
            if (left < 0.03f) reachedCane = i;
            else if (!path || !path->gameObject()->activeInHierarchy()) ++pathlessTravel;
        }
        if (reachedCane >= 0 && pressed) {
            const float x = (carried->position() + edge).x;
            ++sawFrames;
            const int now = x < stalkX - 0.3f ? -1 : (x > stalkX + 0.3f ? 1 : 0);
            if (now != 0 && side != 0 && now != side) ++crossings;
            if (now != 0) side = now;
            EXPECT_LT(std::fabs((carried->position() + edge).y - target->position().y), 0.05f)
                << "the knife saws off the cut line";
        }
        if (reachedCane >= 0 && !pressed) break;
    }
    ASSERT_TRUE(pressedYet) << "the hand never shows the finger held down";
    ASSERT_GE(leftKnife, 0) << "the knife's picture never leaves the knife";
    ASSERT_GE(reachedCane, 0) << "the knife's picture never reaches the cane";
    EXPECT_GE(reachedCane - leftKnife, 48) << "the knife is carried to the cane too fast to follow";
    EXPECT_EQ(pathlessTravel, 0) << "the knife travels to the cane with no path drawn";
    EXPECT_GT(sawFrames, 60) << "the hint hardly saws at the cane";
    EXPECT_GE(crossings, 5) << "the knife does not go to and fro across the stalk";
}

// The hint reads as "hold the knife on the cane and saw", not "drop it there":
// all the while the hand saws at the cane it shows held down (its hold ring
// drawn round the fingertip), and the blade of the knife it carries lies across
// the cut line, going over the stalk from one side to the other again and again.
TEST(IcePopCaneTest, TheHintHoldsTheKnifeDownWithItsBladeSawingOverTheCutLine) {
    CaneStage cane;
    IcePopStage& s = cane.s;
    Transform *target = cane.target, *hand = cane.hand, *machete = cane.machete, *carried = cane.carried;
    Transform* ring = hand->Find("Quan");
    ASSERT_NE(ring, nullptr) << "the moving hand has no hold ring";
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    // The blade: the lower right of the knife's picture, round its cutting edge.
    const engine::Vector3 edge = machete->Find("Edge")->position() - machete->position();
    auto* rect = engine::ComponentCast<engine::RectTransform>(carried);
    ASSERT_NE(rect, nullptr);
    const float cutY = s.h.WorldToScreen(target->position()).y;
    const float stalkX = s.h.WorldToScreen(target->position()).x;
    const float halfStalk = s.h.WorldToScreen(target->position() + engine::Vector3(0.4f, 0, 0)).x - stalkX;
    int sawing = 0, pressed = 0, onLine = 0, crossings = 0, side = 0;
    for (int i = 0; i < 400 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        const engine::Vector3 e = carried->position() + edge;
        // At the cane: the edge level with the cut, within a stroke of it.
        if (std::fabs(e.y - target->position().y) > 0.05f || std::fabs(e.x - target->position().x) > 1.1f) continue;
        auto* image = carried->gameObject()->GetComponent<engine::Image>();
        if (!carried->gameObject()->activeInHierarchy() || !image || image->color().a < 0.45f) continue;  // fading out
        if (i == 120) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/machete_saw.png");
        }
        ++sawing;
        if (ring->gameObject()->activeInHierarchy()) ++pressed;
        engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        const float w = std::fabs(s.h.WorldToScreen(c[2]).x - s.h.WorldToScreen(c[0]).x);
        const engine::Vector2 b = s.h.WorldToScreen(e);
        const float half = w / 4;  // the blade is half the picture's width across
        if (b.y - half <= cutY && cutY <= b.y + half && b.x + half >= stalkX - halfStalk && b.x - half <= stalkX + halfStalk)
            ++onLine;
        const int now = b.x < stalkX - halfStalk ? -1 : (b.x > stalkX + halfStalk ? 1 : 0);
        if (now != 0 && side != 0 && now != side) ++crossings;
        if (now != 0) side = now;
    }
    ASSERT_GT(sawing, 60) << "the hint never saws at the cane";
    EXPECT_GE(pressed, sawing - 3) << "the hand saws with its finger lifted";
    EXPECT_GE(onLine, sawing / 3) << "the blade saws beside the cut line, not over it";
    EXPECT_GE(crossings, 5) << "the blade does not go to and fro over the stalk";
}

// A child draws the machete to and fro across the cane the way its hint slices:
// the hint crosses the whole stalk, and the cut drawn on the cane grows with the
// strokes long before the first notch falls due.
TEST(IcePopCaneTest, SlicingAcrossTheCaneGrowsTheCutAsItGoes) {
    IcePopStage s(Step::Step2Harvest);
    Transform* cane = s.Obj("/GameView/Make/Harvest/Sugarcane")->transform();
    Transform* hand = s.Ui()->handTip.get();
    GameObject* machete = s.Obj("/Canvas/Tools/MacheteTool");
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    // The hint's reach across the stalk, on the screen.
    const engine::Vector2 c = s.h.WorldToScreen(cane->position());
    const float halfWidth = s.h.WorldToScreen(cane->position() + engine::Vector3(0.4f, 0, 0)).x - c.x;
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < 180; ++i) {
        s.h.Step();
        const engine::Vector2 p = s.h.WorldToScreen(hand->position());
        if (std::fabs(p.y - c.y) > 3 * halfWidth) continue;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_LT(left, c.x - 1.5f * halfWidth) << "the hint does not slice clear past the stalk";
    EXPECT_GT(right, c.x + 1.5f * halfWidth) << "the hint does not slice clear past the stalk";
    // The cut's drawn width after a few slices, then a few more.
    GameObject* cutObj = s.Obj("/GameView/Make/Harvest/Sugarcane/2/Cut");
    ASSERT_NE(cutObj, nullptr) << "the cane has no cut to draw";
    Transform* cut = cutObj->transform();
    auto cutWidth = [&] { return cut->gameObject()->activeInHierarchy() ? cut->localScale().x : 0.0f; };
    // The hand holds the machete's middle; its edge is what cuts.
    const engine::Vector2 from = s.h.ScreenPointOf(machete);
    Transform* edgeAt = machete->transform()->Find("Edge");
    ASSERT_NE(edgeAt, nullptr) << "the machete has no cutting edge";
    const engine::Vector2 edge = s.h.WorldToScreen(edgeAt->position());
    const engine::Vector2 target = s.h.WorldToScreen(cut->parent()->position());
    const engine::Vector2 at{target.x - (edge.x - from.x), target.y - (edge.y - from.y)};
    s.h.TouchDown(from);
    s.h.Step();
    for (int k = 1; k <= 12; ++k) {
        s.h.TouchMove({from.x + (at.x - from.x) * k / 12, from.y + (at.y - from.y) * k / 12});
        s.h.Step();
    }
    float last = cutWidth();
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 4; ++k) {
            s.h.TouchMove({at.x + ((k % 2) ? -halfWidth : halfWidth), at.y});
            s.h.Step();
        }
        SCOPED_TRACE(round);
        EXPECT_GT(cutWidth(), last) << "slicing across the cane shows nothing";
        last = cutWidth();
    }
    EXPECT_LT(s.view->counterHover, 20);
    // The cut grows where the knife's blade is drawn, the middle of its picture.
    EXPECT_LT(std::fabs(s.h.WorldToScreen(cut->position()).y - s.h.ScreenPointOf(machete).y), 40)
        << "the cut is drawn away from the knife's blade";
    std::filesystem::create_directories("screenshots/Level1");
    engine::RenderSystem::SaveScreenshot("screenshots/Level1/cane_cut.png");
    s.h.TouchUp(at);
    s.h.Step();
}

// Once the hint's knife is at the cut it shows sawing, not dropping: no lone
// arrowhead ends at the cut while it saws, and a two-headed arrow lies along the
// cut line, reaching past the stalk on both sides.
TEST(IcePopCaneTest, WhileTheHintSawsATwoHeadedArrowLiesAlongTheCut) {
    CaneStage cane;
    IcePopStage& s = cane.s;
    Transform *target = cane.target, *hand = cane.hand, *machete = cane.machete, *carried = cane.carried;
    Transform* ring = hand->Find("Quan");
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    engine::Sprite* arrowPicture = engine::Resources::Load<engine::Sprite>("UI/HintArrow");
    ASSERT_NE(arrowPicture, nullptr);
    const engine::Vector3 edge = machete->Find("Edge")->position() - machete->position();
    const engine::Vector2 cut = s.h.WorldToScreen(target->position());
    const float halfStalk = s.h.WorldToScreen(target->position() + engine::Vector3(0.4f, 0, 0)).x - cut.x;
    int sawing = 0, lone = 0, signed_ = 0;
    bool arrived = false;
    for (int i = 0; i < 600 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        // From the knife's arrival on the cut until the finger lifts.
        const engine::Vector3 off = carried->position() + edge - target->position();
        if (!ring->gameObject()->activeInHierarchy()) arrived = false;
        else if (std::hypot(off.x, off.y) < 0.003f) arrived = true;
        if (!arrived) continue;
        ++sawing;
        // The arrowheads drawn near the cut: where each tip points, and which way.
        struct Head { engine::Vector2 tip, dir; };
        std::vector<Head> heads;
        for (engine::Image* image : s.Obj("/Canvas")->GetComponentsInChildren<engine::Image>(false)) {
            if (image->sprite() != arrowPicture || !image->enabled() || image->color().a < 0.5f) continue;
            auto* rect = engine::ComponentCast<engine::RectTransform>(image->transform());
            engine::Vector3 c[4];
            rect->GetWorldCorners(c);
            const engine::Vector2 top = (s.h.WorldToScreen(c[1]) + s.h.WorldToScreen(c[2])) * 0.5f;
            const engine::Vector2 bottom = (s.h.WorldToScreen(c[0]) + s.h.WorldToScreen(c[3])) * 0.5f;
            if ((top - cut).magnitude() > 4 * halfStalk) continue;
            heads.push_back({top, (top - bottom) * (1.0f / (top - bottom).magnitude())});
        }
        if (heads.size() != 2) {
            lone += heads.size() == 1;
            continue;
        }
        const Head& l = heads[0].tip.x < heads[1].tip.x ? heads[0] : heads[1];
        const Head& r = heads[0].tip.x < heads[1].tip.x ? heads[1] : heads[0];
        if (l.dir.x < -0.9f && r.dir.x > 0.9f && l.tip.x < cut.x - halfStalk && r.tip.x > cut.x + halfStalk &&
            std::fabs(l.tip.y - cut.y) < 20 && std::fabs(r.tip.y - cut.y) < 20)
            ++signed_;
        if (i == 150) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/machete_saw_sign.png");
        }
    }
    ASSERT_GT(sawing, 60) << "the hint never saws at the cane";
    EXPECT_EQ(lone, 0) << "a single arrowhead ends at the cut while the hint saws";
    EXPECT_GE(signed_, sawing - 3) << "no two-headed arrow along the cut while the hint saws";
}

// A child who carries the machete onto the cane and lets go there without
// sawing sees the hint again straight away, while the knife is still fresh in
// mind, not after a wait.
TEST(IcePopCaneTest, AMacheteLetGoOnTheCaneWithoutACutShowsTheHintAgainAtOnce) {
    IcePopStage s(Step::Step2Harvest);
    Transform* target = s.Obj("/GameView/Make/Harvest/Sugarcane/2")->transform();
    Transform* hand = s.Ui()->handTip.get();
    GameObject* machete = s.Obj("/Canvas/Tools/MacheteTool");
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    auto* handImage = hand->gameObject()->GetComponentInChildren<engine::Image>();
    auto shown = [&] { return hand->gameObject()->activeInHierarchy() && handImage->color().a > 0.5f; };
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const engine::Vector2 from = s.h.ScreenPointOf(machete);
        const engine::Vector2 at = s.h.WorldToScreen(IcePopStage::ToolOver(machete, target->position()));
        EXPECT_EQ(s.driver.CheckPressOn(machete, from, "machete"), "");
        s.h.TouchDown(from);
        s.h.Step();
        for (int k = 1; k <= 12; ++k) {
            s.h.TouchMove({from.x + (at.x - from.x) * k / 12, from.y + (at.y - from.y) * k / 12});
            s.h.Step();
        }
        s.h.TouchUp(at);
        s.h.Step();
        ASSERT_LT(s.view->counterHover, 20) << "the drop alone made a cut";
        EXPECT_TRUE(s.h.RunUntil(shown, 0.7f)) << "no hint soon after the machete was let go on the cane";
        s.h.RunFor(1.0f);
    }
}

// A child who copies each hint of a cutting tool but stops partway (carries the
// tool onto the place, makes one stroke, lets go) is shown the hint again at
// once, carrying the tool there and stroking to and fro every time, until the
// work is done; then the rest of the step follows its hints.
struct PartwayCase {
    const char* name;
    Step step;
    const char* tool;        // the tool's object, for the drawn check
    const char* place;       // what it works on
    int hoversToFinish;      // the tool's work is done at this many hovers
    const char* stepAfter;   // shown once the rest of the step has been played
};

class IcePopPartwayTest : public ::testing::TestWithParam<PartwayCase> {};

TEST_P(IcePopPartwayTest, AChildWhoStopsPartwayIsShownTheStrokesAgainUntilTheWorkIsDone) {
    const PartwayCase& c = GetParam();
    IcePopStage s(c.step);
    Transform* hand = s.Ui()->handTip.get();
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy() && s.Obj(c.place)->activeInHierarchy(); }, 60));
    auto* handImage = hand->gameObject()->GetComponentInChildren<engine::Image>();
    ASSERT_NE(handImage, nullptr);
    auto shown = [&] { return hand->gameObject()->activeInHierarchy() && handImage->color().a > 0.5f; };
    // A turn of the hand's motion, on either axis.
    auto turned = [](engine::Vector2 a, engine::Vector2 b, engine::Vector2 d) {
        const float ax = b.x - a.x, bx = d.x - b.x, ay = b.y - a.y, by = d.y - b.y;
        return (std::fabs(ax) > 1e-3f && std::fabs(bx) > 1e-3f && (ax > 0) != (bx > 0)) ||
               (std::fabs(ay) > 1e-3f && std::fabs(by) > 1e-3f && (ay > 0) != (by > 0));
    };
    int passes = 0;
    for (int pass = 0; s.view->counterHover < c.hoversToFinish; ++pass, ++passes) {
        SCOPED_TRACE("pass " + std::to_string(pass) + ", " + std::to_string(s.view->counterHover) + " hovers");
        ASSERT_LT(pass, 16) << "the work is still not done";
        ASSERT_TRUE(s.h.RunUntil(shown, 1.0f)) << "no hint after the tool was let go with work left";
        // One pass of the hint, as the child watches it.
        std::vector<engine::Vector2> path;
        int turns = 0;
        for (int i = 0; i < 600 && shown(); ++i) {
            path.push_back(s.h.WorldToScreen(hand->position()));
            const size_t n = path.size();
            if (n >= 3 && turned(path[n - 3], path[n - 2], path[n - 1])) ++turns;
            s.h.Step();
        }
        ASSERT_GT(path.size(), 60u);
        EXPECT_GE(turns, 3) << "this showing of the hint does not stroke to and fro";
        // The copy: the travel and the first stroke only, then the tool is let go.
        size_t stop = path.size();
        for (size_t i = 2, seen = 0; i < path.size(); ++i)
            if (turned(path[i - 2], path[i - 1], path[i]) && ++seen == 2) {
                stop = i;
                break;
            }
        EXPECT_EQ(s.driver.CheckPressOn(s.Obj(c.tool), path.front(), c.tool), "");
        s.h.TouchDown(path.front());
        s.h.Step();
        for (size_t i = 3; i < stop; i += 3) {
            s.h.TouchMove(path[i]);
            s.h.Step();
        }
        s.h.TouchUp(path[stop - 1]);
        s.h.Step();
    }
    EXPECT_GE(passes, 2) << "the work was done before the child stopped";
    EXPECT_TRUE(s.PlayUntil([&] { return s.Obj(c.stepAfter)->activeInHierarchy(); }, 120));
    EXPECT_EQ(s.driver.unexpectedRefusals(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CuttingTools, IcePopPartwayTest,
    ::testing::Values(PartwayCase{"Machete", Step::Step2Harvest, "/Canvas/Tools/MacheteTool", "/GameView/Make/Harvest/Sugarcane",
                                  60, "/GameView/Make/AddTo"},
                      PartwayCase{"FruitKnife", Step::Step5Fruit, "/Canvas/Tools/KnifeTool", "/GameView/Make/Fruit", 80,
                                  "/GameView/Make/Plates"}),
    [](const ::testing::TestParamInfo<PartwayCase>& i) { return std::string(i.param.name); });

// Each of the three alike moulds a child slides away in a step counts: the row
// of marks beside the belt shows, from the first slide on, one ticked mark per
// mould sent on and the others still dim, and stays full until Next is tapped.
struct SlideCountCase {
    const char* name;
    Step step;
};
class IcePopSlideCountTest : public ::testing::TestWithParam<SlideCountCase> {};

TEST_P(IcePopSlideCountTest, EachMouldSlidAwayLightsOneMarkOfTheRow) {
    IcePopStage s(GetParam().step);
    GameObject* row = s.Obj("/GameView/Make/MouldsDone");
    ASSERT_NE(row, nullptr) << "nothing counts the moulds sent on";
    auto ticked = [&] {
        int n = 0;
        for (int k = 1; k <= 3; ++k) {
            Transform* mark = row->transform()->Find(std::to_string(k));
            if (mark && mark->Find("Done")->gameObject()->activeInHierarchy()) ++n;
        }
        return n;
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("mould " + std::to_string(n));
        ASSERT_TRUE(s.PlayUntil([&] { return ticked() >= n; }, 90));
        EXPECT_TRUE(row->activeInHierarchy());
        EXPECT_EQ(ticked(), n);
        if (n == 2) {
            s.h.Step(20);
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot(std::string("screenshots/Level1/slide_count_") + GetParam().name + ".png");
        }
        for (int k = 1; k <= 3; ++k) {
            auto* r = row->transform()->Find(std::to_string(k))->gameObject()->GetComponent<engine::SpriteRenderer>();
            EXPECT_EQ(r->color().a >= 1.0f, k <= n) << "mark " << k;
        }
    }
    ASSERT_TRUE(s.PlayUntil([&] { return s.NextShown(); }, 10));
    EXPECT_TRUE(row->activeInHierarchy()) << "the count is gone before Next";
    ASSERT_TRUE(s.PlayUntil([&] { return !row->activeInHierarchy(); }, 10)) << "the count stays into the next step";
}

INSTANTIATE_TEST_SUITE_P(SlidingSteps, IcePopSlideCountTest,
                         ::testing::Values(SlideCountCase{"Juice", Step::Step4AddMould},
                                           SlideCountCase{"Fruit", Step::Step5Fruit},
                                           SlideCountCase{"Sticks", Step::Step6Stick}),
                         [](const ::testing::TestParamInfo<SlideCountCase>& i) { return std::string(i.param.name); });

// The nozzle's knob is slid the way its hint shows: it follows the finger along
// its track while the mould under it fills, and goes back when let go.
TEST(IcePopMouldsTest, TheKnobFollowsTheFingerWhileTheMouldFills) {
    IcePopStage s(Step::Step4AddMould);
    Transform* hand = s.Ui()->handTip.get();
    GameObject* knob = s.Obj("/GameView/Make/AddMould/Juice/On");
    Transform* juice = s.Obj("/GameView/Make/Moulds/1/Juice")->transform();
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    const engine::Vector3 rest = knob->transform()->position();
    // The press comes once the hand has moved off the knob, towards the end of its slide.
    ASSERT_TRUE(s.h.RunUntil([&] { return hand->position().x > rest.x + 1.5f; }, 5));
    const engine::Vector2 from = s.h.ScreenPointOf(knob);
    const engine::Vector2 to = s.h.WorldToScreen(rest + engine::Vector3(2.2f, 0, 0));
    EXPECT_EQ(s.driver.CheckPressOn(knob, from, "knob"), "");
    const float empty = juice->localScale().y;
    s.h.TouchDown(from);
    s.h.Step();
    float last = juice->localScale().y;
    int rising = 0;
    for (int k = 1; k <= 30; ++k) {
        const float f = std::min(1.0f, k / 20.0f);
        s.h.TouchMove({from.x + (to.x - from.x) * f, from.y});
        s.h.Step();
        const float dx = knob->transform()->position().x - rest.x;
        EXPECT_NEAR(dx, 2.2f * f, 0.25f) << "the knob does not follow the finger, step " << k;
        if (juice->localScale().y > last + 1e-4f) ++rising;
        last = juice->localScale().y;
        if (k == 15) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/mould_knob.png");
        }
    }
    EXPECT_GT(rising, 20) << "the mould does not fill as the knob slides";
    EXPECT_GT(juice->localScale().y, empty);
    s.h.TouchUp(to);
    s.h.RunFor(0.5f);
    EXPECT_NEAR(knob->transform()->position().x, rest.x, 0.05f) << "the knob stays where it was let go";
}

// Each fruit put into its mould leaves its plate: the small plate that counted it
// under the board empties, while those still to be used keep their fruit.
TEST(IcePopFruitTest, AFruitPutIntoItsMouldLeavesNoSlicesOnItsPlate) {
    IcePopStage s(Step::Step5Fruit);
    auto counted = [&](int n) { return s.Obj("/GameView/Make/Fruit/Count/" + std::to_string(n) + "/Fruit")->activeInHierarchy(); };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("mould " + std::to_string(n));
        GameObject* inMould = s.Obj("/GameView/Make/Moulds/" + std::to_string(n) + "/Fruit");
        ASSERT_TRUE(s.PlayUntil([&] { return inMould->activeInHierarchy(); }, 240));
        EXPECT_FALSE(counted(n)) << "the used fruit is still drawn on its plate";
        for (int k = n + 1; k <= 3; ++k) EXPECT_TRUE(counted(k)) << "fruit " << k << " is gone before it is used";
    }
}

// The wrapped pop reads as a pop in its wrapper: the pop shows through the
// folded paper, and once sealed its stick stays inside the wrapper, no stub
// poking out below it.
TEST(IcePopPackTest, TheWrappedPopShowsThroughItsPaperAndKeepsItsStickInside) {
    IcePopStage s(Step::Step8Pack);
    GameObject* flap = s.Obj("/GameView/Make/Pack/Paper2");
    GameObject* sealed = s.Obj("/GameView/Make/Pack/Paper4");
    ASSERT_TRUE(s.PlayUntil([&] { return flap->activeInHierarchy(); }, 60));
    s.h.RunFor(0.5f);
    // Beside the seam where the two flaps meet, over the pop's body.
    const engine::Vector2 pop =
        s.h.WorldToScreen(s.Obj("/GameView/Make/Pack/Ice")->transform()->position() + engine::Vector3(0.3f, 0.3f, 0));
    const engine::Bounds fb = flap->GetComponent<engine::SpriteRenderer>()->bounds();
    const engine::Vector2 paper = s.h.WorldToScreen({fb.min().x + 0.2f, fb.max().y - 0.2f, 0});
    const engine::Color a = play::ScreenPixel(s.h, pop), b = play::ScreenPixel(s.h, paper);
    EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.1f)
        << "the wrapped pop is hidden under plain paper";
    ASSERT_TRUE(s.PlayUntil([&] { return sealed->activeInHierarchy(); }, 90));
    s.h.RunFor(0.5f);
    const float stickBottom = s.Obj("/GameView/Make/Pack/Ice/Stick")->GetComponent<engine::SpriteRenderer>()->bounds().min().y;
    EXPECT_GE(stickBottom, sealed->GetComponent<engine::SpriteRenderer>()->bounds().min().y)
        << "the stick pokes out below the sealed wrapper";
}

// A decoration arm that has printed its picture goes back up out of sight: even
// in a window a little taller than this one, no part of it hangs cut off at the
// top edge once the child can choose again.
TEST(IcePopDecorationTest, TheFigureArmAtRestIsWhollyAboveTheScreen) {
    IcePopStage s(Step::Step8Dec);
    GameObject* arm = s.Obj("/GameView/Dec/Figure");
    ASSERT_TRUE(s.PlayUntil([&] { return engine::tween::IsTweening(arm->transform()); }, 60)) << "the arm never moves";
    ASSERT_TRUE(s.h.RunUntil([&] {
        return !engine::tween::IsTweening(arm->transform()) && !playtest::HintDriver::Blocked();
    }, 10));
    s.h.Step(2);
    engine::Camera* cam = engine::Camera::main();
    const float size = cam->orthographicSize;
    cam->orthographicSize = size * 1.04f;  // the view of a taller window
    s.h.Step();
    int armPixels = 0;
    const engine::Vector2 c = s.h.WorldToScreen(arm->transform()->position());
    // Screen points count up from the bottom: the top rows are the last. The
    // very top row is left out: in the wider view a one-pixel line is drawn
    // there whether the arm is shown or not.
    const float top = float(engine::RenderSystem::framebufferHeight()) - 2;
    for (float dx = -70; dx <= 70; dx += 10)
        for (float y = top; y > top - 30; y -= 3) {
            const engine::Color px = play::ScreenPixel(s.h, {c.x + dx, y});
            if (std::fabs(px.r - 0.69f) < 0.03f && std::fabs(px.g - 0.745f) < 0.03f && std::fabs(px.b - 0.773f) < 0.03f)
                ++armPixels;
        }
    cam->orthographicSize = size;
    EXPECT_EQ(armPixels, 0) << "the arm hangs cut off at the top edge";
}

// The knife cuts with its edge, past its blade: a child sawing it over the
// fruit keeps the cut line and the parting piece in sight above the knife.
TEST(IcePopFruitTest, TheKnifeCutsWithoutCoveringTheLine) {
    IcePopStage s(Step::Step5Fruit);
    GameObject* knife = s.Obj("/Canvas/Tools/KnifeTool");
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && s.view->counterHover == 0 && knife->activeInHierarchy() &&
                                         !engine::tween::IsTweening(knife->transform()) &&
                                         s.view->cutFruit->Find("1/Line")->gameObject()->activeInHierarchy(); }, 60));
    Transform* line = s.view->cutFruit->Find("1/Line");
    const engine::Vector2 from = s.h.ScreenPointOf(knife);
    const engine::Vector2 to = s.h.WorldToScreen(IcePopStage::ToolOver(knife, line->position()));
    s.h.TouchDown(from);
    s.h.Step();
    for (int k = 1; k <= 12; ++k) {
        s.h.TouchMove({from.x + (to.x - from.x) * k / 12, from.y + (to.y - from.y) * k / 12});
        s.h.Step();
    }
    for (int k = 0; k < 10; ++k) {
        s.h.TouchMove({to.x, to.y + ((k % 2) ? -20.0f : 20.0f)});
        s.h.Step();
    }
    EXPECT_GT(s.view->counterHover, 0) << "sawing where the knife is drawn to cut does nothing";
    auto* rt = dynamic_cast<engine::RectTransform*>(knife->transform());
    ASSERT_TRUE(rt);
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    const engine::Vector3 p = line->position();
    EXPECT_FALSE(p.x > c[0].x && p.x < c[2].x && p.y > c[0].y && p.y < c[2].y) << "the knife covers the line it cuts";
    std::filesystem::create_directories("screenshots/Level1");
    engine::RenderSystem::SaveScreenshot("screenshots/Level1/knife_cut.png");
    s.h.TouchUp(to);
    s.h.Step();
}

TEST(IcePopFruitTest, TheCutPiecePartsFromTheFruitAsTheKnifeSaws) {
    IcePopStage s(Step::Step5Fruit);
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && s.view->counterHover == 0 &&
                                         s.Obj("/Canvas/Tools/KnifeTool")->activeInHierarchy(); }, 60));
    auto* knife = s.Obj("/Canvas/Tools/KnifeTool")->GetComponent<game::CollisionTriggerTool>();
    struct Case { const char* piece; int from, strokes; };
    for (const Case& c : {Case{"1", 0, 20}, Case{"3", 40, 20}}) {
        SCOPED_TRACE(c.piece);
        while (s.view->counterHover < c.from) s.view->OnKnifeToolHover(knife);
        Transform* piece = s.view->cutFruit->Find(c.piece);
        const engine::Vector2 before = s.h.WorldToScreen(piece->position());
        for (int i = 0; i < c.strokes; ++i) s.view->OnKnifeToolHover(knife);
        const engine::Vector2 after = s.h.WorldToScreen(piece->position());
        EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 8.0f)
            << "half the strokes of a cut show nothing";
    }
}

// The fruit's first cut line, ready for the knife: where the knife lies, the
// point over the line it is carried to, half the line's length on the screen,
// and how long the cut drawn along the line is.
struct FruitCutStage {
    IcePopStage s{Step::Step5Fruit};
    GameObject* knife = s.Obj("/Canvas/Tools/KnifeTool");
    Transform* line = nullptr;
    Transform* cut = nullptr;
    engine::Vector2 from, at;
    float half = 0;

    FruitCutStage() {
        EXPECT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && s.view->counterHover == 0 && knife->activeInHierarchy() &&
                                             !engine::tween::IsTweening(knife->transform()) &&
                                             s.view->cutFruit->Find("1/Line")->gameObject()->activeInHierarchy(); }, 60));
        if (!s.view->cutFruit) return;
        line = s.view->cutFruit->Find("1/Line");
        cut = line ? line->Find("Cut") : nullptr;
        if (!line) return;
        from = s.h.ScreenPointOf(knife);
        at = s.h.WorldToScreen(IcePopStage::ToolOver(knife, line->position()));
        half = std::fabs(s.h.WorldToScreen(line->position() + engine::Vector3(0, 0.5f, 0)).y -
                         s.h.WorldToScreen(line->position()).y);
    }
    float DrawnCut() {
        auto* r = cut ? cut->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r && cut->gameObject()->activeInHierarchy()
                   ? std::fabs(s.h.WorldToScreen(r->bounds().max()).y - s.h.WorldToScreen(r->bounds().min()).y)
                   : 0.0f;
    }
    // Presses on the knife and carries it to the line in `moves` moves.
    void CarryToTheLine(int moves) {
        s.h.TouchDown(from);
        s.h.Step();
        for (int k = 1; k <= moves; ++k) {
            s.h.TouchMove({from.x + (at.x - from.x) * k / moves, from.y + (at.y - from.y) * k / moves});
            s.h.Step();
        }
    }
};

// The fruit is cut by drawing the knife up and down along the cut line: each
// stroke of a real drag there grows the cut drawn along the line, long before
// the piece falls due (three short strokes over the middle of the line).
TEST(IcePopFruitTest, EachStrokeAlongTheLineGrowsTheCut) {
    FruitCutStage f;
    IcePopStage& s = f.s;
    ASSERT_NE(f.cut, nullptr) << "the line has no cut to draw";
    f.CarryToTheLine(12);
    float last = f.DrawnCut();
    for (int stroke = 0; stroke < 3; ++stroke) {
        const float dir = (stroke % 2) ? -1.0f : 1.0f;
        for (int k = 0; k <= 4; ++k) {
            s.h.TouchMove({f.at.x, f.at.y + dir * f.half * (k - 2) / 4.0f});
            s.h.Step();
        }
        SCOPED_TRACE(stroke);
        EXPECT_GT(f.DrawnCut(), last + 2) << "a stroke along the line shows nothing";
        last = f.DrawnCut();
    }
    EXPECT_LT(s.view->counterHover, 40);
    std::filesystem::create_directories("screenshots/Level1");
    engine::RenderSystem::SaveScreenshot("screenshots/Level1/fruit_cut.png");
    s.h.TouchUp(f.at);
    s.h.Step();
}

// Sawing with a mouse moved in a few big jumps (four to a pass along the line,
// end to end) cuts as a finger's many small moves do, whether the jumps come in
// following frames or, as a window's mouse does, several frames apart: the first
// piece falls within a handful of passes and the fruit is done within a dozen,
// the drawn cut deepening with every pass on the way.
TEST(IcePopFruitTest, AFewBigMovesAPassCutTheFruitInAHandfulOfPasses) {
    for (int framesBetween : {0, 6}) {
        SCOPED_TRACE(std::to_string(framesBetween) + " frames between moves");
        FruitCutStage f;
        IcePopStage& s = f.s;
        ASSERT_NE(f.cut, nullptr) << "the line has no cut to draw";
        EXPECT_EQ(s.driver.CheckPressOn(f.knife, f.from, "knife"), "");
        f.CarryToTheLine(4);
        s.h.Step(framesBetween);
        int firstFall = -1, passes = 0;
        float last = f.DrawnCut();
        for (; passes < 12 && s.view->counterHover < 80; ++passes) {
            const float dir = (passes % 2) ? -1.0f : 1.0f;
            for (int k = 1; k <= 4; ++k) {
                s.h.TouchMove({f.at.x, f.at.y + dir * f.half * (k / 2.0f - 1.0f)});
                s.h.Step(1 + framesBetween);
            }
            SCOPED_TRACE("pass " + std::to_string(passes) + ", " + std::to_string(s.view->counterHover) + " hovers");
            if (firstFall < 0 && s.view->counterHover >= 40) firstFall = passes;
            if (s.view->counterHover >= 40) continue;
            EXPECT_GT(f.DrawnCut(), last + 2) << "a pass along the line shows nothing";
            last = f.DrawnCut();
        }
        s.h.TouchUp(f.at);
        s.h.Step();
        ASSERT_GE(firstFall, 0) << "the first piece never falls";
        EXPECT_LT(firstFall, 6) << "the first piece takes too many passes";
        EXPECT_EQ(s.view->counterHover, 80) << "the fruit is not cut within a dozen passes";
    }
}

// The knife's hint shows what works: the hand carries a knife like the tile's
// onto the cut line and works it up and down along the line, its edge on it.
TEST(IcePopFruitTest, TheKnifeHintCarriesTheKnifeAlongTheLine) {
    IcePopStage s(Step::Step5Fruit);
    Transform* hand = s.Ui()->handTip.get();
    Transform* knife = s.Obj("/Canvas/Tools/KnifeTool")->transform();
    GameObject* carried = s.Obj("/Canvas/Tools/KnifeHint");
    ASSERT_NE(carried, nullptr) << "the hint hand carries no knife";
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && hand->gameObject()->activeInHierarchy(); }, 60));
    Transform* line = s.view->cutFruit->Find("1/Line");
    const engine::Vector3 edge = knife->Find("Edge")->position() - knife->position();
    int atFruit = 0, onLine = 0;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 240 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        if (std::fabs(hand->position().x - knife->position().x) < 0.3f &&
            std::fabs(hand->position().y - knife->position().y) < 0.3f)
            continue;  // still at the tile
        ++atFruit;
        auto* image = carried->GetComponent<engine::Image>();
        if (!carried->activeInHierarchy() || !image || image->color().a < 0.45f) continue;
        const engine::Vector3 e = carried->transform()->position() + edge;
        if (std::fabs(e.x - line->position().x) > 0.2f || std::fabs(e.y - line->position().y) > 0.8f) continue;
        ++onLine;
        low = std::min(low, e.y);
        high = std::max(high, e.y);
    }
    ASSERT_GT(atFruit, 60);
    EXPECT_GT(onLine, atFruit / 2) << "the hand works at the fruit with no knife on the line";
    EXPECT_GT(high - low, 0.8f) << "the knife is not carried along the line";
}

// The fruit's knife is held on the line while it saws, as the cane's is: the
// hand shows held down (its hold ring drawn) all the while the knife it carries
// works up and down the cut line.
TEST(IcePopFruitTest, TheKnifeHintHoldsTheKnifeDownWhileItSawsAlongTheLine) {
    IcePopStage s(Step::Step5Fruit);
    Transform* hand = s.Ui()->handTip.get();
    Transform* knife = s.Obj("/Canvas/Tools/KnifeTool")->transform();
    Transform* carried = s.Obj("/Canvas/Tools/KnifeHint")->transform();
    Transform* ring = hand->Find("Quan");
    ASSERT_NE(ring, nullptr) << "the moving hand has no hold ring";
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && hand->gameObject()->activeInHierarchy(); }, 60));
    Transform* line = s.view->cutFruit->Find("1/Line");
    const engine::Vector3 edge = knife->Find("Edge")->position() - knife->position();
    int onLine = 0, pressed = 0;
    for (int i = 0; i < 400 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        auto* image = carried->gameObject()->GetComponent<engine::Image>();
        if (!carried->gameObject()->activeInHierarchy() || !image || image->color().a < 0.45f) continue;
        const engine::Vector3 e = carried->position() + edge;
        if (std::fabs(e.x - line->position().x) > 0.05f || std::fabs(e.y - line->position().y) > 0.8f) continue;
        ++onLine;
        if (ring->gameObject()->activeInHierarchy()) ++pressed;
    }
    ASSERT_GT(onLine, 60) << "the knife never saws on the line";
    EXPECT_GE(pressed, onLine - 3) << "the hand saws with its finger lifted";
}

// The cut line the knife is to follow carries an arrow showing the stroke along
// it; the line and arrow of a piece that has fallen are gone.
TEST(IcePopFruitTest, TheLineToCutShowsItsStrokeAndAFallenPieceNone) {
    IcePopStage s(Step::Step5Fruit);
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit && s.view->counterHover == 0 &&
                                         s.Obj("/Canvas/Tools/KnifeTool")->activeInHierarchy() &&
                                         s.view->cutFruit->Find("1/Line")->gameObject()->activeInHierarchy(); }, 60));
    auto* knife = s.Obj("/Canvas/Tools/KnifeTool")->GetComponent<game::CollisionTriggerTool>();
    auto drawn = [&](const char* path) {
        Transform* t = s.view->cutFruit->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    };
    struct Case { int hovers; const char* shown; const char* gone; };
    for (const Case& c : {Case{0, "1/Line/Swipe", "2/Line"}, Case{40, "2/Line/Swipe", "1/Line"}}) {
        SCOPED_TRACE(c.hovers);
        while (s.view->counterHover < c.hovers) s.view->OnKnifeToolHover(knife);
        s.h.Step();
        EXPECT_TRUE(drawn(c.shown)) << "the line to cut shows no stroke";
        EXPECT_FALSE(drawn(c.gone));
        if (c.hovers == 40) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/fruit_line.png");
        }
    }
}

// The stroke shown on a line to cut lies on that line, narrow: it covers none of
// the fruit beside the line (the middle piece stays in view through each cut).
TEST(IcePopFruitTest, TheStrokeOnTheLineToCutCoversNoFruitBesideIt) {
    IcePopStage s(Step::Step5Fruit);
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit != nullptr; }, 60));
    for (const char* piece : {"1", "2"}) {
        SCOPED_TRACE(piece);
        Transform* line = s.view->cutFruit->Find(std::string(piece) + "/Line");
        auto* swipe = s.view->cutFruit->Find(std::string(piece) + "/Line/Swipe")->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(line && swipe);
        const engine::Bounds b = swipe->bounds();
        EXPECT_NEAR(b.center.x, line->position().x, 0.05f) << "the stroke stands beside its line";
        EXPECT_LT(b.size().x, 0.4f) << "the stroke is a card over the fruit";
    }
}

// Each cane stick is carried to the middle to be cut there: the place it goes is
// drawn, not bare backdrop.
TEST(IcePopCaneTest, ThePlaceTheSticksAreCarriedToIsDrawn) {
    IcePopStage s(Step::Step2Harvest);
    ASSERT_TRUE(s.PlayUntil([&] { return s.Obj("/GameView/Make/Harvest/Stick")->activeInHierarchy(); }, 90));
    s.h.RunFor(1.5f);  // the screen wave has passed
    const engine::Vector2 middle = s.h.WorldToScreen({0, 0, 0});
    const engine::Color place = play::ScreenPixel(s.h, middle), backdrop = play::ScreenPixel(s.h, {700, middle.y});
    EXPECT_GT(std::fabs(place.r - backdrop.r) + std::fabs(place.g - backdrop.g) + std::fabs(place.b - backdrop.b), 0.1f)
        << "the sticks are carried onto bare backdrop";
}

// Only the stick on the block shows where to cut it: the sticks waiting their
// turn are drawn plain, without cut marks, until each is carried onto the block.
TEST(IcePopCaneTest, OnlyTheStickOnTheBlockShowsItsCutMarks) {
    IcePopStage s(Step::Step2Harvest);
    auto marked = [&](int n) {
        const std::string stick = "/GameView/Make/Harvest/Stick/Stick" + std::to_string(n) + "/S" + std::to_string(n);
        return s.Obj(stick + "a/Mark")->activeInHierarchy() || s.Obj(stick + "b/Mark")->activeInHierarchy();
    };
    ASSERT_TRUE(s.PlayUntil([&] { return s.Obj("/GameView/Make/Harvest/Stick")->activeInHierarchy(); }, 90));
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(marked(n)) << "stick " << n << " shows cut marks before it is on the block";
    for (int on = 1; on <= 3; ++on) {
        SCOPED_TRACE("stick " + std::to_string(on) + " on the block");
        ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == on && marked(on); }, 30));
        for (int n = on + 1; n <= 3; ++n) EXPECT_FALSE(marked(n)) << "stick " << n << " waits with cut marks";
    }
}

// Each stick's hint runs the way the stick goes: it starts on the stick and
// ends on the chopping block in the middle, never from the block to the stick.
TEST(IcePopCaneTest, TheStickHintRunsFromTheStickOntoTheBlock) {
    IcePopStage s(Step::Step2Harvest);
    Transform* hand = s.Ui()->handTip.get();
    GameObject* sticks = s.Obj("/GameView/Make/Harvest/Stick");
    ASSERT_TRUE(s.PlayUntil([&] { return sticks->activeInHierarchy() && hand->gameObject()->activeInHierarchy(); }, 90));
    Transform* stick = sticks->transform()->Find("Stick1");
    ASSERT_NE(stick, nullptr);
    const engine::Vector2 from = s.h.WorldToScreen(stick->position()), to = s.h.WorldToScreen({0, 0, 0});
    const engine::Vector2 start = s.h.WorldToScreen(hand->position());
    auto dist = [](engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // Where the pass takes the hand: its point farthest from where it starts.
    engine::Vector2 end = start;
    for (int i = 0; i < 90 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        const engine::Vector2 at = s.h.WorldToScreen(hand->position());
        if (dist(at, start) > dist(end, start)) end = at;
    }
    EXPECT_LT(dist(start, from), dist(start, to)) << "the hint starts at the block";
    EXPECT_LT(dist(end, to), dist(end, from)) << "the hint ends on the stick";
}

// Only the pieces still to be cut carry a cut mark: once a stick is cut, the
// piece left over lies on the pile plain, with no mark or arrow inviting a cut.
TEST(IcePopCaneTest, ACutStickLeavesNoMarkOnThePile) {
    IcePopStage s(Step::Step2Harvest);
    for (int done : {1, 2}) {
        SCOPED_TRACE(done);
        ASSERT_TRUE(s.PlayUntil([&] { return s.view->stickSmallCount >= 1 + 3 * done; }, 120));
        s.h.RunFor(0.5f);
        Transform* stick = s.Obj("/GameView/Make/Harvest/Stick/Stick" + std::to_string(done))->transform();
        for (int i = 0; i < stick->childCount(); ++i)
            for (Transform* mark : {stick->GetChild(i)->Find("Mark"), stick->GetChild(i)->Find("Mark/Swipe")})
                if (mark)
                    EXPECT_FALSE(mark->gameObject()->activeInHierarchy())
                        << stick->GetChild(i)->gameObject()->name() << " keeps a cut mark on the pile";
    }
}

// Where a piece has come off a stick on the block, the board shows bare: no
// strip of the stick is left drawn there, after its first cut nor once the
// whole stick is cut and the next one is on its way.
TEST(IcePopCaneTest, APieceCutOffLeavesNoStripOnTheBlock) {
    IcePopStage s(Step::Step2Harvest);
    auto drawnAt = [](Transform* stick, engine::Vector3 at) {
        for (auto* r : stick->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite()) continue;
            const engine::Bounds b = r->bounds();
            if (at.x >= b.min().x && at.x <= b.max().x && at.y >= b.min().y && at.y <= b.max().y) return true;
        }
        return false;
    };
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("stick " + std::to_string(n));
        Transform* stick = s.Obj("/GameView/Make/Harvest/Stick/Stick" + std::to_string(n))->transform();
        // The first piece cut off and on the pile, then the whole stick cut.
        ASSERT_TRUE(s.PlayUntil([&] { return s.view->stickSmallCount >= 2 + 3 * (n - 1); }, 120));
        const engine::Vector3 place = stick->position() + engine::Vector3(0, 0.9f, 0);
        EXPECT_FALSE(drawnAt(stick, place)) << "a bare strip is left where the first piece was";
        ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == n + 1; }, 120));
        EXPECT_FALSE(drawnAt(stick, place)) << "the cut stick is left on the block";
    }
}

// The sealing hint carries the wrapped pop from the belt to the sealing
// machine: where it ends, the machine is drawn, not bare backdrop.
TEST(IcePopSealTest, TheSlideUnderTheMachineEndsOnTheMachine) {
    IcePopStage s(Step::Step8Pack);
    Transform* seal = s.Obj("/GameView/Make/Seal")->transform();
    Transform* hand = s.Ui()->handTip.get();
    ASSERT_TRUE(s.PlayUntil([&] { return seal->gameObject()->activeInHierarchy() && hand->gameObject()->activeInHierarchy() &&
                                         !engine::tween::IsTweening(seal) && !engine::tween::IsTweening(s.view->pack.get()); },
                            240));
    const engine::Vector3 start = hand->position();
    engine::Vector3 end = start;
    for (int i = 0; i < 90 && hand->gameObject()->activeInHierarchy(); ++i) {
        s.h.Step();
        if (engine::Vector3::Distance(hand->position(), start) > engine::Vector3::Distance(end, start)) end = hand->position();
    }
    bool onMachine = false;
    for (engine::Renderer* r : seal->gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        const engine::Bounds b = r->bounds();
        onMachine = onMachine || (end.x >= b.min().x && end.x <= b.max().x && end.y >= b.min().y && end.y <= b.max().y);
    }
    EXPECT_TRUE(onMachine) << "the slide ends at (" << end.x << ", " << end.y << "), off the machine";
    std::filesystem::create_directories("screenshots/Level1");
    engine::RenderSystem::SaveScreenshot("screenshots/Level1/seal_hint.png");
}

// The valve popups read as what they are: a crank drawn to turn, a close button,
// and a framed gauge behind the fill that rises while the crank is held.
class ValvePopupLookTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ValvePopupLookTest, ShowsACrankAFramedGaugeAndAClose) {
    engine::testing::Harness h;
    h.LoadScene("Level1");
    auto* tmpl = engine::Resources::Load<GameObject>(GetParam());
    ASSERT_TRUE(tmpl);
    Transform* box = tmpl->transform()->Find("Container");
    ASSERT_TRUE(box);
    auto picture = [&](const char* child) {
        Transform* t = box->Find(child);
        auto* img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        return img ? img->sprite() : nullptr;
    };
    EXPECT_TRUE(picture("Round")) << "the crank is a bare square";
    EXPECT_TRUE(picture("Why")) << "the close button is a bare square";
    ASSERT_TRUE(picture("GaugeFrame")) << "the gauge has no frame";
    EXPECT_LT(box->Find("GaugeFrame")->GetSiblingIndex(), box->Find("FillImage")->GetSiblingIndex())
        << "the frame is drawn over the fill";
}

INSTANTIATE_TEST_SUITE_P(Popups, ValvePopupLookTest,
                         ::testing::Values("WaterRoundPopUp", "FruitRoundPopUp", "IceRoundPopUp"));

}  // namespace

namespace {

// The colour block answers a tap anywhere on its drawn picture: each of a grid of
// points over the block's box, one fresh stage per point, starts the pour.
TEST(IcePopColourTest, TheWholeColourBlockStartsThePour) {
    struct Spot { float fx, fy; };
    for (const Spot at : {Spot{0.5f, 0.5f}, Spot{0.15f, 0.15f}, Spot{0.85f, 0.2f}, Spot{0.2f, 0.85f}, Spot{0.5f, 0.95f}}) {
        IcePopStage s(Step::Step3AddTo);
        GameObject* icon = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/cup/cup_3");
        ASSERT_TRUE(s.PlayUntil([&] { return icon->transform()->parent()->parent()->gameObject()->name() == "Content"; }, 120));
        s.h.RunFor(1.5f);
        s.view->OnChangecup(icon->transform());
        ASSERT_TRUE(s.h.RunUntil([] { return engine::Time::timeScale() == 1; }, 5));
        s.h.RunFor(0.5f);
        auto* box = s.Obj("/GameView/Make/AddTo/Color/5/Box")->GetComponent<engine::SpriteRenderer>();
        const engine::Bounds b = box->bounds();
        const engine::Vector3 p{b.min().x + at.fx * b.size().x, b.min().y + at.fy * b.size().y, b.center.z};
        s.h.Tap(p);
        s.h.RunFor(0.5f);
        EXPECT_TRUE(playtest::HintDriver::Blocked()) << "tap at " << at.fx << "," << at.fy << " of the block did nothing";
    }
}

}  // namespace

// The hammer swings at a tap: each of its hints at the freezer is the tapping hand
// on the hammer, never the hand that travels (which a child reads as a drag).
TEST(IcePopFridgeTest, TheHammersHintIsATapOnTheHammer) {
    IcePopStage s(Step::Step7Fridge);
    Transform* on = s.Obj("/GameView/Make/Fridge/Hammer/On")->transform();
    Transform* tap = s.Ui()->handClickTip.get();
    Transform* move = s.Ui()->handTip.get();
    GameObject* ice1 = s.Obj("/GameView/Make/Fridge/Ice/1");
    ASSERT_TRUE(on && tap && move && ice1);
    // A hint shown at the hammer (the travelling hand starts there too).
    auto near = [&](Transform* hand) {
        if (!hand->gameObject()->activeInHierarchy()) return false;
        const engine::Vector2 a = s.h.WorldToScreen(hand->position()), b = s.h.ScreenPointOf(on->gameObject());
        return std::hypot(a.x - b.x, a.y - b.y) <= 80;
    };
    auto hammerIn = [&] { return ice1->activeInHierarchy() && (near(tap) || near(move)); };
    ASSERT_TRUE(s.PlayUntil(hammerIn, 120)) << play::Errors(s.h);
    for (int i = 0; i < 40; ++i) {
        s.h.Step();
        EXPECT_FALSE(move->gameObject()->activeInHierarchy()) << "the hammer's hint travels like a drag";
        EXPECT_TRUE(near(tap)) << "the hammer shows no tap hint on it";
    }
}

// The stalk says what it is by its joints and leaves: no word is printed on the cane
// where the child is to cut it (the text would lie under the knife and the growing cut).
TEST(IcePopCaneTest, NoWordIsPrintedOverTheCut) {
    IcePopStage s(Step::Step2Harvest);
    Transform* cane = s.Obj("/GameView/Make/Harvest/Sugarcane")->transform();
    Transform* cut = s.Obj("/GameView/Make/Harvest/Sugarcane/2")->transform();
    ASSERT_TRUE(s.PlayUntil([&] { return cane->gameObject()->activeInHierarchy(); }, 30));
    s.h.RunFor(1.0f);
    engine::RenderSystem::RenderFrameNow();
    const engine::Vector2 c = s.h.WorldToScreen(cut->position());
    int ink = 0;
    for (float dx = -40; dx <= 40; dx += 2)
        for (float dy = -40; dy <= 40; dy += 2) {
            const engine::Color px = play::ScreenPixel(s.h, {c.x + dx, c.y + dy});
            if (px.r < 0.15f && px.g < 0.15f && px.b < 0.15f) ++ink;
        }
    EXPECT_EQ(ink, 0) << "dark lettering is drawn on the cane at its cut";
}

// A child carries each box to the truck slowly, finger on the box all the way,
// and lets go at the door: the box goes in as it does for a quick flick.
TEST(IcePopTruckTest, ASlowDragPutsTheBoxInTheTruck) {
    IcePopStage s(Step::Step8Dec);
    GameObject* gv = GameObject::Find("GameView");
    Transform* box = gv->transform()->Find("TransportCar/Box1");
    Transform* door = gv->transform()->Find("TransportCar/Car/1");
    ASSERT_TRUE(box && door);
    auto* drag = box->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(s.PlayUntil([&] { return drag->enabled() && box->gameObject()->activeInHierarchy(); }, 300))
        << play::Errors(s.h);
    s.h.Step(30);
    const engine::Vector2 from = s.h.ScreenPointOf(box->gameObject());
    const engine::Vector2 to = s.h.ScreenPointOf(door->gameObject());
    s.h.TouchDown(from);
    s.h.Step();
    const int frames = 150;  // two and a half seconds
    for (int k = 1; k <= frames; ++k) {
        s.h.TouchMove({from.x + (to.x - from.x) * k / frames, from.y + (to.y - from.y) * k / frames});
        s.h.Step();
    }
    s.h.Step(20);
    s.h.TouchUp(to);
    s.h.Step(60);
    EXPECT_EQ(box->parent(), door) << "a slow drag to the door leaves the box outside the truck";
}

// The box goes into the truck wherever on the drawn truck it is let go: on the
// cab, on the middle of the load space or on its door, not only on the door.
class IcePopTruckDropTest : public ::testing::TestWithParam<float> {};

TEST_P(IcePopTruckDropTest, ABoxLetGoOnTheDrawnTruckGoesIn) {
    IcePopStage s(Step::Step8Dec);
    GameObject* gv = GameObject::Find("GameView");
    Transform* box = gv->transform()->Find("TransportCar/Box1");
    Transform* door = gv->transform()->Find("TransportCar/Car/1");
    auto* truck = gv->transform()->Find("TransportCar/Car")->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(box && door && truck);
    auto* drag = box->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_TRUE(s.PlayUntil([&] { return drag->enabled() && box->gameObject()->activeInHierarchy(); }, 300))
        << play::Errors(s.h);
    s.h.Step(30);
    // The point let go at: GetParam() of the way across the drawn truck, half way up.
    const engine::Bounds b = truck->bounds();
    const engine::Vector3 at{b.min().x + GetParam() * b.size().x, b.center.y, b.center.z};
    const engine::Vector2 from = s.h.ScreenPointOf(box->gameObject());
    const engine::Vector2 to = s.h.WorldToScreen(at);
    s.h.TouchDown(from);
    s.h.Step();
    for (int k = 1; k <= 30; ++k) {
        s.h.TouchMove({from.x + (to.x - from.x) * k / 30, from.y + (to.y - from.y) * k / 30});
        s.h.Step();
    }
    s.h.TouchUp(to);
    s.h.Step(60);
    EXPECT_EQ(box->parent(), door) << "a box let go on the truck springs back out";
}

INSTANTIATE_TEST_SUITE_P(OnTheTruck, IcePopTruckDropTest, ::testing::Values(0.15f, 0.5f, 0.8f));

// A child carries the pop onto its wrapping paper slowly, finger on it all the
// way, and lets go there: the pop is put on the paper as for a quick flick.
TEST(IcePopPackTest, ASlowDragPutsThePopOnThePaper) {
    IcePopStage s(Step::Step8Pack);
    GameObject* tool = s.Obj("/Canvas/Tools/IceTool");
    GameObject* placed = s.Obj("/GameView/Make/Pack/Ice");
    Transform* pack = s.Obj("/GameView/Make/Pack")->transform();
    ASSERT_TRUE(tool && placed);
    ASSERT_TRUE(s.h.RunUntil([&] { return tool->activeInHierarchy() && !engine::tween::IsTweening(tool->transform()) &&
                                          !engine::tween::IsTweening(pack); }, 30));
    const engine::Vector2 from = s.h.ScreenPointOf(tool);
    const engine::Vector2 to = s.h.WorldToScreen(pack->position());
    s.h.TouchDown(from);
    s.h.Step();
    const int frames = 150;  // two and a half seconds
    for (int k = 1; k <= frames; ++k) {
        s.h.TouchMove({from.x + (to.x - from.x) * k / frames, from.y + (to.y - from.y) * k / frames});
        s.h.Step();
    }
    s.h.Step(20);
    s.h.TouchUp(to);
    s.h.Step(30);
    EXPECT_TRUE(placed->activeInHierarchy()) << "a slow drag onto the paper leaves the pop off it";
}

// The stick hint shows what moves: a picture of the stick rides under the hand
// from the stick onto the block.
TEST(IcePopCaneTest, TheStickHintCarriesTheStickOntoTheBlock) {
    IcePopStage s(Step::Step2Harvest);
    Transform* hand = s.Ui()->handTip.get();
    Transform* stick = s.Obj("/GameView/Make/Harvest/Stick/Stick1")->transform();
    GameObject* carried = s.Obj("/GameView/Make/Harvest/Stick/StickHint");
    ASSERT_NE(carried, nullptr) << "the hand carries nothing";
    ASSERT_TRUE(s.PlayUntil([&] { return s.Obj("/GameView/Make/Harvest/Stick")->activeInHierarchy() &&
                                         hand->gameObject()->activeInHierarchy(); }, 90));
    const engine::Vector3 offset = stick->position() - hand->position();
    float nearest = 1e9f;
    int drawn = 0;
    for (int i = 0; i < 120; ++i) {
        s.h.Step();
        auto* r = carried->GetComponent<engine::SpriteRenderer>();
        if (!carried->activeInHierarchy() || !r || r->color().a < 0.45f) continue;
        if (++drawn == 25) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/stick_hint.png");
        }
        const engine::Vector3 p = carried->transform()->position();
        nearest = std::min(nearest, std::hypot(p.x, p.y));
        EXPECT_LT(std::hypot(p.x - hand->position().x - offset.x, p.y - hand->position().y - offset.y), 0.5f)
            << "the stick does not ride under the hand";
    }
    EXPECT_GT(drawn, 20) << "no stick is drawn under the hand";
    EXPECT_LT(nearest, 0.5f) << "the stick the hand carries never reaches the block";
}

// The open paper folds at a touch on it, and its hint shows just that: a tapping
// hand on the drawn paper, no hand sliding in from beside it; a tap where the
// hint points wraps the pop.
TEST(IcePopPackTest, ThePaperHintTapsOnThePaper) {
    IcePopStage s(Step::Step8Pack);
    GameObject* paper = s.Obj("/GameView/Make/Pack/Paper1");
    game::BaseGameUIController* ui = s.Ui();
    ASSERT_TRUE(s.PlayUntil([&] { return paper->activeInHierarchy() && s.Obj("/GameView/Make/Pack/Ice")->activeInHierarchy(); }, 60));
    ASSERT_TRUE(s.h.RunUntil([&] { return ui->handClickTip->gameObject()->activeInHierarchy() ||
                                          ui->handTip->gameObject()->activeInHierarchy(); }, 5));
    s.h.RunFor(0.3f);
    EXPECT_FALSE(ui->handTip->gameObject()->activeInHierarchy()) << "the paper's hint slides like a swipe";
    ASSERT_TRUE(ui->handClickTip->gameObject()->activeInHierarchy()) << "no tap hint on the paper";
    const engine::Vector2 at = s.h.WorldToScreen(ui->handClickTip->position());
    const engine::Bounds b = paper->GetComponent<engine::SpriteRenderer>()->bounds();
    const engine::Vector2 lo = s.h.WorldToScreen(b.min()), hi = s.h.WorldToScreen(b.max());
    EXPECT_TRUE(at.x > std::min(lo.x, hi.x) && at.x < std::max(lo.x, hi.x) && at.y > std::min(lo.y, hi.y) &&
                at.y < std::max(lo.y, hi.y))
        << "the tap hint points off the paper";
    EXPECT_EQ(s.driver.CheckPressOn(paper, at, "paper"), "");
    s.h.TapScreen(at);
    s.h.Step(5);
    EXPECT_TRUE(s.Obj("/GameView/Make/Pack/Paper2")->activeInHierarchy()) << "a tap where the hint points wraps nothing";
}

// A wrapped pop is wrapped whole: its stick lies inside the wrapper, not poking
// out below it.
TEST(IcePopPackTest, TheWrapperCoversThePopsStick) {
    IcePopStage s(Step::Step8Pack);
    GameObject* flapLeft = s.Obj("/GameView/Make/Pack/Paper2");
    GameObject* flapRight = s.Obj("/GameView/Make/Pack/Paper3");
    GameObject* stick = s.Obj("/GameView/Make/Pack/Ice/Stick");
    ASSERT_TRUE(s.PlayUntil([&] { return flapLeft->activeInHierarchy() && stick->activeInHierarchy(); }, 30));
    s.h.Step();
    auto* sr = stick->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite()) << "the pop shows no stick";
    const float bottom = std::min(flapLeft->GetComponent<engine::SpriteRenderer>()->bounds().min().y,
                                  flapRight->GetComponent<engine::SpriteRenderer>()->bounds().min().y);
    EXPECT_GE(sr->bounds().min().y, bottom) << "the stick pokes out below the wrapper";
}

// Three fruits are wanted: a row of three small plates shows from the first
// choice, and each fills with its fruit as that fruit goes onto its plate.
TEST(IcePopFruitTest, ThreePlatesShowHowManyFruitsAreWanted) {
    IcePopStage s(Step::Step5Fruit);
    auto filled = [&] {
        int n = 0;
        for (const char* slot : {"1", "2", "3"}) {
            GameObject* plate = s.Obj(std::string("/GameView/Make/Fruit/Count/") + slot);
            if (!plate || !plate->activeInHierarchy()) return -1;
            GameObject* fruit = plate->transform()->Find("Fruit") ? plate->transform()->Find("Fruit")->gameObject() : nullptr;
            if (fruit && fruit->activeInHierarchy()) ++n;
        }
        return n;
    };
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->cutFruit != nullptr; }, 60));
    EXPECT_EQ(filled(), 0) << "no row of three plates shows how many fruits are wanted";
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == 2; }, 90));
    EXPECT_EQ(filled(), 1);
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == 3; }, 90));
    EXPECT_EQ(filled(), 2);
    std::filesystem::create_directories("screenshots/Level1");
    engine::RenderSystem::SaveScreenshot("screenshots/Level1/fruit_count.png");
}

// After each fill, topping, stick colour and wrapping the game waits for a touch
// on the thing its hand slides from: every time that hand shows, all through the
// step, it is drawn whole at its own size, never shrunk by the presses before it
// (a hand hidden mid-press used to come back smaller each time, until a child
// saw none).
TEST(IcePopHandTest, TheSlideAwayHandKeepsItsSizeThroughEachStep) {
    const Step steps[] = {Step::Step4AddMould, Step::Step5Fruit, Step::Step6Stick, Step::Step8Pack};
    for (Step step : steps) {
        SCOPED_TRACE(int(step));
        IcePopStage s(step);
        Transform* hand = s.Ui()->handTip.get();
        const float rest = std::fabs(hand->localScale().x);
        float smallest = 1e9f;
        int shown = 0;
        ASSERT_TRUE(s.PlayUntil([&] {
            auto* image = hand->gameObject()->GetComponentInChildren<engine::Image>();
            if (hand->gameObject()->activeInHierarchy() && image && image->color().a >= 0.9f) {
                ++shown;
                smallest = std::min(smallest, std::fabs(hand->localScale().x));
            }
            return s.NextShown();
        }, 240));
        ASSERT_GT(shown, 0);
        EXPECT_GT(smallest, 0.8f * rest) << "the hint hand shrinks from press to press";
    }
}

namespace {

// The pot's switch is thrown by sliding its handle to the end of the track the
// child sees: a finger that stops with the handle over the drawn end, a little
// short of the end point, and lets go there has thrown it. The hint carries a
// copy of the handle along the track from wherever the handle stands.
TEST(IcePopCookingTest, SlidingTheSwitchToTheDrawnEndOfItsTrackThrowsIt) {
    IcePopStage s(Step::Step3AddTo);
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->guoSwithchBool; }, 90));
    GameObject* knob = s.Obj("/Canvas/Tools/GuoSwitch/Sliding Area/Handle");
    GameObject* ghost = s.Obj("/Canvas/Tools/GuoSwitch/Sliding Area/HandleHint");
    auto* track = engine::ComponentCast<engine::RectTransform>(s.Obj("/Canvas/Tools/GuoSwitch/Background")->transform());
    ASSERT_TRUE(knob && ghost && track);
    engine::Vector3 c[4];
    track->GetWorldCorners(c);
    const float trackEnd = s.h.WorldToScreen(c[2]).x;
    const float y = s.h.WorldToScreen(knob->transform()->position()).y;
    // The hint carries the handle's copy from the handle to the track's end.
    auto hintFromKnob = [&](const char* when) {
        ASSERT_EQ(s.Ui()->carriedPicture(), ghost->transform()) << when;
        const float start = s.h.WorldToScreen(ghost->transform()->position()).x;
        EXPECT_NEAR(start, s.h.WorldToScreen(knob->transform()->position()).x, 12) << when;
        float furthest = start;
        for (int k = 0; k < 60; ++k, s.h.Step())  // the rest pressed on the handle, then the slide
            furthest = std::max(furthest, s.h.WorldToScreen(ghost->transform()->position()).x);
        EXPECT_GT(furthest, trackEnd - 12) << when << ": the hint does not reach the track's end";
    };
    hintFromKnob("first showing");
    s.h.RunFor(1.0f);
    // Halfway and let go: the hint starts again from the handle where it stands.
    engine::Vector2 from = s.h.ScreenPointOf(knob);
    EXPECT_EQ(s.driver.CheckPressOn(knob, from, "switch handle"), "");
    const engine::Vector2 middle{(from.x + trackEnd) / 2, y};
    s.h.DragScreen(from, middle, 0.5f);
    s.h.Step(2);
    EXPECT_TRUE(s.view->guoSwithchBool);
    EXPECT_NEAR(s.h.ScreenPointOf(knob).x, middle.x, 12);
    hintFromKnob("after a slide halfway");
    s.h.RunFor(1.0f);
    // To 20 px short of the drawn end, where the handle covers it, and let go.
    from = s.h.ScreenPointOf(knob);
    EXPECT_EQ(s.driver.CheckPressOn(knob, from, "switch handle"), "");
    s.h.DragScreen(from, {trackEnd - 20, y}, 0.5f);
    s.h.Step(3);
    EXPECT_FALSE(s.view->guoSwithchBool) << "the switch slid to the end of its track is not thrown";
    EXPECT_FALSE(knob->activeInHierarchy());
    EXPECT_FALSE(s.Ui()->handTip->gameObject()->activeSelf()) << "a hint shows after the switch is thrown";
}

}  // namespace



// Once the mould is full the hand comes at once and shows the slide on the
// mould itself: wherever it is seen, its fingertip is on the drawn mould, never
// on the empty belt beside it.
TEST(IcePopMouldsTest, TheHintAfterThePourPointsAtTheDrawnMould) {
    IcePopStage s(Step::Step4AddMould);
    Transform* hand = s.Ui()->handTip.get();
    GameObject* knob = s.Obj("/GameView/Make/AddMould/Juice/On");
    Transform* mould = s.Obj("/GameView/Make/Moulds/1")->transform();
    Transform* juice = mould->Find("Juice");
    ASSERT_TRUE(s.PlayUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 30));
    s.h.RunFor(1.0f);
    const engine::Vector2 from = s.h.ScreenPointOf(knob);
    const engine::Vector2 to = s.h.WorldToScreen(knob->transform()->position() + engine::Vector3(2.2f, 0, 0));
    s.h.TouchDown(from);
    s.h.Step(6);
    for (int k = 1; k <= 5; ++k) {
        s.h.TouchMove({from.x + (to.x - from.x) * k / 5, from.y});
        s.h.Step(6);
    }
    s.h.TouchUp(to);
    ASSERT_TRUE(s.h.RunUntil([&] { return juice->localScale().y > 0.999f; }, 5)) << "the mould never fills";
    ASSERT_TRUE(s.h.RunUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 0.5f))
        << "no hint once the mould is full";
    const engine::Bounds drawn = mould->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
    int seen = 0, off = 0;
    for (int i = 0; i < 240; ++i) {
        s.h.Step();
        auto* image = hand->GetComponentInChildren<engine::Image>();
        if (!hand->gameObject()->activeInHierarchy() || !image || image->color().a < 0.1f) continue;
        ++seen;
        const engine::Vector3 tip = hand->position();
        if (tip.x < drawn.min().x || tip.x > drawn.max().x || tip.y < drawn.min().y || tip.y > drawn.max().y) ++off;
    }
    EXPECT_GT(seen, 120) << "the hint is hardly seen";
    EXPECT_EQ(off, 0) << "the hand points off the mould";
}

// The package takes a pop let go anywhere over it, and its picture shows one box
// in its middle: the packing hint carries every pop to that drawn box, the same
// place each time, not to a spot beside it that moves along from pop to pop; and
// each pop packed is seen in its place until the package closes.
TEST(IcePopPackingHintTest, EachPopsHintEndsOnTheDrawnBox) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay play(h, play::AllFinales()[0]);
    ASSERT_NE(play.gv, nullptr);
    GameObject* gv = play.gv;
    playtest::HintDriver& driver = play.driver;
    Transform* package = gv->transform()->Find("Package");
    Transform* hand = nullptr;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("pop " + std::to_string(n));
        Transform* copy = nullptr;
        ASSERT_TRUE(driver.PlayUntil([&] {
            copy = gv->transform()->Find(std::to_string(n));
            auto* area = copy ? copy->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
            return area && area->enabled() && copy->gameObject()->activeInHierarchy() &&
                   !engine::tween::IsTweening(copy);
        }, 900)) << play::Errors(h);
        if (!hand) hand = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>()->handTip.get();
        // The farthest the hand goes from the pop is the end of its path.
        engine::Vector3 end = copy->position();
        for (int k = 0; k < 90; ++k) {
            h.Step();
            if (!hand->gameObject()->activeInHierarchy()) continue;
            const engine::Vector3 p = hand->position();
            if ((p - copy->position()).magnitude() > (end - copy->position()).magnitude()) end = p;
        }
        EXPECT_NEAR(end.x, package->position().x, 0.2f) << "the hint ends beside the drawn box";
        EXPECT_NEAR(end.y, package->position().y, 0.2f) << "the hint ends beside the drawn box";
        const engine::Vector2 from = h.ScreenPointOf(copy->gameObject()), to = h.WorldToScreen(package->position());
        h.TouchDown(from);
        h.Step();
        for (int i = 1; i <= 10; ++i) {
            h.TouchMove(from + (to - from) * (i / 10.0f));
            h.Step();
        }
        h.TouchUp(to);
        h.Step(60);
        if (n == 3) break;  // the package closes over the three
        // Packed, the pop is seen in its place, over the package, with what it wears.
        EXPECT_TRUE(copy->gameObject()->activeInHierarchy()) << "a packed pop is no longer drawn";
        EXPECT_EQ(driver.CheckPressOn(copy->gameObject(), h.ScreenPointOf(copy->gameObject()), "packed pop"), "");
        if (n == 2) {
            std::filesystem::create_directories("screenshots/Level1");
            engine::RenderSystem::SaveScreenshot("screenshots/Level1/packing.png");
        }
    }
}
