// Trigger contacts as bindable events: TriggerListener watches contacts between
// its own object and a list of colliders (enter optionally once per collider,
// stay, exit); TriggerTarget raises a code event on every contact enter.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "game/services/SceneObjectEvent.h"

namespace engine {
class Collider2D;
}

namespace game {

struct TriggerListenerCallBack {
    engine::Event<> onTriggerEnter2D;
    engine::Event<> onTriggerStay2D;
    engine::Event<> onTriggerExit2D;
    static void Describe(engine::TypeInfo<TriggerListenerCallBack>& t);
};

// Raised with (the other collider's object, the listener's own object).
struct TriggerListenerCallBackO2 {
    SceneObjectPairEvent onTriggerEnter2D;
    SceneObjectPairEvent onTriggerStay2D;
    SceneObjectPairEvent onTriggerExit2D;
    static void Describe(engine::TypeInfo<TriggerListenerCallBackO2>& t);
};

class TriggerListener : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Collider2D>> targetListenColliders;
    TriggerListenerCallBackO2 callBack2O;
    TriggerListenerCallBack callBack;
    bool triggerOnce = false;
    std::vector<engine::Ref<engine::Collider2D>> m_targetListenColliders;
    // Per watched collider: whether its enter events have been raised.
    std::vector<std::pair<engine::Ref<engine::Collider2D>, bool>> triggerStatus;

    void addCollider(engine::Collider2D* col);
    void removeListenCollider(engine::Collider2D* col);

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    static void Describe(engine::TypeInfo<TriggerListener>& t);

private:
    // Raises one phase's events for each watched collider on the other's object
    // (with `once`, at most once per collider).
    void Raise(engine::Collider2D* other, const char* phase, engine::Event<> TriggerListenerCallBack::*plain,
               SceneObjectPairEvent TriggerListenerCallBackO2::*pair, bool once);
    bool* StatusOf(const engine::Collider2D* col);
    void Register(engine::Collider2D* col);
    bool started_ = false;
};

class TriggerTarget : public engine::Behaviour {
public:
    engine::Event<engine::Collider2D*> OnContactEnter;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    static void Describe(engine::TypeInfo<TriggerTarget>&) {}
};

}  // namespace game
