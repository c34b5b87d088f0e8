// The fruit-cup scene as a child meets it: the chosen fruit is the one washed,
// and the delivery truck stands where it can be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameUIController.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/render/Placeholder.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/services/SpriteLoader.h"
#include "tests/play/level1/fruitcup/Level2Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using cuptest::CupStage;
using cuptest::Step;
using cuptest::HandShown;
using cuptest::Stage;
using cuptest::Still;
using engine::GameObject;
using engine::Transform;

class CupWashTest : public ::testing::TestWithParam<const char*> {};

// The fruits that had their leaves pulled ride into the washing machine and come
// out clean; no other row is washed in their place.
TEST_P(CupWashTest, TheChosenFruitIsWashed) {
    const std::string fruit = GetParam();
    CupStage s(Step::Step3Machining);
    s.view->useFruit = fruit;
    Transform* make = GameObject::Find("GameView")->transform()->Find("Make");
    Transform* wash = make->Find("Wash");
    Transform* picked = make->Find("Pick/Fruits");
    ASSERT_TRUE(picked);
    engine::Ref<Transform> row = picked;
    ASSERT_TRUE(s.driver.PlayUntil([&] { return row && row->parent() == wash; }, 120));
    ASSERT_TRUE(s.driver.PlayUntil([&] { return s.NextShown(); }, 60));
    EXPECT_EQ(wash->Find("Fruits"), row.get()) << "the washing found another row";
    for (int i = 1; i <= 3; ++i) {
        auto* fruitPic = row->Find(std::to_string(i))->gameObject()->GetComponent<engine::SpriteRenderer>();
        auto* dirt = row->Find(std::to_string(i) + "/Dirty")->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(fruitPic->sprite());
        EXPECT_NE(fruitPic->sprite()->name().find(fruit), std::string::npos) << fruitPic->sprite()->name();
        EXPECT_LT(dirt->color().a, 0.01f) << fruit << " " << i << " is still dirty";
    }
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

// The washing machine's two handles, waiting for their taps, stand clear of the
// fruits that have ridden in: nothing is drawn over any part of them.
TEST_P(CupWashTest, TheHandlesStandClearOfTheFruits) {
    const std::string fruit = GetParam();
    CupStage s(Step::Step3Machining);
    s.view->useFruit = fruit;
    Transform* make = GameObject::Find("GameView")->transform()->Find("Make");
    Transform* wash = make->Find("Wash");
    Transform* left = wash->Find("WashMachine/Left");
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        auto* c = left->gameObject()->GetComponent<engine::Collider2D>();
        return c && c->enabled() && wash->gameObject()->activeInHierarchy();
    }, 150));
    Transform* row = wash->Find("Fruits");
    ASSERT_TRUE(row);
    auto overlap = [](const engine::Bounds& a, const engine::Bounds& b) {
        return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y && b.min().y < a.max().y;
    };
    for (const char* handle : {"WashMachine/Left", "WashMachine/Right"}) {
        const engine::Bounds hb = wash->Find(handle)->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
        for (auto* r : row->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            EXPECT_FALSE(overlap(hb, r->bounds())) << fruit << ": " << r->gameObject()->name() << " over " << handle
                                                   << " (" << r->bounds().min().x << "," << r->bounds().min().y << ")-("
                                                   << r->bounds().max().x << "," << r->bounds().max().y << ") vs ("
                                                   << hb.min().x << "," << hb.min().y << ")-(" << hb.max().x << ","
                                                   << hb.max().y << ")";
    }
}

// The fruits ride on the belt into the washing machine at the height they stood at
// on the belt of the leaves step, not floating above it.
TEST_P(CupWashTest, TheFruitsRideOnTheBeltIntoTheWashing) {
    const std::string fruit = GetParam();
    CupStage s(Step::Step3Machining);
    s.view->useFruit = fruit;
    Transform* make = GameObject::Find("GameView")->transform()->Find("Make");
    Transform* wash = make->Find("Wash");
    engine::Ref<Transform> row = make->Find("Pick/Fruits");
    auto bottom = [&](int i) {
        return row->Find(std::to_string(i))->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds().min().y;
    };
    ASSERT_TRUE(s.driver.PlayUntil([&] { return Stage("Make/Pick") && Still(row->gameObject()); }, 60));
    const float onBelt = bottom(1);
    ASSERT_TRUE(s.driver.PlayUntil([&] { return row && row->parent() == wash && Still(row->gameObject()) &&
                                                 Still(wash->Find("WashMachine")->gameObject()); }, 120));
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(bottom(i), onBelt, 0.05f) << fruit << " " << i << " off the belt";
}

INSTANTIATE_TEST_SUITE_P(Fruits, CupWashTest, ::testing::Values("Orange", "Banana", "StrawBerry"));

// Once the truck has rolled up, it, its door and the drop place of the boxes lie
// inside the screen, and so does the first box the hint carries there.
TEST(CupTruckTest, TheTruckItsDoorAndTheBoxesStandOnTheScreen) {
    CupStage s(Step::Step8Dec);
    GameObject* gv = GameObject::Find("GameView");
    Transform* box1 = gv->transform()->Find("TransportCar/Box1");
    ASSERT_TRUE(box1);
    auto* boxDrag = box1->gameObject()->GetComponent<engine::Collider2D>();
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        auto* car = gv->transform()->Find("TransportCar/Car");
        return car && car->gameObject()->activeInHierarchy() && !engine::tween::IsTweening(car) &&
               box1->gameObject()->activeInHierarchy() && boxDrag->enabled() && !engine::tween::IsTweening(box1);
    }, 240));
    s.h.RunFor(0.5f);
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    auto onScreen = [&](const engine::Bounds& b, const std::string& what) {
        const engine::Vector2 lo = s.h.WorldToScreen(b.min()), hi = s.h.WorldToScreen(b.max());
        EXPECT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= w && hi.y <= h)
            << what << " spans screen x " << lo.x << ".." << hi.x << ", y " << lo.y << ".." << hi.y;
    };
    Transform* car = gv->transform()->Find("TransportCar/Car");
    onScreen(car->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds(), "the truck");
    Transform* door = gv->transform()->Find("TransportCar/Car/1");
    onScreen(door->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds(), "the door");
    onScreen(door->gameObject()->GetComponent<engine::Collider2D>()->bounds(), "the drop place");
    for (int i = 1; i <= 3; ++i) {
        Transform* box = gv->transform()->Find("TransportCar/Box" + std::to_string(i));
        onScreen(box->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds(), "box " + std::to_string(i));
    }
}

