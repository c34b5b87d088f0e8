/*
 * Checks which objects hear trigger enter, stay and exit, how often and in what order. Recorder
 * components write their callbacks into one shared log; a test then moves, disables or destroys
 * something, advances the harness and compares the log with the expected lines. The log is cleared
 * between phases so that a comparison covers one change. Order is part of the expectation: where
 * both sides of a contact record, the zone's line comes before the other object's.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"

using namespace engine;
using namespace physics_kit;
using Log = std::vector<std::string>;

namespace {

// A trigger zone at the origin and a kinematic piece moved by script, as the
// game moves its falling pieces; one fixed step per frame.
struct ZoneScene {
    // Declared before the harness, so it is destroyed after it, and a callback during the
    // harness's teardown would still find a live log.
    Log log;
    engine::testing::Harness h;
    GameObject* zone;
    GameObject* piece;
    ZoneScene() {
        // The harness runs 60 frames a second, so this makes Step(n) run n fixed steps and lets
        // tests count stay lines exactly. It must be set before the first step.
        Time::fixedDeltaTime(1.0f / 60.0f);
        zone = Box("zone", {0, 0, 0}, {2, 2});
        zone->GetComponent<BoxCollider2D>()->isTrigger(true);
        Record(zone, log);
        piece = Circle("piece", {5, 0, 0}, 0.25f);
        piece->AddComponent<Rigidbody2D>()->bodyType(RigidbodyType2D::Kinematic);
        Record(piece, log);
        // Runs one step with the two apart, so tests start from a settled scene and an empty log.
        h.Step(1);
    }
    // The piece then spans x 0.25 to 0.75, wholly inside the zone's -1 to 1. The move is seen by
    // the physics at the next step.
    void MoveIn() { piece->transform()->position({0.5f, 0, 0}); }
    void MoveOut() { piece->transform()->position({5, 0, 0}); }
};

}  // namespace

TEST(TriggerContactTest, EnterThenStayEachStepThenExitOnBothObjects) {
    ZoneScene s;
    EXPECT_TRUE(s.log.empty());
    s.MoveIn();
    s.h.Step(1);
    // The step that starts a contact reports enter alone; stay begins with the step after it.
    EXPECT_EQ(s.log, (Log{"zone enter piece", "piece enter zone"}));
    s.log.clear();
    s.h.Step(3);
    EXPECT_EQ(s.log, (Log{"zone stay piece", "piece stay zone", "zone stay piece", "piece stay zone",
                          "zone stay piece", "piece stay zone"}));
    s.log.clear();
    s.MoveOut();
    // Two steps but one exit pair: the second step must add nothing.
    s.h.Step(2);
    EXPECT_EQ(s.log, (Log{"zone exit piece", "piece exit zone"}));
}

TEST(TriggerContactTest, StayCountsFixedStepsNotFrames) {
    ZoneScene s;
    Time::fixedDeltaTime(0.02f);
    s.MoveIn();
    s.h.RunFor(1.0f);  // 60 frames, 50 fixed steps
    EXPECT_EQ(Count(s.log, "zone enter piece"), 1);
    // Of the 50 fixed steps, the first reports the enter and the other 49 report a stay. Counting
    // frames would give 59.
    EXPECT_EQ(Count(s.log, "zone stay piece"), 49);
}

TEST(TriggerContactTest, TwoStaticCollidersNeverMeetUntilOneHasABody) {
    Log log;
    engine::testing::Harness h;
    Time::fixedDeltaTime(1.0f / 60.0f);
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2});
    zone->GetComponent<BoxCollider2D>()->isTrigger(true);
    Record(zone, log);
    // Overlaps the zone from the start, so the silence below comes from the missing body and not
    // from distance.
    GameObject* other = Box("other", {0.5f, 0, 0});
    Record(other, log);
    h.Step(3);
    EXPECT_TRUE(log.empty());
    // A static-type body counts as no body.
    auto* rb = other->AddComponent<Rigidbody2D>();
    rb->bodyType(RigidbodyType2D::Static);
    h.Step(2);
    EXPECT_TRUE(log.empty());
    // Nothing moves here. Changing the body type alone is enough for the standing overlap to count
    // as a new contact.
    rb->bodyType(RigidbodyType2D::Kinematic);
    h.Step(1);
    EXPECT_EQ(log, (Log{"zone enter other", "other enter zone"}));
    // Two non-trigger colliders only collide; they report no trigger contact.
    log.clear();
    // The boxes still overlap, but the trigger contact is over, so both sides hear the exit.
    zone->GetComponent<BoxCollider2D>()->isTrigger(false);
    h.Step(1);
    EXPECT_EQ(log, (Log{"zone exit other", "other exit zone"}));
}

// Runs six ways of taking the piece away and compares who still hears the exit. An object that has
// been deactivated or destroyed hears nothing itself, while one that lost its collider or body is
// still there to listen. The two deferred destroys also log one last stay, because the step of
// that frame runs before they take effect.
TEST(TriggerContactTest, SwitchingOffOrRemovingEitherSideEndsTheContactWithAnExit) {
    enum class How { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider, DisableBody, NotSimulated };
    struct Case {
        const char* name;
        How how;
        Log want;  // what is heard when the piece side goes away
    } cases[] = {
        {"disable collider", How::DisableCollider, {"zone exit piece", "piece exit zone"}},
        {"deactivate object", How::DeactivateObject, {"zone exit piece"}},
        // Destroying waits for the end of the frame: this frame's step still sees the piece.
        {"destroy object", How::DestroyObject, {"zone stay piece", "zone exit piece"}},
        {"destroy collider", How::DestroyCollider,
         {"zone stay piece", "piece stay zone", "zone exit piece", "piece exit zone"}},
        {"disable body", How::DisableBody, {"zone exit piece", "piece exit zone"}},
        {"not simulated", How::NotSimulated, {"zone exit piece", "piece exit zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, since the previous one may have destroyed its piece.
        ZoneScene s;
        s.MoveIn();
        // The first step enters and the second stays, so the contact is well established before it
        // is cut.
        s.h.Step(2);
        s.log.clear();
        auto* col = s.piece->GetComponent<CircleCollider2D>();
        auto* rb = s.piece->GetComponent<Rigidbody2D>();
        switch (c.how) {
            case How::DisableCollider: col->enabled(false); break;
            case How::DeactivateObject: s.piece->SetActive(false); break;
            case How::DestroyObject: Object::Destroy(s.piece); break;
            case How::DestroyCollider: Object::Destroy(col); break;
            case How::DisableBody: rb->enabled(false); break;
            case How::NotSimulated: rb->simulated(false); break;
        }
        s.h.Step(1);  // deferred destroys take effect at the end of this frame
        EXPECT_EQ(s.log, c.want);
        EXPECT_EQ(Physics2D::OverlapPointAll({0.5f, 0}).size(), 1u);  // the zone alone
        // Further steps must stay silent: the exit is reported once and the pair is forgotten.
        s.log.clear();
        s.h.Step(3);
        EXPECT_TRUE(s.log.empty());
    }
}

TEST(TriggerContactTest, SwitchedOnAgainItEntersAgain) {
    ZoneScene s;
    s.MoveIn();
    s.h.Step(2);
    auto* rb = s.piece->GetComponent<Rigidbody2D>();
    rb->simulated(false);
    s.h.Step(1);
    // Drops the exit caused by switching off, leaving the log to show the new enter.
    s.log.clear();
    rb->simulated(true);
    s.h.Step(1);
    EXPECT_EQ(s.log, (Log{"zone enter piece", "piece enter zone"}));
}

namespace {
// Destroys what it touches at once, and switches its own collider off.
class Wrecker : public Behaviour {
public:
    // Chooses one of two actions: true destroys the object touched, false disables the collider on
    // this component's own object.
    bool destroyOther = true;
    int enters = 0;
    void OnTriggerEnter2D(Collider2D* o) override {
        // Counted before acting, because either action ends the contact while its enter is still
        // being delivered.
        ++enters;
        if (destroyOther) Object::DestroyImmediate(o->gameObject());
        else GetComponent<Collider2D>()->enabled(false);
    }
};
}  // namespace

TEST(TriggerContactTest, CallbacksMayDestroyOrSwitchOffWhatTheyTouch) {
    for (bool destroyOther : {true, false}) {
        SCOPED_TRACE(destroyOther ? "destroy the other object" : "switch own collider off");
        ZoneScene s;
        // Added after the zone's Recorder, which therefore hears the enter before the contact is
        // broken.
        auto* w = s.zone->AddComponent<Wrecker>();
        w->destroyOther = destroyOther;
        s.MoveIn();
        s.h.Step(1);
        EXPECT_EQ(w->enters, 1);
        // The enter reached the zone's recorder first and the exit followed at
        // once; the piece, which never heard the enter, hears no exit either.
        EXPECT_EQ(s.log, (Log{"zone enter piece", "zone exit piece"}));
        s.log.clear();
        s.h.Step(3);
        EXPECT_TRUE(s.log.empty());
        EXPECT_EQ(s.h.ErrorCount(), 0);
    }
}

TEST(TriggerContactTest, SwitchedOffBehavioursStillHearContacts) {
    ZoneScene s;
    // Disabling the behaviour does not silence its contact callbacks; the collider on the same
    // object stays enabled.
    s.zone->GetComponent<Recorder>()->enabled(false);
    s.MoveIn();
    s.h.Step(1);
    EXPECT_EQ(Count(s.log, "zone enter piece"), 1);
}

TEST(TriggerContactTest, ABodyFallingThroughATriggerEntersAndLeaves) {
    Log log;
    engine::testing::Harness h;
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 1});
    zone->GetComponent<BoxCollider2D>()->isTrigger(true);
    Record(zone, log);
    GameObject* drop = Circle("drop", {0, 3, 0}, 0.2f);
    drop->AddComponent<Rigidbody2D>();
    // The drop touches the zone between y 0.7 and -0.7, which takes about 0.18 s from around 0.69
    // s on. That leaves room for several stays and puts it far below by the end.
    h.RunFor(1.5f);
    EXPECT_EQ(Count(log, "zone enter drop"), 1);
    EXPECT_EQ(Count(log, "zone exit drop"), 1);
    EXPECT_GT(Count(log, "zone stay drop"), 0);
    EXPECT_LT(drop->transform()->position().y, -1.0f);
}

TEST(TriggerContactTest, ChildCollidersReportToTheBodysObjectToo) {
    Log log;
    engine::testing::Harness h;
    Time::fixedDeltaTime(1.0f / 60.0f);
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2});
    zone->GetComponent<BoxCollider2D>()->isTrigger(true);
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->position({5, 0, 0});
    // The body sits on the holder and the collider on its child, so the holder has no shape of its
    // own and hears contacts through the part.
    holder->AddComponent<Rigidbody2D>()->bodyType(RigidbodyType2D::Kinematic);
    Record(holder, log);
    GameObject* part = Circle("part", {5, 0, 0}, 0.25f);
    part->transform()->SetParent(holder->transform());
    Record(part, log);
    h.Step(1);
    // Moving the parent carries the child into the zone. The zone has no recorder, so the log
    // holds just the collider's object followed by the body's.
    holder->transform()->position({0, 0, 0});
    h.Step(1);
    EXPECT_EQ(log, (Log{"part enter zone", "holder enter zone"}));
}
