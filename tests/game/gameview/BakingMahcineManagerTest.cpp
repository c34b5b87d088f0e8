// The oven prop leads through door, time knob and temperature knob: each part
// takes one tap (its touch goes off before it acts), the knobs turn 270 degrees
// clockwise, and the last turn sends "StartBaking" once, 1 s after its tap.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/gameview/BakingMahcineManager.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using gametest::RecipeStage;

namespace {

// Stands in for the receiver of the prop's message. Describe ties the text "StartBaking" to the
// method, since the message is sent by name.
struct BakeCounter : engine::Behaviour {
    int started = 0;
    void StartBaking() { ++started; }
    static void Describe(engine::TypeInfo<BakeCounter>& t) { t.Message("StartBaking", &BakeCounter::StartBaking); }
};

struct Oven {
    // Declared first so that the stage exists before the constructor body creates objects in it.
    RecipeStage s;
    GameObject* door;
    GameObject* doorOpen;
    GameObject* time;
    GameObject* temp;
    game::BakingMahcineManager* oven;
    BakeCounter* counter;

    Oven() {
        auto* root = GameObject::Create("Oven");
        door = s.Touchable("Door", {0, 0, 0}, root->transform());
        door->AddComponent<engine::SpriteRenderer>();
        doorOpen = GameObject::Create("DoorOpen");
        doorOpen->transform()->SetParent(root->transform(), false);
        doorOpen->SetActive(false);
        time = s.Touchable("Time", {-2, 2, 0}, root->transform());
        temp = s.Touchable("Temp", {2, 2, 0}, root->transform());
        oven = root->AddComponent<game::BakingMahcineManager>();
        // The two field names read crosswise: door_open holds the touch on the shut door, and
        // door_close holds the object seen while the door stands open.
        oven->door_open = door->GetComponent<game::SpriteTouch>();
        oven->door_close = doorOpen;
        oven->btn_time = time->GetComponent<game::SpriteTouch>();
        oven->btn_temp = temp->GetComponent<game::SpriteTouch>();
        // The scene binds the knobs' taps to the prop's operations.
        game::BakingMahcineManager* o = oven;
        oven->btn_time->onClick().AddListener([o] { o->OnClickBtnTime(); });
        oven->btn_temp->onClick().AddListener([o] { o->OnClickBtnTemp(); });
        // The counter sits on the view's object because that is where the prop's message has to
        // arrive.
        counter = s.view->gameObject()->AddComponent<BakeCounter>();
        s.h.Step(1);
    }
    // Angles read back between 0 and 360, so a clockwise turn of 270 gives -270 + 360 = 90.
    float Z(GameObject* g) const { return g->transform()->eulerAngles().z; }
};

}  // namespace

REGISTER_COMPONENT(BakeCounter, Behaviour);

TEST(BakingMahcineManagerTest, KnobsStartOffAndTheArmedDoorTakesOneTap) {
    Oven o;
    EXPECT_FALSE(o.oven->btn_time->enabled());
    EXPECT_FALSE(o.oven->btn_temp->enabled());
    int stale = 0;
    o.oven->door_open->onClick().AddListener([&stale] { ++stale; });  // an earlier code listener is replaced
    int opened = 0;
    o.oven->ClearDoorBtn([&] { ++opened; });
    EXPECT_TRUE(o.s.Shown("HandClickTip"));
    o.s.h.Tap(o.door);
    // The first tap switched the touch off, so this one must not reach the callback.
    o.s.h.Tap(o.door);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(stale, 0);
    EXPECT_FALSE(o.oven->door_open->enabled());
    EXPECT_FALSE(o.s.Shown("HandClickTip"));
}

TEST(BakingMahcineManagerTest, FullOrderTurnsEachKnobOnceAndStartsBakingOnceAfterTheLastTurn) {
    Oven o;
    o.s.h.AddClip("vocal/8", 1);
    int cb = 0;
    // The callback runs within the call, with no time passed. Here only the door's renderer goes
    // off; the door object stays active.
    o.oven->OpenDoor([&] { ++cb; });
    EXPECT_EQ(cb, 1);
    EXPECT_FALSE(o.door->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(o.doorOpen->activeSelf());

    o.oven->CloseDoor();
    EXPECT_TRUE(o.door->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(o.doorOpen->activeSelf());
    EXPECT_TRUE(o.oven->btn_time->enabled());
    EXPECT_TRUE(o.s.Shown("HandClickTip"));
    EXPECT_TRUE(o.s.h.Heard("vocal/8"));

    o.s.h.Tap(o.time);
    EXPECT_FALSE(o.oven->btn_time->enabled());
    o.s.h.Tap(o.time);  // still turning: no second turn
    o.s.h.RunFor(1.1f);
    EXPECT_NEAR(o.Z(o.time), 90.0f, 0.01f);  // -270 read back
    EXPECT_TRUE(o.oven->btn_temp->enabled());
    EXPECT_TRUE(o.s.Shown("HandClickTip"));
    // A further second shows that the tap made during the turn was dropped and not queued: a
    // queued turn would have moved the knob on from 90.
    o.s.h.RunFor(1.0f);
    EXPECT_NEAR(o.Z(o.time), 90.0f, 0.01f);

    o.s.h.Tap(o.temp);
    o.s.h.Tap(o.temp);
    EXPECT_FALSE(o.s.Shown("HandClickTip"));
    // The message is due 1 s after the tap: none at 0.8 s, one at 0.8 + 0.3 = 1.1 s. The 2 s after
    // that would reveal a second one from the repeated tap.
    o.s.h.RunFor(0.8f);
    EXPECT_EQ(o.counter->started, 0);
    o.s.h.RunFor(0.3f);
    EXPECT_EQ(o.counter->started, 1);
    o.s.h.RunFor(2.0f);
    EXPECT_EQ(o.counter->started, 1);
    EXPECT_NEAR(o.Z(o.temp), 90.0f, 0.01f);

    // Back: the temperature knob only, counter-clockwise to rest over 3 s.
    o.oven->TimeBtnRotateBack();
    o.s.h.RunFor(1.5f);
    float mid = o.Z(o.temp);
    // Halfway through, the angle lies between 90 and 360, which shows it rising towards 360 and
    // not falling back through 0.
    EXPECT_GT(mid, 90.5f);
    EXPECT_LT(mid, 359.5f);
    o.s.h.RunFor(1.6f);
    float end = o.Z(o.temp);
    // Rounding can leave the resting angle just above 0 or just below 360, so both ends are
    // accepted.
    EXPECT_TRUE(end < 0.01f || end > 359.99f) << end;
    EXPECT_NEAR(o.Z(o.time), 90.0f, 0.01f);
}

TEST(BakingMahcineManagerTest, OpenDoorGetTargetHidesTheDoorObjectWhichStaysHiddenAfterClosing) {
    Oven o;
    o.oven->ClearDoorBtn([] {});
    int cb = 0;
    // Unlike OpenDoor, this switches off the whole door object. CloseDoor only turns the renderer
    // on again, so the door remains inactive.
    o.oven->OpenDoorGetTarget([&] { ++cb; });
    EXPECT_EQ(cb, 1);
    EXPECT_FALSE(o.door->activeSelf());
    EXPECT_TRUE(o.doorOpen->activeSelf());
    EXPECT_TRUE(o.s.Shown("HandClickTip"));  // the hint is left as it was
    o.oven->CloseDoor();
    EXPECT_FALSE(o.door->activeSelf());
    EXPECT_TRUE(o.door->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(o.doorOpen->activeSelf());
}
