// The fruit-cup recipe in its real scene "Level2": started at a step, played by
// tapping what the step arms, with screenshots into the build folder.
#include "game/levels/level1/fruitcup/GameViewController1.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace {

using engine::GameObject;
using engine::Transform;
using Level1::GameViewController1;
using Step = GameViewController1::MakeStep;

// Shared driver for the tests of this recipe. It loads the scene, picks the step and fruit, and
// offers helpers that find objects, wait until they can be touched and tap them. Each test builds
// its own, so no scene state is shared.
struct Cup {
    engine::testing::Harness h;
    GameViewController1* view = nullptr;

    explicit Cup(Step step, const char* fruit = nullptr) {
        h.LoadScene("Level2");
        view = GameObject::Find("GameView")->GetComponent<GameViewController1>();
        // Step and fruit are set right after loading and before the wait below runs any frames, so
        // the recipe starts with these values.
        view->currentStep = step;
        // With no fruit given the view keeps its own choice, which the start tests expect to be
        // "Banana".
        if (fruit) view->useFruit = fruit;
        // The level page preloads and starts the recipe.
        EXPECT_TRUE(h.RunUntil([this] { return view->selectFruit.get() != nullptr; }, 5));
    }

    // A scene object by path from its root, inactive ones included.
    static GameObject* Find(const std::string& path) {
        // Splits at the first slash: "GameView/Make/Cut" gives the root "GameView" and the
        // remaining path "Make/Cut", which is looked up below that root's transform.
        const auto slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        // A path without a slash must return here. npos + 1 wraps to 0, so the lookup below would
        // otherwise search for the root's own name among its children.
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // Like Find, but fails the test and names the path when nothing is there. The failure is not
    // fatal and null is still returned, so callers check the result.
    static GameObject* Obj(const std::string& path) {
        GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // An input block that is up (the list may keep a handle to one already gone).
    static bool Blocked() {
        // The handle is tested before use, and a block that exists but is inactive in the
        // hierarchy does not count as blocking.
        for (auto& b : game::BlockLayer::blocks())
            if (b && b->gameObject()->activeInHierarchy()) return true;
        return false;
    }
    // Ready for a touch means all of these: the collider is enabled, the object is active along
    // with its parents, and no input block is up. A null object or one without a collider counts
    // as not armed.
    static bool Armed(GameObject* go) {
        auto* c = go ? go->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled() && go->activeInHierarchy() && !Blocked();
    }
    // Waits until the object's tap is armed and no input block is up, then taps it.
    bool TapWhenArmed(const std::string& path, float maxSeconds = 20) {
        GameObject* go = Obj(path);
        if (!go || !h.RunUntil([go] { return Armed(go); }, maxSeconds)) return false;
        // Leaves two frames between seeing the object armed and touching it, so the tap does not
        // fall into the very frame that armed it.
        h.Step(2);
        h.Tap(go);
        return true;
    }
    bool NextShown() const {
        GameObject* next = Find("Canvas/NextBtn");
        auto* touch = next ? next->GetComponent<game::UITouchScale>() : nullptr;
        return next && next->activeSelf() && touch && touch->enabled();  // touchable once it has popped in
    }
    bool TapNext(float maxSeconds = 30) {
        // Next can already be showing while an input block is up, so both conditions have to hold
        // in the same frame.
        if (!h.RunUntil([this] { return NextShown() && !Blocked(); }, maxSeconds)) return false;
        h.Step(2);
        h.Tap(Find("Canvas/NextBtn"));
        return true;
    }
    // Counts every sound played so far under exactly this name. Callers can therefore check that a
    // sound has not come yet, or that it came once and not twice.
    int Heard(const std::string& name) const {
        int n = 0;
        for (auto& s : h.sounds())
            if (s.name == name) ++n;
        return n;
    }
    void Shot(const std::string& name) {
        std::filesystem::create_directories("screens");
        // Runs one more frame before saving. The picture goes to a folder relative to the working
        // directory, which is created if needed.
        h.Step();
        engine::RenderSystem::SaveScreenshot("screens/Level2_" + name + ".png");
    }
};

// ---- start at every step ------------------------------------------------------------------------

struct StartCase {
    Step step;
    const char* armed;  // what the step arms first
    // The longest wait, in the harness's seconds, for the first object to become armed; the test
    // goes on as soon as it is.
    float seconds;
};
// Test listings name the case, not its bytes.
inline void PrintTo(const StartCase& c, std::ostream* os) { *os << c.armed; }

// Empty because all state lives in the Cup that each case builds; the class only carries the
// parameter.
class GameViewController1StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(GameViewController1StartTest, StartsAtItsStepAndArmsItsFirstTap) {
    const StartCase& c = GetParam();
    // Passes no fruit, so the check for "Banana" below covers the view's default choice.
    Cup cup(c.step);
    GameObject* target = Cup::Obj(c.armed);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(cup.h.RunUntil([target] { return Cup::Armed(target); }, c.seconds)) << c.armed;
    EXPECT_EQ(cup.view->useFruit, "Banana");
    // Any error logged since the scene was loaded fails the case, even when the right object was
    // armed.
    EXPECT_EQ(cup.h.ErrorCount(), 0);
    cup.Shot("start_" + std::to_string(static_cast<int>(c.step)));
}

// One entry for each step from choosing the fruit to sorting. The limits differ, from 3 s for the
// fruit choice to 8 s for the fruit car and the cream. Decoration is started by its own test
// further down.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, GameViewController1StartTest,
    ::testing::Values(StartCase{Step::Step1SelectFruit, "GameView/Make/SelectFruit/SelectBG/Banana", 3},
                      StartCase{Step::Step2FruitCar, "GameView/Make/FruitCar/Basket1", 8},
                      StartCase{Step::Step3Machining, "GameView/Make/Pick/Leaves/On", 5},
                      StartCase{Step::Step4Wash, "GameView/Make/Wash/WashMachine/Left", 6},
                      StartCase{Step::Step5Chip, "GameView/Make/Chip/Skinning/On", 6},
                      StartCase{Step::Step6Cut, "GameView/Make/Cut/CutMachine/On", 6},
                      StartCase{Step::Step7Stir, "GameView/Make/Stir/Conduit/On", 5},
                      StartCase{Step::Step8Ice, "GameView/Make/Ice/IceTool/On", 4},
                      StartCase{Step::Step9Cream, "GameView/Make/Cream/IceCream/On", 8},
                      StartCase{Step::Step10Sort, "GameView/Make/Sort/SortMachine/On", 4}));

// The value 42 matches no step, so no stage opens, yet the view's object handles are still filled
// in. Other tests use this idle state to call single methods of the view without a running step in
// the way.
TEST(GameViewController1Test, AStepOutsideTheListStartsNothingButFindsTheStage) {
    Cup cup(static_cast<Step>(42));
    cup.h.RunFor(3);
    EXPECT_FALSE(Cup::Find("GameView/Make/SelectFruit")->activeSelf());
    EXPECT_NE(cup.view->cup.get(), nullptr);
    EXPECT_NE(cup.view->KnefeTool.get(), nullptr);
    EXPECT_NE(cup.view->stickersAni.get(), nullptr);
}

TEST(GameViewController1Test, HoldingDDoublesTheSpeedUntilRelease) {
    Cup cup(static_cast<Step>(42));
    cup.h.KeyDown(engine::KeyCode::D);
    cup.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    // The speed is changed by hand while D is held. Halving on release would now give 0.25, so
    // reading 1 shows that the release writes normal speed outright.
    engine::Time::timeScale(0.5f);
    cup.h.KeyUp(engine::KeyCode::D);
    cup.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST(GameViewController1Test, BeltStopDoesNotCancelAPendingStart) {
    Cup cup(static_cast<Step>(42));
    auto* belt = cup.view->conveyorAni.get();
    cup.view->ConveyorStar(0.5f);
    // Comes while the 0.5 s delay is still running. The belt stands at 0 at first, then the
    // pending start sets it back to 1.
    cup.view->ConveyorStop();
    EXPECT_EQ(belt->timeScale, 0);
    cup.h.RunFor(0.7f);
    EXPECT_EQ(belt->timeScale, 1);  // the delayed start ran after the stop
    // The belt sound was played once for the one start that took effect.
    EXPECT_EQ(cup.Heard("sound/track"), 1);
    // Without a delay the start has already run when the second stop comes, so this time the belt
    // stays at 0.
    cup.view->ConveyorStar(0);
    cup.h.RunFor(0.2f);
    cup.view->ConveyorStop();
    EXPECT_EQ(belt->timeScale, 0);
}

// ---- fruit choice and picking ---------------------------------------------------------------------

TEST(GameViewController1Test, ChoosingAFruitSetsItAndPlaysItsVoiceAfterTheWave) {
    Cup cup(Step::Step1SelectFruit);
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/SelectFruit/SelectBG/StrawBerry"));
    EXPECT_EQ(cup.view->useFruit, "StrawBerry");
    EXPECT_TRUE(cup.view->IsFruitSelect);
    // Right after the tap the fruit is already set, but its voice has to wait; only the wait below
    // may bring it.
    EXPECT_EQ(cup.Heard("vocal/StrawBerry"), 0);
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.Heard("vocal/StrawBerry") == 1; }, 6));
    // The chosen fruit's tree has taken the place of the selection background by the time the
    // voice is heard.
    EXPECT_TRUE(Cup::Find("GameView/Make/SelectFruit/StrawBerry_tree")->activeSelf());
    EXPECT_FALSE(Cup::Find("GameView/Make/SelectFruit/SelectBG")->activeSelf());
    cup.Shot("1_tree_strawberry");
}

