/*
 * Lets the pointer pick up a world sprite, carry it and drop it or send it home. Update turns a
 * press into m_isDown, HandleDrag turns that into a drag through BeginDrag and moves the target,
 * and Release ends it, going through BackPosition when releaseAutoBack is set. BeginDrag caches
 * position, scale and rotation, and the return restores from that cache. The flags m_isDown,
 * m_isDragging and m_isPauseDrag decide which step may run, and the component is disabled while a
 * return tween plays. Other components take part through the events and through hover and drop
 * messages sent by name.
 */
#include "game/tools/SpriteDrag.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITweens.h"
#include "game/tools/InputUtil.h"

namespace game {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using Tr = engine::Transform;

namespace {
// Query passes this as the depth range -100 to 100 around z 0.
constexpr float kQueryDepth = 100;
}  // namespace

Tr* SpriteDrag::dragTransform() const { return dragTarget.get(); }

// Runs once, from whichever of Start, Update or BackPosition comes first. The target is settled
// before the rest, since the trigger point and the cached defaults are taken from it.
void SpriteDrag::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (!dragTarget) dragTarget = transform();
    if (!triggerPos) triggerPos = dragTarget.get();
    if (!rayCastCamera) rayCastCamera = engine::Camera::main();
    Tr* t = dragTarget.get();
    m_defaultScale = t->localScale();
    m_defaultRotation = t->localEulerAngles();
    m_defaultPosition = t->position();
    if (!spriteRender) spriteRender = t->GetComponentInChildren<engine::SpriteRenderer>();
    if (spriteRender) m_sortLayerName = spriteRender->sortingLayerName();
    // Without a layer of its own the lifted sprite stays on its resting layer, and only the order
    // changes.
    if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

void SpriteDrag::Start() { Prepare(); }

// Goes back to the place recorded by Prepare, not to m_cachePosition, which each drag renews.
void SpriteDrag::SetDefaultPosition() {
    if (dragTarget) dragTarget->position(m_defaultPosition);
}

Vector3 SpriteDrag::PointerWorld(float depth) const {
    const Vector3 m = Input::mousePosition();
    // With no camera, screen coordinates are used directly as world coordinates.
    if (!rayCastCamera) return {m.x, m.y, 0};
    return rayCastCamera->ScreenToWorldPoint({m.x, m.y, depth});
}

// ---- per-frame input ----

bool SpriteDrag::PickedAtPointer() const {
    if (!rayCastCamera) return false;
    const Vector3 m = Input::mousePosition();
    const Vector3 w = rayCastCamera->ScreenToWorldPoint({m.x, m.y, 0});
    // A ray of zero length returns what lies under the pointer.
    auto hits = engine::Physics2D::RaycastAll({w.x, w.y}, Vector2::zero(), 0, dragRayCastMask);
    for (const auto& hit : hits) {
        if (hit.collider && hit.collider->gameObject() == gameObject()) return true;
        // With dragIgnoreTop only the first hit may be this sprite: for the hits A, this, the
        // press is refused at A. Without it the search goes on and the press is taken.
        if (dragIgnoreTop) return false;
    }
    return false;
}

void SpriteDrag::Update() {
    if (!m_touchEnable || Input::touchCount() > 1) return;
    Prepare();
    if (Input::GetMouseButtonDown(0) && !m_isDown) {
        if (dragCheckCanvas && InputUtil::CheckMouseOnUI()) return;
        if (!PickedAtPointer()) return;
        m_isDown = true;
        m_downTime = engine::Time::realtimeSinceStartup();
        m_mousePressPosition = Input::mousePosition();
        // The press frame only records where and when; dragging can start on the next frame at the
        // earliest.
        return;
    }
    if (!m_isDown) return;
    // A slow frame can bring the finger's last moves together with its release: the
    // release frame still carries the sprite to where the finger let go, and a press
    // whose whole carry came in that one frame is still a drag, not a tap.
    const bool up = Input::GetMouseButtonUp(0);
    // A held button starts the drag without any test of movement. MovedSincePress matters only
    // when the release comes before the drag has begun.
    if (Input::GetMouseButton(0) || (up && (m_isDragging || MovedSincePress()))) HandleDrag();
    // Tested again because a listener called from HandleDrag may have paused the drag, which
    // clears m_isDown.
    if (up && m_isDown) Release();
}

bool SpriteDrag::MovedSincePress() const {
    constexpr float kTapSlack = 12;  // screen pixels a tap's finger may wander
    const Vector3 d = Input::mousePosition() - m_mousePressPosition;
    // Compares squares to avoid a root: a move of 9 by 8 pixels gives 145 against 144 and is a
    // drag, 8 by 8 gives 128 and is a tap.
    return d.x * d.x + d.y * d.y > kTapSlack * kTapSlack;
}

void SpriteDrag::HandleDrag() {
    if (m_isPauseDrag) return;
    // BeginDrag may refuse and leave m_isDragging false; it is then asked again on each frame
    // while the button is held.
    if (enabled() && !m_isDragging) BeginDrag();
    Tr* t = dragTarget.get();
    if (!t || !enabled() || !m_isDragging || !moveEnable) return;

    // The follow factor starts at 0.3 and grows by 0.01 per frame, not per second, so the sprite
    // trails at first and reaches the pointer after about 70 frames. On the first frame a gap of
    // 10 units closes by 3.1.
    if (m_dragMoveDamp < 1) m_dragMoveDamp += 0.01f;
    // The target's own screen depth is used for the pointer, so that dragging does not change its
    // distance from the camera.
    if (rayCastCamera) m_screenPosition = rayCastCamera->WorldToScreenPoint(t->position());
    Vector3 goal = PointerWorld(m_screenPosition.z);
    goal = goal + (isDragOriginPoint ? Vector3{dragOffset.x, dragOffset.y, 0} : m_dragOffset);
    m_currentPosition = goal;
    t->position(Vector3::Lerp(t->position(), goal, m_dragMoveDamp));

    if (sendHoverEvent) {
        ColliderArray found = Query();
        if (!found.empty()) {
            // Receivers may destroy objects while the messages go out; a Ref then reads as null
            // and is skipped.
            std::vector<engine::Ref<engine::Collider2D>> keep(found.begin(), found.end());
            engine::Ref<engine::GameObject> target(t->gameObject());
            for (size_t i = 0; i < keep.size(); ++i) {
                // dropIgnoreBottom limits the messages to the first collider found, for hovers as
                // well as drops.
                if (dropIgnoreBottom && i > 0) break;
                engine::Collider2D* c = keep[i].get();
                if (!c || c->gameObject() == gameObject()) continue;
                c->gameObject()->SendMessage(onHoverMethodName, target.get(),
                                             engine::SendMessageOptions::DontRequireReceiver);
            }
            // Finding nothing but the sprite's own collider counts as leaving; the list is still
            // sent afterwards.
            if (found.size() == 1 && keep[0] && keep[0]->gameObject() == gameObject())
                gameObject()->SendMessage(onHoverOutMethodName, engine::SendMessageOptions::DontRequireReceiver);
            gameObject()->SendMessage(onHoverMethodName, found, engine::SendMessageOptions::DontRequireReceiver);
        } else {
            gameObject()->SendMessage(onHoverOutMethodName, engine::SendMessageOptions::DontRequireReceiver);
        }
    }
    // Comes after the move, so a listener can correct the position, as SpriteDragTool does with
    // its zone. The hover query above has used the uncorrected one.
    OnDragAction.Invoke(this);
}

void SpriteDrag::BeginDrag() {
    if (m_isPauseDrag || !enabled() || !m_isDown) return;
    // With no subscriber the drag is allowed.
    if (DragValidCheckEvent.HasSubscribers() && !DragValidCheckEvent.Check()) {
        m_canDrag = false;
        return;
    }
    Tr* t = dragTarget.get();
    if (!t) return;
    // Listeners can still move or scale the target here, before its values are cached as home.
    OnPrevBeginDragAction.Invoke(this);
    if (!dragTarget) return;
    m_dragMoveDamp = 0.3f;
    m_isDragging = true;
    m_canDrag = true;
    // A tween left over from the last release would otherwise go on writing scale and rotation
    // during the drag.
    engine::tween::Kill(t);

    // Cached before the z shift below, so home keeps the resting depth: at z 0 with a dragOffsetZ
    // of -1 the sprite is held at -1 and returns to 0.
    m_cachePosition = t->position();
    m_cacheScale = t->localScale();
    m_cacheRotation = t->localEulerAngles();

    // A factor of 0 would shrink the sprite out of sight for good; it means no change.
    if (dragChangeScale != 1 && dragChangeScale != 0)
        engine::tween::Scale(t, m_cacheScale * dragChangeScale, kReleaseSeconds);
    if (dragChangeRotate != 0)
        engine::tween::LocalRotate(t, m_cacheRotation + Vector3{0, 0, dragChangeRotate}, kPickUpSeconds);

    t->position(t->position() + Vector3{0, 0, dragOffsetZ});
    m_currentPosition = m_cachePosition;
    m_dragOffset = Vector3::zero();
    SetDragSorting(true);

    // Measured after the z shift, so the press point below is taken at the held depth.
    if (rayCastCamera) m_screenPosition = rayCastCamera->WorldToScreenPoint(t->position());
    // The grip is where the sprite was pressed: the pointer may already have moved
    // since (a mouse's first move can be a long one), and that move belongs to the drag.
    if (!isDragOriginPoint) {
        const Vector3 m = m_mousePressPosition;
        const Vector3 press = rayCastCamera ? rayCastCamera->ScreenToWorldPoint({m.x, m.y, m_screenPosition.z})
                                            : Vector3{m.x, m.y, 0};
        // Keeps the grip: a sprite at x 2 pressed at 2.3 gets -0.3, so a pointer at 5 aims it at
        // 4.7.
        m_dragOffset = t->position() - press;
    }
    // Raised once all drag state is set, so listeners see a complete drag.
    OnBeginDragAction.Invoke(this);
}

void SpriteDrag::SetDragSorting(bool dragged) {
    // Lifting and dropping alternate, so a release followed by a return home
    // does not take the order off twice.
    if (dragged == sortingLifted_) return;
    sortingLifted_ = dragged;
    Tr* t = dragTarget.get();
    if (!t) return;
    for (auto* r : t->GetComponentsInChildren<engine::SpriteRenderer>()) {
        r->sortingLayerName(dragged ? dragSortLayerName : m_sortLayerName);
        // Orders are shifted rather than replaced, which keeps the renderers' order among
        // themselves: 3 and 4 become 103 and 104 for a change of 100, and go back on the drop.
        r->sortingOrder(r->sortingOrder() + (dragged ? dragChangeOrder : -dragChangeOrder));
    }
}

void SpriteDrag::Release() {
    if (m_isPauseDrag) return;
    m_isDown = false;
    // A press that never became a drag ends here, with no tween, message or event.
    if (!enabled() || !m_isDragging) return;
    m_isDragging = false;
    Tr* t = dragTarget.get();
    if (!t) return;
    engine::tween::Kill(t);
    if (dragChangeScale != 0) engine::tween::Scale(t, m_cacheScale, kReleaseSeconds);
    if (dragChangeRotate != 0) engine::tween::LocalRotate(t, m_cacheRotation, kReleaseSeconds);

    // Held as a Ref because the return may destroy the target before the drop messages go out.
    engine::Ref<engine::GameObject> target(t->gameObject());
    if (releaseAutoBack) {
        BackPosition(backEffect, backDuring);
    } else {
        // Takes off only the z shift; the sprite stays where it was dropped.
        t->position(t->position() - Vector3{0, 0, dragOffsetZ});
        SetDragSorting(false);
    }

    if (sendHoverEvent) {
        ColliderArray found = Query();
        std::vector<engine::Ref<engine::Collider2D>> keep(found.begin(), found.end());
        for (size_t i = 0; i < keep.size(); ++i) {
            if (dropIgnoreBottom && i > 0) break;
            engine::Collider2D* c = keep[i].get();
            if (!c || c->gameObject() == gameObject()) continue;
            c->gameObject()->SendMessage(onDropMethodName, target.get(), engine::SendMessageOptions::DontRequireReceiver);
        }
        gameObject()->SendMessage(onDropMethodName, found, engine::SendMessageOptions::DontRequireReceiver);
    }
    // Follows the drop messages, so listeners that switch off colliders here do not affect the
    // drop query.
    OnEndDragAction.Invoke(this);
}

ColliderArray SpriteDrag::Query() const {
    Tr* trig = triggerPos.get();
    if (!trig) return {};
    const Vector3 p = trig->position();
    const Vector2 at{p.x, p.y};
    switch (triggerType) {
        case TriggerType::Point:
            return engine::Physics2D::OverlapPointAll(at, dropRayCastMask, -kQueryDepth, kQueryDepth);
        case TriggerType::Circle:
            return engine::Physics2D::OverlapCircleAll(at, triggerRadius, dropRayCastMask, -kQueryDepth, kQueryDepth);
        case TriggerType::Range:
            // triggerRange holds half sizes: 0.5 by 1 gives a box of 1 by 2, turned with the
            // trigger point.
            return engine::Physics2D::OverlapBoxAll(at, triggerRange * 2.0f, trig->eulerAngles().z, dropRayCastMask,
                                                    -kQueryDepth, kQueryDepth);
        default:
            return {};
    }
}

void SpriteDrag::OnApplicationFocus(bool focus) {
    // The button's release may go unseen while the application is in the background, so losing
    // focus ends the drag.
    if (!focus && m_canDrag && m_isDragging && !m_isPauseDrag) Release();
}

// ---- pause ----

void SpriteDrag::PauseDragState() {
    if (!m_isDragging || m_isPauseDrag) return;
    enabled(false);
    m_isDown = false;
    m_isDragging = false;
    m_canDrag = false;
    m_isPauseDrag = true;
}

void SpriteDrag::ResumeDragState() {
    if (!m_isPauseDrag) return;
    enabled(true);  // clears the press flags first
    // Set after enabling, which clears the flags. m_isDown stays false, so the sprite follows only
    // after a new press; that press does not run BeginDrag again, and the old home is kept.
    m_isDragging = true;
    m_canDrag = true;
    m_isPauseDrag = false;
}

void SpriteDrag::EndDragAndBackPosition() {
    // Release ignores a paused drag, so it is resumed first. Whether the sprite then travels home
    // still depends on releaseAutoBack.
    ResumeDragState();
    Release();
}

void SpriteDrag::EndDragAndBackPosition(Vector3 worldPos) {
    // Replaces home for this return only, as the next BeginDrag caches a new one.
    m_cachePosition = worldPos;
    EndDragAndBackPosition();
}

// ---- return home ----

void SpriteDrag::BackEvents() {
    OnTweenBackAction.Invoke(this);
    DragAction once;
    // Emptied before the call, so an action that a listener adds meanwhile waits for the next
    // return.
    std::swap(once, OnTweenBackActionOnce);
    once.Invoke(this);
}

void SpriteDrag::BackPosition() { BackPosition(backEffect, backDuring); }

void SpriteDrag::BackPosition(DragBackEffect effect, float during) {
    // This can be called by message before the first Start or Update.
    Prepare();
    ResumeDragState();
    OnTweenStartAction.Invoke(this);
    Tr* t = dragTarget.get();
    if (!t) return;
    // The tween callbacks run later, when the component or the target may be gone, so they hold
    // Refs and check them.
    engine::Ref<SpriteDrag> self(this);
    engine::Ref<engine::GameObject> target(t->gameObject());
    const Vector3 home = m_cachePosition;

    switch (effect) {
        case DragBackEffect::TweenPosition: {
            // Disabled for the length of the tween, so the sprite cannot be picked up on its way.
            enabled(false);
            m_canDrag = false;
            engine::tween::LocalRotate(t, m_cacheRotation, during).SetEase(tweenEase);
            engine::tween::Scale(t, m_cacheScale, during).SetEase(tweenEase);
            // Travels at the held depth; the resting z and the sorting come back on arrival, so
            // the sprite passes in front of the others until then.
            engine::tween::Move(t, Vector3{home.x, home.y, t->position().z}, during)
                .SetEase(tweenEase)
                .OnComplete([self, home] {
                    SpriteDrag* d = self.get();
                    if (!d) return;
                    d->enabled(true);
                    d->m_canDrag = true;
                    if (d->dragTarget) d->dragTarget->position(home);
                    d->SetDragSorting(false);
                    d->BackEvents();
                });
            break;
        }
        case DragBackEffect::TweenScale: {
            // Jumps home at once and grows there from nothing, so the sorting can be dropped
            // before the tween.
            enabled(false);
            m_canDrag = false;
            SetDragSorting(false);
            t->position(home);
            t->localScale(Vector3::zero());
            t->localEulerAngles(m_cacheRotation);
            engine::tween::Scale(t, m_cacheScale, during).SetEase(tweenEase).OnComplete([self] {
                SpriteDrag* d = self.get();
                if (!d) return;
                d->enabled(true);
                d->m_canDrag = true;
                d->BackEvents();
            });
            break;
        }
        case DragBackEffect::ScaleDestroy: {
            enabled(false);
            m_canDrag = false;
            engine::tween::Scale(t, Vector3::zero(), during).SetEase(tweenEase).OnComplete([self, target] {
                if (target) engine::Object::Destroy(target.get());
                if (SpriteDrag* d = self.get()) d->BackEvents();
            });
            break;
        }
        case DragBackEffect::FadeOutDestroy: {
            enabled(false);
            m_canDrag = false;
            // A world sprite fades through its renderers: a canvas group acts on UI graphics only.
            std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, float>> renderers;
            for (auto* sr : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
                renderers.emplace_back(engine::Ref<engine::SpriteRenderer>(sr), sr->color().a);
            // Getter and setter are separate lambdas, so they share the fade level through one
            // heap value.
            auto level = std::make_shared<float>(1.0f);
            auto getter = [level] { return *level; };
            auto setter = [level, renderers](float v) {
                *level = v;
                for (auto& [r, alpha] : renderers)
                    if (engine::SpriteRenderer* sr = r.get()) {
                        engine::Color c = sr->color();
                        // Scales each renderer's starting alpha, so translucent parts fade in
                        // proportion: 0.5 at level 0.4 gives 0.2.
                        c.a = alpha * v;
                        sr->color(c);
                    }
            };
            engine::tween::To(t, getter, setter, 0.0f, during).SetEase(tweenEase).OnComplete([self, target] {
                if (target) engine::Object::Destroy(target.get());
                if (SpriteDrag* d = self.get()) d->BackEvents();
            });
            break;
        }
        case DragBackEffect::Destroy:
            engine::Object::Destroy(target.get());
            break;
        // None also puts the target home at once instead of leaving it in place. No tween runs on
        // this path, and BackEvents is not called.
        case DragBackEffect::None:
        case DragBackEffect::Immediately:
        default:
            SetDragSorting(false);
            t->position(home);
            t->localEulerAngles(m_cacheRotation);
            t->localScale(m_cacheScale);
            break;
    }
}

void SpriteDrag::Describe(engine::TypeInfo<SpriteDrag>& t) {
    t.Field("dragTarget", &SpriteDrag::dragTarget);
    t.Field("dragRayCastMask", &SpriteDrag::dragRayCastMask).Field("dropRayCastMask", &SpriteDrag::dropRayCastMask);
    t.Field("dragCheckCanvas", &SpriteDrag::dragCheckCanvas).Field("dragIgnoreTop", &SpriteDrag::dragIgnoreTop);
    t.Field("dropIgnoreBottom", &SpriteDrag::dropIgnoreBottom);
    t.Field("dragSortLayerName", &SpriteDrag::dragSortLayerName).Field("dragChangeOrder", &SpriteDrag::dragChangeOrder);
    t.Field("moveEnable", &SpriteDrag::moveEnable).Field("m_touchEnable", &SpriteDrag::m_touchEnable);
    t.Field("spriteRender", &SpriteDrag::spriteRender);
    // The cast chooses the overload without arguments; the bare name would be ambiguous.
    t.Message("BackPosition", static_cast<void (SpriteDrag::*)()>(&SpriteDrag::BackPosition));
    t.Message("SetDefaultPosition", &SpriteDrag::SetDefaultPosition);
    t.Message("PauseDragState", &SpriteDrag::PauseDragState);
    t.Message("ResumeDragState", &SpriteDrag::ResumeDragState);
    t.Message("EndDragAndBackPosition", static_cast<void (SpriteDrag::*)()>(&SpriteDrag::EndDragAndBackPosition));
}

REGISTER_COMPONENT(game::SpriteDrag, game::BaseDrag);

}  // namespace game
