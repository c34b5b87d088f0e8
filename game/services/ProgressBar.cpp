/*
 * Drives three optional UI rects from one value clamped to 0..1. Each write replaces the bar's
 * running tween, while the light sweep is left alone until it has ended.
 */
#include "game/services/ProgressBar.h"

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

namespace game {

// The extra 15 units count only in the lower half. A value of 0.4 gives 146.8 + 15 = 161.8, while
// 0.5 gives 198.5 and drops back to 183.5. The clamp lifts 0 from 15 to 30.
float ProgressBar::FillWidth(float p) {
    float w = p * MAX_pro + 15.0f;
    if (w > 183.5f) w -= 15.0f;
    return engine::Mathf::Clamp(w, MIN_Pro, MAX_pro);
}

void ProgressBar::progress(float value) {
    m_Progress = engine::Mathf::Clamp01(value);
    if (engine::RectTransform* l = lights.get()) {
        // Only a finished sweep restarts, so rapid writes do not stutter it.
        if (l->anchoredPosition().x >= Light_POS - 1) {
            engine::tween::Kill(l);
            l->anchoredPosition({-Light_POS, l->anchoredPosition().y});
            engine::tween::AnchorPosX(l, Light_POS, 0.5f).SetDelay(1.0f);
        }
    }
    if (engine::RectTransform* b = bar.get()) {
        engine::tween::Kill(b);
        engine::tween::AnchorPosX(b, m_Progress * BAR_POS, 0.15f);
    }
    if (engine::RectTransform* f = probar.get())
        engine::tween::SizeDelta(f, {FillWidth(m_Progress), f->sizeDelta().y}, 0.15f);
}

void ProgressBar::Describe(engine::TypeInfo<ProgressBar>& t) {
    t.Field("bar", &ProgressBar::bar).Field("lights", &ProgressBar::lights).Field("probar", &ProgressBar::probar);
}

REGISTER_COMPONENT(game::ProgressBar, Behaviour);

}  // namespace game
