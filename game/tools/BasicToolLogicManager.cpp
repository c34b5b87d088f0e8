/*
 * Provides one manager that creates two objects on request: a food box under its own transform and
 * a hide bar under a parent the caller names. Each request first looks for an existing object, so
 * repeated calls make no second one. Two keys also change the game's speed.
 */
#include "game/tools/BasicToolLogicManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "game/gameview/FoodBoxManager.h"
#include "game/services/Singleton.h"

namespace game {

namespace {
constexpr const char* kObjectName = "[Logmanager]";
}

BasicToolLogicManager* BasicToolLogicManager::Instance() {
    return SingletonInstance<BasicToolLogicManager>();
}

BasicToolLogicManager* BasicToolLogicManager::Existing() {
    return SingletonRef<BasicToolLogicManager>().get();
}

// The local struct gives this reference a per-engine slot of its own.
engine::Ref<engine::GameObject>& BasicToolLogicManager::hidebar() {
    struct Slot {
        engine::Ref<engine::GameObject> bar;
    };
    return engine::PerEngine<Slot>().bar;
}

void BasicToolLogicManager::Awake() {
    ClaimSingleton(this, kObjectName, true);
}

void BasicToolLogicManager::Update() {
    // Adds up with every press: 1, 3, 5. N returns to 1 from any speed.
    if (engine::Input::GetKeyDown(engine::KeyCode::F)) engine::Time::timeScale(engine::Time::timeScale() + 2.0f);
    if (engine::Input::GetKeyDown(engine::KeyCode::N)) engine::Time::timeScale(1.0f);
}

void BasicToolLogicManager::InitalBox(engine::GameObject* boxTemplate) {
    if (foodbox) return;
    if (!boxTemplate) {
        engine::Debug::LogError("BasicToolLogicManager.InitalBox: no food box template");
        return;
    }
    // Checked on the template, before copying. A copy without the component would leave foodbox
    // null, so every further call would add another useless box.
    if (!boxTemplate->GetComponent<FoodBoxManager>()) {
        engine::Debug::LogError("BasicToolLogicManager.InitalBox: the food box template carries no FoodBoxManager");
        return;
    }
    engine::GameObject* box = engine::Instantiate(boxTemplate, transform());
    // The box becomes a child of this manager, so it lives no longer than the manager does.
    box->name("FoodBox");
    foodbox = box->GetComponent<FoodBoxManager>();
}

void BasicToolLogicManager::CreatHideBar(engine::Transform* parent) {
    if (engine::GameObject::Find("HideBar")) return;
    auto* tmpl = engine::Resources::Load<engine::GameObject>("HideBar");
    if (!tmpl) {
        engine::Debug::LogError("BasicToolLogicManager.CreatHideBar: no resource template \"HideBar\"");
        return;
    }
    engine::GameObject* bar = engine::Instantiate(tmpl, parent);
    // Named so that a later call finds it and makes no second bar.
    bar->name("HideBar");
    hidebar() = bar;
    // Keeps the bar when scenes change, so the reference in hidebar stays usable.
    engine::DontDestroyOnLoad(bar);
}

void BasicToolLogicManager::Describe(engine::TypeInfo<BasicToolLogicManager>& t) {
    t.Field("foodbox", &BasicToolLogicManager::foodbox);
}

}  // namespace game

REGISTER_COMPONENT(game::BasicToolLogicManager, Behaviour);
