/*
 * Connects two drag tools to the events of a SpriteDrag on the same object. Start subscribes, and
 * from then on the drag drives everything: pick-up swaps the sprite and starts the shared
 * feedback, dragging brings hover checks or zone clamping, and release undoes the swap and the
 * feedback. OnDisable runs the same release path, so a tool switched off in mid-drag does not keep
 * its sounds or its held sprite. OnDestroy takes the listeners off again, because the drag holds
 * callbacks into the tool.
 */
#include "game/tools/SpriteCollisionTriggerTool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/AudioManager.h"
#include "game/tools/SpriteDrag.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::Transform>& t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

}  // namespace

// ---- SpriteToolFeedback ----

void SpriteToolFeedback::ShowPickUp() const {
    if (dragingParticle) dragingParticle->Play();
    SetActive(draggingTips, true);
    SetActive(tips, false);
    AudioManager* audio = AudioManager::Instance();
    if (!beginDragSoundPath.empty()) audio->PlaySoundEffect(beginDragSoundPath, 1, 0);
    if (!draggingSoundPath.empty()) audio->PlayMusic(draggingSoundPath, 1, true, false);
    // This voice is not looped, and EndPickUp does not stop it, so it may run on after a quick
    // release.
    if (!startDragSoundTipPath.empty()) audio->PlayMusic(startDragSoundTipPath, 1, false, false);
}

// Leaves `tips` hidden: the resting hint is not brought back after the first pick-up.
void SpriteToolFeedback::EndPickUp() const {
    if (dragingParticle) dragingParticle->Stop();
    SetActive(draggingTips, false);
    AudioManager* audio = AudioManager::Instance();
    if (!hoverSoundPath.empty()) audio->StopMusicByPath(hoverSoundPath);
    if (!draggingSoundPath.empty()) audio->StopMusicByPath(draggingSoundPath);
}

// The body stands in this .cpp, so only a Describe in the same file can instantiate it. T is the
// tool, while the member pointers belong to the shared base.
template <class T>
void SpriteToolFeedback::DescribeFeedback(engine::TypeInfo<T>& t) {
    using F = SpriteToolFeedback;
    t.Field("beginDragSoundPath", &F::beginDragSoundPath).Field("draggingSoundPath", &F::draggingSoundPath);
    t.Field("hoverSoundPath", &F::hoverSoundPath).Field("startDragSoundTipPath", &F::startDragSoundTipPath);
    t.Field("dragingParticle", &F::dragingParticle);
    t.Field("tips", &F::tips).Field("draggingTips", &F::draggingTips);
}

// ---- SpriteCollisionTriggerTool ----

engine::Collider2D* SpriteCollisionTriggerTool::hoverCollider2D() const { return m_hoverCollider2D.get(); }
engine::Sprite* SpriteCollisionTriggerTool::defaultSprite() const { return m_default.get(); }

void SpriteCollisionTriggerTool::Start() {
    // Done before the drag is looked up, so the targets are off at rest even when there is no
    // SpriteDrag.
    for (auto& c : cols)
        if (c) c->enabled(false);
    m_drag = GetComponent<SpriteDrag>();
    SpriteDrag* d = m_drag.get();
    if (!d) return;
    d->OnBeginDragAction.AddListener(this, &SpriteCollisionTriggerTool::OnBeginDragAction);
    d->OnEndDragAction.AddListener(this, &SpriteCollisionTriggerTool::OnEndDragAction);
    d->sendHoverEvent = true;
    // SpriteDrag sends its hover messages by name, so these strings must match the names
    // registered in Describe.
    d->onHoverMethodName = "OnToolHover";
    d->onHoverOutMethodName = "OnToolHoverOut";
    d->OnTweenBackAction.AddListener(this, &SpriteCollisionTriggerTool::OnTweenBackAction);
    // The same fallback as in SpriteDrag::Prepare, so it does not matter which component starts
    // first.
    if (!d->dragTarget) d->dragTarget = transform();
    m_render = d->dragTarget->GetComponent<engine::SpriteRenderer>();
    // The resting sprite is read once, here, and each release puts this one back.
    if (m_render) m_default = m_render->sprite();
}

