// The persistent tool manager "[Logmanager]": it owns the food box that the
// home page makes once (kept for the whole run, as a child of the manager so it
// survives scene loads with it), can make the hide bar once, and reads the two
// developer speed keys every frame (F: time scale + 2, N: time scale back to 1).
#pragma once

#include <sstream>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FoodBoxManager;

class BasicToolLogicManager : public engine::Behaviour {
public:
    // The instance; creates a new object with the component when there is none.
    static BasicToolLogicManager* Instance();
    // The live instance or null, creating nothing.
    static BasicToolLogicManager* Existing();

    // The hide bar made by CreatHideBar (per engine).
    static engine::Ref<engine::GameObject>& hidebar();

    engine::Ref<FoodBoxManager> foodbox;

    // Makes the food box once from `boxTemplate` (a template carrying a
    // FoodBoxManager), as a child of the manager named "FoodBox".
    void InitalBox(engine::GameObject* boxTemplate);
    // Makes the hide bar once from the resource template "HideBar" under `parent`.
    void CreatHideBar(engine::Transform* parent);
    // Writes the value to the log.
    template <class T>
    static void Log(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            engine::Debug::Log(value ? "True" : "False");
        } else {
            std::ostringstream out;
            out << value;
            engine::Debug::Log(out.str());
        }
    }

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeInfo<BasicToolLogicManager>& t);
};

}  // namespace game
