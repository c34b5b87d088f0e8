// Bindable events that carry scene objects: listeners take one object
// (SceneObjectEvent) or two (SceneObjectPairEvent). Scenes bind listeners to them
// as to any event field.
#pragma once

#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace game {

using SceneObjectEvent = engine::Event<engine::GameObject*>;
using SceneObjectPairEvent = engine::Event<engine::GameObject*, engine::GameObject*>;

}  // namespace game