// The decorated cup is drawn in layers a child expects: the lid over the
// sprinkles and the sugar that fall on the ice cream, and the packed cup inside
// its package (the package's front and its closed lid over the whole cup).
TEST(CupDrawOrderTest, TheLidTopsTheSprinklesAndThePackageCoversTheCup) {
    engine::testing::Harness h;
    h.LoadScene("Level2");
    Transform* dec = GameObject::Find("GameView")->transform()->Find("Dec");
    ASSERT_TRUE(dec);
    auto order = [&](const std::string& path) {
        Transform* t = dec->Find(path);
        auto* r = t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r ? r->sortingOrder() : -1000;
    };
    int cupTop = -1000;
    for (auto* r : dec->Find("Cup")->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        cupTop = std::max(cupTop, r->sortingOrder());
    const int sprinkle = order("ShowSprinkle/APiece");
    EXPECT_GT(order("Cup/Lid"), sprinkle) << "the sprinkles are drawn over the lid";
    EXPECT_GT(order("Package/PackageMask"), std::max(cupTop, sprinkle)) << "the cup is drawn in front of its package";
    EXPECT_GT(order("Package/PackageClose"), std::max(cupTop, sprinkle)) << "the closed package does not hide the cup";
}

// Sprinkles and sugar lie on the ice cream inside the cup: one that lands over
// the cup's side goes behind its wrapper and logo, not over them.
TEST(CupDrawOrderTest, TheWrapperAndLogoAreDrawnOverTheSprinkles) {
    engine::testing::Harness h;
    h.LoadScene("Level2");
    Transform* dec = GameObject::Find("GameView")->transform()->Find("Dec");
    auto order = [&](const std::string& path) {
        Transform* t = dec->Find(path);
        auto* r = t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r ? r->sortingOrder() : -1000;
    };
    const int sprinkle = order("ShowSprinkle/APiece");
    EXPECT_GT(sprinkle, order("Cup/IceCream")) << "the sprinkles fall behind the ice cream";
    for (const char* over : {"Cup/CupMask", "Cup/Logo"}) EXPECT_GT(order(over), sprinkle) << over;
}

// The eggs go into the mixing box after the butter: their yolks lie on it, and
// the stirred batter that follows covers them.
TEST(CupDrawOrderTest, TheYolksLieOnTheButter) {
    engine::testing::Harness h;
    h.LoadScene("Level2");
    Transform* box = GameObject::Find("GameView")->transform()->Find("Make/Stir/Box");
    auto order = [&](const std::string& path) {
        Transform* t = box->Find(path);
        auto* r = t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r ? r->sortingOrder() : -1000;
    };
    for (const char* yolk : {"Egg1", "Egg2"}) {
        for (const char* butter : {"Butters/1", "Butters/2"}) EXPECT_GT(order(yolk), order(butter)) << yolk << " under " << butter;
        EXPECT_LT(order(yolk), order("Blender")) << yolk << " over the stirred batter";
    }
}

// The salt and the sugar poured into the mixing bowl lie inside the bowl, and the
// stirred batter covers them, so nothing of them sticks out in the later steps.
TEST(CupDrawOrderTest, TheSaltAndSugarLieInsideTheBowlUnderTheBatter) {
    engine::testing::Harness h;
    h.LoadScene("Level2");
    Transform* box = GameObject::Find("GameView")->transform()->Find("Make/Stir/Box");
    box->gameObject()->SetActive(true);
    auto drawn = [&](const char* path) { return box->Find(path)->gameObject()->GetComponent<engine::SpriteRenderer>(); };
    auto inside = [](const engine::Bounds& in, const engine::Bounds& out) {
        return in.min().x >= out.min().x && in.max().x <= out.max().x && in.min().y >= out.min().y && in.max().y <= out.max().y;
    };
    for (const char* pile : {"Salt", "Sugar"}) {
        const engine::Bounds b = drawn(pile)->bounds();
        EXPECT_TRUE(inside(b, drawn("Back")->bounds())) << pile << " sticks out of the bowl";
        EXPECT_TRUE(inside(b, drawn("Blender")->bounds())) << pile << " shows past the stirred batter";
        EXPECT_LT(drawn(pile)->sortingOrder(), drawn("Blender")->sortingOrder()) << pile;
    }
}

// Packed, the cup is shown on the dark backdrop: the decoration root holds both.
TEST(CupPackTest, ThePackedCupIsShownOnItsBackdrop) {
    CupStage s(Step::Step8Dec);
    Transform* black = GameObject::Find("GameView")->transform()->Find("Dec/BlackBG");
    ASSERT_TRUE(black) << "the decoration root has no backdrop";
    ASSERT_TRUE(s.driver.PlayUntil([&] { return black->gameObject()->activeInHierarchy(); }, 240));
    EXPECT_FALSE(s.h.HasLog("BoxShowBlack:"));
}

// Each cup's packing hint runs from that cup to its own place in the box, and
// that place is drawn, in view, not hidden under the waiting cup.
TEST(CupPackTest, TheHintRunsFromTheCupToItsPlaceInTheBox) {
    CupStage s(Step::Step8Dec);
    Transform* dec = GameObject::Find("GameView")->transform()->Find("Dec");
    Transform* hand = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>()->handTip.get();
    auto inside = [](const engine::Bounds& b, engine::Vector3 p) {
        return p.x >= b.min().x && p.x <= b.max().x && p.y >= b.min().y && p.y <= b.max().y;
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string name = std::to_string(n);
        ASSERT_TRUE(s.driver.PlayUntil([&] { return s.view->FruitCount == n && hand->gameObject()->activeInHierarchy() &&
                                                    dec->Find(name) && Still(dec->Find(name)->gameObject()); }, 240));
        Transform* cup = dec->Find(name);
        Transform* box = dec->Find("Package");
        Transform* place = box->Find(name + "Pos");
        ASSERT_TRUE(place);
        const engine::Vector3 start = hand->position();
        engine::Vector3 end = start;
        for (int i = 0; i < 90 && hand->gameObject()->activeInHierarchy(); ++i) {
            s.h.Step();
            if (engine::Vector3::Distance(hand->position(), start) > engine::Vector3::Distance(end, start))
                end = hand->position();
        }
        const engine::Bounds cupDrawn = cup->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Bounds boxDrawn = box->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_TRUE(inside(cupDrawn, start)) << "the hint starts off the cup";
        // The waiting cup is drawn whole, the box clear of it, and the hint ends in
        // the box's opening, above its front board.
        EXPECT_TRUE(cupDrawn.max().y < boxDrawn.min().y || cupDrawn.min().x > boxDrawn.max().x ||
                    cupDrawn.max().x < boxDrawn.min().x)
            << "the box is drawn over the waiting cup";
        const engine::Bounds front = box->Find("PackageMask")->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_TRUE(inside(boxDrawn, end) && end.y > front.max().y) << "the hint ends outside the box's opening";
        EXPECT_LT(engine::Vector2::Distance({end.x, end.y}, {place->position().x, place->position().y}), 0.3f)
            << "the hint ends away from the cup's place in the box";
        EXPECT_TRUE(inside(boxDrawn, place->position())) << "the cup's place is not on the box";
        EXPECT_FALSE(inside(cupDrawn, place->position())) << "the cup covers its own place in the box";
        EXPECT_EQ(play::WhyNotOnScreen(s.h, s.h.WorldToScreen(boxDrawn.max())) +
                      play::WhyNotOnScreen(s.h, s.h.WorldToScreen(boxDrawn.min())), "")
            << "the box stands off the screen";
    }
}

// Packed, the three cups stand inside the box: each within the box's sides and
// top, its lower part behind the box's front board, and nothing of it (stickers
// included) drawn over that board.
TEST(CupPackTest, ThePackedCupsStandInsideTheBoxBehindItsFront) {
    CupStage s(Step::Step8Dec);
    Transform* dec = GameObject::Find("GameView")->transform()->Find("Dec");
    Transform* box = dec->Find("Package");
    // The box closes as the third cup lands: the first two are looked at while the third comes.
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        Transform* second = dec->Find("2");
        return s.view->FruitCount == 3 && second && second->gameObject()->activeInHierarchy() &&
               Still(second->gameObject());
    }, 240)) << "the second cup never reached the box";
    auto* front = box->Find("PackageMask")->gameObject()->GetComponent<engine::SpriteRenderer>();
    const engine::Bounds open = box->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
    for (const char* n : {"1", "2"}) {
        SCOPED_TRACE(n);
        Transform* cup = dec->Find(n);
        const engine::Bounds b = cup->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_TRUE(b.min().x >= open.min().x && b.max().x <= open.max().x && b.max().y <= open.max().y)
            << "the cup sticks out of the box";
        EXPECT_LT(b.min().y, front->bounds().max().y - 0.1f) << "the cup stands on the box's front, not in the box";
        int stickers = 0;
        for (auto* r : cup->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->sprite()) continue;
            stickers += r->transform()->parent()->gameObject()->name() == "StickersPos";
            EXPECT_LT(r->sortingOrder(), front->sortingOrder()) << r->gameObject()->name() << " is drawn over the box's front";
        }
        EXPECT_GT(stickers, 0) << "no sticker went into the box with the cup";
    }
}

