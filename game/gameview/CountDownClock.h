// A self-contained count-down overlay: a clock animation over a dimmed screen,
// then OnCountDownDone. Made by Show() under the canvas; it stays, invisible,
// until the scene ends.
#pragma once

#include "engine/anim/Armature.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

class CountDownClock : public engine::Behaviour {
public:
    static inline const char* RESOURCE = "CountDownClock";
    static inline const char* CLOCK_SOUND = "clock";

    engine::Event<CountDownClock*> OnCountDownDone;
    engine::Ref<engine::Armature> clockArmature;
    engine::Ref<engine::Image> bgMask;

    // Creates the overlay under the object tagged "Canvas"; null when the template
    // or the canvas is missing.
    static CountDownClock* Show();
    void StartAnimation();

    void Awake() override;
    static void Describe(engine::TypeInfo<CountDownClock>& t);

private:
    engine::Routine Run();
};

}  // namespace game
