// Progress bars of the recipe screens.
//
// ProgressIndicator: the keyed bar. A tool shows it for a key and feeds it values
// between 0 and 1 (through the event bus or directly); the fill creeps towards the
// value a fixed step per frame and the bar pops away once it is full.
// StepProgressIndicator: a plainer bar whose face changes at 80 % and 100 %.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class ProgressIndicator : public engine::Behaviour {
public:
    static inline const std::string EVENT_SHOW_PROGRESS = "event_show_progress_indicator";
    static inline const std::string EVENT_HIDE_PROGRESS = "event_hide_progress_indicator";
    static inline const std::string EVENT_SET_PROGRESS = "event_set_progress_indicator_progress";
    static inline const std::string EVENT_RESET_PROGRESS = "event_reset_progress_indicator_progress";
    static inline const std::string EVENT_ANIMATION_PROGRESS = "event_animation_progress";

    engine::Ref<engine::Image> background;  // the frame; pops in and out by scale
    engine::Ref<engine::Image> progress;    // the filled image: its fill is the shown progress
    engine::Ref<engine::GameObject> mark;   // travels along the bar
    engine::Ref<engine::Text> text;         // "57%"

    float m_tempAddPercent = 0;
    float m_speed = 0.015f;  // fill added per frame
    std::string m_currentProgressKey;
    std::map<std::string, float> progressDic;
    engine::Vector2 markStartPos;
    float barWidth = 0;
    engine::Ref<engine::RectTransform> markRectTransform;

    engine::Event<> OnProgressFillDone;

    void showProgress(std::string key);
    void setProgress(std::string key, float percent);
    void hideProgress();
    void hideProgress(std::function<void()> callback);
    void resetProgress(std::string key);
    void progressFromTo(float f_from, float f_to, float dt);
    float GetProgress(const std::string& key) const;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeInfo<ProgressIndicator>& t);

private:
    void RegisterKey(const std::string& key);
    void RemoveKey(std::string key);  // by value: callers pass the current key
    void ResetBar();
    void UpdateText();
    void SetMarkAtStart();
    void SetParticleActive(bool on);
    void OnHideEvent() { hideProgress(); }
};

class StepProgressIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::Image> doneMark;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> progress;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> smile1;  // below 80 %
    engine::Ref<engine::Image> smile2;  // from 80 %
    engine::Ref<engine::Image> smile3;  // at 100 %
    bool m_isShow = false;

    void ResetProgress();
    void ShowProgress();
    void HideProgress();
    void HideProgress(std::function<void()> callback);
    void SetProgressTo(float f_to, float dt);

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeInfo<StepProgressIndicator>& t);

private:
    void UpdateText();
};

// "57%" for a fill of 0.579: the whole percent, cut toward zero.
std::string ProgressPercentText(float fill);

}  // namespace game
