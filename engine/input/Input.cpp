/*
 * Turns raw pointer, key, scroll, accelerometer and focus events into input state that game code
 * can poll during a frame. The Feed functions only append to a queue; a FrameStart hook runs
 * Apply, which drains it in order and works out touches, key edges and the mouse, which follows
 * one primary finger. The getters read that result, and Capture can take a touch out of it
 * mid-frame. Events that would hide a change from the game, such as a release fed together with
 * its press, are carried over to the next frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// The kind decides which fields count: Scroll carries its notches in pos, and Focus carries its
// flag in down. The feeders use designated initialisers, which must follow the declaration order,
// so reordering these fields breaks them.
struct Pending {
    enum class Kind { Pointer, Key, Accel, Focus, Scroll } kind;
    int id = 0;
    Input::PointerEvent ev = Input::PointerEvent::Down;
    Vector2 pos{};
    KeyCode key = KeyCode::None;
    bool down = false;
    Vector3 accel{};
};

struct InputState {
    std::vector<Pending> queue;
    std::vector<Touch> touches;
    std::set<int> held, downNow, upNow;
    bool mouseDown = false, mouseHeld = false, mouseUp = false;
    Vector3 mousePos;
    Vector3 accel{0, 0, -1};
    Vector2 scroll;
    bool multiTouch = true;
    int primary = -1;  // the finger that drives the mouse and, without multi-touch, the only one seen
    float lastTouchTime = 0;

    // The hook captures this, so the object must stay at the same address for as long as the hook
    // can run.
    InputState() { Engine::Current()->AddHook(Phase::FrameStart, 0, [this] { Apply(); }); }

    // The pointer goes stale once touches grows or shrinks, so Apply looks the finger up again for
    // each event.
    Touch* Find(int id) {
        for (auto& t : touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    }

    // The order matters: last frame's edges are cleared first, then the queue is applied, then the
    // mouse is derived from the finished touches, and focus callbacks run last.
    void Apply() {
        // Touches that ended last frame go; the rest stand still until moved.
        touches.erase(std::remove_if(touches.begin(), touches.end(),
                                     [](const Touch& t) {
                                         return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                     }),
                      touches.end());
        for (auto& t : touches) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
        downNow.clear();
        upNow.clear();
        mouseDown = mouseUp = false;
        scroll = {};
        // The mouse becomes free a frame after its finger ended. A finger that is already down
        // does not take it over; the next Down event does.
        if (primary >= 0 && !Find(primary)) primary = -1;

        std::vector<Pending> next;
        std::set<int> changed;       // fingers whose phase changed this frame
        std::set<int> deferred;      // fingers with events held for the next frame
        std::set<int> keysChanged;
        std::vector<int> focus;
        for (auto& p : queue) {
            switch (p.kind) {
                case Pending::Kind::Pointer: {
                    // Once one event of a finger is held back, its later ones must wait behind it,
                    // or a release could overtake an earlier move.
                    if (deferred.count(p.id)) {
                        next.push_back(p);
                        break;
                    }
                    Touch* t = Find(p.id);
                    if (p.ev == Input::PointerEvent::Down) {
                        if (t || changed.count(p.id)) {
                            deferred.insert(p.id);
                            next.push_back(p);
                            break;
                        }
                        if (!multiTouch && primary >= 0 && primary != p.id) break;  // ignored finger
                        Touch nt;
                        nt.fingerId = p.id;
                        nt.position = nt.rawPosition = p.pos;
                        nt.phase = TouchPhase::Began;
                        touches.push_back(nt);
                        changed.insert(p.id);
                        if (primary < 0) primary = p.id;
                    } else {
                        if (!t) break;  // a finger that never went down (or was ignored)
                        // Began has to stay visible for a whole frame. Down at x 10, Move to 14
                        // and Up at 15 fed together give Began in the first frame, then Ended with
                        // a delta of 5 in the second, and the touch is gone in the third.
                        if (t->phase == TouchPhase::Began) {
                            deferred.insert(p.id);
                            next.push_back(p);
                            break;
                        }
                        if (p.ev == Input::PointerEvent::Move) {
                            // Moves within a frame add up: 10 to 14 to 19 gives 4 + 5 = 9. The
                            // delta must be taken before position is overwritten.
                            t->deltaPosition = t->deltaPosition + (p.pos - t->position);
                            t->position = p.pos;
                            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
                        } else {
                            t->deltaPosition = t->deltaPosition + (p.pos - t->position);
                            t->position = p.pos;
                            t->phase = p.ev == Input::PointerEvent::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                            changed.insert(p.id);
                            deferred.insert(p.id);  // anything after the release waits a frame
                        }
                    }
                    break;
                }
                case Pending::Kind::Key: {
                    int k = static_cast<int>(p.key);
                    // A key changes at most once a frame, so press, release, press fed together
                    // spread over three frames and each edge can be polled.
                    if (keysChanged.count(k)) {
                        next.push_back(p);
                        break;
                    }
                    if (p.down) {
                        // Repeated presses of a held key raise no new edge, nor does releasing a
                        // key that is not held.
                        if (held.insert(k).second) downNow.insert(k);
                    } else if (held.erase(k)) {
                        upNow.insert(k);
                    }
                    keysChanged.insert(k);
                    break;
                }
                case Pending::Kind::Accel: accel = p.accel; break;
                case Pending::Kind::Scroll: scroll = scroll + Vector2(p.pos.x, p.pos.y); break;
                // Focus changes are only collected here, so that the callbacks below see the
                // finished input of this frame.
                case Pending::Kind::Focus: focus.push_back(p.down ? 1 : 0); break;
            }
        }
        // Held events go to the front of the queue, ahead of whatever is fed from now on.
        queue.swap(next);
        float dt = Time::unscaledDeltaTime();
        for (auto& t : touches) t.deltaTime = dt;
        // Without a primary finger mousePos keeps its last value; only the button state is
        // cleared.
        if (Touch* t = primary >= 0 ? Find(primary) : nullptr) {
            mousePos = {t->position.x, t->position.y, 0};
            if (t->phase == TouchPhase::Began) mouseDown = true;
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
                mouseUp = true;
                mouseHeld = false;
            } else {
                mouseHeld = true;
            }
        } else {
            mouseHeld = false;
        }
        for (int f : focus) {
            bool on = f != 0;
            Engine::Current()->ForEachActiveBehaviour([on](Behaviour* b) {
                Engine::Guard("OnApplicationFocus", [&] { b->OnApplicationFocus(on); });
            });
        }
    }
};

InputState& S() { return PerEngine<InputState>(); }

struct ScreenState {
    int w = 768, h = 1136;
};

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
    auto& t = S().touches;
    // A bad index gives a default Touch, whose phase is Began, so callers should check touchCount
    // first.
    return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
// This is the live list: Apply and Capture change it, so do not call Capture while iterating over
// it.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
// Turning this off affects only later Down events; fingers already down stay listed.
void Input::multiTouchEnabled(bool on) { S().multiTouch = on; }
bool Input::touchSupported() { return true; }

void Input::Capture(int fingerId) {
    InputState& s = S();
    // Its later moves and its release find no touch and are dropped.
    std::erase_if(s.touches, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    // For the primary finger all three button flags are cleared, so the game gets no button-up for
    // a captured press.
    if (s.primary != fingerId) return;
    s.primary = -1;
    s.mouseDown = s.mouseHeld = s.mouseUp = false;
}

Vector3 Input::mousePosition() { return S().mousePos; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && S().mouseDown; }
bool Input::GetMouseButton(int b) { return b == 0 && (S().mouseHeld || S().mouseDown); }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().mouseUp; }

bool Input::GetKeyDown(KeyCode k) { return S().downNow.count(static_cast<int>(k)) > 0; }
bool Input::GetKey(KeyCode k) { return S().held.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().upNow.count(static_cast<int>(k)) > 0; }
bool Input::anyKeyDown() { return !S().downNow.empty() || S().mouseDown; }
Vector3 Input::acceleration() { return S().accel; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
float Input::GetAxis(const std::string& name) {
    if (name == "Mouse ScrollWheel") return S().scroll.y * 0.1f;
    return 0.0f;
}

void Input::FeedPointer(int id, PointerEvent ev, Vector2 pos) {
    S().queue.push_back({.kind = Pending::Kind::Pointer, .id = id, .ev = ev, .pos = pos});
}
void Input::FeedKey(KeyCode k, bool down) { S().queue.push_back({.kind = Pending::Kind::Key, .key = k, .down = down}); }
void Input::FeedAcceleration(Vector3 a) { S().queue.push_back({.kind = Pending::Kind::Accel, .accel = a}); }
void Input::FeedScroll(Vector2 notches) { S().queue.push_back({.kind = Pending::Kind::Scroll, .pos = notches}); }
void Input::FeedFocus(bool focused) { S().queue.push_back({.kind = Pending::Kind::Focus, .down = focused}); }

int Screen::width() { return PerEngine<ScreenState>().w; }
int Screen::height() { return PerEngine<ScreenState>().h; }
float Screen::dpi() { return 326.0f; }
// A zero or negative side is ignored: SetSize(0, 600) changes only the height.
void Screen::SetSize(int w, int h) {
    auto& s = PerEngine<ScreenState>();
    if (w > 0) s.w = w;
    if (h > 0) s.h = h;
}

}  // namespace engine
