// The finale's stages one by one in the fixture scene: packing, the truck, the
// per-level lists of the selling stage, the eat scene and the cup recipes' way
// from the truck into it.
#include <gtest/gtest.h>

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/services/Captrue.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/SpriteDrag.h"
#include "tests/game/gameview/FinaleStage.h"

using engine::GameObject;
using engine::Vector3;
using gametest::FinaleStage;

namespace {

// A stage whose page does not start the truck.
const auto kQuiet = [](FinaleStage& s) { s.view->autoStart = false; };

// Publishes LevelEntry so that the list test can call it as Open::LevelEntry. No Open object is
// created here, so the type needs no component registration.
struct Open : game::BaseGameViewController {
    using BaseGameViewController::LevelEntry;
};

// Compares by straight-line distance, strictly below 0.05, to leave room for tween rounding. A
// point off by 0.03 in both x and y is about 0.042 away and passes, while one off by 0.04 in both
// is about 0.057 away and does not.
bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude() < 0.05f; }

// ---- packing -----------------------------------------------------------------------

TEST(FinalePackingTest, CopiesRideInOneByOneAndLandInTheirOwnSlots) {
    FinaleStage s{kQuiet};
    GameObject* product = s.Obj("GameView/Make/PackLine/Product");
    GameObject* line = s.Obj("GameView/Make/PackLine");
    bool packed = false;
    // The packing passes count from 1, so the counter has to be set before PackageStart. It is
    // expected to stand at 3 afterwards: the last pass does not step it to 4.
    s.view->counterInt = 1;
    s.view->PackageStart(product->transform(), line->transform(), [&packed] { packed = true; });
    s.h.Step();
    // This has to be an ASSERT, because the loops below look the copies up by the names "1" to "3"
    // and use them at once.
    ASSERT_EQ(line->transform()->childCount(), 4);  // the product and its copies "1".."3"
    for (int i = 1; i <= 3; ++i) {
        GameObject* copy = s.Obj("GameView/Make/PackLine/" + std::to_string(i));
        EXPECT_FALSE(FinaleStage::ColliderOn(copy)) << "copy " << i << " riding in";
    }
    EXPECT_TRUE(s.Obj("GameView/Package")->activeSelf());

    // Each pass runs the same cycle: wait until the copy takes touches, check that the later ones
    // do not, tap it, then wait until it has been switched off in its slot.
    for (int n = 1; n <= 3; ++n) {
        GameObject* copy = s.Obj("GameView/Make/PackLine/" + std::to_string(n));
        GameObject* slot = s.Obj("GameView/Package/" + std::to_string(n));
        ASSERT_TRUE(s.h.RunUntil([copy] { return FinaleStage::ColliderOn(copy); }, 5)) << "copy " << n;
        // Only the copy of this pass takes a touch, once it has stopped on the belt.
        EXPECT_NEAR(copy->transform()->localPosition().x, 0, 1e-3f);
        // Starts at n + 1 because the earlier copies are already packed. Pass 1 checks copies 2
        // and 3, pass 2 checks copy 3, and pass 3 has nothing left to check.
        for (int other = n + 1; other <= 3; ++other)
            EXPECT_FALSE(FinaleStage::ColliderOn(s.Obj("GameView/Make/PackLine/" + std::to_string(other))));
        // The slot is a child of the package, and the package hops once the last copy is in.
        // Reading the position before the tap compares the landing with where the slot stood then,
        // not with a slot that is moving.
        Vector3 slotAt = slot->transform()->position();
        s.h.Tap(copy);
        ASSERT_TRUE(s.h.RunUntil([copy] { return !copy->activeSelf(); }, 3));
        // The copy is inactive by now, but its transform still holds the place where it landed.
        EXPECT_TRUE(Near(copy->transform()->position(), slotAt)) << "copy " << n << " went to another slot";
        EXPECT_EQ(s.Count("common/drop_pack"), n);
        // Holds after the third copy too: filling the package is not enough to run the callback.
        EXPECT_FALSE(packed);
    }
    // Closed, hopped and offered the Next button; the callback waits for its tap.
    EXPECT_TRUE(s.Obj("GameView/Package/PackageClose")->activeSelf());
    // Only the renderers of the open package and its mask go off. PackageClose is a child of
    // Package, so deactivating the package object itself would hide the closed picture as well.
    EXPECT_FALSE(s.Obj("GameView/Package")->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(s.Obj("GameView/Package/PackageMask")->GetComponent<engine::SpriteRenderer>()->enabled());
    // Three idle seconds show that the callback is not merely late but really depends on the Next
    // button.
    s.h.RunFor(3);
    EXPECT_FALSE(packed);
    EXPECT_EQ(s.view->counterInt, 3);
    ASSERT_TRUE(s.TapButtonWhenShown("Canvas/NextBtn"));
    s.h.RunFor(0.5f);
    EXPECT_TRUE(packed);
}

TEST(FinalePackingTest, DecPackagePlacesThePackageAndOpensBottomGroupBi) {
    FinaleStage s{kQuiet};
    // bi chooses the icon group for the bottom bar. With 0 the fixture's "plate" group has to turn
    // up in the content below; with 1 it would be "fruit".
    s.view->bi = 0;
    s.view->DecPackage();
    EXPECT_NE(s.view->boxAni.get(), nullptr);
    EXPECT_NE(s.view->tapeAni.get(), nullptr);
    EXPECT_FALSE(s.Obj("GameView/Conveyor")->activeSelf());
    // No frame has run since DecPackage, so this check pins the order: the package is placed first
    // and the line is spoken after that.
    EXPECT_FALSE(s.Heard("vocal/21"));  // after the zero-length placing tween
    s.h.Step(2);
    EXPECT_TRUE(Near(s.Obj("GameView/Package")->transform()->localPosition(), {0, -1.5f, 0}));
    EXPECT_TRUE(s.Heard("vocal/21"));
    s.h.RunFor(2);
    // Exactly one group may lie in the content. A second child would mean that icons of another
    // group are offered as well.
    EXPECT_EQ(s.ui->m_BottomSecondContent->childCount(), 1);
    EXPECT_EQ(s.ui->m_BottomSecondContent->GetChild(0)->gameObject()->name(), "plate");
}

TEST(FinalePackingTest, ABottomBarIndexPastTheLastGroupIsRefusedWithOneLine) {
    FinaleStage s{kQuiet};
    s.h.ClearLogs();
    // Two groups make 0 and 1 valid, so 2 is the smallest index past the end and catches a bound
    // that is off by one.
    s.ui->ShowBottomSecondBar(2);  // the fixture's groups: 0 "plate", 1 "fruit"
    s.h.RunFor(1);
    EXPECT_EQ(s.h.CountLogs("no bottom icon group 2"), 1);
    EXPECT_FALSE(s.ui->bottomSecondBar->gameObject()->activeSelf());
    // A refused call must not leave input locked, since no bar opens whose end could unlock it
    // again.
    EXPECT_TRUE(FinaleStage::InputFree());
    EXPECT_EQ(s.ui->m_BottomSecondContent->childCount(), 0);
}

// ---- the truck ---------------------------------------------------------------------

TEST(FinaleTruckTest, BoxesLoadOnlyAfterTheTruckStopsEachOnceAndTheDoorOnlyAfterTheThird) {
    // Built without kQuiet, so the page starts the truck by itself and the times below count from
    // that start.
    FinaleStage s;
    GameObject* door = s.Obj("GameView/TransportCar/Car/1");
    GameObject* box3 = s.Obj("GameView/TransportCar/Box3");
    s.h.RunFor(2.2f);  // the boxes are in, the truck still rolls up
    // Taken while the truck is still moving, as the reference for a drag that must have no effect.
    // The box has to be at this point again half a second after the drag.
    Vector3 home = box3->transform()->position();
    s.h.Drag(box3, door->transform()->position(), 0.4f);
    s.h.RunFor(0.5f);
    EXPECT_TRUE(Near(box3->transform()->position(), home)) << "dragged before the truck stopped";
    EXPECT_EQ(s.Count("common/basket"), 0);

    auto* drag = box3->GetComponent<game::SpriteDrag>();
    // The enabled SpriteDrag is the sign that the truck has stopped. Polling for it keeps the test
    // independent of the exact length of the drive.
    ASSERT_TRUE(s.h.RunUntil([drag] { return drag->enabled(); }, 5));
    GameObject* hint = s.Obj("Canvas/HandUITip");
    EXPECT_TRUE(hint->activeSelf());
    // Whichever box comes first, the hint from Box1 goes while it goes in, and
    // comes back for the boxes left once it is in.
    s.h.RunFor(0.2f);
    // Box3 goes first on purpose, to show that the loading order is free and that the hint does
    // not depend on Box1 being the one moved.
    s.h.Drag(box3, door->transform()->position(), 0.4f);
    s.h.Step();
    EXPECT_FALSE(hint->activeSelf());
    s.h.RunFor(1);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(s.Count("common/basket"), 1);
    // A loaded box becomes a child of the door. The door belongs to the car, so the box travels
    // along with it.
    EXPECT_EQ(box3->transform()->parent()->gameObject(), door);
    EXPECT_FALSE(drag->enabled());
    // A loaded box cannot be loaded again.
    s.h.Drag(box3, door->transform()->position() + Vector3(0.2f, 0, 0), 0.4f);
    s.h.RunFor(1);
    EXPECT_EQ(s.Count("common/basket"), 1);
    // boxCount is not simply the number of boxes loaded: it reads 2 after the first box, 3 after
    // the second and still 3 after the third. The value 3 alone therefore cannot tell whether the
    // door may open, which is why the door is tapped after the second box.
    EXPECT_EQ(s.view->boxCount, 2);

    GameObject* box1 = s.Obj("GameView/TransportCar/Box1");
    s.h.Drag(box1, door->transform()->position(), 0.4f);
    s.h.RunFor(1);
    EXPECT_EQ(s.view->boxCount, 3);
    s.h.Tap(door);  // two boxes in: the door takes no tap
    s.h.RunFor(0.5f);
    EXPECT_FALSE(s.Heard("sound/truck_door"));
    EXPECT_TRUE(door->activeSelf());

    s.h.Drag(s.Obj("GameView/TransportCar/Box2"), door->transform()->position(), 0.4f);
    s.h.RunFor(1);
    EXPECT_EQ(s.Count("common/basket"), 3);
    EXPECT_EQ(s.view->boxCount, 3);
    EXPECT_TRUE(s.Obj("Canvas/HandClickTip")->activeSelf());
    ASSERT_TRUE(s.TapWhenReady("GameView/TransportCar/Car/1"));
    s.h.Step(2);
    EXPECT_TRUE(s.Heard("sound/truck_door"));
    EXPECT_FALSE(door->activeSelf());

    // The line, the drive-off and the level's arrival.
    GameObject* arrival = s.Obj("GameView/TransportCar/CarAni1");
    // The limit has to cover both the spoken line and the whole drive-off, because the arrival
    // picture appears only after them.
    ASSERT_TRUE(s.h.RunUntil([arrival] { return arrival->activeSelf(); }, 15));
    // "25" is the level 1 entry of transPortSoundList, so this also shows that the fixture runs as
    // level 1.
    EXPECT_TRUE(s.Heard("vocal/25"));
    EXPECT_FALSE(s.Obj("GameView/TransportCar/Car")->activeSelf());
    EXPECT_FALSE(s.Obj("GameView/TransportCar/CarAni2")->activeSelf());
    // The car is already inactive here, yet its transform keeps the end point of the drive-off, so
    // the position can still be checked.
    EXPECT_NEAR(s.Obj("GameView/TransportCar/Car")->transform()->localPosition().x, 8.5f, 0.05f);
    ASSERT_TRUE(s.TapWhenReady("GameView/TransportCar/On"));
    ASSERT_TRUE(s.h.RunUntil([&s] { return s.Obj("GameView/SellEat")->activeSelf(); }, 5));
    // A different clip from the "sound/truck_door" of the loading door above. The two paths differ
    // only in their folder and must not be merged.
    EXPECT_TRUE(s.Heard("common/truck_door"));
    EXPECT_FALSE(s.Obj("GameView/TransportCar")->activeSelf());
}

// ---- the per-level lists -------------------------------------------------------------

TEST(FinaleLevelListsTest, LevelNReadsEntryNAndAnIndexOutsideLogsAndSkips) {
    FinaleStage s{kQuiet};
    const auto& v = *s.view;
    // Iterates over pointers so that the view's own lists are checked without copying them.
    for (const auto* list : {&v.NWalkList, &v.NEatList, &v.popSicleList, &v.transPortSoundList}) {
        ASSERT_EQ(list->size(), 4u);
        // The empty entry 0 is a filler that lets level N read index N directly. Removing it would
        // shift each level to the entry of the next one.
        EXPECT_EQ((*list)[0], "");
    }
    struct Case {
        int level;
        const char* walk;
        const char* eat;
        const char* pop;
        const char* truck;
    };
    // The walk and eat entries are prefixes to which the customer's number is added: "92_" for
    // level 3 and customer 1 gives "92_1", the name the level 3 test below listens for.
    for (Case c : {Case{1, "31_", "32_", "1", "25"}, Case{2, "68_", "69_", "15", "65"}, Case{3, "92_", "93_", "16", "90"}}) {
        EXPECT_EQ(*Open::LevelEntry(v.NWalkList, "NWalkList", c.level), c.walk);
        EXPECT_EQ(*Open::LevelEntry(v.NEatList, "NEatList", c.level), c.eat);
        EXPECT_EQ(*Open::LevelEntry(v.popSicleList, "popSicleList", c.level), c.pop);
        EXPECT_EQ(*Open::LevelEntry(v.transPortSoundList, "transPortSoundList", c.level), c.truck);
    }
    s.h.ClearLogs();
    // With four entries, 4 is the first index past the end. -1 covers the other side, where a
    // bound check done only on an unsigned value or only against the size would be easy to get
    // wrong. Both return null and log one line each, hence the count of 2.
    EXPECT_EQ(Open::LevelEntry(v.NWalkList, "NWalkList", 4), nullptr);
    EXPECT_EQ(Open::LevelEntry(v.NWalkList, "NWalkList", -1), nullptr);
    EXPECT_EQ(s.h.CountLogs("NWalkList: no entry for level"), 2);
}

// Customer 1 of level `level` walks in, takes its ice pop and eats it.
void ServeFirstCustomer(FinaleStage& s, int level) {
    s.view->tools = s.Obj("Canvas/Tools")->transform();
    // Order matters: the scene is opened first, then the level is set, then the opening gets five
    // seconds to finish, and only then is a customer called. PlayNPCWalk and what follows it thus
    // read the entries of the requested level.
    s.view->EatStart();
    s.view->currleveIndex = level;  // as the page of that level reports
    s.h.RunFor(5);
    // Selects customer 1, who takes Ice1 and whose voices end in "_1".
    s.view->counterInt = 1;
    s.view->PlayNPCWalk();
    // A failing ASSERT leaves only this helper, not the test that called it. The caller goes on,
    // and its own expectations then fail too.
    ASSERT_TRUE(s.TapWhenReady("GameView/SellEat/Ice1"));
    s.h.RunFor(4);
}

TEST(FinaleLevelListsTest, LevelThreeCustomersUseTheLastEntries) {
    FinaleStage s{kQuiet};
    ServeFirstCustomer(s, 3);
    EXPECT_TRUE(s.Heard("vocal/92_1"));
    EXPECT_TRUE(s.Heard("vocal/93_1"));
    EXPECT_TRUE(s.h.HasLog("remove: 92_1"));
    EXPECT_TRUE(s.h.HasLog("remove: 93_1"));
    // The counterpart to the next test: 3 is the highest level with entries and must not run into
    // the skipping path.
    EXPECT_FALSE(s.h.HasLog("no entry for level"));
    EXPECT_TRUE(s.Obj("GameView/SellEat/CoinBox")->activeSelf());
}

TEST(FinaleLevelListsTest, ALevelWithoutEntriesSkipsItsVoicesAndAnimationsAndGoesOn) {
    FinaleStage s{kQuiet};
    // Level 4 equals the size of the lists, so each lookup on the customer's way returns null and
    // has to be skipped without stopping the flow.
    ServeFirstCustomer(s, 4);
    EXPECT_TRUE(s.h.HasLog("NWalkList: no entry for level 4"));
    EXPECT_TRUE(s.h.HasLog("NEatList: no entry for level 4"));
    EXPECT_TRUE(s.h.HasLog("popSicleList: no entry for level 4"));
    // A missing entry is logged but does not count as an error, so a level without entries remains
    // playable.
    EXPECT_EQ(s.h.ErrorCount(), 0);
    // The customer still pays: the coin box comes and takes a tap.
    ASSERT_TRUE(s.TapWhenReady("GameView/SellEat/CoinBox"));
    s.h.RunFor(2.5f);
    // One customer pays 3 coins. The wait before this gives the coins time to be counted in.
    EXPECT_EQ(s.view->conutCoinStr, 3);
}

TEST(FinaleLevelListsTest, CharacterLineWithoutCallbackEndsOnStandby) {
    FinaleStage s{kQuiet};
    // The null callback is the point of this test: with nothing to call at its end, the line has
    // to bring the character back to standby by itself.
    s.view->PlayCharacterAni("8", nullptr, 2);
    EXPECT_TRUE(s.Obj("GameView/Character")->activeSelf());
    s.h.RunFor(1.6f);  // the line's animation (1.2 s), 0.3 s, two frames of the wave
    s.h.Step(3);
    EXPECT_TRUE(s.h.HasLog("remove: 8"));
    auto* skel = s.Obj("GameView/Character")->GetComponent<engine::SkeletonComponent>();
    // GetCurrent gives null for an empty track, so this has to stop the test before the next line
    // dereferences the result.
    ASSERT_NE(skel->state().GetCurrent(0), nullptr);
    EXPECT_EQ(skel->state().GetCurrent(0)->animationName(), "1standby");
    s.h.RunFor(1);
    EXPECT_TRUE(s.Heard("vocal/8"));
}

// ---- the eat scene -------------------------------------------------------------------

struct EatScene {
    // Has to stay the first member. Members are initialised in the order of declaration, and the
    // three below look up their objects through s.
    FinaleStage s{kQuiet};
    GameObject* button = s.Obj("Canvas/EatUI/TapToEat");
    GameObject* pic = s.Obj("GameView/EatPic");
    GameObject* tool = s.Obj("GameView/EatPic/EatTool");

    // Bites over a 3 by 3 grid with 0.9 between the points, nine taps at most, column by column
    // from the left. The step after each tap lets the progress check see that bite before the next
    // one.
    void BiteAll() {
        for (float x : {-0.9f, 0.0f, 0.9f})
            for (float y : {-0.9f, 0.0f, 0.9f}) {
                // The tool goes off when enough has been eaten. Returning here leaves both loops,
                // so that no further tap falls on the finished picture.
                if (!tool->activeSelf()) return;
                s.h.Tap(Vector3(x, y, 0));
                s.h.Step();
            }
    }
    // The eaten share as a fraction, where 0.9 means nine tenths.
    float Eaten() const { return pic->GetComponent<game::PaintCompleteChecker>()->Progress(); }
};

TEST(FinaleEatSceneTest, PhotoTapToEatBitesToNineTenthsThenNextAndEatingAgain) {
    EatScene e;
    FinaleStage& s = e.s;
    bool called = false;
    // The coroutine runs up to its first wait inside StartCoroutine, so the popup, the input lock
    // and the camera mask can be checked right after it without a frame in between.
    s.view->StartCoroutine(s.view->EatingScence([&called] { called = true; }));
    EXPECT_TRUE(s.Obj("Canvas/EatPicPop")->activeSelf());
    EXPECT_FALSE(FinaleStage::InputFree());
    // 256 is 1 << 8: with only that bit set, the photo camera draws a single layer and leaves the
    // rest of the scene out of the picture.
    EXPECT_EQ(s.Obj("PhotoCamera")->GetComponent<engine::Camera>()->cullingMask, 256);
    s.h.RunFor(0.45f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(s.Heard("vocal/taptoeat"));
    EXPECT_TRUE(e.pic->activeSelf());
    EXPECT_FALSE(s.Obj("Canvas/EatPicPop")->activeSelf());
    // The popup is closed by now, but its photo has to keep the texture.
    EXPECT_NE(s.Obj("Canvas/EatPicPop/Photo")->GetComponent<engine::RawImage>()->texture(), nullptr);
    EXPECT_TRUE(e.button->activeSelf());
    EXPECT_FALSE(e.tool->activeSelf());
    s.h.RunFor(0.3f);
    EXPECT_TRUE(FinaleStage::InputFree());
    EXPECT_GT(e.button->transform()->localScale().x, 89.0f);  // pulsing from 90 up to 120

    // Two rounds show that eating again resets everything. The sounds are counted over the whole
    // test, so each count has to equal the round number.
    for (int round = 1; round <= 2; ++round) {
        s.h.Tap(e.button);
        s.h.RunFor(0.5f);
        ASSERT_FALSE(e.button->activeSelf()) << "round " << round;
        ASSERT_TRUE(e.tool->activeSelf());
        EXPECT_EQ(s.Count("UI/button_close"), round);
        e.BiteAll();
        // The tool's disappearance and the nine tenths belong together: BiteAll stops at the first
        // bite after which the tool is gone.
        EXPECT_GE(e.Eaten(), 0.9f);
        EXPECT_FALSE(e.tool->activeSelf());
        EXPECT_EQ(s.Count("vocal/eatagain"), round);
        EXPECT_FALSE(FinaleStage::InputFree());
        // A second later the picture is whole again and the button is back with the eat-again frame.
        s.h.RunFor(1.1f);
        EXPECT_TRUE(FinaleStage::InputFree());
        EXPECT_LT(e.Eaten(), 0.5f);
        EXPECT_TRUE(e.button->activeSelf());
        EXPECT_EQ(e.button->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 1);
        // Next is on offer from the first finished round on, next to the eat button, so the player
        // may leave or eat again.
        EXPECT_TRUE(s.Obj("Canvas/NextBtn")->activeSelf());
        s.h.RunFor(0.3f);
    }
    ASSERT_TRUE(s.TapButtonWhenShown("Canvas/NextBtn"));
    ASSERT_TRUE(s.h.RunUntil([&s] { return s.SceneName() == "MapPage"; }, 10));
    // Two rounds of eating still count as one play, because the counter is saved once.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), 1);
}

TEST(FinaleEatSceneTest, IceCreamEatKeepsTheCupPartsAndHidesTheRest) {
    EatScene e;
    FinaleStage& s = e.s;
    bool action = false;
    // Passing an action selects the form that runs it instead of asking the recipe. The cup ending
    // below takes the other way and expects subclassEats to be 1.
    s.view->IceCraemEat([&action] { action = true; });
    EXPECT_EQ(s.view->subclassEats, 0);  // the form with an action does not ask the recipe
    EXPECT_FALSE(s.Obj("GameView/Make")->activeSelf());
    EXPECT_TRUE(s.Obj("GameView/Dec/Cup")->activeSelf());
    EXPECT_FALSE(s.Obj("GameView/Dec/Package")->activeSelf());
    s.h.RunFor(0.5f);
    EXPECT_TRUE(action);
    // Reads the renderer rather than activeSelf, because Logo and Lid are hidden by switching off
    // their renderers. ShowSprinkle is deactivated as a whole and is therefore checked separately.
    auto shown = [&s](const char* part) {
        return s.Obj(std::string("GameView/Dec/Cup/") + part)->GetComponent<engine::SpriteRenderer>()->enabled();
    };
    EXPECT_TRUE(shown("IceCream"));  // tagged "Cup"
    EXPECT_FALSE(shown("Logo"));
    EXPECT_FALSE(shown("Lid"));
    EXPECT_FALSE(s.Obj("GameView/Dec/Cup/ShowSprinkle")->activeSelf());
}

TEST(FinaleEatSceneTest, SetEatCameraCopiesThePhotoIntoTheSprite) {
    EatScene e;
    FinaleStage& s = e.s;
    // Runs the eat scene first so that a photo exists, and passes no callback, which must be
    // accepted.
    s.view->StartCoroutine(s.view->EatingScence(nullptr));
    s.h.RunFor(0.5f);
    auto* target = s.Obj("GameView/Dec/Package")->GetComponent<engine::SpriteRenderer>();
    bool done = false;
    s.view->StartCoroutine(s.view->SetEatCamera(target, [&done] { done = true; }));
    s.h.RunFor(0.4f);
    EXPECT_TRUE(done);
    ASSERT_NE(target->sprite(), nullptr);
    // Compares the textures themselves: the sprite has to use the same one as the popup, not
    // another with equal content.
    EXPECT_EQ(target->sprite()->texture(), s.Obj("Canvas/EatPicPop/Photo")->GetComponent<engine::RawImage>()->texture());
    EXPECT_FALSE(s.Obj("Canvas/EatPicPop")->activeSelf());
}

// ---- the cup recipes' ending ---------------------------------------------------------

TEST(FinaleCupEndingTest, TheRideEndsInTheEatSceneThroughTheLid) {
    // cupRecipe is set in the setup function, like autoStart in kQuiet, so it is in place before
    // the page starts the truck.
    FinaleStage s([](FinaleStage& st) { st.view->cupRecipe = true; });
    GameObject* door = s.Obj("GameView/TransportCar/Car/1");
    for (int i = 1; i <= 3; ++i) {
        GameObject* box = s.Obj("GameView/TransportCar/Box" + std::to_string(i));
        auto* drag = box->GetComponent<game::SpriteDrag>();
        ASSERT_TRUE(s.h.RunUntil([drag] { return drag->enabled(); }, 10));
        s.h.RunFor(0.2f);
        s.h.Drag(box, door->transform()->position(), 0.4f);
        s.h.RunFor(1);
    }
    ASSERT_TRUE(s.TapWhenReady("GameView/TransportCar/Car/1"));
    // The longer limit covers the delivery line and the ride, which both have to pass before On
    // can be tapped.
    ASSERT_TRUE(s.TapWhenReady("GameView/TransportCar/On", 30));
    GameObject* lid = s.Obj("GameView/OpenLid");
    ASSERT_TRUE(s.h.RunUntil([lid] { return lid->activeSelf(); }, 5));
    // The recipe is asked exactly once, and the flow goes to the lid instead of the selling table.
    EXPECT_EQ(s.view->subclassEats, 1);
    EXPECT_FALSE(s.Obj("GameView/SellEat")->activeSelf());  // no selling table for a cup
    EXPECT_TRUE(s.Obj("GameView/Dec/Cup")->activeSelf());
    GameObject* button = s.Obj("Canvas/EatUI/TapToEat");
    EXPECT_FALSE(button->activeSelf());
    ASSERT_TRUE(s.TapWhenReady("GameView/OpenLid"));
    // Brackets the 0.8 s delay: the button has to be hidden 0.7 s after the tap and visible 1.3 s
    // after it.
    s.h.RunFor(0.7f);
    EXPECT_FALSE(button->activeSelf());  // 0.8 s after the tap
    s.h.RunFor(0.6f);
    EXPECT_TRUE(button->activeSelf());
    s.h.RunFor(1.5f);
    EXPECT_FALSE(s.Obj("GameView/Dec/Cup/Lid")->activeSelf());
    EXPECT_TRUE(s.Heard("vocal/taptoeat"));
    EXPECT_FALSE(s.Heard("vocal/28"));
}

}  // namespace
