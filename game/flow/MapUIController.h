// The map's buttons: the home button and the sound toggle drop in from the top
// once the page is shown; the toggle ("on" = muted) switches the listener
// volume and stores the choice under "audio".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"

namespace engine {
class RectTransform;
class Toggle;
}  // namespace engine

namespace game {

class MapUIController : public engine::Behaviour {
public:
    static MapUIController* Instance();

    engine::Ref<engine::Toggle> btnSound;
    engine::Ref<engine::RectTransform> btnHome;

    void Init() {}
    // Starts the drop-in of the buttons and binds the sound toggle.
    void ShowUI();
    void OnAudioChange(bool flag);

    void Awake() override;
    static void Describe(engine::TypeInfo<MapUIController>& t);

private:
    engine::Routine ShowUIRoutine();
};

}  // namespace game
