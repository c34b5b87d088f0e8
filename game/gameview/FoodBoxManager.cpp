/*
 * Looks up four child sprite renderers by name in Awake() and keeps them in fields beside `bg`,
 * which Awake() leaves alone.
 */
#include "game/gameview/FoodBoxManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {
// Warns only when the child is missing; a child without a SpriteRenderer gives null silently, so
// users of the fields must allow for null.
engine::SpriteRenderer* ChildRenderer(engine::Transform* root, const char* name) {
    engine::Transform* child = root->Find(name);
    if (!child) {
        engine::Debug::LogWarning(std::string("FoodBoxManager: no child \"") + name + "\"");
        return nullptr;
    }
    return child->gameObject()->GetComponent<engine::SpriteRenderer>();
}
}  // namespace

void FoodBoxManager::Awake() {
    engine::Transform* t = transform();
    hberg = ChildRenderer(t, "Hberg");
    // The child's name is spelled "Ciken", unlike the field; it must match the scene object
    // exactly.
    chiken = ChildRenderer(t, "Ciken");
    salad = ChildRenderer(t, "Salad");
    milk = ChildRenderer(t, "Milk");
}

void FoodBoxManager::Describe(engine::TypeInfo<FoodBoxManager>& t) {
    t.Field("bg", &FoodBoxManager::bg)
        .Field("hberg", &FoodBoxManager::hberg)
        .Field("chiken", &FoodBoxManager::chiken)
        .Field("salad", &FoodBoxManager::salad)
        .Field("milk", &FoodBoxManager::milk);
}

}  // namespace game

REGISTER_COMPONENT(game::FoodBoxManager, Behaviour);
