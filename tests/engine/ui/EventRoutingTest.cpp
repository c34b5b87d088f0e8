// Pointer routing: which object receives which event, in what order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PerEngine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

// Plays touch paths on small canvases and compares what the handlers saw with an exact, ordered
// list. The probe components write "object:event" lines through Note into the one log that Log
// returns, so an object's name is part of what is checked. In the table test each case builds its
// scene, the log is emptied, Press plays the path one step at a time, and the log is then compared
// as a whole. The later tests look at the pointer record, ray queries, a scene with no event
// system, and a handler that destroys its own object.
std::vector<std::string>& Log() { return PerEngine<std::vector<std::string>>(); }

void Note(const Component* c, const char* what) { Log().push_back(c->gameObject()->name() + ":" + what); }

class ClickProbe : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData*) override { Note(this, "Click"); }
};
class PressProbe : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData*) override { Note(this, "Down"); }
    void OnPointerUp(PointerEventData*) override { Note(this, "Up"); }
};
class DragProbe : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData*) override { Note(this, "BeginDrag"); }
    void OnDrag(PointerEventData*) override {
        // How many drag events arrive depends on the number of moves, so repeats are folded to
        // keep the expected lists short. Another entry in between ends the run: a later drag is
        // then logged again. The empty check comes first because back() needs an entry.
        if (Log().empty() || Log().back() != gameObject()->name() + ":Drag") Note(this, "Drag");  // one line per run of drags
    }
    void OnEndDrag(PointerEventData*) override { Note(this, "EndDrag"); }
};
// Picks the element up at the press, as a drag tool does: no begin drag follows.
class GrabOnDown : public DragProbe, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData* e) override {
        Note(this, "Down");
        // Setting the flag on the shared pointer record is what tells the event system that a drag
        // is already under way.
        e->dragging = true;
    }
};
class Veto : public Behaviour, public ICanvasRaycastFilter {
public:
    // False by default, so adding the component is enough to refuse every ray.
    bool allow = false;
    bool IsRaycastLocationValid(Vector2, Camera*) override { return allow; }
};

struct UiScene {
    Canvas* canvas;
    // Without a parent the object goes straight under the canvas. Anchors and pivot are all at the
    // middle, so `pos` is the offset between the two centres, and a 100-wide object at {0, 0}
    // covers x from -50 to 50. Passing false for `image` leaves out the graphic, for parents that
    // should only receive what their children catch.
    GameObject* Add(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, bool image = true) {
        auto* go = uitest::MakeUI(name, parent ? parent : canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, pos, size);
        if (image) go->AddComponent<Image>();
        return go;
    }
};

struct Case {
    const char* name;
    // Runs once the canvas and the event system exist, and before the step that precedes the
    // press.
    std::function<void(UiScene&)> build;
    std::vector<Vector2> path;  // press at the first point, move through the rest, release at the last
    std::vector<std::string> expected;
};

// Steps once after each change, so that every touch state is seen in a frame of its own: a path of
// three points takes four steps, one for down, two for moves and one for up. The path needs at
// least one point, and the release repeats the last one, adding no movement.
void Press(engine::testing::Harness& h, const std::vector<Vector2>& path) {
    h.TouchDown(uitest::Centre(path.front()));
    h.Step(1);
    for (size_t i = 1; i < path.size(); ++i) {
        h.TouchMove(uitest::Centre(path[i]));
        h.Step(1);
    }
    h.TouchUp(uitest::Centre(path.back()));
    h.Step(1);
}

}  // namespace

