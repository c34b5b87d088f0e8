/*
 * Turns the drag events of a SpriteDrag into paint strokes. Start finds the drag and pairs each
 * painter with a checker; every drag report then feeds one paint point to both and reads the
 * checkers' progress back. A release only closes the strokes, so another drag can go on, while
 * reaching the rate on every checker runs OnOver, which shuts the drag off and calls onComplete.
 */
#include "game/tools/SpriteScribbleTool.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/AudioManager.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/PaintToolCommon.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/SpriteDrag.h"

namespace game {

void SpriteScribbleTool::Start() {
    m_drag = GetComponent<SpriteDrag>();
    m_render = GetComponent<engine::SpriteRenderer>();
    // Taken before a drag can swap in usedSprite, as this is the sprite both endings put back.
    if (m_render) m_default = m_render->sprite();
    if (auto* d = m_drag.get()) {
        d->OnDragAction.AddListener(this, &SpriteScribbleTool::OnDragAction);
        d->OnBeginDragAction.AddListener(this, &SpriteScribbleTool::OnBeginDragAction);
        d->OnEndDragAction.AddListener(this, &SpriteScribbleTool::OnEndDragAction);
    }
    m_checkers.clear();
    // A painter that is missing still adds an entry, so m_checkers[i] keeps belonging to
    // painters[i].
    for (auto& p : painters) m_checkers.push_back(p ? p->gameObject()->GetComponent<PaintCompleteChecker>() : nullptr);
}

void SpriteScribbleTool::OnDestroy() {
    if (auto* d = m_drag.get()) {
        d->OnDragAction.RemoveListener(this, &SpriteScribbleTool::OnDragAction);
        d->OnBeginDragAction.RemoveListener(this, &SpriteScribbleTool::OnBeginDragAction);
        d->OnEndDragAction.RemoveListener(this, &SpriteScribbleTool::OnEndDragAction);
    }
}

void SpriteScribbleTool::OnDisable() {
    if (!dragingToolSoundPath.empty()) AudioManager::Instance()->StopMusicByPath(dragingToolSoundPath);
}

void SpriteScribbleTool::OnBeginDragAction(SpriteDrag*) {
    if (tip) tip->SetActive(false);
    if (draggingTip) draggingTip->SetActive(true);
    if (m_render && usedSprite) m_render->sprite(usedSprite.get());
    if (!startDragSoundPath.empty()) AudioManager::Instance()->PlaySoundEffect(startDragSoundPath, 1, 0);
    if (!dragingToolSoundPath.empty()) AudioManager::Instance()->PlayMusic(dragingToolSoundPath, 1, true, true);
}

void SpriteScribbleTool::OnDragAction(SpriteDrag*) {
    const engine::Vector3 at = painttool::ScreenPaintPoint(m_drag.get());
    for (size_t i = 0; i < painters.size(); ++i) {
        if (auto* p = painters[i].get()) p->Drawing(at);
        // The list was built once in Start, so painters added later have no entry here and paint
        // without being measured.
        if (i < m_checkers.size() && m_checkers[i]) m_checkers[i]->Drawing(at);
    }
    bool done = true;
    float sum = 0;
    int n = 0;
    for (auto& c : m_checkers) {
        // A canvas without a checker neither holds back completion nor counts in the mean.
        if (!c) continue;
        const float progress = c->Progress();
        if (progress < checkOverRate) done = false;  // not a number is not below
        sum += progress;
        ++n;
    }
    if (done) {
        OnOver();
        return;
    }
    // Shifts the mean so that a mean equal to checkOverRate reads as 1. At a rate of 0.9, canvases
    // at 0.5 and 0.7 give 0.1 + 0.6 = 0.7, and untouched ones give 0.1. It can pass 1 before
    // completion: 1.0 and 0.85 give 1.025 while the second is still short.
    if (onProgress) onProgress(1.0f - checkOverRate + (n ? sum / n : 0.0f));
}

void SpriteScribbleTool::EndStrokes() {
    for (auto& p : painters)
        if (p) p->EndDraw();
    for (auto& c : m_checkers)
        if (c) c->EndDraw();
}

void SpriteScribbleTool::OnOver() {
    EndStrokes();
    if (!dragingToolSoundPath.empty()) AudioManager::Instance()->StopMusicByPath(dragingToolSoundPath);
    if (auto* d = m_drag.get()) {
        d->m_isDown = false;
        d->m_isDragging = false;
        // Nothing in this class sets this back to true, so the finished tool stays undraggable
        // until other code does.
        d->m_canDrag = false;
        d->EndDragAndBackPosition();
    }
    transform()->localScale({1, 1, 1});
    if (m_render) m_render->sprite(m_default.get());
    if (draggingTip) draggingTip->SetActive(false);
    // Last, so the callback finds strokes closed, sound stopped and sprite restored.
    if (onComplete) onComplete();
}

void SpriteScribbleTool::OnEndDragAction(SpriteDrag*) {
    if (m_render) m_render->sprite(m_default.get());
    EndStrokes();
    if (!dragingToolSoundPath.empty()) AudioManager::Instance()->StopMusicByPath(dragingToolSoundPath);
}

void SpriteScribbleTool::Describe(engine::TypeInfo<SpriteScribbleTool>& t) {
    t.Field("usedSprite", &SpriteScribbleTool::usedSprite)
        .Field("painters", &SpriteScribbleTool::painters)
        .Field("checkOverRate", &SpriteScribbleTool::checkOverRate)
        .Field("tip", &SpriteScribbleTool::tip)
        .Field("draggingTip", &SpriteScribbleTool::draggingTip)
        .Field("startDragSoundPath", &SpriteScribbleTool::startDragSoundPath)
        .Field("dragingToolSoundPath", &SpriteScribbleTool::dragingToolSoundPath);
    t.Message("OnOver", &SpriteScribbleTool::OnOver);
}

}  // namespace game

REGISTER_COMPONENT(game::SpriteScribbleTool, Behaviour);