TEST(GameViewController1Test, WithoutAChoiceTheHintStopsAfterThirtyHints) {
    Cup cup(Step::Step1SelectFruit);
    // Long enough for all the hints to pass without a touch. Only the hand goes away: the fruits
    // stay armed, so a late choice is still possible.
    cup.h.RunFor(47);
    cup.h.Step(10);
    EXPECT_FALSE(Cup::Find("Canvas/HandClickTip")->activeSelf());
    EXPECT_TRUE(Cup::Armed(Cup::Find("GameView/Make/SelectFruit/SelectBG/Orange")));
}

// Taps every fruit of the tree as it is hinted; returns the number of taps.
int PickTree(Cup& cup, const std::string& fruit, int maxTaps) {
    Transform* slots = Cup::Find("GameView/Make/SelectFruit/" + fruit + "_tree/slots")->transform();
    int taps = 0;
    // Each round waits for a hinted fruit and taps it. The limit keeps the loop finite, and
    // callers expect exactly maxTaps back, so a tree that runs dry early shows up as a smaller
    // number.
    for (int guard = 0; guard < maxTaps; ++guard) {
        GameObject* next = nullptr;
        bool ok = cup.h.RunUntil([&] {
            if (Cup::Blocked()) return false;
            if (!Cup::Find("Canvas/HandClickTip")->activeSelf()) return false;
            // Looks through the active fruits only and takes the first whose touch is enabled and
            // has a click listener. A fruit without a listener has not been armed by the recipe,
            // and tapping it would do nothing.
            for (auto* st : slots->gameObject()->GetComponentsInChildren<game::SpriteTouch>(false))
                if (st->enabled() && st->gameObject()->activeInHierarchy() && st->onClick().GetListenerCount() > 0) {
                    next = st->gameObject();
                    return true;
                }
            return false;
        }, 10);
        // Ten seconds without a tappable fruit end the picking; this is not a failure by itself,
        // the caller judges the count.
        if (!ok) break;
        // Waits 30 frames after the fruit was found, then taps that same object.
        cup.h.Step(30);
        cup.h.Tap(next);
        ++taps;
    }
    return taps;
}