// A decoration icon shows what it puts on: the sprinkles and the sugar that fall
// for icon n are drawn in icon n's colour, nearer to it than to any other icon's.
TEST(CupDecorationTest, EachIconShowsTheColourItPutsOn) {
    engine::testing::Harness h;
    h.LoadScene("Level2");
    auto colourOf = [](const std::string& path, float u) {
        engine::Sprite* sp = game::SpriteLoader::LoadSprite(path);
        if (!sp || !sp->texture()) return engine::Color(-1, -1, -1, 0);
        const engine::Rect r = sp->textureRect();
        return sp->texture()->GetPixel(int(r.x + r.width * u), int(r.y + r.height * 0.5f));
    };
    auto distance = [](engine::Color a, engine::Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    struct Group { const char* icon; std::vector<std::string> pieces; };
    const Group groups[] = {
        {"Dec1/sprinkle/icon/sprinkle_", {"Dec1/sprinkle/1/sprinkle#_1", "Dec1/sprinkle/1/sprinkle#_2", "Dec1/sprinkle/1/sprinkle#_3"}},
        {"Dec1/sugar/icon/sugar_", {"Dec1/sugar/1/sugar_#"}},
    };
    for (const Group& g : groups) {
        engine::Color icons[4];
        for (int n = 1; n <= 3; ++n) icons[n] = colourOf(g.icon + std::to_string(n), 0.12f);
        for (int n = 1; n <= 3; ++n)
            for (std::string piece : g.pieces) {
                piece.replace(piece.find('#'), 1, std::to_string(n));
                SCOPED_TRACE(piece);
                const engine::Color c = colourOf(piece, 0.5f);
                ASSERT_GE(c.r, 0) << "no picture";
                int nearest = 1;
                for (int m = 2; m <= 3; ++m)
                    if (distance(c, icons[m]) < distance(c, icons[nearest])) nearest = m;
                EXPECT_EQ(nearest, n) << "icon " << n << " puts on the colour of icon " << nearest;
                EXPECT_LT(distance(c, icons[n]), 0.6f) << "icon " << n << " puts on a colour it does not show";
            }
    }
}

// A decoration machine shows, on its front, the very icon the child chose (the
// slot's attachment n - 1 for icon n), not a plain square of another colour.
TEST(CupDecorationTest, EachMachineShowsTheIconChosen) {
    engine::testing::Harness h;
    h.LoadScene("Level2");
    Transform* dec = GameObject::Find("GameView")->transform()->Find("Dec");
    struct Machine { const char* object; const char* slot; const char* icons; };
    for (const Machine& m : {Machine{"Candy", "icon_sprinkle_1", "sprinkle"}, Machine{"Sugar", "icon_sugar_1", "sugar"},
                             Machine{"Lid", "icon_lid_1", "lid"}, Machine{"Box", "icon_box_1", "box"},
                             Machine{"Stickers", "stickers_1", "stickers"}}) {
        auto* skel = dec->Find(m.object)->gameObject()->GetComponent<engine::SkeletonComponent>();
        ASSERT_TRUE(skel) << m.object;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(std::string(m.object) + " " + std::to_string(n));
            Level1::cup::Slot(skel, m.slot, n - 1);
            const auto* slot = skel->skeleton().FindSlot(m.slot);
            ASSERT_TRUE(slot && slot->attachment());
            EXPECT_EQ(slot->attachment()->spritePath,
                      std::string("Dec1/") + m.icons + "/icon/" + m.icons + "_" + std::to_string(n));
        }
    }
}