void SpriteCollisionTriggerTool::OnDestroy() {
    if (SpriteDrag* d = m_drag.get()) {
        d->OnBeginDragAction.RemoveListener(this, &SpriteCollisionTriggerTool::OnBeginDragAction);
        d->OnEndDragAction.RemoveListener(this, &SpriteCollisionTriggerTool::OnEndDragAction);
        d->OnTweenBackAction.RemoveListener(this, &SpriteCollisionTriggerTool::OnTweenBackAction);
    }
}

void SpriteCollisionTriggerTool::OnBeginDragAction(SpriteDrag*) {
    ShowPickUp();
    for (auto& c : cols)
        if (c) c->enabled(true);
    if (shadow) shadow->SetActive(false);
    if (m_render && usedSprite) m_render->sprite(usedSprite.get());
    m_onBeginDrag.Invoke();
}

// Arrives on each drag frame with the colliders under the trigger point. Only the front one
// counts: with cols {A}, a list of B, A reports nothing. Without sendHoverOnce the event repeats
// on each frame over the target.
void SpriteCollisionTriggerTool::OnToolHover(ColliderArray colliders) {
    if (sendHoverOnce && m_isSendedHover) return;
    if (colliders.empty() || !colliders.front()) return;
    engine::Collider2D* first = colliders.front();
    // Compares objects, not colliders, so another collider on a target's object also counts as a
    // hit.
    const bool isTarget = std::any_of(cols.begin(), cols.end(),
                                      [first](const auto& c) { return c && c->gameObject() == first->gameObject(); });
    if (!isTarget) return;
    if (!hoverSoundPath.empty()) {
        // A single report gets a one-shot sound; repeated hovering gets a loop, which
        // OnToolHoverOut stops.
        if (sendHoverOnce) AudioManager::Instance()->PlaySoundEffect(hoverSoundPath, 1, 0);
        else AudioManager::Instance()->PlayMusic(hoverSoundPath, 1, true, false);
    }
    // Set before the event, so that listeners can ask hoverCollider2D() what was hit.
    m_hoverCollider2D = first;
    m_onHover.Invoke();
    m_isSendedHover = true;
}

void SpriteCollisionTriggerTool::OnToolHoverOut() {
    if (!hoverSoundPath.empty()) AudioManager::Instance()->StopMusicByPath(hoverSoundPath);
    m_hoverCollider2D = nullptr;
}

void SpriteCollisionTriggerTool::OnEndDragAction(SpriteDrag*) {
    EndPickUp();
    // SpriteDrag sends its drop messages before this event, so the targets are still enabled for
    // the drop query and go off only now.
    for (auto& c : cols)
        if (c) c->enabled(false);
    OnToolHoverOut();
    if (m_render) m_render->sprite(m_default.get());
    m_hoverCollider2D = nullptr;
    // Comes last: listeners find the sprite restored and hoverCollider2D() already null.
    m_onEndDrag.Invoke();
}

// Runs when the return tween has finished, not at release. The shadow therefore stays hidden while
// the sprite travels, and a sendHoverOnce tool can report again only after it is home.
void SpriteCollisionTriggerTool::OnTweenBackAction(SpriteDrag*) {
    SetActive(draggingTips, false);
    if (shadow) shadow->SetActive(true);
    m_isSendedHover = false;
}

void SpriteCollisionTriggerTool::OnDisable() {
    m_isSendedHover = false;
    // Also runs when nothing is being dragged, so m_onEndDrag fires on each disable. Overrides of
    // OnEndDragAction must accept the null drag.
    OnEndDragAction(nullptr);
}

