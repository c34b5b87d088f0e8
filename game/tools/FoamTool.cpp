/*
 * Drives the tools that lay foam while dragged and the tools that wipe it off. The laying tools
 * share LayFoam and ResetFoam, which keep the blobs in a FoamGrid and latch completion in
 * m_isComplete until a reset. The cleaning tools own no foam: WipeFoam calls RemoveFoam on each
 * listed FoamTool and compares the blob sums before and after, which gives both the progress and
 * the moment the last blob goes. Disabling a tool also runs a drag-end step, so an interrupted
 * drag is closed in the same way as a finished one.
 */
#include "game/tools/FoamTool.h"

#include <functional>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/PaintToolCommon.h"

namespace game {

using engine::Vector3;

namespace {

// The empty list is static because the function returns a reference, which must stay valid after
// the call.
const std::vector<engine::Vector2>& PointsOf(const engine::Ref<ScribbleCheckData>& data) {
    static const std::vector<engine::Vector2> none;
    return data ? data->checkPoints : none;
}

// A hundredth of the grid width: gridSize.x = 50 gives a reach of 0.5. Without data the reach is
// 0, and the grid then lays nothing.
float ReachOf(const engine::Ref<ScribbleCheckData>& data) { return data ? data->gridSize.x * 0.01f : 0.0f; }

Vector3 NozzleOf(const CanvasDrag* drag) {
    auto* t = painttool::TriggerOf(drag);
    return t ? t->position() : Vector3{};
}

void ShowProgress(const std::string& key, float value) {
    Messenger::DispatchEvent<std::string>("event_show_progress_indicator", key);
    Messenger::DispatchEvent<std::string, float>("event_set_progress_indicator_progress", key, value);
}

void HideProgress() { Messenger::DispatchEvent<>("event_hide_progress_indicator"); }

// Removes every blob of a container with the removal animation.
void ClearContainer(engine::Transform* container, FoamGrid::RemoveStyle style,
                    const engine::Ref<engine::AudioClip>& sound, const std::string& path) {
    if (!container) return;
    // The children are collected first, so the walk does not depend on the container's child list
    // while removals are being started.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < container->childCount(); ++i) children.push_back(container->GetChild(i));
    for (auto* c : children) FoamGrid::RemoveAnim(c, style, sound, path);
}

// The sound can be set as a path or as a clip, and each is stopped in its own way. The clip's id
// is cleared afterwards, so a second call finds nothing left to stop.
void StopDragSound(BaseTool& tool) {
    if (!tool.dragingToolSoundPath.empty()) AudioManager::Instance()->StopMusicByPath(tool.dragingToolSoundPath);
    if (tool.dragingToolSound && !tool.m_dragingToolSoundId.empty()) {
        AudioManager::Instance()->StopMusicByGUID(tool.m_dragingToolSoundId);
        tool.m_dragingToolSoundId.clear();
    }
}

void ShowDefaultSprite(BaseTool& tool) {
    if (tool.tool_default_Image) tool.tool_default_Image->sprite(tool.m_tool_default_sprite.get());
}

int FoamSumOf(const std::vector<engine::Ref<FoamTool>>& tools) {
    int n = 0;
    for (auto& f : tools)
        if (f) n += f->foamCount();
    return n;
}

// One wipe of both clean tools: removes foam under the nozzle from every foam tool
// and returns how many blobs there were before and after.
std::pair<int, int> WipeFoam(const std::vector<engine::Ref<FoamTool>>& tools, const CanvasDrag* drag) {
    const int before = FoamSumOf(tools);
    const Vector3 at = NozzleOf(drag);
    // Without a drag the radius is 0, and since blobs must lie strictly inside it, nothing is
    // removed.
    const float radius = drag ? drag->triggerRadius : 0.0f;
    for (auto& f : tools)
        if (f) f->RemoveFoam(at, radius);
    return {before, FoamSumOf(tools)};
}

}  // namespace

// ---- BaseFoamTool ----

const std::vector<engine::Vector2>& BaseFoamTool::foamZonePoints() const { return PointsOf(checkData); }

// Each drag event lays foam at the nozzle; the concrete tool's AddFoam decides on breathing and
// progress.
void BaseFoamTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    AddFoam(NozzleOf(m_drag.get()));
}