// The glass box, the ice-cream machine and the sorting machine show the flavour
// they work on as that fruit's picture, not as a plain coloured square.
TEST(CupFlavourTest, EachMachineShowsTheFruitItWorksOn) {
    struct Case { const char* machine; const char* slot; };
    for (const char* fruit : {"Banana", "Orange", "StrawBerry"}) {
        CupStage s(Step::Step8Ice);
        s.view->useFruit = fruit;
        const std::string want = std::string(fruit) == "StrawBerry" ? "Strawberry" : fruit;
        for (const Case& c : {Case{"Make/Ice/GlassBox", "banana_ice2"}, Case{"Make/Cream/IceCream", "cream1"},
                              Case{"Make/Cream/IceCream", "cream2"}, Case{"Make/Sort/SortMachine", "icon"}}) {
            SCOPED_TRACE(std::string(fruit) + " " + c.machine + " " + c.slot);
            GameObject* machine = GameObject::Find("GameView")->transform()->Find(c.machine)->gameObject();
            auto* skel = machine->GetComponent<engine::SkeletonComponent>();
            ASSERT_TRUE(skel);
            const auto* slot = skel->skeleton().FindSlot(c.slot);
            ASSERT_TRUE(slot);
            ASSERT_TRUE(s.driver.PlayUntil([&] {
                return machine->activeInHierarchy() && slot->attachment() &&
                       slot->attachment()->spritePath.find(want) != std::string::npos;
            }, 150)) << "shows " << (slot->attachment() ? slot->attachment()->spritePath : std::string("nothing"));
            if (std::string(c.slot) == "cream1") {
                s.h.RunFor(2.5f);
                std::filesystem::create_directories("screenshots/Level2");
                engine::RenderSystem::SaveScreenshot("screenshots/Level2/cream_" + std::string(fruit) + ".png");
            }
        }
    }
}

