/*
 * Keeps the event bus's state behind Bus(), which also creates a helper object on first use. When
 * that helper is disabled, Cleanup drops every event not marked as permanent. Directors listen for
 * pause and resume only while enabled and count them, so overlapping pauses act as one.
 */
#include "game/services/Messenger.h"

#include <algorithm>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "game/services/Singleton.h"

namespace game {

namespace {

// The bus's state: made together on the first use of any operation.
struct BusState {
    Messenger::Table eventTable;
    std::vector<std::string> permanentMessages;
    engine::Ref<MessengerHelper> messengerHelper;
    bool helperMade = false;
};

BusState& Bus() {
    BusState& b = engine::PerEngine<BusState>();
    if (!b.helperMade) {
        // Set before the helper is created, so a bus call made during its creation does not make a
        // second one. Since the flag is tested and not the reference, a destroyed helper is not
        // replaced.
        b.helperMade = true;
        engine::GameObject* go = engine::GameObject::Create("MessengerHelper");
        b.messengerHelper = go->AddComponent<MessengerHelper>();
        // Keeps the helper across scene loads; its being disabled would otherwise clear the table
        // at each one.
        engine::DontDestroyOnLoad(go);
    }
    return b;
}

}  // namespace

namespace detail {
std::string TypeLabel(std::type_index t) {
    if (t == typeid(std::string)) return "String";
    if (t == typeid(float)) return "Single";
    if (t == typeid(double)) return "Double";
    if (t == typeid(int)) return "Int32";
    if (t == typeid(bool)) return "Boolean";
    if (t == typeid(engine::Vector3)) return "Vector3";
    if (t == typeid(engine::Vector2)) return "Vector2";
    return t.name();
}
}  // namespace detail

Messenger::Table& Messenger::table() { return Bus().eventTable; }

void Messenger::Cleanup() {
    BusState& b = Bus();
    auto& t = b.eventTable.entries();
    for (auto it = t.begin(); it != t.end();) {
        bool keep = std::find(b.permanentMessages.begin(), b.permanentMessages.end(), it->first) != b.permanentMessages.end();
        // erase returns the next valid position, so the loop can remove entries while walking the
        // table.
        it = keep ? std::next(it) : t.erase(it);
    }
}

// Marking a name twice is harmless, as Cleanup only checks whether it is in the list.
void Messenger::MarkAsPermanent(const std::string& eventType) { Bus().permanentMessages.push_back(eventType); }

bool Messenger::HasEventListener(const std::string& eventType) { return Bus().eventTable.entries().count(eventType) > 0; }

void Messenger::PrintEventTable() {
    engine::Debug::Log("\t\t\t=== MESSENGER PrintEventTable ===");
    for (auto& [name, list] : Bus().eventTable.entries()) engine::Debug::Log("\t\t\t" + name + "\t\t" + list->Describe());
    engine::Debug::Log("\n");
}

void MessengerHelper::OnDisable() { Messenger::Cleanup(); }

void Director::OnEnable() {
    Messenger::AddListener(EVENT_PAUSE, this, &Director::_OnPause);
    Messenger::AddListener(EVENT_RESUME, this, &Director::_OnResume);
}

// Must mirror OnEnable exactly, or a disabled director would still be called.
void Director::OnDisable() {
    Messenger::RemoveListener(EVENT_PAUSE, this, &Director::_OnPause);
    Messenger::RemoveListener(EVENT_RESUME, this, &Director::_OnResume);
}

void Director::_OnPause() {
    // With two pauses the count goes 0, 1, 2 and only the first calls OnDirectorPause; of the two
    // resumes, only the one that finds the count at 1 calls OnDirectorResume.
    if (_pauseCount++ == 0) OnDirectorPause();
}

void Director::_OnResume() {
    if (_pauseCount-- == 1) OnDirectorResume();
}

Scheduler* Scheduler::Instance() { return SingletonInstance<Scheduler>("Scheduler"); }

void Scheduler::Awake() { ClaimSingleton(this, "[Scheduler]", false); }

REGISTER_COMPONENT(game::MessengerHelper, Behaviour);
REGISTER_COMPONENT(game::Director, Behaviour);
REGISTER_COMPONENT(game::Scheduler, Behaviour);
REGISTER_COMPONENT(game::MessengerBehaviour, Behaviour);

}  // namespace game
