// The more-games button: MoreGameAnim gives a world-sprite button a tap pulse
// with a click sound; MoreGameButton binds a UI button to opening the page that
// lists the maker's other games and can show the button after a delay through
// its show effect. bridge::MoreGameButton, the host-driven button of the bridge
// layer, removes its own object as soon as it starts: the host has no
// more-games service.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class Button;
}

namespace game {

class MoreGameAnim : public engine::Behaviour {
public:
    float _baseScale = 0;
    float changeScale = 0.07f;
    float during = 0.4f;

    // Whether the pointer, through the main camera, is over this object's collider.
    bool IsInputHitMoregame() const;

    void Update() override;
    static void Describe(engine::TypeInfo<MoreGameAnim>& t);
};

class MoreGameButton : public engine::Behaviour {
public:
    std::string iosUrl = kDefaultUrl;
    std::string androidUrl = kDefaultUrl;
    bool autoShow = false;
    float showDelay = 0;

    // Opens androidUrl with the platform's URL opener when it is not empty.
    void OnClick();

    void Start() override;
    static void Describe(engine::TypeInfo<MoreGameButton>& t);

    static constexpr const char* kDefaultUrl = "https://play.google.com/store/search?q=ice%20pop%20kitchen&c=apps";

private:
    engine::Routine ShowLater(float delay);
    engine::Ref<engine::Button> _button;
};

namespace bridge {
class MoreGameButton : public engine::Behaviour {
public:
    void Start() override;
};
}  // namespace bridge

}  // namespace game
