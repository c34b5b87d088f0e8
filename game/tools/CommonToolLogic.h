// Ready-made hover handlers for collision trigger tools, the per-object record
// they keep their counters in, and a five-segment progress arrow.
//
// A recipe's hover handler passes its CollisionTriggerTool to one of the
// CommonToolLogicManager handlers on every hover report. Each handler works on
// the tool's current target until it is done, removes that target and, when no
// target remains, calls back. "Sending the tool home" is its drag's BackPosition.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace game {

class CollisionTriggerTool;

// Per-object counters of the handlers (on targets and on tools).
class HandleTarget : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> arrow;  // the child "Arrow", if any
    engine::Ref<engine::Collider2D> col;    // the collider on the same object
    std::string userData;
    int userInteger = 0;
    float userFloat = 0;  // progress accumulator
    bool userBool = false;  // target: shaking; tool: end listener added
    engine::Ref<engine::GameObject> userSceneObject;

    void Start() override;

    static void Describe(engine::TypeInfo<HandleTarget>& t);
};

class CommonToolLogicManager : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    static CommonToolLogicManager* Instance();

    // Hooks pieces off the target: each report adds `delta`; above 0.99 the
    // piece comes off.
    void HandleHookTool(CollisionTriggerTool* tool, Callback done, float delta);
    // Steps the target's slot picture by 0.01 a report; done at 2.
    void HandleCombHair(CollisionTriggerTool* tool, Callback done);
    // Fades the target's sprite out by `delta` a report; done at alpha 0.3 or less.
    void HandleEraseSlot(CollisionTriggerTool* tool, Callback done, float delta, bool destoryCollider);
    // Fades the target's sprite in by `delta` a report; done at alpha 1.
    void HandleDisplaySlot(CollisionTriggerTool* tool, Callback done, float delta, bool destoryCollider,
                           Callback extra = nullptr);
    // Moves the tool so that its trigger point lands on the target (+ offset),
    // input blocked meanwhile.
    void HandleMoveToTarget(CollisionTriggerTool* tool, Callback arrived, float duration,
                            engine::Vector3 offset = engine::Vector3{});
    // Moves onto the target, plays `playAnim` once on the tool's armature, then
    // `standbyAnim`, and sends the tool home.
    void HandleMoveToTargetAndPlayAnimation(CollisionTriggerTool* tool, Callback done, std::string playAnim,
                                            std::string standbyAnim);

    void Awake() override;

    static void Describe(engine::TypeInfo<CommonToolLogicManager>& t);
};

// A five-segment arrow (children "1" to "5", each with a sprite renderer) that
// lights a segment each time a progress value falls inside that segment's window.
class ArrowLineTool : public engine::Behaviour {
public:
    void ShowArrowLine(engine::Vector3 position, engine::Vector3 eulerAngles);
    void SetArrowLine(float num, bool isYellow);
    void HideArrowLine();

    static void Describe(engine::TypeInfo<ArrowLineTool>& t);
};

}  // namespace game
