// A horizontal slider control: the child "Sliding Area/Handle" is dragged from
// its place at rest to "Sliding Area/EndPos"; `value` runs 0..1 between them,
// and is 1 as soon as the handle covers the end point. "Sliding Area/HandleHint"
// is a pale copy of the handle that the moving hand carries along the track.
// The handle's image decides whether it can be grabbed (its raycast target).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Level1 {

class SwitchSlider : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler {
public:
    engine::Ref<engine::Image> fillImage;       // scene data
    engine::Ref<engine::RectTransform> handle;  // scene data
    float value = 0;

    engine::Image* handleImage() const;
    engine::Transform* endPos() const;
    engine::Transform* hintHandle() const;

    void Awake() override;
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    static void Describe(engine::TypeInfo<SwitchSlider>& t);

private:
    void Follow(engine::PointerEventData* eventData);
    float m_startX = 0;
};

}  // namespace Level1
