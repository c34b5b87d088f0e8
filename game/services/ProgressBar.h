// A tweened progress bar: writing `progress` slides the bar, resizes the fill
// and restarts the light sweep once the previous sweep has finished.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ProgressBar : public engine::Behaviour {
public:
    static constexpr float Light_POS = 270;
    static constexpr float BAR_POS = 335;
    static constexpr float MIN_Pro = 30;
    static constexpr float MAX_pro = 367;

    engine::Ref<engine::RectTransform> bar;
    engine::Ref<engine::RectTransform> lights;
    engine::Ref<engine::RectTransform> probar;

    float progress() const { return m_Progress; }
    void progress(float value);

    // The fill width for a progress value (before its tween).
    static float FillWidth(float progress);

    static void Describe(engine::TypeInfo<ProgressBar>& t);

private:
    float m_Progress = 0;
};

}  // namespace game
