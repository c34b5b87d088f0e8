#include "game/tools/CanvasDrag.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace game {

using engine::Vector2;
using engine::Vector3;
using Tr = engine::Transform;

namespace {
constexpr float kFirstDamp = 0.3f;
constexpr float kDampStep = 0.01f;
}  // namespace

// ---- properties ----

Tr* CanvasDrag::prevParent() const { return m_parent.get(); }

Tr* CanvasDrag::dragTransform() const { return dragTarget.get(); }

// ---- first frame ----

void CanvasDrag::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (!dragTarget) {
        auto* rt = engine::ComponentCast<engine::RectTransform>(transform());
        if (!rt) engine::Debug::LogWarning("CanvasDrag on " + gameObject()->name() + " needs a UI element to drag");
        dragTarget = rt;
    }
    if (Tr* t = dragTarget.get()) {
        m_defaultScale = t->localScale();
        m_defaultRotation = t->localEulerAngles();
        m_defaultPosition = t->localPosition();
        m_defaultIndex = t->GetSiblingIndex();
    }
    if (!triggerPos) triggerPos = dragTarget.get();
    if (!rayCastCamera) rayCastCamera = engine::Camera::main();
    if (!dragingParentNode && !dragingParent.empty())
        if (auto* go = engine::GameObject::Find(dragingParent)) dragingParentNode = go->transform();
}

void CanvasDrag::Start() { Prepare(); }

// ---- restoring the first-frame pose ----

void CanvasDrag::SetDefaultPosition() {
    if (dragTarget) dragTarget->localPosition(m_defaultPosition);
}
void CanvasDrag::SetDefaultIndex() {
    if (dragTarget) dragTarget->SetSiblingIndex(m_defaultIndex);
}

// ---- pointer projection ----

Vector3 CanvasDrag::ProjectPointer(Vector2 screen) const {
    Vector3 world = dragTarget ? dragTarget->position() : Vector3::zero();
    if (dragTarget)
        engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(dragTarget.get(), screen, rayCastCamera.get(),
                                                                       world);
    return world;
}

Vector3 CanvasDrag::FollowPoint(Vector2 screen) const {
    Vector3 p = ProjectPointer(screen);
    if (!isDragOriginPoint) p = p + m_touchDownTargetOffset;
    return p + Vector3{dragOffset.x, dragOffset.y, 0} * 0.01f;
}

// ---- pointer notifications ----

void CanvasDrag::OnPointerDown(engine::PointerEventData* e) {
    if (m_isBacking || !dragOnPointerDown || !e) return;
    Prepare();
    if (DragValidCheckEvent.HasSubscribers() && !DragValidCheckEvent.Check(e)) {
        m_dragValid = false;
        return;
    }
    m_dragValid = true;
    OnBeginDrag(e);
    // The element follows from the touch itself; with the record marked as
    // dragging the canvas sends no begin of its own later.
    e->dragging = true;
    OnDrag(e);
}

void CanvasDrag::OnBeginDrag(engine::PointerEventData* e) {
    if (m_isBacking || !e) return;
    Prepare();
    if (!dragOnPointerDown) m_dragValid = true;
    if (!enabled() || m_isDown || !m_canDrag || !m_dragValid) return;
    if (DragValidCheckEvent.HasSubscribers() && !DragValidCheckEvent.Check(e)) return;
    Tr* t = dragTarget.get();
    if (!t) return;

    OnPrevBeginDragAction.Invoke(this, e);
    if (!dragTarget) return;  // a handler removed the element
    m_dragMoveDamp = kFirstDamp;
    m_isDown = true;
    engine::tween::Kill(t);

    m_cachePosition = t->localPosition();
    m_cacheScale = t->localScale();
    m_cacheRotation = t->localEulerAngles();
    m_cacheIndex = t->GetSiblingIndex();
    hasCache_ = true;

    if (dragChangeScale != 0) engine::tween::Scale(t, m_cacheScale * dragChangeScale, kPickUpSeconds);
    if (dragChangeRotate != 0)
        engine::tween::LocalRotate(t, m_cacheRotation + Vector3{0, 0, dragChangeRotate}, kPickUpSeconds);

    t->position(t->position() + Vector3{0, 0, dragOffsetZ});

    const Vector3 touch = ProjectPointer(e->position);
    const Vector3 pos = t->position();
    m_touchDownTargetOffset = pos - touch;
    m_worldPos = pos;
    if (!isDragOriginPoint) m_worldPos = m_worldPos + m_touchDownTargetOffset;
    m_worldPos = m_worldPos + Vector3{dragOffset.x, dragOffset.y, 0} * 0.01f;

    m_parent = t->parent();
    t->SetParent(dragingParentNode.get(), true);

    OnBeginDragAction.Invoke(this, e);
}