void SpriteCollisionTriggerTool::Describe(engine::TypeInfo<SpriteCollisionTriggerTool>& t) {
    t.Field("usedSprite", &SpriteCollisionTriggerTool::usedSprite).Field("shadow", &SpriteCollisionTriggerTool::shadow);
    t.Field("cols", &SpriteCollisionTriggerTool::cols).Field("sendHoverOnce", &SpriteCollisionTriggerTool::sendHoverOnce);
    t.Field("m_onHover", &SpriteCollisionTriggerTool::m_onHover);
    t.Field("m_onBeginDrag", &SpriteCollisionTriggerTool::m_onBeginDrag);
    t.Field("m_onEndDrag", &SpriteCollisionTriggerTool::m_onEndDrag);
    DescribeFeedback(t);
    t.Message("OnToolHover", &SpriteCollisionTriggerTool::OnToolHover);
    // Two handlers share one message name: SpriteDrag sends the collider list to its own object
    // and the dragged GameObject to the colliders it hits.
    t.Message("OnToolHover", &SpriteCollisionTriggerTool::OnToolHoverObject);
    t.Message("OnToolHoverOut", &SpriteCollisionTriggerTool::OnToolHoverOut);
}

// ---- SpriteDragTool ----

void SpriteDragTool::Start() {
    m_drag = GetComponent<SpriteDrag>();
    SpriteDrag* d = m_drag.get();
    if (!d) return;
    d->OnBeginDragAction.AddListener(this, &SpriteDragTool::OnBeginDragAction);
    d->OnEndDragAction.AddListener(this, &SpriteDragTool::OnEndDragAction);
    d->OnDragAction.AddListener(this, &SpriteDragTool::OnDragAction);
}

void SpriteDragTool::OnDestroy() {
    if (SpriteDrag* d = m_drag.get()) {
        d->OnBeginDragAction.RemoveListener(this, &SpriteDragTool::OnBeginDragAction);
        d->OnEndDragAction.RemoveListener(this, &SpriteDragTool::OnEndDragAction);
        d->OnDragAction.RemoveListener(this, &SpriteDragTool::OnDragAction);
    }
}

void SpriteDragTool::OnBeginDragAction(SpriteDrag* drag) {
    engine::Transform* target = drag && drag->dragTarget ? drag->dragTarget.get() : transform();
    m_sr = target->GetComponent<engine::SpriteRenderer>();
    // Read at each pick-up and before the swap, so a sprite changed between drags is the one that
    // comes back.
    if (m_sr) m_defaultSprite = m_sr->sprite();
    if (usedSprite && m_sr) m_sr->sprite(usedSprite.get());
    ShowPickUp();
    const engine::Vector3 p = target->position();
    m_dragPos = {p.x, p.y};
}

// SpriteDrag calls this after it has moved the target, so the clamp has the last word on the
// frame's position. With a zone from -2 to 2, an x of 2.6 becomes 2; pushing on against that edge
// gives a step of 0 and no event.
void SpriteDragTool::OnDragAction(SpriteDrag* drag) {
    engine::Transform* target = drag && drag->dragTarget ? drag->dragTarget.get() : transform();
    engine::Vector3 p = target->position();
    if (dragZone) {
        const engine::Bounds b = dragZone->bounds();
        p.x = engine::Mathf::Clamp(p.x, b.min().x, b.max().x);
        p.y = engine::Mathf::Clamp(p.y, b.min().y, b.max().y);
        target->position(p);
    }
    const engine::Vector2 now{p.x, p.y};
    if (engine::Vector2::Distance(m_dragPos, now) > moveDistance) m_onDragMove.Invoke();
    // Updated on each frame, so short steps do not add up: at a moveDistance of 0.02, two steps of
    // 0.015 report nothing, while one of 0.03 does.
    m_dragPos = now;
}

void SpriteDragTool::OnEndDragAction(SpriteDrag*) {
    if (usedSprite && m_sr) m_sr->sprite(m_defaultSprite.get());
    EndPickUp();
}

// Before the first pick-up m_sr is still null, so only the feedback is stopped.
void SpriteDragTool::OnDisable() { OnEndDragAction(nullptr); }

void SpriteDragTool::Describe(engine::TypeInfo<SpriteDragTool>& t) {
    t.Field("usedSprite", &SpriteDragTool::usedSprite).Field("m_onDragMove", &SpriteDragTool::m_onDragMove);
    DescribeFeedback(t);
    t.Field("dragZone", &SpriteDragTool::dragZone).Field("moveDistance", &SpriteDragTool::moveDistance);
}

REGISTER_COMPONENT(game::SpriteCollisionTriggerTool, Behaviour);
REGISTER_COMPONENT(game::SpriteDragTool, Behaviour);

}  // namespace game