TEST(GameViewController1Test, TheStrawberryBasketComesOnTheFirstTapAndFiveMoreFillIt) {
    Cup cup(Step::Step1SelectFruit);
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/SelectFruit/SelectBG/StrawBerry"));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.Heard("vocal/StrawBerry") == 1; }, 6));
    // Six taps, but only five are counted: the first one brings the basket. The banana test below
    // counts all six of its taps.
    EXPECT_EQ(PickTree(cup, "StrawBerry", 6), 6);
    EXPECT_TRUE(cup.NextShown() || cup.h.RunUntil([&] { return cup.NextShown(); }, 8));
    EXPECT_EQ(cup.view->pluckCount, 5);
    cup.Shot("1_basket_strawberry");
    EXPECT_EQ(cup.h.ErrorCount(), 0);
}

TEST(GameViewController1Test, SixBananasAreCaughtByTheBasket) {
    Cup cup(Step::Step1SelectFruit);
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/SelectFruit/SelectBG/Banana"));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.Heard("vocal/Banana") == 1; }, 6));
    EXPECT_EQ(PickTree(cup, "Banana", 6), 6);
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 8));
    EXPECT_EQ(cup.view->pluckCount, 6);
}

TEST(GameViewController1Test, AFallenOrangeCountsOnceEvenWhenTouchedTwiceDuringItsJump) {
    Cup cup(Step::Step1SelectFruit);
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/SelectFruit/SelectBG/Orange"));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.Heard("vocal/Orange") == 1; }, 6));
    EXPECT_EQ(PickTree(cup, "Orange", 5), 5);
    // Picking is over when five cut oranges are listed and the counter stands at 0, so the taps
    // that follow count from nothing.
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.view->pluckTrans.size() == 5 && cup.view->pluckCount == 0; }, 8));
    // The cut oranges become touchable when the basket has landed.
    auto* first = cup.view->pluckTrans[0].get();
    ASSERT_TRUE(cup.h.RunUntil([&] { return first->gameObject()->GetComponent<game::SpriteTouch>()->enabled(); }, 6));
    cup.h.RunFor(1.5f);
    // The cut oranges have fallen onto the ground and lie there in sight, apart.
    for (size_t i = 0; i < 5; ++i) {
        // All five must lie near y = -3 and within 3.3 of the middle, with each pair more than 0.9
        // apart. Five in a row need over 3.6 units of the 6.6 available, so both limits can be
        // met.
        const engine::Vector3 at = cup.view->pluckTrans[i]->position();
        EXPECT_NEAR(at.y, -3.0f, 0.1f) << i;
        EXPECT_LT(std::fabs(at.x), 3.3f) << i;
        // Compares only with the oranges before it, which covers each of the ten pairs once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(std::fabs(at.x - cup.view->pluckTrans[j]->position().x), 0.9f) << i << " " << j;
    }
    cup.h.Step(2);
    cup.h.Tap(first->gameObject());
    // Six frames are short enough to catch the orange still in its jump for the second tap.
    cup.h.Step(6);
    cup.h.Tap(first->gameObject());  // again during the jump
    cup.h.Step(6);
    EXPECT_EQ(cup.view->pluckCount, 1);
    // The other four are tapped once each, taking the count from 1 to 5. Had the double touch
    // counted, the total would be 6.
    for (size_t i = 1; i < 5; ++i) {
        cup.h.Tap(cup.view->pluckTrans[i]->gameObject());
        cup.h.Step(10);
    }
    EXPECT_EQ(cup.view->pluckCount, 5);
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 10));
    cup.Shot("1_basket_orange");
}

