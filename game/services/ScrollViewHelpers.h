// Small components around scroll views: ScrollButtonController nudges a scroll
// view by a tenth per click; SecondScrollView frames the game view's second
// icon bar with a dimming mask and a close operation; ScrollEnhance is an
// empty placeholder that scenes carry.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class ScrollButtonController : public engine::Behaviour {
public:
    enum class Direction { LeftBtn = 0, RightBtn = 1, TopBtn = 2, DownBtn = 3 };
    engine::Ref<engine::ScrollRect> scrollRect;
    Direction direction = Direction::LeftBtn;

    void OnClick();
    void Start() override;
    static void Describe(engine::TypeInfo<ScrollButtonController>& t);
};

class SecondScrollView : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::RectTransform> closeBtn;

    engine::Image* maskImage() const { return _maskImage.get(); }
    // The mask fades in to alpha 0.4 after `delay`.
    void Show(float delay);
    void Hide();
    void CloseBtnAnimation() {}
    // Shrinks and hides the close button and closes the second bars through the
    // current page's UI controller.
    void OnCloseClick();

    void Start() override;
    static void Describe(engine::TypeInfo<SecondScrollView>& t);

private:
    engine::Ref<engine::Image> _maskImage;
};

class ScrollEnhance : public engine::Behaviour {};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::ScrollButtonController::Direction> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"LeftBtn", 0}, {"RightBtn", 1}, {"TopBtn", 2}, {"DownBtn", 3}};
        return &n;
    }
};
}  // namespace engine