// The ice-cream and the sorting machines stand just above the cup they work on,
// not hanging high over the belt with a gap between them and the cup.
TEST(CupFlavourTest, TheMachinesStandJustAboveTheCup) {
    struct Case { Step step; const char* root; const char* machine; };
    for (const Case& c : {Case{Step::Step9Cream, "Make/Cream", "IceCream"}, Case{Step::Step10Sort, "Make/Sort", "SortMachine"}}) {
        SCOPED_TRACE(c.machine);
        CupStage s(c.step);
        Transform* root = GameObject::Find("GameView")->transform()->Find(c.root);
        Transform* machine = root->Find(c.machine);
        Transform* cup = root->Find("Box");
        auto* on = machine->Find("On")->gameObject()->GetComponent<engine::Collider2D>();
        ASSERT_TRUE(s.driver.PlayUntil([&] { return on->enabled() && Still(machine->gameObject()) && Still(cup->gameObject()); }, 60));
        // The machine's body: its skeleton's "body" picture, placed on the machine.
        const auto* body = machine->gameObject()->GetComponent<engine::SkeletonComponent>()->skeleton().FindSlot("body");
        ASSERT_TRUE(body && body->attachment() && body->attachment()->sprite);
        const float bottom = machine->position().y + body->attachment()->offset.y -
                             body->attachment()->sprite->bounds().size().y * 0.5f * machine->lossyScale().y;
        float cupTop = -1e9f;
        for (auto* r : cup->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            if (r->sprite()) cupTop = std::max(cupTop, r->bounds().max().y);
        EXPECT_GE(bottom, cupTop - 0.05f) << "the machine is drawn over the cup";
        EXPECT_LT(bottom - cupTop, 0.6f) << "the machine hangs " << bottom - cupTop << " above the cup";
    }
}

// The peel the skinning machine drops off a banana falls onto the belt and lies
// there, in view, instead of falling through it off the screen.
TEST(CupPeelTest, TheBananaPeelLandsOnTheBelt) {
    CupStage s(Step::Step5Chip);
    s.view->useFruit = "Banana";
    Transform* chip = GameObject::Find("GameView")->transform()->Find("Make/Chip");
    Transform* waiting = chip->Find("Fruit/Banana2");
    const float belt = waiting->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds().min().y;
    engine::Ref<Transform> peel;
    ASSERT_TRUE(s.driver.PlayUntil([&] { return (peel = chip->Find("3")) != nullptr; }, 60)) << "no peel came off";
    s.h.RunFor(2.0f);
    ASSERT_TRUE(peel);
    const engine::Bounds b = peel->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(b.min().y, belt, 0.15f) << "the peel lies at " << b.min().y << ", the belt at " << belt;
}

// The ice-cream and the sorting machines stand over the middle of the cup they
// fill, not off to one side of it.
TEST(CupFlavourTest, TheMachinesStandOverTheMiddleOfTheCup) {
    struct Case { Step step; const char* root; const char* machine; };
    for (const Case& c : {Case{Step::Step9Cream, "Make/Cream", "IceCream"}, Case{Step::Step10Sort, "Make/Sort", "SortMachine"}}) {
        SCOPED_TRACE(c.machine);
        CupStage s(c.step);
        Transform* root = GameObject::Find("GameView")->transform()->Find(c.root);
        Transform* machine = root->Find(c.machine);
        Transform* cup = root->Find("Box");
        auto* on = machine->Find("On")->gameObject()->GetComponent<engine::Collider2D>();
        ASSERT_TRUE(s.driver.PlayUntil([&] { return on->enabled() && Still(machine->gameObject()) && Still(cup->gameObject()); }, 60));
        const auto* body = machine->gameObject()->GetComponent<engine::SkeletonComponent>()->skeleton().FindSlot("body");
        ASSERT_TRUE(body && body->attachment());
        const float middle = machine->position().x + body->attachment()->offset.x * machine->lossyScale().x;
        EXPECT_NEAR(middle, cup->position().x, 0.15f) << "the machine stands to one side of the cup";
    }
}

// Peeling needs the knife rubbed to and fro over the lifted orange: its hint rubs
// there, the knife taken by its upper corner hangs below the finger so the orange
// above it stays in view, and each stroke shows, the peel piece under the knife
// coming loose.
TEST(CupPeelTest, TheKnifeHintRubsAndTheOrangeShowsThePeelComingLoose) {
    CupStage s(Step::Step5Chip);
    s.view->useFruit = "Orange";
    GameObject* knife = GameObject::Find("Canvas")->transform()->Find("Tools/KnefeTool")->gameObject();
    Transform* hand = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>()->handTip.get();
    ASSERT_TRUE(s.driver.PlayUntil([&] { return knife->activeInHierarchy() && Still(knife) && HandShown(); }, 60));
    GameObject* first = Stage("Make/Chip/Fruit/Orange1");
    ASSERT_TRUE(first) << s.view->useFruit;
    Transform* orange = first->transform();
    int turns = 0;
    float lastX = hand->position().x, dir = 0;
    for (int i = 0; i < 240 && HandShown(); ++i) {
        s.h.Step();
        const engine::Vector3 p = hand->position();
        const float dx = p.x - lastX;
        lastX = p.x;
        if (std::fabs(dx) < 1e-4f || std::fabs(dx) > 0.5f || engine::Vector3::Distance(p, orange->position()) > 1.0f)
            continue;
        if (dir != 0 && (dx > 0) != (dir > 0)) ++turns;
        dir = dx;
    }
    EXPECT_GE(turns, 3) << "the hint only brings the knife to the orange";

    // A child's rub: the knife carried onto the orange and stroked to and fro.
    Transform* piece = orange->Find("1");
    auto pieces = [&] {
        engine::Vector2 sum{0, 0};
        for (const char* k : {"1", "2", "3"})
            if (Transform* t = orange->Find(k)) sum = sum + s.h.WorldToScreen(t->position());
        return sum;
    };
    const engine::Vector2 pieceBefore = pieces();
    const engine::Vector2 at = s.h.WorldToScreen(piece->position());
    engine::Vector3 corners[4];
    engine::ComponentCast<engine::RectTransform>(knife->transform())->GetWorldCorners(corners);
    const engine::Vector2 grip = s.h.WorldToScreen(corners[1] + engine::Vector3(0.04f, -0.04f, 0));
    s.h.TouchDown(grip);
    s.h.Step();
    for (int i = 1; i <= 20; ++i) {
        s.h.TouchMove(grip + (at - grip) * (float(i) / 20));
        s.h.Step();
    }
    for (int i = 0; i < 20 && s.view->knefeNum < 15; ++i) {
        s.h.TouchMove(at + engine::Vector2{(i % 2 ? -1.0f : 1.0f) * 30, 0});
        s.h.Step();
    }
    s.h.TouchMove(at);
    s.h.Step();
    std::filesystem::create_directories("screenshots/Level2");
    engine::RenderSystem::SaveScreenshot("screenshots/Level2/peeling.png");
    EXPECT_GT(s.view->knefeNum, 0) << "rubbing over the orange counts nothing";
    const engine::Vector2 above = s.h.WorldToScreen(orange->position() + engine::Vector3(0, 0.35f, 0));
    EXPECT_EQ(play::WhyNotDrawnAt(s.h, orange->gameObject(), above), "") << "the knife hides the orange it peels";
    const engine::Vector2 pieceAfter = pieces();
    EXPECT_GT(std::fabs(pieceAfter.x - pieceBefore.x) + std::fabs(pieceAfter.y - pieceBefore.y), 8.0f)
        << "the strokes before a piece falls show nothing";
    s.h.TouchUp(at);
    // Let go with peel still on the orange: the hint comes back to show the rubbing.
    bool shownAgain = false;
    for (int i = 0; i < 60 && !shownAgain; ++i) {
        s.h.Step();
        shownAgain = HandShown();
    }
    EXPECT_TRUE(shownAgain) << "the knife let go mid-peel leaves the child with no hint";
}

}  // namespace