void CanvasDrag::OnDrag(engine::PointerEventData* e) {
    if (!enabled() || !m_canDrag || !m_isDown || !e) return;
    Tr* t = dragTarget.get();
    if (!t) return;

    if (dragingParentNode) {
        if (t->parent() != dragingParentNode.get()) t->SetParent(dragingParentNode.get(), true);
    } else if (!dragingParent.empty() && (!t->parent() || t->parent()->gameObject()->name() != dragingParent)) {
        if (auto* go = engine::GameObject::Find(dragingParent)) t->SetParent(go->transform(), true);
    }

    if (!e->dragging) {
        OnDragAction.Invoke(this, e);
        return;
    }
    if (MoveValidCheckEvent.HasSubscribers() && !MoveValidCheckEvent.Check(e)) return;
    if (!m_isDown) return;  // a predicate sent the element home

    m_isDragging = true;
    m_worldPos = FollowPoint(e->position);
    if (sendHoverEvent && !SendQuery(onHoverMethodName))
        gameObject()->SendMessage(onHoverOutMethodName, engine::SendMessageOptions::DontRequireReceiver);
    OnDragAction.Invoke(this, e);
}

void CanvasDrag::OnEndDrag(engine::PointerEventData* e) { Release(e); }
void CanvasDrag::OnPointerUp(engine::PointerEventData* e) { Release(e); }

void CanvasDrag::OnApplicationFocus(bool focus) {
    if (!focus && m_canDrag && m_isDragging) Release(nullptr);
}

// ---- the follow ----

void CanvasDrag::Update() {
    if (!m_canDrag || !m_isDragging) return;
    Tr* t = dragTarget.get();
    if (!t) return;
    if (m_dragMoveDamp < 1) m_dragMoveDamp += kDampStep;
    const Vector3 p = Vector3::Lerp(t->position(), m_worldPos, m_dragMoveDamp);
    t->position(p);
    if (Vector2::Distance({p.x, p.y}, {m_worldPos.x, m_worldPos.y}) > 0.001f) OnDragTargetMoveAction.Invoke(this);
}

// ---- release ----

void CanvasDrag::Release(engine::PointerEventData* e) {
    if (!enabled() || !m_canDrag || !m_isDown) return;
    m_isDown = false;
    m_isDragging = false;
    m_dragValid = false;
    Tr* t = dragTarget.get();
    if (!t) return;
    engine::tween::Kill(t);
    if (dragChangeScale != 0) engine::tween::Scale(t, m_cacheScale, kReleaseSeconds);
    if (dragChangeRotate != 0) engine::tween::LocalRotate(t, m_cacheRotation, kReleaseSeconds);

    if (sendHoverEvent) SendQuery(onDropMethodName);
    if (!dragTarget) return;  // a drop handler destroyed the element

    if (releaseAutoBack) {
        m_isBacking = true;
        BackPosition(backEffect, backDuring);
        return;
    }
    t->position(t->position() - Vector3{0, 0, dragOffsetZ});
    t->SetParent(m_parent.get(), true);
    t->SetSiblingIndex(m_cacheIndex);
    OnEndDragAction.Invoke(this, e);
}

// ---- hover and drop query ----

bool CanvasDrag::SendQuery(const std::string& method) {
    Tr* trig = triggerPos.get();
    if (!trig) return false;
    const Vector3 p = trig->position();
    const Vector2 at{p.x, p.y};
    std::vector<engine::Collider2D*> found;
    switch (triggerType) {
        case TriggerType::Point:
            found = engine::Physics2D::OverlapPointAll(at, rayCastMask, -raycastDepth, raycastDepth);
            break;
        case TriggerType::Circle:
            found = engine::Physics2D::OverlapCircleAll(at, triggerRadius, rayCastMask, -raycastDepth, raycastDepth);
            break;
        case TriggerType::Range:
            found = engine::Physics2D::OverlapBoxAll(at, triggerRange * 2.0f, trig->eulerAngles().z, rayCastMask,
                                                     -raycastDepth, raycastDepth);
            break;
        default:
            break;
    }
    if (found.empty()) return false;

    std::vector<engine::Ref<engine::Collider2D>> keep(found.begin(), found.end());
    engine::Ref<engine::GameObject> element(dragTarget ? dragTarget->gameObject() : gameObject());
    for (auto& c : keep) {
        engine::Collider2D* col = c.get();
        if (!col || col->gameObject() == gameObject()) continue;
        col->gameObject()->SendMessage(method, element.get(), engine::SendMessageOptions::DontRequireReceiver);
    }
    // Destroys are deferred, so the pointers stay valid for this frame.
    gameObject()->SendMessage(method, ColliderArray(found), engine::SendMessageOptions::DontRequireReceiver);
    return true;
}

// ---- return home ----

void CanvasDrag::ReturnToParent() {
    Tr* t = dragTarget.get();
    if (!t) return;
    // Before any drag there is no cached parent: the element stays where it hangs.
    if (hasCache_) t->SetParent(m_parent.get(), true);
}