// Lays foam around a world point and reports the covered share to onBlob after each new blob. The
// report comes before the completion check, so the listener also receives the value that completes
// the tool.
void BaseFoamTool::LayFoam(Vector3 worldPos, bool breathe, const std::function<void(float)>& onBlob) {
    const auto& points = foamZonePoints();
    // Also keeps the division by the number of points below from meeting zero.
    if (points.empty()) return;
    FoamGrid::AddSettings s = FoamGrid::AddSettings::Of(*this);
    s.breathe = breathe;
    s.sound = addFoamSound;
    const float total = static_cast<float>(points.size());
    // Runs at once, blob by blob: the walk ends at completion.
    foamsDictionary.Add(points, ReachOf(checkData), worldPos, s, [this, total, onBlob] {
        // Share of grid points holding foam: 45 blobs on 50 points give 0.9.
        const float r = foamCount() / total;
        if (onBlob) onBlob(r);
        if (!m_isComplete && r >= addFoamCompleteRate) {
            // Set before the event, so a listener that causes more foam to be laid cannot fire it
            // again. Once it is set, later drags still fill free points but no longer end the walk
            // early.
            m_isComplete = true;
            onAddComplete.Invoke();
            return false;
        }
        return true;
    });
}

// Sound and sprite are reset in any case; with keepStatus the foam, the current tool and the
// completion flag stay as they are.
void BaseFoamTool::ResetFoam(FoamGrid::RemoveStyle style) {
    StopDragSound(*this);
    ShowDefaultSprite(*this);
    if (keepStatus) return;
    ClearContainer(foamAddContainer.get(), style, removeFoamSound, removeFoamSoundPath);
    // Any FoamTool that is current gets deselected, not just this one; a current tool of another
    // kind stays.
    if (dynamic_cast<FoamTool*>(currentTool().get())) currentTool().reset();
    // The points are free at once, although the old blobs are still shrinking on screen.
    foamsDictionary.Clear();
    // Cleared foam must be laid again before the tool can complete again.
    m_isComplete = false;
}

void BaseFoamTool::Describe(engine::TypeInfo<BaseFoamTool>& t) {
    t.Field("checkData", &BaseFoamTool::checkData)
        .Field("foamTemplate", &BaseFoamTool::foamTemplate)
        .Field("foamAddContainer", &BaseFoamTool::foamAddContainer)
        .Field("addFoamCompleteRate", &BaseFoamTool::addFoamCompleteRate)
        .Field("randomOffset", &BaseFoamTool::randomOffset)
        .Field("randomScale", &BaseFoamTool::randomScale)
        .Field("addFoamSound", &BaseFoamTool::addFoamSound)
        .Field("removeFoamSound", &BaseFoamTool::removeFoamSound)
        .Field("addFoamSoundPath", &BaseFoamTool::addFoamSoundPath)
        .Field("removeFoamSoundPath", &BaseFoamTool::removeFoamSoundPath)
        .Field("onAddComplete", &BaseFoamTool::onAddComplete)
        .Field("m_isComplete", &BaseFoamTool::m_isComplete);
    t.Message("ResetStatus", &BaseFoamTool::ResetStatus).Message("ClearFoamData", &BaseFoamTool::ClearFoamData);
}

// ---- FoamTool ----

void FoamTool::AddFoam(Vector3 worldPos) {
    LayFoam(worldPos, true, [this](float r) {
        // Scaled to the completion rate, so the indicator is full when the tool completes: at a
        // rate of 0.8, a coverage of 0.4 shows as 0.5.
        if (showProgress) ShowProgress(gameObject()->name(), r / addFoamCompleteRate);
    });
}

