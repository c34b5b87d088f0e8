/*
 * Answers whether input falls on the UI by asking the current event system: through its own
 * pointer when there are no touches, through each finger's id when there are. The flag and the ray
 * result list share one state object obtained from PerEngine. Without an event system both pointer
 * queries answer false.
 */
#include "game/tools/InputUtil.h"

#include <vector>

#include "engine/core/PerEngine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace game {

namespace {
struct InputUtilState {
    bool isOnUI = false;
    std::vector<engine::RaycastResult> _raycastResultList;  // reused by every query
};
InputUtilState& S() { return engine::PerEngine<InputUtilState>(); }

bool AnyTouchOverUI(engine::EventSystem* es) {
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (es->IsPointerOverGameObject(engine::Input::GetTouch(i).fingerId)) return true;
    return false;
}
}  // namespace

bool& InputUtil::isOnUI() { return S().isOnUI; }

bool InputUtil::CheckMouseOnUI() { return isOnUI() || IsPointerOverUIElement(); }

bool InputUtil::IsPointerOverUIElement() {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    if (engine::Input::touchCount() == 0) return es->IsPointerOverGameObject();
    if (AnyTouchOverUI(es)) return true;
    engine::PointerEventData data;
    engine::Vector3 m = engine::Input::mousePosition();
    data.position = {m.x, m.y};
    data.pressPosition = data.position;
    auto& results = S()._raycastResultList;
    // The list outlives the call and the answer is whether it holds anything, so hits of an
    // earlier query must not stay in it.
    results.clear();
    es->RaycastAll(&data, results);
    return !results.empty();
}

bool InputUtil::CheckMouseOnCanvas() {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    if (!engine::Input::touchSupported() || engine::Input::touchCount() == 0) return es->IsPointerOverGameObject();
    return AnyTouchOverUI(es);
}

}  // namespace game