TEST(EventRoutingTest, RoutesEachEventKindToTheNearestHandlerInOrder) {
    const Vector2 A{0, 0};
    const Vector2 far{300, 300};
    const std::vector<Case> cases = {
        {"a tap goes to the nearest click handler above the hit",
         [](UiScene& s) {
             auto* parent = s.Add("Parent", nullptr, {0, 0}, {400, 400}, false);
             parent->AddComponent<ClickProbe>();
             // The child catches the ray but has no click handler, so the search goes up to the
             // parent, which has no image of its own.
             s.Add("Child", parent->transform(), {0, 0}, {100, 100});
         },
         {A}, {"Parent:Click"}},
        {"the hit's own handler wins over its parent's",
         [](UiScene& s) {
             auto* parent = s.Add("Parent", nullptr, {0, 0}, {400, 400}, false);
             parent->AddComponent<ClickProbe>();
             s.Add("Child", parent->transform(), {0, 0}, {100, 100})->AddComponent<ClickProbe>();
         },
         {A}, {"Child:Click"}},
        {"every enabled handler on the receiver gets it; a disabled one does not count",
         [](UiScene& s) {
             auto* go = s.Add("Both", nullptr, {0, 0}, {100, 100});
             go->AddComponent<ClickProbe>();
             go->AddComponent<ClickProbe>();
             auto* child = s.Add("Off", go->transform(), {0, 0}, {50, 50});
             // The ray lands on this child, but its only handler is off, so the click moves up to
             // "Both", whose two probes each log it.
             child->AddComponent<ClickProbe>()->enabled(false);
         },
         {A}, {"Both:Click", "Both:Click"}},
        {"down and click may have different receivers; up goes to the press receiver",
         [](UiScene& s) {
             auto* parent = s.Add("Presser", nullptr, {0, 0}, {400, 400}, false);
             parent->AddComponent<PressProbe>();
             parent->AddComponent<ClickProbe>();
             // The hit object handles clicks but not presses. Down therefore goes up to "Presser",
             // while the click stops here, and "Presser" logs no click although it has a handler
             // for one.
             s.Add("Clicker", parent->transform(), {0, 0}, {100, 100})->AddComponent<ClickProbe>();
         },
         {A}, {"Presser:Down", "Presser:Up"}},
        {"a drag that leaves the receiver stays with it, and loses the click",
         [](UiScene& s) {
             // Reaches 50 units from its centre: the move to x = 30 starts the drag while still
             // inside, and the release at {300, 300} is outside, which costs it the click.
             auto* go = s.Add("Tool", nullptr, {0, 0}, {100, 100});
             go->AddComponent<PressProbe>();
             go->AddComponent<DragProbe>();
             go->AddComponent<ClickProbe>();
         },
         {A, {30, 0}, {150, 0}, far}, {"Tool:Down", "Tool:BeginDrag", "Tool:Drag", "Tool:Up", "Tool:EndDrag"}},
        {"a drag released back over the press receiver clicks: up, click, end drag",
         [](UiScene& s) {
             auto* go = s.Add("Tool", nullptr, {0, 0}, {100, 100});
             go->AddComponent<PressProbe>();
             go->AddComponent<DragProbe>();
             // The path leaves the object at x = 200 and comes back to x = 10. Only the place of
             // release decides about the click, not the trip outside.
             go->AddComponent<ClickProbe>();
         },
         {A, {200, 0}, {10, 0}}, {"Tool:Down", "Tool:BeginDrag", "Tool:Drag", "Tool:Up", "Tool:Click", "Tool:EndDrag"}},
        {"a drag taken by a parent releases the press receiver at drag start",
         [](UiScene& s) {
             auto* list = s.Add("List", nullptr, {0, 0}, {400, 400});
             list->AddComponent<DragProbe>();
             auto* b = s.Add("Button", list->transform(), {0, 0}, {100, 100});
             b->AddComponent<PressProbe>();
             // The button takes the press, but only the list handles drags. When the drag starts
             // the button gets its up early, so the release at {0, 5}, although over the button
             // again, gives neither a second up nor a click.
             b->AddComponent<ClickProbe>();
         },
         {A, {0, 40}, {0, 5}}, {"Button:Down", "List:BeginDrag", "Button:Up", "List:Drag", "List:EndDrag"}},
        {"a move inside the drag threshold is no drag and still clicks",
         [](UiScene& s) {
             auto* go = s.Add("Tool", nullptr, {0, 0}, {100, 100});
             go->AddComponent<DragProbe>();
             // Seen from the press, {4, 3} is 5 units away and {6, 0} is 6, both too short to
             // start a drag.
             go->AddComponent<ClickProbe>();
         },
         {A, {4, 3}, {6, 0}}, {"Tool:Click"}},
        {"a handler that marks the press as dragging gets drags without a begin drag",
         [](UiScene& s) { s.Add("Grab", nullptr, {0, 0}, {100, 100})->AddComponent<GrabOnDown>(); },
         {A, {2, 0}, {200, 0}}, {"Grab:Down", "Grab:Drag", "Grab:EndDrag"}},
        {"a canvas group that does not block rays lets the tap through",
         [](UiScene& s) {
             s.Add("Below", nullptr, {0, 0}, {200, 200})->AddComponent<ClickProbe>();
             auto* group = s.Add("Group", nullptr, {0, 0}, {200, 200}, false);
             // Set on the group's object alone, yet it has to hold for the child added next, which
             // lies on top and has a click handler of its own.
             group->AddComponent<CanvasGroup>()->blocksRaycasts(false);
             s.Add("Above", group->transform(), {0, 0}, {200, 200})->AddComponent<ClickProbe>();
         },
         {A}, {"Below:Click"}},
        {"a blocking canvas group keeps the top-most hit",
         [](UiScene& s) {
             s.Add("Below", nullptr, {0, 0}, {200, 200})->AddComponent<ClickProbe>();
             auto* group = s.Add("Group", nullptr, {0, 0}, {200, 200}, false);
             // The same scene with the group left at its defaults, showing that it is the setting,
             // and not the group itself, that lets rays through.
             group->AddComponent<CanvasGroup>();
             s.Add("Above", group->transform(), {0, 0}, {200, 200})->AddComponent<ClickProbe>();
         },
         {A}, {"Above:Click"}},
        {"a raycast filter that refuses sends the tap to what lies below",
         [](UiScene& s) {
             s.Add("Below", nullptr, {0, 0}, {200, 200})->AddComponent<ClickProbe>();
             auto* top = s.Add("Above", nullptr, {0, 0}, {200, 200});
             top->AddComponent<ClickProbe>();
             top->AddComponent<Veto>()->enabled(false);  // filters are asked whatever their enabled state
         },
         {A}, {"Below:Click"}},
        {"an image that is no raycast target is not hit",
         [](UiScene& s) {
             s.Add("Below", nullptr, {0, 0}, {200, 200})->AddComponent<ClickProbe>();
             auto* top = s.Add("Above", nullptr, {0, 0}, {200, 200});
             top->AddComponent<ClickProbe>();
             top->GetComponent<Image>()->raycastTarget(false);
         },
         {A}, {"Below:Click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness h;
        UiScene s{uitest::MakeCanvas()};
        uitest::MakeEventSystem();
        c.build(s);
        h.Step(1);
        // Anything logged while the scene was being set up must not count towards the expected
        // list.
        Log().clear();
        Press(h, c.path);
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST(EventRoutingTest, PointerRecordCarriesPressPositionAndDelta) {
    engine::testing::Harness h;
    UiScene s{uitest::MakeCanvas()};
    uitest::MakeEventSystem();
    struct Recorder : public Behaviour, public IDragHandler, public IBeginDragHandler {
        std::vector<Vector2> deltas;
        Vector2 press;
        PointerEventData* record = nullptr;
        // Runs before the first drag, so OnDrag has a record to compare with. The pointer is only
        // compared here, never followed.
        void OnBeginDrag(PointerEventData* e) override { record = e; }
        void OnDrag(PointerEventData* e) override {
            deltas.push_back(e->delta);
            press = e->pressPosition;
            EXPECT_EQ(e, record);  // one record for the whole press
        }
    };
    auto* rec = s.Add("R", nullptr, {0, 0}, {100, 100})->AddComponent<Recorder>();
    h.Step(1);
    Press(h, {{0, 0}, {20, 0}, {50, 10}});
    ASSERT_EQ(rec->deltas.size(), 2u);
    // Each delta is measured from the previous position, not from the press: {20, 0} to {50, 10}
    // gives {30, 10}. The first one keeps the whole 20 units, with nothing taken off for the drag
    // threshold.
    EXPECT_EQ(rec->deltas[0], Vector2(20, 0));
    EXPECT_EQ(rec->deltas[1], Vector2(30, 10));
    EXPECT_EQ(rec->press, uitest::Centre());
}

TEST(EventRoutingTest, RayQueryListsEveryHitTopMostFirstAndPointerOverUi) {
    engine::testing::Harness h;
    UiScene s{uitest::MakeCanvas()};
    auto* es = uitest::MakeEventSystem();
    s.Add("Back", nullptr, {0, 0}, {300, 300});
    auto* mid = s.Add("Middle", nullptr, {0, 0}, {200, 200});
    s.Add("Front", mid->transform(), {50, 0}, {50, 50});
    h.Step(1);

    std::vector<RaycastResult> hits;
    // "Front" is centred 50 units right inside "Middle" and covers x from 25 to 75, so this point
    // lies on all three. A child comes before its parent, and a later sibling before an earlier
    // one.
    EventSystem::RaycastAllAt(uitest::Centre({50, 0}), hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Front");
    EXPECT_EQ(hits[1].gameObject->name(), "Middle");
    EXPECT_EQ(hits[2].gameObject->name(), "Back");
    // "Middle" ends at x = -100 and "Back" at -150, so -140 meets "Back" alone and -160 meets
    // nothing.
    EventSystem::RaycastAllAt(uitest::Centre({-140, 0}), hits);
    ASSERT_EQ(hits.size(), 1u);
    EventSystem::RaycastAllAt(uitest::Centre({-160, 0}), hits);
    EXPECT_TRUE(hits.empty());

    EXPECT_FALSE(es->IsPointerOverGameObject(0));
    h.TouchDown(uitest::Centre());
    h.Step(1);
    EXPECT_TRUE(es->IsPointerOverGameObject(0));
    // The single touch is pointer 0, so an id with no touch behind it answers false.
    EXPECT_FALSE(es->IsPointerOverGameObject(1));
    h.TouchMove(uitest::Centre({200, 0}));
    h.Step(1);
    // x = 200 is past the edge of "Back" at 150. The answer follows the finger, even though the
    // press began over an object and is still held.
    EXPECT_FALSE(es->IsPointerOverGameObject(0));
    h.TouchUp(uitest::Centre({200, 0}));
    h.Step(1);
}

TEST(EventRoutingTest, NoEventSystemNoEvents) {
    engine::testing::Harness h;
    UiScene s{uitest::MakeCanvas()};
    s.Add("Button", nullptr, {0, 0}, {100, 100})->AddComponent<ClickProbe>();
    h.Step(1);
    Log().clear();
    // The press lands on the button's centre, which would log a click if an event system were
    // there.
    Press(h, {{0, 0}});
    EXPECT_TRUE(Log().empty());
}

TEST(EventRoutingTest, HandlerThatDestroysItsObjectEndsThePressSafely) {
    engine::testing::Harness h;
    UiScene s{uitest::MakeCanvas()};
    uitest::MakeEventSystem();
    struct Destroyer : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
        // The object goes in the middle of its own event, so nothing may touch the component after
        // this call.
        void OnPointerDown(PointerEventData*) override { Object::DestroyImmediate(gameObject()); }
        void OnPointerUp(PointerEventData*) override { ADD_FAILURE() << "up on a destroyed object"; }
    };
    s.Add("Gone", nullptr, {0, 0}, {100, 100})->AddComponent<Destroyer>();
    h.Step(1);
    Press(h, {{0, 0}, {50, 0}});
    // The move and the release still have to be processed after the receiver is gone, and they
    // must neither reach it nor raise an engine error.
    EXPECT_EQ(h.ErrorCount(), 0);
}
