// Tap-to-eat: each new press on the screen (not on the UI) stamps a bite into
// every canvas of the product and ticks off its checker; munching, crumbs and
// praise go with it. A canvas eaten to the rate is handed to the game view and
// the component hides itself.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
class ParticleSystem;
class Texture;
}  // namespace engine

namespace game {

class BaseGameViewController;
class RenderTexturePainter;

class EatCotton : public engine::Behaviour {
public:
    std::vector<engine::Ref<RenderTexturePainter>> painterCanvas;
    engine::Ref<engine::Texture> penTex;
    float penScale = 0.3f;
    engine::Ref<engine::ParticleSystem> click;
    engine::Ref<engine::ParticleSystem> click2;
    engine::Ref<engine::ParticleSystem> click3;
    float completeRate = 0.9f;
    engine::Ref<BaseGameViewController> basegameCon;
    int nums = 0;
    std::vector<std::string> decorationSoundName{"yummy", "tasty", "sweet", "delicious"};
    engine::Ref<engine::Transform> parent;
    engine::Ref<engine::GameObject> lizi;

    static void Describe(engine::TypeInfo<EatCotton>& t);

protected:
    void Start() override;
    void Update() override;

private:
    void Bite(engine::Vector3 screenPos);
};

}  // namespace game