// ---- belt steps -----------------------------------------------------------------------------------

TEST(GameViewController1Test, LeavesStopTheRowUnderTheMachineForEachFruit) {
    Cup cup(Step::Step3Machining);
    Transform* row = Cup::Find("GameView/Make/Pick/Fruits")->transform();
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Pick/Leaves/On")) << n;
        // Read directly after the tap: the row stands at 0, 2 and 4 for fruits 1, 2 and 3, one
        // spacing of two units per fruit.
        EXPECT_FLOAT_EQ(row->localPosition().x, 2.0f * n - 2);
        if (n == 2) cup.Shot("3_leaves");
    }
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 8));
    // FruitCount reads 1 once the row is finished, although three fruits went through; it is not a
    // running total.
    EXPECT_EQ(cup.view->FruitCount, 1);
    EXPECT_EQ(cup.Heard("vocal/9"), 1);
    EXPECT_EQ(Cup::Find("GameView/Make/Pick/Fruits/1/Leave"), nullptr);  // pulled leaves are gone
    ASSERT_TRUE(cup.TapNext());
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Wash/WashMachine/Left"));
    // Only after the left handle is the right one armed.
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Wash/WashMachine/Right"));
    // Lets the washing get under way before the picture is taken; the end is awaited separately
    // below.
    cup.h.RunFor(4);
    cup.Shot("4_wash");
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 12));
    // The dirt is faded to full transparency, not removed, so its renderer can still be read here.
    EXPECT_FLOAT_EQ(
        cup.view->wash->Find("Fruits/2/Dirty")->gameObject()->GetComponent<engine::SpriteRenderer>()->color().a, 0);
    EXPECT_EQ(cup.h.ErrorCount(), 0);
}

