// A find-the-hidden-items panel: one icon per hidden item, a found count, the
// total and a hint button with a cooldown. Touches on the items arrive as the
// sprite-layer input manager's messages; finding the last item raises
// OnAllFinished and slides the panel away.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "game/tools/SpriteLayerInputManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class Particle2DSystem;

// An explicit, ordered list of hidden items (in the order of the panel's icons).
class HiddenContent : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> hiddenContent;
    static void Describe(engine::TypeInfo<HiddenContent>& t);
};

class HiddenSelectUI : public engine::Behaviour {
public:
    engine::Ref<engine::Image> btnPrompt;
    float promptInterval = 5;
    float _promptTimeDelta = 0;
    engine::Ref<engine::Transform> hiddContent;
    std::vector<engine::Ref<engine::Transform>> hiddContentList;
    engine::Ref<engine::Transform> targetHiddContent;
    std::vector<engine::Ref<engine::Transform>> targetHiddContentList;
    engine::Ref<Particle2DSystem> hintParticle;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> totalText;
    int _totalCount = 0;
    engine::Event<> OnAllFinished;

    void OnPromptClick();

    // Messages of the sprite-layer input manager.
    void OnClick(SpriteLayerInputManager::TouchEvent* e);
    void OnClickNone(SpriteLayerInputManager::TouchEvent* e);
    void OnDown(SpriteLayerInputManager::TouchEvent*) {}
    void OnUp(SpriteLayerInputManager::TouchEvent*) {}

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo<HiddenSelectUI>& t);

private:
    void Pulse(engine::Transform* item, bool remove);
    void Find(int i);
    void Dismiss(float delay);
    bool hasList_ = false;
};

}  // namespace game