// Each blob in range gets its own draw on each call, so with a low removeRate it takes several
// drag events over the same spot to clear it.
void FoamTool::RemoveFoam(Vector3 worldPos, float radius) {
    const int rate = removeRate;
    foamsDictionary.Remove(foamZonePoints(), foamAddContainer.get(), worldPos, radius,
                           FoamGrid::RemoveStyle::SinkAndShrink, removeFoamSound, removeFoamSoundPath,
                           // Range(0, 100) is 0..99: below the rate is exactly rate in 100.
                           [rate] { return engine::Random::Range(0, 100) < rate; });
}

void FoamTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (showProgress) HideProgress();
}

void FoamTool::OnDisable() {
    BaseTool::OnDisable();
    // Hides the indicator if the tool is disabled in the middle of a drag. There is no pointer
    // event here, so the drag-end path has to accept null event data.
    OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamTool::ResetStatus() {
    BaseTool::ResetStatus();
    ResetFoam(FoamGrid::RemoveStyle::SinkAndShrink);
}

// Acts only when the current tool is a FoamTool. The raw pointer is taken first because the sprite
// is restored after the current tool reference has been cleared.
void FoamTool::DisableCurrentFoamTool() {
    auto* current = dynamic_cast<FoamTool*>(currentTool().get());
    if (!current) return;
    current->ResetAnim();
    currentTool().reset();
    if (current->tool_used_sprite) ShowDefaultSprite(*current);
}

void FoamTool::Describe(engine::TypeInfo<FoamTool>& t) {
    t.Field("showProgress", &FoamTool::showProgress).Field("removeRate", &FoamTool::removeRate);
}

// ---- FoamGroupTool ----

void FoamGroupTool::Start() {
    BaseTool::Start();
    // Begins with every grid point free, whatever entries the map held before.
    foamsDictionary.Clear();
}

// No progress callback and no breathing: blobs keep the size they have grown to.
void FoamGroupTool::AddFoam(Vector3 worldPos) { LayFoam(worldPos, false, nullptr); }

// No chance is passed, so every blob inside the radius goes in a single call, unlike FoamTool with
// its random draw.
void FoamGroupTool::RemoveFoam(Vector3 worldPos, float radius) {
    foamsDictionary.Remove(foamZonePoints(), foamAddContainer.get(), worldPos, radius, FoamGrid::RemoveStyle::Shrink,
                           removeFoamSound, removeFoamSoundPath);
}

void FoamGroupTool::OnDisable() {
    BaseTool::OnDisable();
    // The qualified name calls the base version directly, bypassing any override.
    BaseTool::OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamGroupTool::ResetStatus() {
    ResetAnim();
    BaseTool::ResetStatus();
    ResetFoam(FoamGrid::RemoveStyle::Shrink);
}

// Unlike FoamTool's version, this one leaves the released tool's sprite unchanged.
void FoamGroupTool::DisableCurrentFoamTool() {
    auto* current = dynamic_cast<FoamTool*>(currentTool().get());
    if (!current) return;
    current->ResetAnim();
    currentTool().reset();
}

// ---- FoamCleanTool ----

int FoamCleanTool::FoamSum() const { return FoamSumOf(foamTools); }

void FoamCleanTool::Start() {
    BaseTool::Start();
    RefreshTotalFoamCount();
}

// Sets the base line against which OnDragTool measures progress; foam laid after this call is not
// part of it.
void FoamCleanTool::RefreshTotalFoamCount() { _totalFoamCount = FoamSum(); }

// Goes through each tool's full reset, so a tool with keepStatus set keeps its foam.
void FoamCleanTool::RemoveAllFoam() {
    for (auto& f : foamTools)
        if (f) f->ResetStatus();
}

void FoamCleanTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    // Foam laid since the last wipe (or since the start) belongs to this wipe's total.
    RefreshTotalFoamCount();
    if (showerParticle) showerParticle->Play();
    // Done before m_OnToolStart, so its listeners no longer find a FoamTool as the current tool.
    FoamTool::DisableCurrentFoamTool();
    m_OnToolStart.Invoke();
}

void FoamCleanTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    // The sum covers all listed tools together: with a total of 40 and 10 blobs left, the progress
    // is 30 / 40 = 0.75.
    const auto [before, after] = WipeFoam(foamTools, m_drag.get());
    // Without foam at the wipe's start there is no progress to show.
    if (showProgress && _totalFoamCount > 0)
        ShowProgress(gameObject()->name(),
                     static_cast<float>(_totalFoamCount - after) / static_cast<float>(_totalFoamCount));
    // Fires on the wipe that takes the last blob. Further drag events start with before = 0, so
    // the event does not repeat until new foam has been laid and wiped. The last blobs may still
    // be shrinking at this moment.
    if (before > 0 && after == 0) onCleanComplete.Invoke();
}

void FoamCleanTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (showProgress) HideProgress();
    if (showerParticle) showerParticle->Stop();
}

void FoamCleanTool::OnDisable() {
    BaseTool::OnDisable();
    // Stops the shower and hides the indicator when the tool is disabled during a drag.
    OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamCleanTool::Describe(engine::TypeInfo<FoamCleanTool>& t) {
    t.Field("showerParticle", &FoamCleanTool::showerParticle)
        .Field("foamTools", &FoamCleanTool::foamTools)
        .Field("onCleanComplete", &FoamCleanTool::onCleanComplete)
        .Field("_totalFoamCount", &FoamCleanTool::_totalFoamCount)
        .Field("showProgress", &FoamCleanTool::showProgress);
    t.Message("RefreshTotalFoamCount", &FoamCleanTool::RefreshTotalFoamCount)
        .Message("RemoveAllFoam", &FoamCleanTool::RemoveAllFoam);
}

// ---- FoamCleanGroupTool ----

void FoamCleanGroupTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    // No total is taken here, as this tool shows no progress and needs just the before and after
    // counts of each wipe.
    BaseTool::OnDragToolBegin(drag, eventData);
    if (showerParticle) showerParticle->Play();
    FoamTool::DisableCurrentFoamTool();
    m_OnToolStart.Invoke();
}

void FoamCleanGroupTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    const auto [before, after] = WipeFoam(foamTools, m_drag.get());
    // Both counts are needed: after == 0 alone would also hold on every drag event over foamless
    // tools.
    if (before > 0 && after == 0) onCleanComplete.Invoke();
}

// The shower is not stopped here but in OnDragToolTweenOver, so it keeps playing between the two
// calls.
void FoamCleanGroupTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    m_OnToolEnd.Invoke();
}

void FoamCleanGroupTool::OnDragToolTweenOver(CanvasDrag* drag) {
    BaseTool::OnDragToolTweenOver(drag);
    if (showerParticle) showerParticle->Stop();
}

void FoamCleanGroupTool::OnDisable() {
    BaseTool::OnDisable();
    // Invokes m_OnToolEnd even if no drag was under way, so its listeners must cope with an end
    // that had no start.
    OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamCleanGroupTool::Describe(engine::TypeInfo<FoamCleanGroupTool>& t) {
    t.Field("showerParticle", &FoamCleanGroupTool::showerParticle)
        .Field("foamTools", &FoamCleanGroupTool::foamTools)
        .Field("onCleanComplete", &FoamCleanGroupTool::onCleanComplete);
}

}  // namespace game

REGISTER_COMPONENT(game::BaseFoamTool, game::BaseTool);
REGISTER_COMPONENT(game::FoamTool, game::BaseFoamTool);
REGISTER_COMPONENT(game::FoamGroupTool, game::BaseFoamTool);
REGISTER_COMPONENT(game::FoamCleanTool, game::BaseTool);
REGISTER_COMPONENT(game::FoamCleanGroupTool, game::BaseTool);