// Calls the hover handler directly, one call per hover, to hit the exact counts. The peel pieces
// are children "1", "2" and "3" of the orange and leave it at the 30th, 60th and 90th call.
TEST(GameViewController1Test, TheKnifePeelsAnOrangeAtThirtySixtyAndNinetyHovers) {
    Cup cup(Step::Step5Chip, "Orange");
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.view->KnefeTool->gameObject()->activeSelf(); }, 10));
    // Gives the knife two more seconds after it appears before the hovers begin.
    cup.h.RunFor(2);
    auto* tool = cup.view->KnefeTool->gameObject()->GetComponent<game::CollisionTriggerTool>();
    Transform* orange = cup.view->chip->Find("Fruit/Orange1");
    for (int i = 1; i <= 29; ++i) cup.view->OnKnefeToolHover(tool);
    EXPECT_NE(orange->Find("1"), nullptr);
    cup.view->OnKnefeToolHover(tool);
    EXPECT_EQ(orange->Find("1"), nullptr);  // the first piece fell off at the 30th
    EXPECT_NE(orange->Find("2"), nullptr);
    // Sixty more calls, 31 to 90, take off pieces 2 and 3. The counter still reads 90 afterwards.
    for (int i = 31; i <= 90; ++i) cup.view->OnKnefeToolHover(tool);
    EXPECT_EQ(orange->Find("3"), nullptr);
    EXPECT_EQ(cup.view->knefeNum, 90);
    // The 91st call resets the counter to 0, and after that the recipe moves on to the second
    // fruit.
    cup.view->OnKnefeToolHover(tool);
    EXPECT_EQ(cup.view->knefeNum, 0);
    cup.Shot("5_orange_peeled");
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.view->FruitCount == 2; }, 10));
    EXPECT_EQ(cup.Heard("vocal/11"), 1);
}

TEST(GameViewController1Test, BananasAreSkinnedByTheMachineAndStrawberriesSkipPeeling) {
    {
        // The braces end the first Cup, with its harness and scene, before the second one is
        // built.
        Cup cup(Step::Step5Chip, "Banana");
        for (int n = 1; n <= 3; ++n) ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Chip/Skinning/On")) << n;
        EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 10));
        EXPECT_EQ(cup.Heard("vocal/11"), 1);
        // One peel drops for each of the three bananas, while the voice line is played once for
        // the whole step.
        EXPECT_EQ(cup.Heard("sound/peel_drop"), 3);
        ASSERT_TRUE(cup.TapNext());
        // The handle turns false once its object is destroyed, so this waits for the stage to be
        // removed and not just hidden.
        EXPECT_TRUE(cup.h.RunUntil([&] { return !cup.view->chip; }, 5));  // the stage goes at the Next tap
    }
    {
        Cup cup(Step::Step5Chip, "StrawBerry");
        // Two frames are enough: the peeling stage is never left open for strawberries, the
        // cutting stage opens directly, and no Next button is offered in between.
        cup.h.Step(2);
        EXPECT_FALSE(Cup::Find("GameView/Make/Chip")->activeSelf());
        EXPECT_TRUE(Cup::Find("GameView/Make/Cut")->activeSelf());
        EXPECT_FALSE(cup.NextShown());
    }
}