namespace {

// The colour at the middle of a sprite's own part of its texture.
engine::Color MiddleColour(const engine::Sprite* sp, float u = 0.5f) {
    if (!sp || !sp->texture()) return engine::Color(-1, -1, -1, 0);
    const engine::Rect r = sp->textureRect();
    return sp->texture()->GetPixel(int(r.x + r.width * u), int(r.y + r.height * 0.5f));
}

float ColourDistance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace

// A child who picks the green icon of each bar sees green on the cup, and the
// same cup, still green, packed, delivered and eaten; no word is printed on it.
TEST(CupDecorationTest, TheColoursChosenStayOnTheCupToTheEating) {
    CupStage s(Step::Step8Dec);
    auto* ui = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>();
    Transform* dec = GameObject::Find("GameView")->transform()->Find("Dec");
    const char* groups[] = {"sprinkle", "sugar", "lid", "box", "stickers"};
    engine::Color green[5];
    for (int g = 0; g < 5; ++g)
        green[g] = MiddleColour(game::SpriteLoader::LoadSprite(std::string("Dec1/") + groups[g] + "/icon/" + groups[g] + "_2"),
                                g == 2 ? 0.5f : 0.12f);  // the lid icon is lid-shaped: its side is not drawn
    auto sprite = [](Transform* t) {
        auto* r = t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r ? r->sprite() : nullptr;
    };
    // The lid, the wrapper and the first sticker of a cup, each nearer to green than to the other icons' colours.
    auto expectGreen = [&](Transform* cup, const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(cup);
        ASSERT_GT(cup->Find("StickersPos")->childCount(), 0) << "no sticker on the cup";
        const std::pair<int, Transform*> parts[] = {{2, cup->Find("Lid")}, {3, cup->Find("CupMask")},
                                                    {4, cup->Find("StickersPos")->GetChild(0)}};
        for (auto [g, part] : parts) {
            engine::Sprite* sp = sprite(part);
            ASSERT_TRUE(sp) << groups[g] << ": no picture";
            EXPECT_LT(ColourDistance(MiddleColour(sp), green[g]), 0.25f) << groups[g] << " is not the green chosen";
            EXPECT_FALSE(engine::FindPlaceholderLabel(sp->texture())) << groups[g] << " has a word printed on it";
        }
    };
    // Each bar in turn: its green icon tapped where it is drawn once the bar stands still, then Next.
    for (const char* g : groups) {
        SCOPED_TRACE(g);
        Transform* icon = nullptr;
        ASSERT_TRUE(s.h.RunUntil([&] {
            auto* bar = ui->bottomSecondBar.get();
            icon = nullptr;
            for (int i = 0; i < ui->m_BottomSecondContent->childCount() && !icon; ++i)
                icon = ui->m_BottomSecondContent->GetChild(i)->Find(std::string(g) + "_2");
            return icon && icon->gameObject()->activeInHierarchy() && bar->gameObject()->activeInHierarchy() &&
                   !engine::tween::IsTweening(bar) && std::fabs(bar->anchoredPosition().x) < 1 &&
                   std::fabs(engine::ComponentCast<engine::RectTransform>(icon->parent())->anchoredPosition().x) < 1 &&
                   play::WhyNotTappable(s.h, icon->gameObject()->name()).empty();
        }, 30)) << "the bar never offers its green icon: "
                 << (icon ? play::WhyNotTappable(s.h, icon->gameObject()->name()) : std::string("no icon"));
        s.h.RunFor(0.3f);
        s.h.Tap(icon->gameObject());
        s.h.RunFor(0.5f);
        ASSERT_TRUE(s.h.RunUntil([&] {
            return s.NextShown() && !engine::tween::IsTweening(ui->btnNext.get()) &&
                   play::WhyNotTappable(s.h, ui->btnNext->gameObject()->name()).empty();
        }, 30)) << "no Next after the choice";
        s.h.Tap(ui->btnNext->gameObject());
    }
    ASSERT_TRUE(s.driver.PlayUntil([&] { return dec->Find("1") != nullptr; }, 60)) << "the cup was never packed";
    expectGreen(dec->Find("Cup"), "decorated");
    expectGreen(dec->Find("1"), "packed");
    ASSERT_TRUE(s.driver.PlayUntil([&] { return dec->localScale().x > 1.5f && dec->gameObject()->activeInHierarchy(); }, 240))
        << "the cup never reached its eating";
    expectGreen(dec->Find("Cup"), "eaten");
}

namespace {

// The strawberry drawn on top at a world point, or null: what a tap there picks.
GameObject* BerryAt(engine::Vector3 p) {
    Transform* slots = GameObject::Find("GameView")->transform()->Find("Make/SelectFruit/StrawBerry_tree/slots");
    GameObject* top = nullptr;
    for (int i = 0; i < slots->childCount(); ++i) {
        GameObject* b = slots->GetChild(i)->gameObject();
        auto* r = b->GetComponent<engine::SpriteRenderer>();
        if (!b->activeInHierarchy() || !r || !r->enabled()) continue;
        const engine::Bounds d = r->bounds();
        if (p.x >= d.min().x && p.x <= d.max().x && p.y >= d.min().y && p.y <= d.max().y) top = b;
    }
    return top;
}

// Whether the turned quad `q` and the upright box `b` overlap (separating axes).
bool QuadMeetsBox(const engine::Vector3 (&q)[4], const engine::Bounds& b) {
    const engine::Vector2 box[4] = {{b.min().x, b.min().y}, {b.max().x, b.min().y}, {b.max().x, b.max().y},
                                    {b.min().x, b.max().y}};
    const engine::Vector2 quad[4] = {{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[2].x, q[2].y}, {q[3].x, q[3].y}};
    std::vector<engine::Vector2> axes = {{1, 0}, {0, 1}};
    for (int k = 0; k < 2; ++k) axes.push_back({-(quad[k + 1].y - quad[k].y), quad[k + 1].x - quad[k].x});
    for (const engine::Vector2& a : axes) {
        float q0 = 1e9f, q1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
        for (int k = 0; k < 4; ++k) {
            const float pq = quad[k].x * a.x + quad[k].y * a.y, pb = box[k].x * a.x + box[k].y * a.y;
            q0 = std::min(q0, pq), q1 = std::max(q1, pq), b0 = std::min(b0, pb), b1 = std::max(b1, pb);
        }
        if (q1 <= b0 || b1 <= q0) return false;
    }
    return true;
}

}  // namespace

// Each time the picking hand shows, its fingertip is on a strawberry still on the
// tree, the one drawn there; a tap where it points brings the basket the first
// time and then picks exactly that berry, until all five are in the basket.
TEST(CupPickTest, TheHandPointsAtTheStrawberryATapThereTakes) {
    CupStage s(Step::Step1SelectFruit);
    GameObject* choice = Stage("Make/SelectFruit/SelectBG/StrawBerry");
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        choice = Stage("Make/SelectFruit/SelectBG/StrawBerry");
        auto* c = choice ? choice->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled() && !playtest::HintDriver::Blocked();
    }, 10));
    s.h.Tap(choice);
    Transform* hand = GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>()->handClickTip.get();
    for (int tap = 0; tap < 6; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(s.driver.PlayUntil([&] {
            return s.view->useFruit == "StrawBerry" && hand->gameObject()->activeInHierarchy() &&
                   !playtest::HintDriver::Blocked() && !engine::tween::IsTweening(s.view->basketTool.get());
        }, 15)) << "no hint after " << s.view->pluckCount << " berries";
        s.h.Step(30);  // the child looks a moment: the hand must not drift off the berry
        if (tap == 0) play::Screenshot(s.h, "screenshots/Level2/pick_hint.png");
        GameObject* berry = BerryAt(hand->position());
        ASSERT_TRUE(berry) << "the hand points at no strawberry";
        // The hand's picture lies on no other berry: a child taps what the hand covers.
        engine::Vector3 c[4];
        static_cast<engine::RectTransform*>(hand)->GetWorldCorners(c);
        Transform* slots = berry->transform()->parent();
        for (int i = 0; i < slots->childCount(); ++i) {
            GameObject* other = slots->GetChild(i)->gameObject();
            if (other == berry || !other->activeInHierarchy()) continue;
            const engine::Bounds d = other->GetComponent<engine::SpriteRenderer>()->bounds();
            EXPECT_FALSE(QuadMeetsBox(c, d))
                << "the hand pointing at " << berry->name() << " lies on " << other->name();
        }
        const int before = s.view->pluckCount;
        s.h.TapScreen(s.h.WorldToScreen(hand->position()));
        ASSERT_TRUE(s.driver.PlayUntil([&] {
            return tap == 0 ? s.view->basketTool->gameObject()->activeInHierarchy() : !berry->activeInHierarchy();
        }, 3)) << berry->name() << " was not taken";
        if (tap > 0) EXPECT_EQ(s.view->pluckCount, before + 1);
    }
}

