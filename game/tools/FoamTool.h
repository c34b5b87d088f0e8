// Tool-bar foam: the adding tools (a foam bottle) lay blobs on the grid points
// their nozzle passes; the cleaning tools (a shower) remove the blobs near
// their spray. FoamTool and FoamCleanTool also drive the shared progress bar
// through the event bus; the group variants work without it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/tools/BaseTool.h"
#include "game/tools/FoamGrid.h"

namespace engine {
class AudioClip;
class ParticleSystem;
}  // namespace engine

namespace game {

class ScribbleCheckData;

// What both adding tools share: the zone they cover, how blobs are laid and
// sounded, and the completion once the zone is covered at addFoamCompleteRate.
class BaseFoamTool : public BaseTool {
public:
    engine::Ref<ScribbleCheckData> checkData;
    engine::Ref<engine::GameObject> foamTemplate;  // its x scale is the base blob scale
    engine::Ref<engine::Transform> foamAddContainer;
    float addFoamCompleteRate = 0.95f;
    float randomOffset = 0.25f;
    float randomScale = 0.5f;
    engine::Ref<engine::AudioClip> addFoamSound;
    engine::Ref<engine::AudioClip> removeFoamSound;
    std::string addFoamSoundPath;
    std::string removeFoamSoundPath;
    engine::Event<> onAddComplete;
    bool m_isComplete = false;

    // The grid's own point list (shared with the asset); empty without data.
    const std::vector<engine::Vector2>& foamZonePoints() const;
    FoamGrid foamsDictionary;
    int foamCount() const { return foamsDictionary.count(); }

    // Lays foam under the nozzle at each drag move.
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;

    virtual void AddFoam(engine::Vector3 worldPos) = 0;
    void ClearFoamData() { foamsDictionary.Clear(); }

    static void Describe(engine::TypeInfo<BaseFoamTool>& t);

protected:
    // Lays blobs at a point; `onBlob` runs after each blob with the share of the zone covered.
    void LayFoam(engine::Vector3 worldPos, bool breathe, const std::function<void(float)>& onBlob);
    // Back as at the start: sound and sprite, and unless the tool keeps its
    // status, its blobs (removed in `style`) and its completion.
    void ResetFoam(FoamGrid::RemoveStyle style);
};

class FoamTool : public BaseFoamTool {
public:
    bool showProgress = true;
    int removeRate = 100;  // a blob in reach goes when a draw of 0..99 is below removeRate

    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void ResetStatus() override;

    void AddFoam(engine::Vector3 worldPos) override;
    void RemoveFoam(engine::Vector3 worldPos, float radius);
    // Resets the current tool when it is a FoamTool and deselects it.
    static void DisableCurrentFoamTool();

    static void Describe(engine::TypeInfo<FoamTool>& t);

protected:
    void OnDisable() override;
};

class FoamGroupTool : public BaseFoamTool {
public:
    void Start() override;
    void ResetStatus() override;

    void AddFoam(engine::Vector3 worldPos) override;
    void RemoveFoam(engine::Vector3 worldPos, float radius);
    static void DisableCurrentFoamTool();

protected:
    void OnDisable() override;
};

class FoamCleanTool : public BaseTool {
public:
    engine::Ref<engine::ParticleSystem> showerParticle;
    std::vector<engine::Ref<FoamTool>> foamTools;
    engine::Event<> onCleanComplete;
    int _totalFoamCount = 0;
    bool showProgress = true;

    void Start() override;
    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;

    void RefreshTotalFoamCount();
    void RemoveAllFoam();
    int FoamSum() const;

    static void Describe(engine::TypeInfo<FoamCleanTool>& t);

protected:
    void OnDisable() override;
};

class FoamCleanGroupTool : public BaseTool {
public:
    engine::Ref<engine::ParticleSystem> showerParticle;
    std::vector<engine::Ref<FoamTool>> foamTools;
    engine::Event<> onCleanComplete;

    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolTweenOver(CanvasDrag* drag) override;

    static void Describe(engine::TypeInfo<FoamCleanGroupTool>& t);

protected:
    void OnDisable() override;
};

}  // namespace game
