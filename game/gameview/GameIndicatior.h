// Indicators of the recipe screens that other components call up by event:
// the tap hint, the swinging lean hint, a star burst and an eating burst. Each
// indicator object is made from its template on first use, under this object,
// and reused afterwards.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Particle2DSystem.h"

namespace game {

class GameIndicatior : public engine::Behaviour {
public:
    static inline const std::string EVENT_SHOW_TAP = "EVENT_SHOW_TAP";
    static inline const std::string EVENT_HIDE_TAP = "EVENT_HIDE_TAP";
    static inline const std::string EVENT_SHOW_LEAN = "EVENT_SHOW_LEAN";
    static inline const std::string EVENT_HIDE_LEAN = "EVENT_HIDE_LEAN";
    static inline const std::string EVENT_SHOW_STAR = "EVENT_SHOW_STAR";
    static inline const std::string EVENT_SHOW_EAT_PARTICLE = "EVENT_SHOW_EAT_PARTICLE";
    // Template names in the resource folders.
    static inline const std::string TAP_RESOURCE = "TapIndicator";
    static inline const std::string LEAN_RESOURCE = "LeanIndicator";
    static inline const std::string STAR_RESOURCE = "StarParticle";
    static inline const std::string EAT_RESOURCE = "EatParticle";

    engine::Ref<engine::GameObject> tapIndicator;
    engine::Ref<engine::GameObject> leanIndicator;
    engine::Ref<Particle2DCanvas> starParticle;
    engine::Ref<engine::ParticleSystem> eatParticle;

    void ShowTap(engine::Vector3 worldPosition);
    void HideTap();
    void ShowLean(engine::Vector3 worldPosition, bool directionRight = false);
    void HideLean();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeInfo<GameIndicatior>& t);

private:
    void ShowStar(engine::Vector3 worldPosition);
    void ShowEatParticle(engine::Vector3 worldPosition);
    // Makes the template `name` under this object at the point, scale 1, or shows
    // and moves the existing one. Null when the template is missing.
    engine::GameObject* PlaceIndicator(engine::GameObject* existing, const std::string& name,
                                       engine::Vector3 worldPosition);
};

// Marks the parts of the tap hint's template.
class TapIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> area;
    engine::Ref<engine::RectTransform> finger;
    static void Describe(engine::TypeInfo<TapIndicator>& t);
};

}  // namespace game