// The filling and the topping sit inside the glass drawn on the cup's card (its
// glass is about half the card's smaller side wide), in the freezing box as on
// the cup through the cream, the sorting and the decoration.
TEST(CupLooksTest, TheFillingIsNoWiderThanTheGlass) {
    CupStage s(Step::Step8Ice);
    Transform* gv = GameObject::Find("GameView")->transform();
    auto glass = [](engine::Vector2 cardSize) { return 0.5f * std::min(cardSize.x, cardSize.y); };
    // The freezing box's fillings are rectangles of its skeleton.
    auto* box = gv->Find("Make/Ice/GlassBox")->gameObject()->GetComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(box && box->skeletonData());
    const engine::Sprite* card = game::SpriteLoader::LoadSprite("Make1/FruitCup/m_glassbox");
    ASSERT_TRUE(card);
    const float wide = glass({card->bounds().size().x, card->bounds().size().y});
    int fillings = 0;
    for (const auto& skin : box->skeletonData()->skins())
        for (const auto& slot : skin.attachments)
            for (const auto& a : slot) {
                if (a.name != "liquid" && a.name != "frozen") continue;
                ++fillings;
                EXPECT_LE(a.width, wide + 1e-3f) << a.name << " is wider than the glass";
                EXPECT_LE(std::fabs(a.offset.x), 0.05f) << a.name << " is off the glass's middle";
            }
    EXPECT_EQ(fillings, 6);
    for (const char* cup : {"Make/Cream/Box", "Make/Sort/Box", "Dec/Cup"}) {
        SCOPED_TRACE(cup);
        Transform* c = gv->Find(cup);
        Transform* fill = c->Find("IceCream");
        auto* cr = c->gameObject()->GetComponent<engine::SpriteRenderer>();
        auto* fr = fill->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(cr && fr && cr->sprite() && fr->sprite());
        const engine::Vector3 cs = c->lossyScale();
        const float fillWide = fr->sprite()->bounds().size().x * std::fabs(fill->lossyScale().x);
        EXPECT_LE(fillWide, glass({cr->sprite()->bounds().size().x * std::fabs(cs.x),
                                   cr->sprite()->bounds().size().y * std::fabs(cs.y)}) + 1e-3f)
            << "the topping is wider than the glass";
    }
}

// Once the lid is on, nothing of the cup's own filling shows above the lid: the
// lid is a dome, whole across the cup in its lower half.
TEST(CupLooksTest, NothingStandsAboveTheLid) {
    CupStage s(Step::Step8Dec);
    Transform* cup = GameObject::Find("GameView")->transform()->Find("Dec/Cup");
    auto* lid = cup->Find("Lid")->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(s.driver.PlayUntil([&] {
        return lid->sprite() && lid->enabled() && lid->gameObject()->activeInHierarchy() && s.NextShown() &&
               Still(cup->Find("Lid")->gameObject());
    }, 240)) << "the lid never went on";
    const float rim = lid->bounds().center.y;
    for (auto* r : cup->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->enabled() || !r->sprite() || r->color().a < 0.05f || r->transform()->IsChildOf(lid->transform()))
            continue;
        if (r->transform()->parent()->gameObject()->name() == "StickersPos") continue;  // stuck on the side
        EXPECT_LE(r->bounds().max().y, rim + 0.01f) << r->gameObject()->name() << " stands above the lid";
    }
}

// When the washing is done and Next shows, the machine's water is gone: no panel
// of it is left over the machine.
TEST(CupLooksTest, NoWaterIsLeftOverTheWashingMachine) {
    CupStage s(Step::Step3Machining);
    s.view->useFruit = "StrawBerry";
    Transform* wash = GameObject::Find("GameView")->transform()->Find("Make/Wash");
    Transform* water = wash->Find("WashMachine/Water");
    ASSERT_TRUE(water);
    ASSERT_TRUE(s.driver.PlayUntil([&] { return wash->gameObject()->activeInHierarchy(); }, 120));
    ASSERT_TRUE(s.driver.PlayUntil([&] { return s.NextShown(); }, 60));
    auto* r = water->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_FALSE(water->gameObject()->activeInHierarchy() && r && r->enabled() && r->color().a > 0.05f)
        << "the water panel is left over the machine";
}

namespace {

// Each pull of the ice-cream machine fills the cup a third higher, and even the
// third leaves the filling inside the glass drawn on the cup's card, under its
// rim and the straw above it.
TEST(CupLooksTest, TheFillingRisesInsideTheGlass) {
    CupStage s(Step::Step9Cream);
    Transform* cup = GameObject::Find("GameView")->transform()->Find("Make/Cream/Box");
    Transform* fill = cup->Find("IceCream");
    auto* cr = cup->gameObject()->GetComponent<engine::SpriteRenderer>();
    auto* fr = fill->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(cr && fr && cr->sprite());
    float last = -1e9f;
    for (int third = 1; third <= 3; ++third) {
        SCOPED_TRACE(third);
        ASSERT_TRUE(s.driver.PlayUntil([&] {
            return fill->localScale().y > 0.01f && !engine::tween::IsTweening(fill) && fr->bounds().max().y > last + 1e-3f;
        }, 30)) << "the cup does not fill";
        const engine::Bounds card = cr->bounds();
        const float side = std::min(card.size().x, card.size().y);
        const float rim = card.center.y + 0.2f * side;  // the glass's top, the straw above it
        EXPECT_LE(fr->bounds().max().y, rim) << "the filling rises out of the glass";
        EXPECT_GE(fr->bounds().min().y, card.min().y) << "the filling hangs below the cup";
        last = fr->bounds().max().y;
        if (third == 3) play::Screenshot(s.h, "screenshots/Level2/cream_full.png");
    }
}

}  // namespace

