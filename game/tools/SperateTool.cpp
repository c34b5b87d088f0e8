/*
 * Drives two arms through tweens that TurnArms and MoveArms start and do not wait for. Turns go to
 * absolute angles, while moves are relative offsets on the anchored x, so where the arms end up
 * depends on the moves that ran before. The distances fit the order OnMoveToTarget, OnUse,
 * OnReset.
 */
#include "game/tools/SperateTool.h"

#include "engine/core/Debug.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace game {

namespace {
constexpr float kTurnTime = 0.5f;
}

void SperateTool::TurnArms(float leftZ, float rightZ) {
    if (left) engine::tween::LocalRotateZ(left.get(), leftZ, kTurnTime);
    if (right) engine::tween::LocalRotateZ(right.get(), rightZ, kTurnTime);
}

void SperateTool::MoveArms(float leftBy, float rightBy, float duration, std::function<void()> callback) {
    if (left) engine::tween::AnchorPosX(left.get(), leftBy, duration).SetRelative(true);
    // The callback hangs on the right arm's tween, so without a right arm it does not run.
    if (!right) return;
    engine::tween::AnchorPosX(right.get(), rightBy, duration).SetRelative(true).OnComplete([callback] {
        if (callback) callback();
    });
}

void SperateTool::OnPick() { TurnArms(0.0f, 180.0f); }

void SperateTool::OnPut() { TurnArms(123.5f, 55.7f); }

void SperateTool::OnMoveToTarget(std::function<void()> callback) {
    if (!callback) engine::Debug::LogWarning("SperateTool.OnMoveToTarget: no callback given");
    MoveArms(-38.0f, 38.0f, 0.5f, std::move(callback));
}

void SperateTool::OnUse(std::function<void()> callback) {
    if (!callback) engine::Debug::LogWarning("SperateTool.OnUse: no callback given");
    MoveArms(-80.0f, 80.0f, 2.5f, std::move(callback));
}

void SperateTool::OnReset() {
    // 118 is 38 + 80: a left arm at x -200 goes to -238, then -318, and comes back to -200.
    MoveArms(118.0f, -118.0f, 0.5f, nullptr);
    OnPut();
}

void SperateTool::Describe(engine::TypeInfo<SperateTool>& t) {
    t.Field("left", &SperateTool::left).Field("right", &SperateTool::right);
    t.Message("OnPick", &SperateTool::OnPick);
    t.Message("OnPut", &SperateTool::OnPut);
    t.Message("OnReset", &SperateTool::OnReset);
}

}  // namespace game

REGISTER_COMPONENT(game::SperateTool, Behaviour);
