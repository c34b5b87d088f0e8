#include "game/tools/TriggerListener.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace game {

void TriggerListenerCallBack::Describe(engine::TypeInfo<TriggerListenerCallBack>& t) {
    t.Field("onTriggerEnter2D", &TriggerListenerCallBack::onTriggerEnter2D);
    t.Field("onTriggerStay2D", &TriggerListenerCallBack::onTriggerStay2D);
    t.Field("onTriggerExit2D", &TriggerListenerCallBack::onTriggerExit2D);
}

void TriggerListenerCallBackO2::Describe(engine::TypeInfo<TriggerListenerCallBackO2>& t) {
    t.Field("onTriggerEnter2D", &TriggerListenerCallBackO2::onTriggerEnter2D);
    t.Field("onTriggerStay2D", &TriggerListenerCallBackO2::onTriggerStay2D);
    t.Field("onTriggerExit2D", &TriggerListenerCallBackO2::onTriggerExit2D);
}

bool* TriggerListener::StatusOf(const engine::Collider2D* col) {
    for (auto& [c, done] : triggerStatus)
        if (c.get() == col) return &done;
    return nullptr;
}

void TriggerListener::Register(engine::Collider2D* col) {
    // One entry per collider: registering again keeps its state.
    if (col && !StatusOf(col)) triggerStatus.emplace_back(col, false);
}

void TriggerListener::Start() {
    started_ = true;
    // Colliders added by code before the first frame stay watched.
    std::vector<engine::Ref<engine::Collider2D>> added = std::move(m_targetListenColliders);
    m_targetListenColliders = targetListenColliders;
    m_targetListenColliders.insert(m_targetListenColliders.end(), added.begin(), added.end());
    if (triggerOnce)
        for (auto& c : targetListenColliders) Register(c.get());
}

void TriggerListener::addCollider(engine::Collider2D* col) {
    m_targetListenColliders.emplace_back(col);
    if (triggerOnce) Register(col);
}

void TriggerListener::removeListenCollider(engine::Collider2D* col) {
    for (auto it = m_targetListenColliders.begin(); it != m_targetListenColliders.end(); ++it)
        if (it->get() == col) {
            m_targetListenColliders.erase(it);
            return;
        }
}

void TriggerListener::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    engine::Debug::Log("TriggerListener: trigger enter");
    engine::GameObject* otherGo = other->gameObject();
    auto watched = m_targetListenColliders;  // handlers may change the list
    for (auto& w : watched) {
        engine::Collider2D* c = w.get();
        if (!c || c->gameObject() != otherGo) continue;
        engine::Debug::Log("TriggerListener: enter " + other->name());
        if (triggerOnce) {
            bool* done = StatusOf(c);
            if (done && *done) continue;
            if (done) *done = true;
            else triggerStatus.emplace_back(c, true);
        }
        callBack.onTriggerEnter2D.Invoke();
        callBack2O.onTriggerEnter2D.Invoke(otherGo, gameObject());
    }
}

void TriggerListener::OnTriggerStay2D(engine::Collider2D* other) {
    if (!other) return;
    engine::GameObject* otherGo = other->gameObject();
    auto watched = m_targetListenColliders;
    for (auto& w : watched) {
        engine::Collider2D* c = w.get();
        if (!c || c->gameObject() != otherGo) continue;
        engine::Debug::Log("TriggerListener: stay " + other->name());
        callBack.onTriggerStay2D.Invoke();
        callBack2O.onTriggerStay2D.Invoke(otherGo, gameObject());
    }
}

void TriggerListener::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other) return;
    engine::GameObject* otherGo = other->gameObject();
    auto watched = m_targetListenColliders;
    for (auto& w : watched) {
        engine::Collider2D* c = w.get();
        if (!c || c->gameObject() != otherGo) continue;
        engine::Debug::Log("TriggerListener: exit " + other->name());
        callBack.onTriggerExit2D.Invoke();
        callBack2O.onTriggerExit2D.Invoke(otherGo, gameObject());
    }
}

void TriggerListener::Describe(engine::TypeInfo<TriggerListener>& t) {
    t.Field("targetListenColliders", &TriggerListener::targetListenColliders);
    t.Field("callBack2O", &TriggerListener::callBack2O).Field("callBack", &TriggerListener::callBack);
    t.Field("triggerOnce", &TriggerListener::triggerOnce);
}

void TriggerTarget::OnTriggerEnter2D(engine::Collider2D* other) {
    if (OnContactEnter.GetListenerCount() > 0 || OnContactEnter.GetPersistentEventCount() > 0)
        OnContactEnter.Invoke(other);
}

REGISTER_COMPONENT(game::TriggerListener, Behaviour);
REGISTER_COMPONENT(game::TriggerTarget, Behaviour);

}  // namespace game
