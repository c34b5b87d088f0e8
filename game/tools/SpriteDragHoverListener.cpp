/*
 * Translates the messages a drag sends into events about the colliders listed as targets. Awake
 * and Start find the drag and subscribe to its begin event, so a pick shows the indicators; hover
 * and drop messages then arrive through the names registered in Describe. Each collider list is
 * reduced to one target by FirstTarget, and _hoveringCollider remembers that target between
 * messages, which is how entering is told from staying and leaving from being outside. A drop
 * resets that memory and hides the indicators again.
 */
#include "game/tools/SpriteDragHoverListener.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/tools/SpriteDrag.h"

namespace game {

void SpriteDragHoverListener::HoveCallBack::Describe(engine::TypeInfo<HoveCallBack>& t) {
    t.Field("OnHoverInEvent", &HoveCallBack::OnHoverInEvent).Field("OnHoverOutEvent", &HoveCallBack::OnHoverOutEvent);
    t.Field("OnPickEvent", &HoveCallBack::OnPickEvent).Field("OnDropEvent", &HoveCallBack::OnDropEvent);
    t.Field("OnHoverEnterEvent", &HoveCallBack::OnHoverEnterEvent);
    t.Field("OnHoverExitEvent", &HoveCallBack::OnHoverExitEvent);
    t.Field("OnDropInEvent", &HoveCallBack::OnDropInEvent).Field("OnDropOutEvent", &HoveCallBack::OnDropOutEvent);
}

// Targets and indicators are paired by index, and only when both lists have the same length: three
// targets with two indicators give no pairs at all, though the three targets still count for
// hovers and drops.
void SpriteDragHoverListener::Awake() {
    dragger = GetComponent<SpriteDrag>();
    if (specifiedTargets.size() == specifiedTargetIndicators.size())
        for (size_t i = 0; i < specifiedTargets.size(); ++i)
            _specifiedTargetsIndicator.emplace_back(specifiedTargets[i], specifiedTargetIndicators[i]);
}

void SpriteDragHoverListener::Start() {
    if (dragger) dragger->OnBeginDragAction.AddListener(this, &SpriteDragHoverListener::OnPick);
}

engine::GameObject* SpriteDragHoverListener::DragObject() const {
    return dragger ? dragger->gameObject() : gameObject();
}

// The first pair wins, so with a target paired twice HideTargetIndicator reaches only the earlier
// indicator.
engine::Transform* SpriteDragHoverListener::IndicatorOf(const engine::Collider2D* target) const {
    for (auto& [col, ind] : _specifiedTargetsIndicator)
        if (col.get() == target) return ind.get();
    return nullptr;
}

void SpriteDragHoverListener::OnPick(SpriteDrag*) {
    callBack.OnPickEvent.Invoke(DragObject());
    SetIndicatorVisiable(true);
}

bool SpriteDragHoverListener::IsSpecifiedTarget(const engine::Collider2D* col) const {
    // Without this check a null collider would match an unset entry in the list.
    if (!col) return false;
    return std::any_of(specifiedTargets.begin(), specifiedTargets.end(), [col](const auto& r) { return r.get() == col; });
}

// The order of cols decides, not that of specifiedTargets: with targets A and B, a list of floor,
// B, A yields B.
engine::Collider2D* SpriteDragHoverListener::FirstTarget(const ColliderArray& cols) const {
    for (engine::Collider2D* c : cols)
        if (IsSpecifiedTarget(c)) return c;
    return nullptr;
}

// A new indicator keeps its current active state until the next pick or drop sets it.
void SpriteDragHoverListener::AddSpecifiedTarget(engine::Collider2D* target, engine::Transform* indicator) {
    if (!target) return;
    specifiedTargets.emplace_back(target);
    if (indicator) _specifiedTargetsIndicator.emplace_back(target, indicator);
}

// Once the pair is gone HideTargetIndicator can't find the indicator, so hide it before removing
// the target. With destory set, the target's whole object is destroyed, not just its collider;
// that comes last because both erasures compare against the pointer.
void SpriteDragHoverListener::RemoveSpecifiedTarget(engine::Collider2D* target, bool destory) {
    if (!target) return;
    std::erase_if(specifiedTargets, [target](const auto& r) { return r.get() == target; });
    engine::Debug::Log(std::to_string(removedSpecifiedTargetCount));
    ++removedSpecifiedTargetCount;
    std::erase_if(_specifiedTargetsIndicator, [target](const auto& e) { return e.first.get() == target; });
    if (destory) engine::Object::Destroy(target->gameObject());
}

// An object without a collider ends at the null check of the other overload, so it isn't destroyed
// even when destory is set.
void SpriteDragHoverListener::RemoveSpecifiedTarget(engine::GameObject* target, bool destory) {
    if (!target) return;
    RemoveSpecifiedTarget(target->GetComponent<engine::Collider2D>(), destory);
}

void SpriteDragHoverListener::SetIndicatorVisiable(bool visible) {
    // Pairs made in Awake may hold an unset indicator, hence the check on each one.
    for (auto& [col, ind] : _specifiedTargetsIndicator)
        if (ind) ind->gameObject()->SetActive(visible);
}

void SpriteDragHoverListener::HideTargetIndicator(engine::Collider2D* target) {
    if (engine::Transform* ind = IndicatorOf(target)) ind->gameObject()->SetActive(false);
}

void SpriteDragHoverListener::HideTargetIndicator(engine::GameObject* target) {
    if (target) HideTargetIndicator(target->GetComponent<engine::Collider2D>());
}

// The first message over target B stores it and raises OnHoverEnterEvent; further messages with B
// raise OnHoverInEvent, until OnHoverOut or OnDrop clears the stored collider.
void SpriteDragHoverListener::OnHover(ColliderArray cols) {
    engine::Collider2D* target = FirstTarget(cols);
    if (!target) return;
    if (target == _hoveringCollider.get()) {
        callBack.OnHoverInEvent.Invoke(DragObject(), target->gameObject());
        return;
    }
    _hoveringCollider = target;
    callBack.OnHoverEnterEvent.Invoke(DragObject(), target->gameObject());
    engine::Debug::Log("OnHoverEnterEvent");
}

// The exit event is raised once per stored target, before the reference is cleared; a repeated
// message then finds nothing stored and raises OnHoverOutEvent instead.
void SpriteDragHoverListener::OnHoverOut() {
    if (engine::Collider2D* hovered = _hoveringCollider.get()) {
        callBack.OnHoverExitEvent.Invoke(DragObject(), hovered->gameObject());
        _hoveringCollider = nullptr;
        engine::Debug::Log("OnHoverExitEvent");
    } else {
        callBack.OnHoverOutEvent.Invoke(DragObject());
    }
}

// The stored hover is dropped without an exit event, so listeners must treat a drop as the end of
// a hover too. OnDropEvent comes first in every case. A list containing a target adds
// OnDropInEvent, an empty list adds OnDropOutEvent, and a list of other colliders adds neither.
void SpriteDragHoverListener::OnDrop(ColliderArray cols) {
    _isInTargetArea = false;
    _hoveringCollider = nullptr;
    callBack.OnDropEvent.Invoke(DragObject());
    SetIndicatorVisiable(false);
    if (engine::Collider2D* target = FirstTarget(cols)) {
        callBack.OnDropInEvent.Invoke(DragObject(), target->gameObject());
        engine::Debug::Log("OnDropInEvent");
    }
    if (cols.empty()) {
        callBack.OnDropOutEvent.Invoke(DragObject());
        engine::Debug::Log("OnDropOutEvent");
    }
}

void SpriteDragHoverListener::Describe(engine::TypeInfo<SpriteDragHoverListener>& t) {
    t.Field("callBack", &SpriteDragHoverListener::callBack);
    t.Field("specifiedTargets", &SpriteDragHoverListener::specifiedTargets);
    t.Field("specifiedTargetIndicators", &SpriteDragHoverListener::specifiedTargetIndicators);
    // OnHover and OnDrop are each registered twice, once for a collider list and once for a single
    // object; the object versions do nothing. Senders use these strings, so a renamed method must
    // keep its message name.
    t.Message("OnHover", &SpriteDragHoverListener::OnHover);
    t.Message("OnHover", &SpriteDragHoverListener::OnHoverObject);
    t.Message("OnTouchMove", &SpriteDragHoverListener::OnTouchMove);
    t.Message("OnHoverOut", &SpriteDragHoverListener::OnHoverOut);
    t.Message("OnDrop", &SpriteDragHoverListener::OnDrop);
    t.Message("OnDrop", &SpriteDragHoverListener::OnDropObject);
    t.Message("StopDragState", &SpriteDragHoverListener::StopDragState);
    t.Message("BackPosition", &SpriteDragHoverListener::BackPosition);
}

void MoveLimites::OutColliLimitMOve(SpriteDragHoverListener* listener) {
    if (listener && listener->dragger) listener->dragger->enabled(false);
}

void MoveLimites::Describe(engine::TypeInfo<MoveLimites>& t) {
    t.Field("minX", &MoveLimites::minX).Field("maxX", &MoveLimites::maxX);
    t.Field("minY", &MoveLimites::minY).Field("maxY", &MoveLimites::maxY);
    t.Message("OutColliLimitMOve", &MoveLimites::OutColliLimitMOve);
}

REGISTER_COMPONENT(game::SpriteDragHoverListener, Behaviour);
REGISTER_COMPONENT(game::MoveLimites, Behaviour);

}  // namespace game
