// The story page's small UI operations: its skip button and two hand hints (a
// looping drag hint and a click hint), found under the page's UI object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class StoryUIController : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> btnSkip;       // "Right_Top_Anchor/btnSkip"
    engine::Ref<engine::RectTransform> handTip;       // "HandUITip"
    engine::Ref<engine::RectTransform> handClickTip;  // "HandClickTip"
    engine::Sequence m_HandTipQue;

    void Init() {}
    // Only waits.
    engine::Routine ShowUI(float delay);
    // After 1 s the skip button pops in; then it takes taps.
    void ShowSkipBtn();
    // A drag hint from `startPos` to `endPos` (world points), repeated for ever.
    void ShowHandTip(engine::Vector3 startPos, engine::Vector3 endPos, float during);
    void HideHandTip();
    void ShowHandClickTip(engine::Vector3 pos);
    void HideHandClickTip();

    void Awake() override;
    static void Describe(engine::TypeInfo<StoryUIController>& t);
};

}  // namespace game