TEST(GameViewController1Test, EachCutMakesThreePiecesAndTheAdvertFollowsTheNextTap) {
    Cup cup(Step::Step6Cut);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Cut/CutMachine/On")) << n;
        // Waits for the blade to finish; by then the whole fruit's entry holds its three pieces.
        cup.h.RunFor(0.6f);
        EXPECT_EQ(cup.view->cut->Find("Fruits/" + std::to_string(n))->childCount(), 3);
        if (n == 1) cup.Shot("6_cut");
    }
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 10));
    // Taken just before the tap, so adverts requested earlier in the run cannot satisfy the check
    // below.
    const size_t advertsBefore = cup.h.advertCalls().size();
    ASSERT_TRUE(cup.TapNext());
    cup.h.RunFor(2);
    EXPECT_GT(cup.h.advertCalls().size(), advertsBefore);
    EXPECT_TRUE(Cup::Find("GameView/Make/Stir")->activeSelf());
}

// ---- glass box, cream, sorting ------------------------------------------------------------------

struct SlotCase {
    const char* fruit;
    const char* slot;
    int index;
};
// Test listings name the case, not its bytes.
inline void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.fruit << "/" << c.slot; }

class GameViewController1IceSlotTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(GameViewController1IceSlotTest, TheFruitPicksTheGlassBoxSlot) {
    // Starts no step and calls IceStart directly, so the slot depends on the fruit name alone.
    Cup cup(static_cast<Step>(42), GetParam().fruit);
    cup.view->IceStart();
    EXPECT_EQ(cup.view->iceSlot, GetParam().slot);
    EXPECT_EQ(cup.view->iceSlotNum, GetParam().index);
}

// The last case shows that names are compared with their case: "orange" is not "Orange" and falls
// through to the strawberry slot, index 2.
INSTANTIATE_TEST_SUITE_P(Fruits, GameViewController1IceSlotTest,
                         ::testing::Values(SlotCase{"Orange", "orange", 1}, SlotCase{"Banana", "banana", 0},
                                           SlotCase{"StrawBerry", "strawberry", 2},
                                           SlotCase{"orange", "strawberry", 2}));

TEST(GameViewController1Test, FreezingThenPouringEndsWithNext) {
    Cup cup(Step::Step8Ice);
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Ice/IceTool/On"));
    cup.h.RunFor(2);
    cup.Shot("8_freeze");
    // The glass box can only be tapped once its own handle is armed, so this waits out the rest of
    // the freezing.
    ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Ice/GlassBox/On"));
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 8));
    EXPECT_EQ(cup.Heard("vocal/18"), 1);
}

