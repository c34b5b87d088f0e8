/*
 * Runs two dragged tools that work on one foam grid, owned by SpriteFoamTool. Both subscribe the
 * same four handlers to their drag's events and act at its trigger point: on each drag event the
 * first adds blobs there, while the second calls RemoveFoam on the first. When the wanted share is
 * covered, or no blob is left, the tool sets m_isOver and sends its drag home through Finish.
 * Completion isn't reported at that moment but in OnTweenBack, which reads m_isOver, so the flag
 * has to be set before Finish is called.
 */
#include "game/tools/SpriteFoamTool.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/AudioManager.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/PaintToolCommon.h"
#include "game/tools/SpriteDrag.h"

namespace game {

using engine::Vector3;

namespace {

// Looks on the object that actually moves, which is dragTarget when one is set, then on the tool
// itself. The result may still be null, so callers check it.
engine::SpriteRenderer* RendererOf(SpriteDrag* drag, engine::Behaviour* self) {
    engine::Transform* target = drag && drag->dragTarget ? drag->dragTarget.get() : self->transform();
    auto* r = target->gameObject()->GetComponent<engine::SpriteRenderer>();
    return r ? r : self->GetComponent<engine::SpriteRenderer>();
}

// Without a trigger transform the result is the world origin, and foam is then added or removed
// there.
Vector3 NozzleOf(const SpriteDrag* drag) {
    auto* t = painttool::TriggerOf(drag);
    return t ? t->position() : Vector3{};
}

void PlayPath(const std::string& path) {
    if (!path.empty()) AudioManager::Instance()->PlaySoundEffect(path, 1, 0);
}

void StopPath(const std::string& path) {
    if (!path.empty()) AudioManager::Instance()->StopMusicByPath(path);
}

// The drag stops for good: no hold, no dragging, no new drags.
void Finish(SpriteDrag* drag) {
    if (!drag) return;
    drag->m_isDown = false;
    drag->m_isDragging = false;
    // Stays false until something sets it again; for the bottle, SpriteFoamTool::Init does.
    drag->m_canDrag = false;
    drag->EndDragAndBackPosition();
}

// Serves both tools because their handlers share names. The add and remove branches must list the
// same pairs, or a destroyed tool would stay subscribed. The handlers of SpriteFoamCleanTool are
// partly virtual, so a call through these pointers reaches an override in a derived class.
template <class T>
void Subscribe(SpriteDrag* d, T* self, bool add) {
    if (!d) return;
    if (add) {
        d->OnBeginDragAction.AddListener(self, &T::OnBeginDrag);
        d->OnDragAction.AddListener(self, &T::OnDrag);
        d->OnEndDragAction.AddListener(self, &T::OnEndDrag);
        d->OnTweenBackAction.AddListener(self, &T::OnTweenBack);
    } else {
        d->OnBeginDragAction.RemoveListener(self, &T::OnBeginDrag);
        d->OnDragAction.RemoveListener(self, &T::OnDrag);
        d->OnEndDragAction.RemoveListener(self, &T::OnEndDrag);
        d->OnTweenBackAction.RemoveListener(self, &T::OnTweenBack);
    }
}

}  // namespace

// ---- SpriteFoamTool ----

const std::vector<engine::Vector2>& SpriteFoamTool::foamZonePoints() const {
    // The method returns a reference, so the empty case needs a vector that outlives the call.
    static const std::vector<engine::Vector2> none;
    return m_checkData ? m_checkData->checkPoints : none;
}

// The default sprite is read here, before a drag can swap in the used one. Init comes last because
// it needs m_Drager to allow dragging.
void SpriteFoamTool::Start() {
    m_Drager = GetComponent<SpriteDrag>();
    Subscribe(m_Drager.get(), this, true);
    m_render = RendererOf(m_Drager.get(), this);
    if (m_render) m_default = m_render->sprite();
    if (checkData) Init(checkData.get());
}

void SpriteFoamTool::OnDestroy() { Subscribe(m_Drager.get(), this, false); }

void SpriteFoamTool::OnDisable() { StopPath(dragingToolSoundPath); }

// Can be called again to start a new round: it empties the grid, clears the finished flag and
// gives back the drag that Finish took away. Null data leaves no zone points, so AddFoam then does
// nothing.
void SpriteFoamTool::Init(ScribbleCheckData* data) {
    m_checkData = data;
    foamsDictionary.Clear();
    m_isOver = false;
    if (m_Drager) m_Drager->m_canDrag = true;
}

void SpriteFoamTool::AddFoam(Vector3 worldPos) {
    if (!foamAddContainer) return;
    const auto& points = foamZonePoints();
    // Also keeps the divisions by total below away from zero.
    if (points.empty()) return;
    const FoamGrid::AddSettings s = FoamGrid::AddSettings::Of(*this);
    const float total = static_cast<float>(points.size());
    bool completed = false;
    // m_checkData is set here, since foamZonePoints returns points only when it is. The callback
    // compares the covered share with the rate: with 100 points and a rate of 0.9 it reports
    // completion at 90 blobs.
    foamsDictionary.Add(points, m_checkData->gridSize.x * 0.01f, worldPos, s, [&] {
        if (!m_isOver && foamCount() / total >= addFoamCompleteRate) {
            completed = true;
            return false;
        }
        return true;
    });
    // The finish waits until Add has returned, so the sprite, the sound and the drag don't change
    // in the middle of the grid's work.
    if (completed) {
        StopPath(dragingToolSoundPath);
        m_isOver = true;
        if (m_render) {
            m_render->transform()->localScale({1, 1, 1});
            m_render->sprite(m_default.get());
        }
        if (draggingTip) draggingTip->SetActive(false);
        Finish(m_Drager.get());
        return;
    }
    // The offset makes progress reach 1 at the completion rate rather than at full cover: with a
    // rate of 0.9, 45 of 100 points give 0.45 + 0.1 = 0.55. The call that completes the foam
    // returns earlier and doesn't report here.
    if (onProgress) onProgress(foamCount() / total + (1.0f - addFoamCompleteRate));
}

// Called by the shower, but reports through the bottle's onProgress, which now means the share of
// free points: 25 blobs left on 100 points give 0.75. It ignores m_isOver, as rinsing normally
// follows a finished bottle.
void SpriteFoamTool::RemoveFoam(Vector3 worldPos, float radius) {
    foamsDictionary.Remove(foamZonePoints(), foamAddContainer.get(), worldPos, radius, FoamGrid::RemoveStyle::Shrink,
                           nullptr, removeFoamSoundPath);
    const auto& points = foamZonePoints();
    if (onProgress && !points.empty()) onProgress(1.0f - foamCount() / static_cast<float>(points.size()));
}

void SpriteFoamTool::OnBeginDrag(SpriteDrag*) {
    PlayPath(startDragSoundPath);
    if (!dragingToolSoundPath.empty()) AudioManager::Instance()->PlayMusic(dragingToolSoundPath, 1, true, true);
    PlayPath(startDragSoundTipPath);
    if (m_render && used) m_render->sprite(used.get());
    if (tip) tip->SetActive(false);
    if (draggingTip) draggingTip->SetActive(true);
}

void SpriteFoamTool::OnDrag(SpriteDrag*) {
    // Keeps a late drag event from adding blobs after completion.
    if (m_isOver) return;
    AddFoam(NozzleOf(m_Drager.get()));
}

void SpriteFoamTool::OnEndDrag(SpriteDrag*) {
    StopPath(dragingToolSoundPath);
    if (m_render) m_render->sprite(m_default.get());
    if (draggingTip) draggingTip->SetActive(false);
}

// The owner hears of completion only when the drag raises its back event, not when the last blob
// lands.
void SpriteFoamTool::OnTweenBack(SpriteDrag*) {
    if (m_isOver && onComplete) onComplete();
    if (m_render) m_render->sprite(m_default.get());
}

void SpriteFoamTool::Describe(engine::TypeInfo<SpriteFoamTool>& t) {
    t.Field("used", &SpriteFoamTool::used)
        .Field("foamTemplate", &SpriteFoamTool::foamTemplate)
        .Field("foamAddContainer", &SpriteFoamTool::foamAddContainer)
        .Field("checkData", &SpriteFoamTool::checkData)
        .Field("randomOffset", &SpriteFoamTool::randomOffset)
        .Field("randomScale", &SpriteFoamTool::randomScale)
        .Field("addFoamCompleteRate", &SpriteFoamTool::addFoamCompleteRate)
        .Field("tip", &SpriteFoamTool::tip)
        .Field("draggingTip", &SpriteFoamTool::draggingTip)
        .Field("addFoamSoundPath", &SpriteFoamTool::addFoamSoundPath)
        .Field("removeFoamSoundPath", &SpriteFoamTool::removeFoamSoundPath)
        .Field("startDragSoundPath", &SpriteFoamTool::startDragSoundPath)
        .Field("dragingToolSoundPath", &SpriteFoamTool::dragingToolSoundPath)
        .Field("startDragSoundTipPath", &SpriteFoamTool::startDragSoundTipPath);
}

// ---- SpriteFoamCleanTool ----

void SpriteFoamCleanTool::Start() {
    m_drag = GetComponent<SpriteDrag>();
    Subscribe(m_drag.get(), this, true);
    m_render = RendererOf(m_drag.get(), this);
    if (m_render) m_default = m_render->sprite();
}

void SpriteFoamCleanTool::OnDestroy() { Subscribe(m_drag.get(), this, false); }

void SpriteFoamCleanTool::OnBeginDrag(SpriteDrag*) {
    if (m_render && used) m_render->sprite(used.get());
    if (tip) tip->SetActive(false);
    if (draggingTip) draggingTip->SetActive(true);
    if (dragParticle) dragParticle->Play();
    PlayPath(startDragSoundPath);
    if (!dragingToolSoundPath.empty()) AudioManager::Instance()->PlayMusic(dragingToolSoundPath, 1, true, false);
    PlayPath(startDragSoundTipPath);
}

void SpriteFoamCleanTool::OnDrag(SpriteDrag*) {
    if (auto* d = m_drag.get()) {
        engine::Transform* target = d->dragTarget ? d->dragTarget.get() : d->transform();
        // maxY is a limit on the local position, so it is measured in the parent's space. Only
        // upward movement is cut: with maxY at 2, a y of 2.5 becomes 2 and x is kept. The clamp
        // precedes the rinse so that a trigger point under the moved transform is read at its
        // corrected place.
        Vector3 p = target->localPosition();
        if (p.y > maxY) {
            p.y = maxY;
            target->localPosition(p);
        }
    }
    auto* foam = foamTool.get();
    if (!foam) return;
    foam->RemoveFoam(NozzleOf(m_drag.get()), triggerRadius);
    // An empty grid counts as rinsed even if no foam was ever laid, so let the shower be dragged
    // only after the bottle has added some.
    if (foam->IsCleanOver()) Over();
}

// Also reachable by name as a message. It is final: the collider is destroyed and nothing in this
// class clears m_isOver, so a new round needs a new shower.
void SpriteFoamCleanTool::Over() {
    StopPath(dragingToolSoundPath);
    m_isOver = true;
    Finish(m_drag.get());
    if (auto* c = GetComponent<engine::Collider2D>()) engine::Object::Destroy(c);
    if (dragParticle) dragParticle->Stop();
    if (tip) tip->SetActive(false);
    if (draggingTip) draggingTip->SetActive(false);
}

// Unlike the bottle, the shower keeps its used sprite here; OnTweenBack puts the default one back.
void SpriteFoamCleanTool::OnEndDrag(SpriteDrag*) {
    StopPath(dragingToolSoundPath);
    if (draggingTip) draggingTip->SetActive(false);
    if (dragParticle) dragParticle->Stop();
}

void SpriteFoamCleanTool::OnTweenBack(SpriteDrag*) {
    if (m_isOver && onComplete) onComplete();
    if (m_render) m_render->sprite(m_default.get());
}

void SpriteFoamCleanTool::Describe(engine::TypeInfo<SpriteFoamCleanTool>& t) {
    t.Field("used", &SpriteFoamCleanTool::used)
        .Field("dragParticle", &SpriteFoamCleanTool::dragParticle)
        .Field("foamTool", &SpriteFoamCleanTool::foamTool)
        .Field("tip", &SpriteFoamCleanTool::tip)
        .Field("draggingTip", &SpriteFoamCleanTool::draggingTip)
        .Field("triggerRadius", &SpriteFoamCleanTool::triggerRadius)
        .Field("maxY", &SpriteFoamCleanTool::maxY)
        .Field("startDragSoundPath", &SpriteFoamCleanTool::startDragSoundPath)
        .Field("dragingToolSoundPath", &SpriteFoamCleanTool::dragingToolSoundPath)
        .Field("startDragSoundTipPath", &SpriteFoamCleanTool::startDragSoundTipPath);
    t.Message("Over", &SpriteFoamCleanTool::Over);
}

}  // namespace game

REGISTER_COMPONENT(game::SpriteFoamTool, Behaviour);
REGISTER_COMPONENT(game::SpriteFoamCleanTool, Behaviour);