void CanvasDrag::FinishBack(bool clearBacking) {
    OnTweenOverAction.Invoke(this);
    engine::Event<CanvasDrag*> once;
    std::swap(once, OnTweenOverActionOnce);
    once.Invoke(this);
    if (clearBacking) m_isBacking = false;
}

void CanvasDrag::BackPosition() { BackPosition(backEffect, backDuring); }

void CanvasDrag::BackPosition(DragBackEffect effect, float during) {
    Prepare();
    m_isDown = false;
    m_isDragging = false;
    m_isBacking = true;
    OnTweenStartAction.Invoke(this);
    OnEndDragAction.Invoke(this, nullptr);

    Tr* t = dragTarget.get();
    if (!t) {
        m_isBacking = false;
        return;
    }
    // The release's restoring tweens would fight the effect's own (a tween
    // started later reads its start value after they have written theirs).
    engine::tween::Kill(t);
    // Before the first drag the pose cache is empty: go back to the first-frame pose instead.
    const Vector3 homePos = hasCache_ ? m_cachePosition : m_defaultPosition;
    const Vector3 homeScale = hasCache_ ? m_cacheScale : m_defaultScale;
    const Vector3 homeRot = hasCache_ ? m_cacheRotation : m_defaultRotation;
    const int homeIndex = hasCache_ ? m_cacheIndex : m_defaultIndex;
    engine::Ref<CanvasDrag> self(this);
    engine::Ref<engine::GameObject> element(t->gameObject());

    switch (effect) {
        case DragBackEffect::TweenPosition: {
            ReturnToParent();
            engine::tween::LocalRotate(t, homeRot, during).SetEase(tweenEase);
            engine::tween::Scale(t, homeScale, during).SetEase(tweenEase);
            engine::tween::LocalMove(t, homePos, during).SetEase(tweenEase).OnComplete([self, homeIndex] {
                CanvasDrag* d = self.get();
                if (!d) return;
                if (d->dragTarget) d->dragTarget->SetSiblingIndex(homeIndex);
                d->FinishBack(true);
            });
            break;
        }
        case DragBackEffect::TweenScale: {
            ReturnToParent();
            t->localPosition(homePos);
            t->localEulerAngles(homeRot);
            t->localScale(Vector3::zero());
            engine::tween::Scale(t, homeScale, during).SetEase(tweenEase).OnComplete([self, homeIndex] {
                CanvasDrag* d = self.get();
                if (!d) return;
                if (d->dragTarget) d->dragTarget->SetSiblingIndex(homeIndex);
                d->FinishBack(true);
            });
            break;
        }
        case DragBackEffect::ScaleDestroy: {
            engine::tween::Scale(t, Vector3::zero(), during).SetEase(tweenEase).OnComplete([self, element] {
                if (CanvasDrag* d = self.get()) d->FinishBack(false);
                if (element) engine::Object::Destroy(element.get());
            });
            break;
        }
        case DragBackEffect::FadeOutDestroy: {
            auto* group = t->gameObject()->AddComponent<engine::CanvasGroup>();
            group->blocksRaycasts(false);
            engine::tween::Fade(group, 0.0f, during).SetEase(tweenEase).OnComplete([self, element] {
                if (CanvasDrag* d = self.get()) d->FinishBack(false);
                if (element) engine::Object::Destroy(element.get());
            });
            break;
        }
        case DragBackEffect::Destroy:
            FinishBack(false);
            if (element) engine::Object::Destroy(element.get());
            break;
        case DragBackEffect::None:
        case DragBackEffect::Immediately:
        default:
            ReturnToParent();
            t->localPosition(homePos);
            t->localScale(homeScale);
            t->localEulerAngles(homeRot);
            t->SetSiblingIndex(homeIndex);
            FinishBack(true);
            break;
    }
}

void CanvasDrag::Describe(engine::TypeInfo<CanvasDrag>& t) {
    t.Field("dragTarget", &CanvasDrag::dragTarget);
    t.Field("rayCastMask", &CanvasDrag::rayCastMask).Field("raycastDepth", &CanvasDrag::raycastDepth);
    t.Field("dragingParentNode", &CanvasDrag::dragingParentNode).Field("dragingParent", &CanvasDrag::dragingParent);
    t.Field("dragOnPointerDown", &CanvasDrag::dragOnPointerDown);
    t.Message("BackPosition", static_cast<void (CanvasDrag::*)()>(&CanvasDrag::BackPosition));
    t.Message("SetDefaultPosition", &CanvasDrag::SetDefaultPosition);
    t.Message("SetDefaultIndex", &CanvasDrag::SetDefaultIndex);
}

REGISTER_COMPONENT(game::CanvasDrag, game::BaseDrag);

}  // namespace game
