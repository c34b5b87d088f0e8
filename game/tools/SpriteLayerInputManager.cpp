/*
 * Polls the primary pointer each frame and turns it into named messages for the 2D collider under
 * it. Update decides whether the frame counts, then runs Press, Move and Release, which share one
 * TouchEvent from press to release. Each of them converts the pointer to world space, queries the
 * collider and hands the event to Send, which picks the receivers.
 */
#include "game/tools/SpriteLayerInputManager.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/tools/InputUtil.h"

namespace game {

using engine::Input;
using engine::Vector3;

void SpriteLayerInputManager::Start() {
    if (!raycastCamera) raycastCamera = engine::Camera::main();
}

Vector3 SpriteLayerInputManager::PointerWorld() const {
    const Vector3 m = Input::mousePosition();
    // With no camera at all, screen coordinates are used as world coordinates.
    if (!raycastCamera) return {m.x, m.y, 0};
    Vector3 w = raycastCamera->ScreenToWorldPoint({m.x, m.y, 0});
    return w;
}

engine::Collider2D* SpriteLayerInputManager::QueryAt(Vector3 p) {
    engine::Collider2D* c = engine::Physics2D::OverlapPoint({p.x, p.y}, layerMask);
    m_touchTarget = c;
    return c;
}

void SpriteLayerInputManager::Update() {
    if (Input::touchCount() > 1) return;
    const bool overUI = isCheckOnCanvas && InputUtil::CheckMouseOnUI();
    // Frames over the UI are skipped, so no press starts there. With isCheckMoveOnCanvas set, a
    // press already under way still moves and releases over it.
    if (overUI && !(m_isTouchDown && isCheckMoveOnCanvas)) return;
    if (Input::GetMouseButtonDown(0)) {
        m_isTouchDown = true;
        Press();
    } else if (m_isTouchDown && Input::GetMouseButtonUp(0)) {
        m_isTouchDown = false;
        Release();
    }
    if (m_isTouchDown && Input::GetMouseButton(0)) Move();
}

// OnDown is sent only when a collider is hit. A miss still creates the event with pressObject
// unset, which Release needs for OnClickNone.
void SpriteLayerInputManager::Press() {
    m_touchTimeDelta = engine::Time::realtimeSinceStartup();
    m_event = std::make_shared<TouchEvent>();
    const Vector3 p = PointerWorld();
    m_event->pressPosition = p;
    m_event->position = p;
    if (engine::Collider2D* c = QueryAt(p)) {
        m_event->pressObject = c->gameObject();
        Send("OnDown");
    }
}

void SpriteLayerInputManager::Move() {
    if (!m_event) return;
    const Vector3 p = PointerWorld();
    // The step since the last event, so it must be taken before position is overwritten: from x 1
    // to x 1.5 gives 0.5.
    m_event->detal = p - m_event->position;
    m_event->position = p;
    engine::Collider2D* c = QueryAt(p);
    m_event->pointerOnObject = c ? c->gameObject() : nullptr;
    Send("OnMove");
}

void SpriteLayerInputManager::Release() {
    if (!m_event) return;
    auto keep = m_event;  // a receiver may start a new press
    TouchEvent& e = *keep;
    e.position = PointerWorld();
    engine::Collider2D* c = QueryAt(e.position);
    const bool quick = engine::Time::realtimeSinceStartup() - m_touchTimeDelta < clickDelta;
    // Straight distance between press and release in world units, not the path travelled: a
    // pointer that wanders off and returns counts as unmoved. From (0, 0) to (0.3, 0.4) it is 0.5,
    // which passes only if the limit is larger.
    const float moved = Vector3::Distance(e.pressPosition, e.position);
    if (c) {
        e.pointerOnObject = c->gameObject();
        // A click needs press and release on the same object, and is sent before OnUp.
        if (quick && e.pressObject.get() == c->gameObject() && moved < clickMoveValid) Send("OnClick");
    } else {
        if (!e.pressObject && quick && moved < clickNoneMoveValid) Send("OnClickNone");
        e.pointerOnObject = nullptr;
    }
    Send("OnUp");
    m_event.reset();
    m_touchTarget = nullptr;
    m_touchTimeDelta = 0;
}

// A set messageReceiver gets everything and the touched objects get nothing. Otherwise the object
// under the pointer comes first, then the pressed one, so a pressed object keeps hearing moves
// after the pointer leaves it; if they are the same it is told once. Both references are copied
// before sending because a receiver may change the event. Receivers get a plain pointer and
// shouldn't keep it beyond the press.
void SpriteLayerInputManager::Send(const char* message) {
    auto keep = m_event;
    if (!keep) return;
    TouchEvent* arg = keep.get();
    const auto opt = engine::SendMessageOptions::DontRequireReceiver;
    if (messageReceiver) {
        messageReceiver->SendMessage(message, arg, opt);
        return;
    }
    engine::Ref<engine::GameObject> on = arg->pointerOnObject;
    engine::Ref<engine::GameObject> press = arg->pressObject;
    if (on) on->SendMessage(message, arg, opt);
    if (press && press.get() != on.get()) press->SendMessage(message, arg, opt);
}

void SpriteLayerInputManager::Describe(engine::TypeInfo<SpriteLayerInputManager>& t) {
    t.Field("isCheckOnCanvas", &SpriteLayerInputManager::isCheckOnCanvas);
    t.Field("isCheckMoveOnCanvas", &SpriteLayerInputManager::isCheckMoveOnCanvas);
    t.Field("layerMask", &SpriteLayerInputManager::layerMask);
    t.Field("raycastCamera", &SpriteLayerInputManager::raycastCamera);
    t.Field("messageReceiver", &SpriteLayerInputManager::messageReceiver);
    t.Field("clickDelta", &SpriteLayerInputManager::clickDelta);
    t.Field("clickMoveValid", &SpriteLayerInputManager::clickMoveValid);
    t.Field("clickNoneMoveValid", &SpriteLayerInputManager::clickNoneMoveValid);
}

REGISTER_COMPONENT(game::SpriteLayerInputManager, Behaviour);

}  // namespace game