TEST(GameViewController1Test, ThreeCupsTakeThreePullsEach) {
    Cup cup(Step::Step9Cream);
    Transform* fill = Cup::Find("GameView/Make/Cream/Box/IceCream")->transform();
    int pulls = 0;
    for (int cupNo = 1; cupNo <= 3; ++cupNo) {
        // Each pull raises the fill by 0.3, giving 0.3, 0.6 and 0.9. The next cup starts at 0.3
        // again, which proves that the fill was emptied in between.
        for (int k = 1; k <= 3; ++k) {
            GameObject* on = Cup::Obj("GameView/Make/Cream/IceCream/On");
            ASSERT_TRUE(cup.h.RunUntil([on] { return Cup::Armed(on); }, 12)) << cupNo << "/" << k;
            cup.h.Step(2);
            // A press and a release one frame apart, sent by hand at the handle's screen point;
            // the 1.2 s that follow let the fill finish growing.
            cup.h.TouchDown(cup.h.ScreenPointOf(on));
            cup.h.Step();
            cup.h.TouchUp(cup.h.ScreenPointOf(on));
            ++pulls;
            cup.h.RunFor(1.2f);
            EXPECT_NEAR(fill->localScale().y, 0.3f * k, 1e-3f);
            if (cupNo == 1 && k == 2) cup.Shot("9_cream");
        }
    }
    EXPECT_EQ(pulls, 9);
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 10));
    EXPECT_EQ(cup.Heard("vocal/19"), 1);
    EXPECT_NEAR(fill->localScale().y, 0, 1e-3f);  // the emptied cup waits for the next round
}

TEST(GameViewController1Test, SortingLabelsThreeCups) {
    Cup cup(Step::Step10Sort);
    GameObject* logo = Cup::Find("GameView/Make/Sort/Box/Logo");
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(cup.TapWhenArmed("GameView/Make/Sort/SortMachine/On")) << n;
        // The label of the previous cup must be gone as soon as the machine is started, and the
        // new one has to show within 0.7 s.
        EXPECT_FALSE(logo->activeSelf());
        cup.h.RunFor(0.7f);
        EXPECT_TRUE(logo->activeSelf());
        if (n == 1) cup.Shot("10_sort");
    }
    EXPECT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 10));
    EXPECT_EQ(cup.Heard("vocal/20"), 1);
}

}  // namespace

