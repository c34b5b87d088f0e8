// Turns a SpriteDrag's hover and drop messages into bindable events against a
// list of target colliders, with an indicator object per target; MoveLimites
// switches a listener's drag off.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/services/SceneObjectEvent.h"
#include "game/tools/DragTypes.h"

namespace engine {
class Collider2D;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class SpriteDrag;

class SpriteDragHoverListener : public engine::Behaviour {
public:
    // Pair events carry (drag object, target object); single ones the drag object.
    struct HoveCallBack {
        SceneObjectPairEvent OnHoverInEvent;
        SceneObjectEvent OnHoverOutEvent;
        SceneObjectEvent OnPickEvent;
        SceneObjectEvent OnDropEvent;
        SceneObjectPairEvent OnHoverEnterEvent;
        SceneObjectPairEvent OnHoverExitEvent;
        SceneObjectPairEvent OnDropInEvent;
        SceneObjectEvent OnDropOutEvent;
        static void Describe(engine::TypeInfo<HoveCallBack>& t);
    };

    HoveCallBack callBack;
    std::vector<engine::Ref<engine::Collider2D>> specifiedTargets;
    std::vector<engine::Ref<engine::Transform>> specifiedTargetIndicators;
    engine::Ref<SpriteDrag> dragger;
    bool _isInTargetArea = false;
    // Indicator of each target (target, indicator).
    std::vector<std::pair<engine::Ref<engine::Collider2D>, engine::Ref<engine::Transform>>> _specifiedTargetsIndicator;
    engine::Ref<engine::Collider2D> _hoveringCollider;
    int removedSpecifiedTargetCount = 0;

    void AddSpecifiedTarget(engine::Collider2D* target, engine::Transform* indicator = nullptr);
    void RemoveSpecifiedTarget(engine::Collider2D* target, bool destory);
    void RemoveSpecifiedTarget(engine::GameObject* target, bool destory);
    int RemovedSpecifiedTargetCount() const { return removedSpecifiedTargetCount; }
    int targetCount() const { return static_cast<int>(specifiedTargets.size()); }
    void SetIndicatorVisiable(bool visible);
    void HideTargetIndicator(engine::Collider2D* target);
    void HideTargetIndicator(engine::GameObject* target);
    bool IsSpecifiedTarget(const engine::Collider2D* col) const;

    // Messages from the drag.
    void OnHover(ColliderArray cols);
    void OnTouchMove(ColliderArray cols) { OnHover(std::move(cols)); }
    void OnHoverOut();
    void OnDrop(ColliderArray cols);
    void OnHoverObject(engine::GameObject*) {}
    void OnDropObject(engine::GameObject*) {}
    void StopDragState() {}
    void BackPosition() {}

    void Awake() override;
    void Start() override;
    void OnPick(SpriteDrag* drag);

    static void Describe(engine::TypeInfo<SpriteDragHoverListener>& t);

private:
    engine::Transform* IndicatorOf(const engine::Collider2D* target) const;
    engine::GameObject* DragObject() const;
    engine::Collider2D* FirstTarget(const ColliderArray& cols) const;
};

// A scene component whose limits nothing reads; OutColliLimitMOve switches
// off the drag of the listener it is given, which stops its input.
class MoveLimites : public engine::Behaviour {
public:
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    void OutColliLimitMOve(SpriteDragHoverListener* listener);
    static void Describe(engine::TypeInfo<MoveLimites>& t);
};

}  // namespace game
