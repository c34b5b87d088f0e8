// The food box the home page makes once and the tool manager keeps for the whole
// run: at creation it finds the sprite renderers of its children "Hberg",
// "Ciken", "Salad" and "Milk"; `bg` is set in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class FoodBoxManager : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> bg;
    engine::Ref<engine::SpriteRenderer> hberg;
    engine::Ref<engine::SpriteRenderer> chiken;
    engine::Ref<engine::SpriteRenderer> salad;
    engine::Ref<engine::SpriteRenderer> milk;

    void Awake() override;

    static void Describe(engine::TypeInfo<FoodBoxManager>& t);
};

}  // namespace game
