/*
 * Feeds touches, mouse, keys, wheel, tilt and focus into the engine and checks what game code
 * reads back frame by frame. All tests but the multi-touch one attach a Watcher, whose Update
 * samples Input once per frame into a list that the test then compares by index. The three gesture
 * tests first run one frame and clear that list, so that index 0 is the frame in which the finger
 * goes down. Input is static, so a test must feed and step in the right order: a fed event becomes
 * visible only after a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// What game code sees each frame: touch 0's phase and position, the mouse.
struct Seen {
    int count = 0;
    TouchPhase phase = TouchPhase::Canceled;
    Vector2 pos, delta;
    bool down = false, held = false, up = false;
};

class Watcher : public engine::Behaviour {
public:
    std::vector<Seen> frames;
    std::vector<bool> focus;
    // Without a touch, phase stays Canceled and the positions keep their defaults, so count has to
    // be read first to know whether they mean anything.
    void Update() override {
        Seen s;
        s.count = Input::touchCount();
        if (s.count > 0) {
            engine::Touch t = Input::GetTouch(0);
            s.phase = t.phase;
            s.pos = t.position;
            s.delta = t.deltaPosition;
        }
        s.down = Input::GetMouseButtonDown(0);
        s.held = Input::GetMouseButton(0);
        s.up = Input::GetMouseButtonUp(0);
        frames.push_back(s);
    }
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
};

Watcher* Watch() { return engine::GameObject::Create("watch")->AddComponent<Watcher>(); }

}  // namespace

TEST(InputTest, TapArrivesAsBeganThenEndedAtItsPoint) {
    engine::testing::Harness h;
    Watcher* w = Watch();
    h.Step(1);
    w->frames.clear();
    h.TapScreen({100, 200});
    h.Step(1);
    // TapScreen runs two frames by itself, one for the down and one for the up. The extra step
    // adds the third, which shows that the touch is gone.
    ASSERT_EQ(w->frames.size(), 3u);
    EXPECT_EQ(w->frames[0].count, 1);
    EXPECT_EQ(w->frames[0].phase, TouchPhase::Began);
    EXPECT_EQ(w->frames[0].pos, Vector2(100, 200));
    EXPECT_TRUE(w->frames[0].down);
    EXPECT_TRUE(w->frames[0].held);
    EXPECT_EQ(w->frames[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(w->frames[1].up);
    EXPECT_FALSE(w->frames[1].held);
    EXPECT_EQ(w->frames[2].count, 0);
    EXPECT_FALSE(w->frames[2].up);
    // The mouse position stays at the last touch point after the finger has lifted.
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(100, 200, 0));
}

TEST(InputTest, DragMovesInStepsAndEndsAtTheTarget) {
    engine::testing::Harness h;
    Watcher* w = Watch();
    h.Step(1);
    w->frames.clear();
    h.DragScreen({0, 0}, {40, 80}, 4 / 60.0f);
    // Down, four moves, up.
    ASSERT_EQ(w->frames.size(), 6u);
    // At 60 frames a second, 4/60 s gives four moves, each covering a quarter of (40, 80), which
    // is (10, 20). The down and the up take a frame each, hence six.
    EXPECT_EQ(w->frames[0].phase, TouchPhase::Began);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w->frames[i].phase, TouchPhase::Moved) << i;
        EXPECT_EQ(w->frames[i].pos, Vector2(10.0f * i, 20.0f * i)) << i;
        EXPECT_EQ(w->frames[i].delta, Vector2(10, 20)) << i;
        EXPECT_TRUE(w->frames[i].held);
        EXPECT_FALSE(w->frames[i].down);
    }
    EXPECT_EQ(w->frames[5].phase, TouchPhase::Ended);
    EXPECT_EQ(w->frames[5].pos, Vector2(40, 80));
}

TEST(InputTest, HoldStaysStationaryAndEventsOfOneFrameAreSpreadOut) {
    engine::testing::Harness h;
    Watcher* w = Watch();
    h.Step(1);
    w->frames.clear();
    h.HoldScreen({5, 5}, 0.5f);
    // Half a second is 30 resting frames, plus one for the down and one for the up.
    ASSERT_EQ(w->frames.size(), 32u);
    EXPECT_EQ(w->frames[0].phase, TouchPhase::Began);
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty list.
    for (size_t i = 1; i + 1 < w->frames.size(); ++i) EXPECT_EQ(w->frames[i].phase, TouchPhase::Stationary) << i;
    EXPECT_EQ(w->frames.back().phase, TouchPhase::Ended);

    // Down and up fed before one frame still show as two frames.
    w->frames.clear();
    h.TouchDown({1, 1});
    h.TouchUp({2, 2});
    // Two steps are needed, since the up waits for the frame after the down.
    h.Step(2);
    ASSERT_EQ(w->frames.size(), 2u);
    EXPECT_EQ(w->frames[0].phase, TouchPhase::Began);
    EXPECT_EQ(w->frames[1].phase, TouchPhase::Ended);
    EXPECT_EQ(w->frames[1].pos, Vector2(2, 2));
}

TEST(InputTest, WithoutMultiTouchASecondFingerIsIgnored) {
    engine::testing::Harness h;
    // The flag is static and outlives this block of calls, so it is switched back on further down.
    Input::multiTouchEnabled(false);
    h.TouchDown({1, 1}, 0);
    h.TouchDown({9, 9}, 1);
    h.Step(1);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    h.TouchMove({3, 3}, 1);
    h.Step(1);
    // The ignored finger's move must not leak into touch 0, which has not moved and so reads
    // Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::multiTouchEnabled(true);
    // The finger has to go down again: its first down was dropped, not kept until the flag
    // changed.
    h.TouchDown({9, 9}, 1);
    h.Step(1);
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST(InputTest, KeysWheelTiltAndFocus) {
    engine::testing::Harness h;
    Watcher* w = Watch();
    h.KeyDown(KeyCode::Escape);
    h.KeyDown(KeyCode::D);
    h.Step(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    EXPECT_TRUE(Input::anyKeyDown());
    h.KeyUp(KeyCode::Escape);
    h.Step(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::D)) << "held until released";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F));
    h.Step(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    h.KeyPress(KeyCode::N);
    // KeyPress includes the release, so the key is no longer held when it returns.
    EXPECT_FALSE(Input::GetKey(KeyCode::N));

    Input::FeedScroll({0, 2});
    Input::FeedAcceleration({0.3f, 0, -1});
    h.Step(1);
    // A scroll of 2 reads as 0.2 on this axis, a tenth of what was fed.
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-6);
    h.Step(1);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f) << "the wheel counts for one frame";
    EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-6) << "the tilt stays";

    Input::FeedFocus(false);
    h.Step(1);
    // A single entry also proves that no focus callback came before the fed one.
    EXPECT_EQ(w->focus, std::vector<bool>{false});
}
