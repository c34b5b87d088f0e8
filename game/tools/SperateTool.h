// A two-part separator (two arms on the canvas) animated through its pick, put,
// approach, use and reset poses. Every arm turn is a local z rotation of 0.5 s.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {
class RectTransform;
}

namespace game {

class SperateTool : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> left;
    engine::Ref<engine::RectTransform> right;

    void OnPick();
    void OnPut();
    // The arms close in by 38 each; the callback runs when the right arm arrives.
    void OnMoveToTarget(std::function<void()> callback);
    // The arms close in by a further 80 each over 2.5 s, then the callback.
    void OnUse(std::function<void()> callback);
    // Undoes one approach and one use and returns to the put pose.
    void OnReset();

    static void Describe(engine::TypeInfo<SperateTool>& t);

private:
    void TurnArms(float leftZ, float rightZ);
    void MoveArms(float leftBy, float rightBy, float duration, std::function<void()> callback);
};

}  // namespace game