namespace {

// ---- decoration and packing -------------------------------------------------------------------

bool BarOpen(const std::string& group) {
    // The group's first icon serves as the probe for the whole bar. It must be active along with
    // all its parents, and no input block may be up.
    GameObject* icon = Cup::Find("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/" + group + "/" + group + "_1");
    return icon && icon->activeInHierarchy() && !Cup::Blocked();
}

bool ChooseIcon(Cup& cup, const std::string& group, int n) {
    // Waits for the group's bar to open and gives up after 15 s, which the caller sees as false.
    if (!cup.h.RunUntil([&] { return BarOpen(group); }, 15)) return false;
    cup.h.RunFor(1);  // the bar slides in
    cup.h.Tap(Cup::Find("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/" + group + "/" + group + "_" +
                        std::to_string(n)));
    return true;
}

// Walks the whole decoration in order: sprinkles, sugar, lid, box, stickers. In each bar an icon
// is chosen, Next appears and is tapped. The last Next leads to packing, where three cups are
// dragged into the package and the truck arrives.
TEST(GameViewController1Test, TheFiveBarsDecorateTheCupAndNextOnTheLastStartsPacking) {
    Cup cup(Step::Step8Dec);
    // Here running out of time is the expected result, so these 4 s are always spent in full.
    EXPECT_FALSE(cup.h.RunUntil([&] { return cup.NextShown(); }, 4));  // no Next before an icon is chosen
    ASSERT_TRUE(ChooseIcon(cup, "sprinkle", 1));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 15));
    // A single choice of sprinkles puts ten pieces under their parent; the sugar below puts six.
    EXPECT_EQ(cup.view->sParent->childCount(), 10);
    EXPECT_FALSE(Cup::Find("Canvas/BeforeBtn")->activeSelf());  // the first bar offers no Before
    cup.Shot("11_sprinkles");
    ASSERT_TRUE(cup.TapNext());
    // The bar index counts from 0, so leaving the first bar makes it 1.
    EXPECT_EQ(cup.view->bi, 1);
    EXPECT_EQ(cup.Heard("vocal/22"), 1);
    ASSERT_TRUE(ChooseIcon(cup, "sugar", 2));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 15));
    EXPECT_EQ(cup.view->sugarParent->childCount(), 6);
    EXPECT_TRUE(Cup::Find("Canvas/BeforeBtn")->activeSelf());
    ASSERT_TRUE(cup.TapNext());
    ASSERT_TRUE(ChooseIcon(cup, "lid", 1));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 15));
    EXPECT_NE(cup.view->lid->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
    ASSERT_TRUE(cup.TapNext());
    ASSERT_TRUE(ChooseIcon(cup, "box", 2));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 15));
    ASSERT_TRUE(cup.TapNext());
    ASSERT_TRUE(ChooseIcon(cup, "stickers", 1));
    ASSERT_TRUE(cup.h.RunUntil([&] { return cup.NextShown(); }, 15));
    EXPECT_EQ(cup.view->stickersPos->childCount(), 1);
    cup.Shot("11_decorated");
    ASSERT_TRUE(cup.TapNext());
    // Packing: three copies replace the cup and ride in one by one.
    ASSERT_TRUE(cup.h.RunUntil([&] { return Cup::Find("GameView/Dec/3") != nullptr; }, 6));
    EXPECT_FALSE(cup.view->cup->gameObject()->activeSelf());
    EXPECT_EQ(cup.Heard("vocal/25"), 1);
    GameObject* package = Cup::Find("GameView/Dec/Package");
    for (int i = 1; i <= 3; ++i) {
        GameObject* copy = Cup::Find("GameView/Dec/" + std::to_string(i));
        ASSERT_NE(copy, nullptr);
        auto* box = copy->GetComponent<engine::BoxCollider2D>();
        EXPECT_FALSE(box->enabled());  // draggable only after its ride
        // The cups ride in one after another, so each pass waits for its own cup's collider before
        // dragging.
        ASSERT_TRUE(cup.h.RunUntil([box] { return box->enabled(); }, 10)) << i;
        cup.h.Step(2);
        cup.h.Drag(copy, package->transform()->position(), 0.6f);
        // The collider going off again is the sign that the package accepted the cup; a drop that
        // missed would leave it draggable and fail here.
        ASSERT_TRUE(cup.h.RunUntil([box] { return !box->enabled(); }, 3)) << i;
        if (i == 1) cup.Shot("12_packing");
    }
    // The closed package appears only once the cups are in, and the Next button tapped after it
    // brings the truck.
    ASSERT_TRUE(cup.h.RunUntil([&] { return Cup::Find("GameView/Dec/Package/PackageClose")->activeSelf(); }, 5));
    ASSERT_TRUE(cup.TapNext());
    EXPECT_TRUE(cup.h.RunUntil([&] { return Cup::Find("GameView/TransportCar")->activeSelf(); }, 5));
    cup.Shot("12_truck");
    EXPECT_EQ(cup.h.ErrorCount(), 0);
}

TEST(GameViewController1Test, ACupHoldsAtMostTenStickersButTheMachineStillWorks) {
    Cup cup(static_cast<Step>(42));
    cup.view->DecStart();
    Transform* icon = Cup::Find("Canvas/Bottom_Anchor/SecondIcons/stickers/stickers_2")->transform();
    // One more round than the cup can hold. The child count stops at 10 while the machine sound is
    // heard 11 times, so the eleventh run plays but adds no sticker.
    for (int i = 0; i < 11; ++i) {
        cup.view->OnChangestickers(icon);
        // Each run blocks input while the machine works; the next may start only when that block
        // is gone.
        cup.h.RunUntil([] { return !Cup::Blocked(); }, 6);
    }
    EXPECT_EQ(cup.view->stickersPos->childCount(), 10);
    EXPECT_EQ(cup.Heard("sound/machine_sticker"), 11);
    cup.view->OnChangestickers(Cup::Find("Canvas/Bottom_Anchor/SecondIcons/stickers/stickers_0")->transform());
    // Gives the removed stickers two frames to leave their parent before they are counted.
    cup.h.Step(2);
    EXPECT_EQ(cup.view->stickersPos->childCount(), 0);  // the none icon takes them all off
}

}  // namespace
