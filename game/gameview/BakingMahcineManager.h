// The oven prop: a door, a time knob and a temperature knob. Its operations
// lead the child through one order — open the door, close it, turn the time
// knob, turn the temperature knob — and the last turn tells the current page's
// view controller "StartBaking". To switch a part's touch on or off is to
// enable or disable its SpriteTouch; both knobs start off.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace game {

class SpriteTouch;

class BakingMahcineManager : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    engine::Ref<SpriteTouch> door_open;           // the closed door (its sprite shows it)
    engine::Ref<engine::GameObject> door_close;   // the open door's picture
    engine::Ref<SpriteTouch> btn_time;
    engine::Ref<SpriteTouch> btn_temp;

    void Start() override;

    // Arms the door: its next tap runs callback.
    void ClearDoorBtn(Action callback);
    void OpenDoor(Action callback);
    // Opens by hiding the closed door's whole object; the hand hint stays as it is.
    void OpenDoorGetTarget(Action callback);
    void CloseDoor();
    void OnClickBtnTime();
    void OnClickBtnTemp();
    // Turns the temperature knob back to rest over 3 s.
    void TimeBtnRotateBack();

    static void Describe(engine::TypeInfo<BakingMahcineManager>& t);
};

}  // namespace game