namespace {

// How much of the filling `r` is drawn: nothing when hidden or see-through.
float DrawnHeight(engine::SpriteRenderer* r) {
    if (!r || !r->enabled() || !r->sprite() || !r->gameObject()->activeInHierarchy() || r->color().a < 0.05f)
        return 0;
    return r->bounds().size().y;
}

bool Inside(const engine::Bounds& in, const engine::Bounds& box) {
    const float e = 1e-3f;
    return in.min().x >= box.min().x - e && in.max().x <= box.max().x + e && in.min().y >= box.min().y - e &&
           in.max().y <= box.max().y + e;
}

// Played by its hint, each pull of the machine's handle fills the cup under it
// higher inside its drawn glass, and the marks over the machine show it: the
// cups done stand full, the one under the machine fills with it, the ones to
// come wait empty.
TEST(CupCreamTest, EachPullShowsTheCupFillAndTheCupsDoneStayFull) {
    CupStage s(Step::Step9Cream);
    Transform* cream = GameObject::Find("GameView")->transform()->Find("Make/Cream");
    Transform* cup = cream->Find("Box");
    auto* cr = cup->gameObject()->GetComponent<engine::SpriteRenderer>();
    auto* fr = cup->Find("IceCream")->gameObject()->GetComponent<engine::SpriteRenderer>();
    std::vector<engine::SpriteRenderer*> marks, markFills;
    for (int i = 1; i <= 3; ++i) {
        Transform* m = cream->Find("Cups/Cup" + std::to_string(i));
        ASSERT_TRUE(m) << "no mark for cup " << i;
        marks.push_back(m->gameObject()->GetComponent<engine::SpriteRenderer>());
        markFills.push_back(m->Find("IceCream")->gameObject()->GetComponent<engine::SpriteRenderer>());
    }
    float fullMark = 0;
    for (int c = 1; c <= 3; ++c) {
        float last = 0;
        for (int third = 1; third <= 3; ++third) {
            SCOPED_TRACE("cup " + std::to_string(c) + ", pull " + std::to_string(third));
            ASSERT_TRUE(s.driver.PlayUntil([&] {
                return s.view->FruitCount == c && !engine::tween::IsTweening(fr->transform()) &&
                       DrawnHeight(fr) > last + 1e-3f;
            }, 20)) << "the pull does not fill the cup";
            last = DrawnHeight(fr);
            EXPECT_TRUE(Inside(fr->bounds(), cr->bounds())) << "the filling is drawn outside the cup";
            for (int i = 0; i < 3; ++i) {
                const float h = DrawnHeight(markFills[i]) / marks[i]->bounds().size().y;
                if (i + 1 > c) {
                    EXPECT_EQ(h, 0) << "cup " << i + 1 << " is still to come but shows filled";
                    continue;
                }
                EXPECT_GT(h, 0) << "the mark of cup " << i + 1 << " shows no filling";
                EXPECT_TRUE(Inside(markFills[i]->bounds(), marks[i]->bounds())) << "mark " << i + 1;
                if (i + 1 < c) EXPECT_NEAR(h, fullMark, 1e-3f) << "cup " << i + 1 << " is done but not shown full";
            }
            if (c == 2 && third == 1) play::Screenshot(s.h, "screenshots/Level2/cream_second_cup.png");
            if (third == 3) fullMark = DrawnHeight(markFills[c - 1]) / marks[c - 1]->bounds().size().y;
        }
    }
    ASSERT_TRUE(s.driver.PlayUntil([&] { return s.NextShown(); }, 20));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(DrawnHeight(markFills[i]) / marks[i]->bounds().size().y, fullMark, 1e-3f) << "cup " << i + 1;
    play::Screenshot(s.h, "screenshots/Level2/cream_cups_done.png");
}

}  // namespace

// While an egg waits for its crack, the clip's button is the one button that
// asks for a tap: the egg machine's pressed button shows dimmed, lit again for
// the next egg, and the two clip arms lie apart, neither bar over the other.
TEST(CupEggTest, OnlyTheButtonThatTakesTheTapShowsLitAndTheClipArmsLieApart) {
    CupStage s(Step::Step7Stir);
    auto lit = [](const char* path) {
        GameObject* b = Stage(path);
        return b && b->GetComponent<engine::SpriteRenderer>()->color().a > 0.9f;
    };
    auto waits = [](const char* path) {
        GameObject* b = Stage(path);
        auto* c = b ? b->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled();
    };
    for (int egg = 1; egg <= 2; ++egg) {
        SCOPED_TRACE("egg " + std::to_string(egg));
        ASSERT_TRUE(s.driver.PlayUntil([&] { return waits("Make/Stir/Egg/On"); }, 120));
        EXPECT_TRUE(lit("Make/Stir/Egg/On")) << "the egg machine's button waits for its tap dimmed";
        ASSERT_TRUE(s.driver.PlayUntil([&] { return waits("Make/Stir/ClipRight/On"); }, 30));
        EXPECT_FALSE(lit("Make/Stir/Egg/On")) << "the pressed egg button still shows lit beside the clip's";
        EXPECT_TRUE(lit("Make/Stir/ClipRight/On"));
        const engine::Bounds left = Stage("Make/Stir/ClipLeft/Arm")->GetComponent<engine::SpriteRenderer>()->bounds();
        const engine::Bounds right = Stage("Make/Stir/ClipRight/Arm")->GetComponent<engine::SpriteRenderer>()->bounds();
        const float gap = std::max(left.min().y - right.max().y, right.min().y - left.max().y);
        EXPECT_GT(gap, 0.3f) << "the clip arms lie " << gap << " apart, one over the other";
    }
}
