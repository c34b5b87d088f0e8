// The subtitle bar of story scenes: a background strip that mirrors to face the
// speaker, the speaker's head icon sliding in from that side, the subtitle typed
// in pages of at most 130 characters (16-bit units), and a next button. Driven
// directly or through the bus: "EVENT_SHOW_TIMELINE_TEXT" (std::string, float),
// "EVENT_HIDE_TIMELINE_TEXT" () and "EVENT_HIDE_TIMELINE_TEXT_DELAY" (float).
// A tap on next hides the bar, raises "EVENT_SKIP_TEXT", then OnNextClick.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class UITouchScale;

enum class AppearAniamtion { MOVE = 0, SCALE = 1 };

class BottomText : public engine::Behaviour {
public:
    static inline const std::string EVENT_SKIP_TEXT = "EVENT_SKIP_TEXT";
    static inline const std::string EVENT_SHOW_TIMELINE_TEXT = "EVENT_SHOW_TIMELINE_TEXT";
    static inline const std::string EVENT_HIDE_TIMELINE_TEXT = "EVENT_HIDE_TIMELINE_TEXT";
    static inline const std::string EVENT_HIDE_TIMELINE_TEXT_DELAY = "EVENT_HIDE_TIMELINE_TEXT_DELAY";

    static constexpr int kPageLength = 130;
    static constexpr float kHiddenY = -250.0f;
    static constexpr float kShownY = 50.0f;
    static constexpr float kHeadStartX = 470.0f;  // -470 on the default side
    static constexpr float kHeadSlide = 230.0f;

    engine::Ref<engine::Text> bottomText;
    engine::Ref<engine::Image> bgImage;
    engine::Ref<UITouchScale> btnNext;
    engine::Ref<engine::Image> headIcon;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::Image> _btnNextImage;
    engine::Ref<engine::RectTransform> _curRectTransform;
    bool autoShowNext = false;
    engine::Event<> OnNextClick;
    AppearAniamtion appearAnimation = AppearAniamtion::MOVE;
    bool _defaultDirection = true;
    std::string _cacheText;

    // Types `text` over `time` seconds in all, on the current side.
    void ShowText(const std::string& text, float time);
    // Sets the side, drops pending pages, then shows as above.
    void ShowText(const std::string& text, float animationTime, bool right);
    void HideText();
    void HideTextDelay(float delay);
    void ShowNext();
    void HideNext();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeInfo<BottomText>& t);

    // Text length in UTF-16 units, and a cut after `units` of them that never
    // splits a character (a pair that would be split goes to the rest).
    static int Utf16Length(const std::string& utf8);
    static size_t Utf16Cut(const std::string& utf8, int units);

private:
    void SetUp();
    void NextClick();
    void ShowNextAfter(float delay);
    void SetNextTappable(bool on);
    engine::Transform* NextButtonTransform() const;
    float HeadStartX() const { return _defaultDirection ? -kHeadStartX : kHeadStartX; }
    // Bus handlers: the bus matches signatures exactly, so strings come by value.
    void OnShowTimelineText(std::string text, float time) { ShowText(text, time); }
    void OnHideTimelineText() { HideText(); }
    void OnHideTimelineTextDelay(float delay) { HideTextDelay(delay); }

    bool setUp_ = false;
    bool listening_ = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::AppearAniamtion> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"MOVE", 0}, {"SCALE", 1}};
        return &n;
    }
};
