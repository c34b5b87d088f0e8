// The launch page: on its first frame it sets the frame rate and touch mode,
// reads the stored progress and sound setting and opens the home page through
// the loading overlay. Also the tappable logo and the game's plain singleton.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

#include "engine/ui/EventSystem.h"

namespace game {

class LaunchPageManager : public engine::Behaviour {
public:
    float bgVolume = 1.0f;  // background-music volume given at launch

    void Start() override;
    static void Describe(engine::TypeInfo<LaunchPageManager>& t);

private:
    engine::Routine LaunchRoutine();
};

// A logo that squashes and clicks when tapped; ignores taps while squashing.
class LogoController : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    float m_sc = 1.0f;

    void Start() override;
    void OnPointerClick(engine::PointerEventData* eventData) override;
    static void Describe(engine::TypeInfo<LogoController>& t);
};

// The game's plain singleton: holds no state and no operations.
class GameManager {
public:
    static GameManager* Instance();
};

}  // namespace game
