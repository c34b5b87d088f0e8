// World-sprite foam: a bottle (SpriteFoamTool) dragged by its SpriteDrag lays
// blobs on a grid until the rate is reached, then goes home for good; a shower
// (SpriteFoamCleanTool) rinses the bottle's blobs away and, once none is left,
// goes home and can no longer be touched. Both report through callbacks.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/tools/FoamGrid.h"

namespace engine {
class ParticleSystem;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ScribbleCheckData;
class SpriteDrag;

class SpriteFoamTool : public engine::Behaviour {
public:
    engine::Ref<engine::Sprite> used;
    engine::Ref<engine::GameObject> foamTemplate;
    engine::Ref<engine::Transform> foamAddContainer;
    engine::Ref<ScribbleCheckData> checkData;
    float randomOffset = 0.25f;
    float randomScale = 0.5f;
    float addFoamCompleteRate = 0.9f;
    std::function<void()> onComplete;
    std::function<void(float)> onProgress;
    engine::Ref<engine::GameObject> tip;
    engine::Ref<engine::GameObject> draggingTip;
    std::string addFoamSoundPath;
    std::string removeFoamSoundPath;
    std::string startDragSoundPath;
    std::string dragingToolSoundPath;
    std::string startDragSoundTipPath;

    FoamGrid foamsDictionary;
    bool m_isOver = false;
    engine::Ref<ScribbleCheckData> m_checkData;
    engine::Ref<SpriteDrag> m_Drager;
    engine::Ref<engine::SpriteRenderer> m_render;
    engine::Ref<engine::Sprite> m_default;

    const std::vector<engine::Vector2>& foamZonePoints() const;
    int foamCount() const { return foamsDictionary.count(); }
    void Init(ScribbleCheckData* data);
    void AddFoam(engine::Vector3 worldPos);
    void RemoveFoam(engine::Vector3 worldPos, float radius);
    bool IsCleanOver() const { return foamsDictionary.count() == 0; }

    void OnBeginDrag(SpriteDrag* drag);
    void OnDrag(SpriteDrag* drag);
    void OnEndDrag(SpriteDrag* drag);
    void OnTweenBack(SpriteDrag* drag);

    static void Describe(engine::TypeInfo<SpriteFoamTool>& t);

protected:
    void Start() override;
    void OnDestroy() override;
    // The drag loop outlives scene loads, so it ends with the tool.
    void OnDisable() override;
};

class SpriteFoamCleanTool : public engine::Behaviour {
public:
    engine::Ref<engine::Sprite> used;
    engine::Ref<engine::ParticleSystem> dragParticle;
    engine::Ref<SpriteFoamTool> foamTool;
    std::function<void()> onComplete;
    engine::Ref<engine::GameObject> tip;
    engine::Ref<engine::GameObject> draggingTip;
    float triggerRadius = 0.5f;
    float maxY = 0;
    std::string startDragSoundPath;
    std::string dragingToolSoundPath;
    std::string startDragSoundTipPath;

    bool m_isOver = false;
    engine::Ref<SpriteDrag> m_drag;
    engine::Ref<engine::SpriteRenderer> m_render;
    engine::Ref<engine::Sprite> m_default;

    void Over();
    void OnTweenBack(SpriteDrag* drag);
    // Overridable by variants of the shower.
    virtual void OnBeginDrag(SpriteDrag* drag);
    virtual void OnDrag(SpriteDrag* drag);
    virtual void OnEndDrag(SpriteDrag* drag);

    static void Describe(engine::TypeInfo<SpriteFoamCleanTool>& t);

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
