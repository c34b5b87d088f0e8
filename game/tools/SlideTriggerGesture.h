// A slide gesture on a dragged sprite: when the sprite reaches its target it is
// pulled onto it, both fade out, and OnFinished is raised.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace game {

class SpriteDragHoverListener;

class SlideTriggerGesture : public engine::Behaviour {
public:
    engine::Event<SlideTriggerGesture*> OnFinished;
    engine::Ref<SpriteDragHoverListener> dragFrom;
    engine::Ref<engine::Collider2D> dragTo;

    void SetDragEnable(bool enable);
    // Bound to the listener's OnHoverEnterEvent.
    void OnHoverEnter(engine::GameObject* tool, engine::GameObject* target);

    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<SlideTriggerGesture>& t);
};

}  // namespace game
