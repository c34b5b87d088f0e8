#include "game/tools/CollisionTriggerTool.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "game/tools/CanvasDrag.h"

namespace game {

engine::Collider2D* CollisionTriggerTool::currentCollider() const { return m_currentCollider.get(); }

void CollisionTriggerTool::SetTargetsEnabled(bool on) {
    for (auto& c : _colliders)
        if (c) c->enabled(on);
}

bool CollisionTriggerTool::IsRemainingTarget(const engine::Collider2D* c) const {
    if (!c) return false;
    return std::any_of(_colliders.begin(), _colliders.end(), [c](const auto& r) { return r.get() == c; });
}

void CollisionTriggerTool::Start() {
    BaseTool::Start();
    if (CanvasDrag* d = drager()) {
        d->sendHoverEvent = true;
        d->onHoverMethodName = "OnToolHover";
        d->onHoverOutMethodName = "OnToolHoverOut";
    }
    if (collidersContainer) {
        colliders.clear();
        for (auto* c : collidersContainer->GetComponentsInChildren<engine::Collider2D>()) colliders.emplace_back(c);
    }
    // Targets take part in physics queries only while the tool is held.
    for (auto& c : colliders)
        if (c) c->enabled(false);
    totalColliderCount += static_cast<int>(colliders.size());
    targetColliderCount += static_cast<int>(colliders.size());
    if (_colliders.empty()) {
        _colliders = colliders;
    } else {
        // Targets added before the first frame stay first.
        _colliders.insert(_colliders.end(), colliders.begin(), colliders.end());
        colliders = _colliders;
    }
}

void CollisionTriggerTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* e) {
    BaseTool::OnDragToolBegin(drag, e);
    SetTargetsEnabled(true);
    if (dragingParticle) dragingParticle->Play();
    m_sendCount = 0;
}

void CollisionTriggerTool::OnToolHover(ColliderArray cols) {
    if (sendHoverEvtOnce && m_sendCount > 0) return;
    if (_colliders.empty()) return;
    engine::Collider2D* match = nullptr;
    for (engine::Collider2D* c : cols)
        if (IsRemainingTarget(c)) {
            match = c;
            break;
        }
    if (!match) return;
    m_currentCollider = match;
    if (hoverParticle && !hoverParticle->isPlaying()) hoverParticle->Play();
    if (hoverAudio && !hoverAudio->isPlaying()) hoverAudio->Play();
    ++m_sendCount;
    m_onHoverCollisions.Invoke();
    m_isStayInTarget = true;
}

void CollisionTriggerTool::OnToolHoverOut() {
    m_onHoverOutCollisions.Invoke();
    if (hoverParticle) hoverParticle->Stop();
    if (hoverAudio) hoverAudio->Stop();
    m_isStayInTarget = false;
}

void CollisionTriggerTool::Update() {
    CanvasDrag* d = drager();
    if (m_isStayInTarget && d && d->isDragging()) m_onStayInCollisions.Invoke();
}

void CollisionTriggerTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* e) {
    BaseTool::OnDragToolEnd(drag, e);
    SetTargetsEnabled(false);
    if (dragingParticle) dragingParticle->Stop();
    if (hoverParticle && hoverParticle->isPlaying()) hoverParticle->Stop();
    if (hoverAudio) hoverAudio->Stop();
    m_OnToolEnd.Invoke();
    m_isStayInTarget = false;
}

void CollisionTriggerTool::ResetStatus() {
    if (!keepStatus) SetTargetsEnabled(false);
    m_sendCount = 0;
}

void CollisionTriggerTool::AddCollider(engine::Collider2D* col, engine::GameObject* indicator) {
    _colliders.emplace_back(col);
    ++totalColliderCount;
    ++targetColliderCount;
    if (indicator) _draggingTips.emplace_back(indicator->transform());
}

void CollisionTriggerTool::RemoveCurrentCollider(std::function<void()> callback, bool destroy) {
    engine::Collider2D* cur = m_currentCollider.get();
    if (!cur) return;
    // Only a real target counts down; a collider that was none must not end the step early.
    if (std::erase_if(_colliders, [cur](const auto& r) { return r.get() == cur; }) > 0) --targetColliderCount;
    if (engine::Transform* arrow = cur->transform()->Find("Arrow"); arrow && arrow->parent() == cur->transform())
        std::erase_if(_draggingTips, [arrow](const auto& r) { return r.get() == arrow; });
    if (destroy) engine::Object::Destroy(cur->gameObject());
    m_currentCollider = nullptr;
    if (callback && targetColliderCount == 0) callback();
}

void CollisionTriggerTool::RemoveTargetCollider(engine::Collider2D* col, std::function<void()> callback, bool destroy) {
    if (col && std::erase_if(_colliders, [col](const auto& r) { return r.get() == col; }) > 0) --targetColliderCount;
    if (destroy && col) engine::Object::Destroy(col->gameObject());
    if (callback && targetColliderCount == 0) callback();
}

void CollisionTriggerTool::Describe(engine::TypeInfo<CollisionTriggerTool>& t) {
    t.Field("sendHoverEvtOnce", &CollisionTriggerTool::sendHoverEvtOnce);
    t.Field("colliders", &CollisionTriggerTool::colliders);
    t.Field("collidersContainer", &CollisionTriggerTool::collidersContainer);
    t.Field("dragingParticle", &CollisionTriggerTool::dragingParticle);
    t.Field("hoverParticle", &CollisionTriggerTool::hoverParticle);
    t.Field("hoverAudio", &CollisionTriggerTool::hoverAudio);
    t.Field("m_onHoverCollisions", &CollisionTriggerTool::m_onHoverCollisions);
    t.Field("m_onHoverOutCollisions", &CollisionTriggerTool::m_onHoverOutCollisions);
    t.Field("m_onStayInCollisions", &CollisionTriggerTool::m_onStayInCollisions);
    t.Message("OnToolHover", &CollisionTriggerTool::OnToolHover);
    t.Message("OnToolHoverOut", &CollisionTriggerTool::OnToolHoverOut);
}

REGISTER_COMPONENT(game::CollisionTriggerTool, game::BaseTool);

}  // namespace game
