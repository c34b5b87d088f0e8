/*
 * Turns one object's trigger messages into bindable events for a chosen set of colliders. Start
 * builds the working list from the scene's list plus the colliders that code added earlier; the
 * add and remove calls then edit that working list. Enter, stay and exit messages go through one
 * shared routine, which matches the incoming collider by its game object and invokes a plain
 * event, then one carrying the two objects. With triggerOnce, enters are also checked against a
 * per-collider record. A separate small component passes a contact enter straight on to its
 * listeners.
 */
#include "game/tools/TriggerListener.h"

#include <string>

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

// The result points into triggerStatus, so it must not be kept across a call that may grow that
// vector. Null means the collider has no entry yet.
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
    // Colliders that came through addCollider while triggerOnce was set already have their entry,
    // so the scene's list is what remains to register.
    if (triggerOnce)
        for (auto& c : targetListenColliders) Register(c.get());
}

void TriggerListener::addCollider(engine::Collider2D* col) {
    m_targetListenColliders.emplace_back(col);
    if (triggerOnce) Register(col);
}

// Drops the first match and leaves its triggerStatus entry, so a collider that is removed and
// added again still counts as having raised its enter.
void TriggerListener::removeListenCollider(engine::Collider2D* col) {
    for (auto it = m_targetListenColliders.begin(); it != m_targetListenColliders.end(); ++it)
        if (it->get() == col) {
            m_targetListenColliders.erase(it);
            return;
        }
}

void TriggerListener::Raise(engine::Collider2D* other, const char* phase,
                            engine::Event<> TriggerListenerCallBack::*plain,
                            SceneObjectPairEvent TriggerListenerCallBackO2::*pair, bool once) {
    if (!other) return;
    engine::GameObject* otherGo = other->gameObject();
    auto watched = m_targetListenColliders;  // handlers may change the list
    for (auto& w : watched) {
        engine::Collider2D* c = w.get();
        // Objects are compared, not colliders: contact with one collider of an object also counts
        // for a watched collider beside it.
        if (!c || c->gameObject() != otherGo) continue;
        engine::Debug::Log(std::string("TriggerListener: ") + phase + " " + other->name());
        if (once) {
            // The mark is set before the handlers run, so a handler that causes another enter
            // finds it done. A missing entry, as when triggerOnce was switched on later, counts as
            // not yet raised.
            bool* done = StatusOf(c);
            if (done && *done) continue;
            if (done) *done = true;
            else triggerStatus.emplace_back(c, true);
        }
        (callBack.*plain).Invoke();
        (callBack2O.*pair).Invoke(otherGo, gameObject());
    }
}

void TriggerListener::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other) engine::Debug::Log("TriggerListener: trigger enter");
    Raise(other, "enter", &TriggerListenerCallBack::onTriggerEnter2D, &TriggerListenerCallBackO2::onTriggerEnter2D,
          triggerOnce);
}

void TriggerListener::OnTriggerStay2D(engine::Collider2D* other) {
    Raise(other, "stay", &TriggerListenerCallBack::onTriggerStay2D, &TriggerListenerCallBackO2::onTriggerStay2D, false);
}

void TriggerListener::OnTriggerExit2D(engine::Collider2D* other) {
    Raise(other, "exit", &TriggerListenerCallBack::onTriggerExit2D, &TriggerListenerCallBackO2::onTriggerExit2D, false);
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
