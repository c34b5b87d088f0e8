// Guards a UI tool dragged with a CanvasDrag or tapped through a UITouchScale:
// refuses use while the tool is disabled or finished (with a shake), turns a
// touch into a tap event for tap tools, and shows a tick once the step is done.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Image;
}

namespace game {

class CanvasDrag;

class UIToolCompleteCheck : public engine::Behaviour {
public:
    bool touchEnable = true;
    bool touchEnableAnimation = true;
    bool clickTool = false;
    engine::Ref<engine::Image> doneImage;
    engine::Event<> OnClickToolClick;
    engine::Ref<CanvasDrag> _drag;
    bool _isComplete = false;
    engine::Vector3 _baseScale;
    float _clickDeltaTime = 0.2f;  // the first tap always passes

    bool Complete() const { return _isComplete; }
    void SetTouchEnable(bool enable) { touchEnable = enable; }
    void SetComplete();
    void OnTouch();
    // Asked by the drag whenever a pick-up is attempted.
    bool DragValidCheck(engine::PointerEventData* eventData);

    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<UIToolCompleteCheck>& t);

private:
    void TapStep();
    void Shake();
    int lastTapFrame_ = -1;
};

}  // namespace game
