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

const std::vector<engine::Vector2>& PointsOf(const engine::Ref<ScribbleCheckData>& data) {
    static const std::vector<engine::Vector2> none;
    return data ? data->checkPoints : none;
}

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
    std::vector<engine::Transform*> children;
    for (int i = 0; i < container->childCount(); ++i) children.push_back(container->GetChild(i));
    for (auto* c : children) FoamGrid::RemoveAnim(c, style, sound, path);
}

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

// Lays blobs at a point for either foam tool; `onBlob` runs after each blob with the
// share of the zone covered, and completion fires onAddComplete once at the tool's rate.
template <class Tool>
void LayFoam(Tool& tool, Vector3 worldPos, bool breathe, const std::function<void(float)>& onBlob) {
    const auto& points = PointsOf(tool.checkData);
    if (points.empty()) return;
    FoamGrid::AddSettings s;
    s.foamTemplate = tool.foamTemplate.get();
    s.container = tool.foamAddContainer.get();
    s.randomOffset = tool.randomOffset;
    s.randomScale = tool.randomScale;
    s.breathe = breathe;
    s.sound = tool.addFoamSound;
    s.soundPath = tool.addFoamSoundPath;
    const float total = static_cast<float>(points.size());
    tool.foamsDictionary.Add(points, ReachOf(tool.checkData), worldPos, s, [&tool, total, onBlob] {
        const float r = tool.foamCount() / total;
        if (onBlob) onBlob(r);
        if (!tool.m_isComplete && r >= tool.addFoamCompleteRate) {
            tool.m_isComplete = true;
            tool.onAddComplete.Invoke();
            return false;
        }
        return true;
    });
}

// Puts a foam tool back as it started: sound and sprite, and unless it keeps its
// status, its blobs and its completion.
template <class Tool>
void ResetFoam(Tool& tool, FoamGrid::RemoveStyle style) {
    StopDragSound(tool);
    ShowDefaultSprite(tool);
    if (tool.keepStatus) return;
    ClearContainer(tool.foamAddContainer.get(), style, tool.removeFoamSound, tool.removeFoamSoundPath);
    if (dynamic_cast<FoamTool*>(BaseTool::currentTool().get())) BaseTool::currentTool().reset();
    tool.foamsDictionary.Clear();
    // Cleared foam must be laid again before the tool can complete again.
    tool.m_isComplete = false;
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
    const float radius = drag ? drag->triggerRadius : 0.0f;
    for (auto& f : tools)
        if (f) f->RemoveFoam(at, radius);
    return {before, FoamSumOf(tools)};
}

}  // namespace

// ---- FoamTool ----

const std::vector<engine::Vector2>& FoamTool::foamZonePoints() const { return PointsOf(checkData); }

void FoamTool::Start() { BaseTool::Start(); }

void FoamTool::AddFoam(Vector3 worldPos) {
    LayFoam(*this, worldPos, true, [this](float r) {
        if (showProgress) ShowProgress(gameObject()->name(), r / addFoamCompleteRate);
    });
}

void FoamTool::RemoveFoam(Vector3 worldPos, float radius) {
    const int rate = removeRate;
    foamsDictionary.Remove(foamZonePoints(), foamAddContainer.get(), worldPos, radius,
                           FoamGrid::RemoveStyle::SinkAndShrink, removeFoamSound, removeFoamSoundPath,
                           // Range(0, 100) is 0..99: below the rate is exactly rate in 100.
                           [rate] { return engine::Random::Range(0, 100) < rate; });
}

void FoamTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    AddFoam(NozzleOf(m_drag.get()));
}

void FoamTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (showProgress) HideProgress();
}

void FoamTool::OnDisable() {
    BaseTool::OnDisable();
    OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamTool::ResetStatus() {
    BaseTool::ResetStatus();
    ResetFoam(*this, FoamGrid::RemoveStyle::SinkAndShrink);
}

void FoamTool::DisableCurrentFoamTool() {
    auto* current = dynamic_cast<FoamTool*>(currentTool().get());
    if (!current) return;
    current->ResetAnim();
    currentTool().reset();
    if (current->tool_used_sprite) ShowDefaultSprite(*current);
}

void FoamTool::Describe(engine::TypeInfo<FoamTool>& t) {
    t.Field("checkData", &FoamTool::checkData)
        .Field("foamTemplate", &FoamTool::foamTemplate)
        .Field("foamAddContainer", &FoamTool::foamAddContainer)
        .Field("addFoamCompleteRate", &FoamTool::addFoamCompleteRate)
        .Field("randomOffset", &FoamTool::randomOffset)
        .Field("randomScale", &FoamTool::randomScale)
        .Field("addFoamSound", &FoamTool::addFoamSound)
        .Field("removeFoamSound", &FoamTool::removeFoamSound)
        .Field("addFoamSoundPath", &FoamTool::addFoamSoundPath)
        .Field("removeFoamSoundPath", &FoamTool::removeFoamSoundPath)
        .Field("onAddComplete", &FoamTool::onAddComplete)
        .Field("m_isComplete", &FoamTool::m_isComplete)
        .Field("showProgress", &FoamTool::showProgress)
        .Field("removeRate", &FoamTool::removeRate);
    t.Message("ResetStatus", &FoamTool::ResetStatus).Message("ClearFoamData", &FoamTool::ClearFoamData);
}

// ---- FoamGroupTool ----

const std::vector<engine::Vector2>& FoamGroupTool::foamZonePoints() const { return PointsOf(checkData); }

void FoamGroupTool::Start() {
    BaseTool::Start();
    foamsDictionary.Clear();
}

void FoamGroupTool::AddFoam(Vector3 worldPos) { LayFoam(*this, worldPos, false, nullptr); }

void FoamGroupTool::RemoveFoam(Vector3 worldPos, float radius) {
    foamsDictionary.Remove(foamZonePoints(), foamAddContainer.get(), worldPos, radius, FoamGrid::RemoveStyle::Shrink,
                           removeFoamSound, removeFoamSoundPath);
}

void FoamGroupTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    AddFoam(NozzleOf(m_drag.get()));
}

void FoamGroupTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
}

void FoamGroupTool::OnDisable() {
    BaseTool::OnDisable();
    BaseTool::OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamGroupTool::ResetStatus() {
    ResetAnim();
    BaseTool::ResetStatus();
    ResetFoam(*this, FoamGrid::RemoveStyle::Shrink);
}

void FoamGroupTool::DisableCurrentFoamTool() {
    auto* current = dynamic_cast<FoamTool*>(currentTool().get());
    if (!current) return;
    current->ResetAnim();
    currentTool().reset();
}

void FoamGroupTool::Describe(engine::TypeInfo<FoamGroupTool>& t) {
    t.Field("checkData", &FoamGroupTool::checkData)
        .Field("foamTemplate", &FoamGroupTool::foamTemplate)
        .Field("foamAddContainer", &FoamGroupTool::foamAddContainer)
        .Field("addFoamCompleteRate", &FoamGroupTool::addFoamCompleteRate)
        .Field("randomOffset", &FoamGroupTool::randomOffset)
        .Field("randomScale", &FoamGroupTool::randomScale)
        .Field("addFoamSound", &FoamGroupTool::addFoamSound)
        .Field("removeFoamSound", &FoamGroupTool::removeFoamSound)
        .Field("addFoamSoundPath", &FoamGroupTool::addFoamSoundPath)
        .Field("removeFoamSoundPath", &FoamGroupTool::removeFoamSoundPath)
        .Field("onAddComplete", &FoamGroupTool::onAddComplete)
        .Field("m_isComplete", &FoamGroupTool::m_isComplete);
    t.Message("ResetStatus", &FoamGroupTool::ResetStatus).Message("ClearFoamData", &FoamGroupTool::ClearFoamData);
}

// ---- FoamCleanTool ----

int FoamCleanTool::FoamSum() const { return FoamSumOf(foamTools); }

void FoamCleanTool::Start() {
    BaseTool::Start();
    RefreshTotalFoamCount();
}

void FoamCleanTool::RefreshTotalFoamCount() { _totalFoamCount = FoamSum(); }

void FoamCleanTool::RemoveAllFoam() {
    for (auto& f : foamTools)
        if (f) f->ResetStatus();
}

void FoamCleanTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    // Foam laid since the last wipe (or since the start) belongs to this wipe's total.
    RefreshTotalFoamCount();
    if (showerParticle) showerParticle->Play();
    FoamTool::DisableCurrentFoamTool();
    m_OnToolStart.Invoke();
}

void FoamCleanTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    const auto [before, after] = WipeFoam(foamTools, m_drag.get());
    // Without foam at the wipe's start there is no progress to show.
    if (showProgress && _totalFoamCount > 0)
        ShowProgress(gameObject()->name(),
                     static_cast<float>(_totalFoamCount - after) / static_cast<float>(_totalFoamCount));
    if (before > 0 && after == 0) onCleanComplete.Invoke();
}

void FoamCleanTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (showProgress) HideProgress();
    if (showerParticle) showerParticle->Stop();
}

void FoamCleanTool::OnDisable() {
    BaseTool::OnDisable();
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
    BaseTool::OnDragToolBegin(drag, eventData);
    if (showerParticle) showerParticle->Play();
    FoamTool::DisableCurrentFoamTool();
    m_OnToolStart.Invoke();
}

void FoamCleanGroupTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    const auto [before, after] = WipeFoam(foamTools, m_drag.get());
    if (before > 0 && after == 0) onCleanComplete.Invoke();
}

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
    OnDragToolEnd(m_drag.get(), nullptr);
}

void FoamCleanGroupTool::Describe(engine::TypeInfo<FoamCleanGroupTool>& t) {
    t.Field("showerParticle", &FoamCleanGroupTool::showerParticle)
        .Field("foamTools", &FoamCleanGroupTool::foamTools)
        .Field("onCleanComplete", &FoamCleanGroupTool::onCleanComplete);
}

}  // namespace game

REGISTER_COMPONENT(game::FoamTool, game::BaseTool);
REGISTER_COMPONENT(game::FoamGroupTool, game::BaseTool);
REGISTER_COMPONENT(game::FoamCleanTool, game::BaseTool);
REGISTER_COMPONENT(game::FoamCleanGroupTool, game::BaseTool);
