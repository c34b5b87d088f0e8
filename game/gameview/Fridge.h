// The freezer prop of the ice-pop recipes. It keeps no state of its own: it
// works on its children, found by name at each use — "Close" and "Open" (the
// door pictures, each a tap target), "Black" (a dark backdrop), "White"
// (optional frost), "P" (the cold mist), "On" (optional lamp frames) and the
// item places "ShowPos/1", "ShowPos/2", ... The tweens authored on the fridge
// object play while it cools and pause when it stops.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"

namespace engine {
class Transform;
}

namespace game {

class Fridge : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // "Open" (exactly): waits for a tap on the open fridge and closes it; any
    // other text: waits for a tap on the closed fridge and opens it.
    void FridgeCloseOrOpen(std::string str, Action action);
    void StartWork();
    void StopWork();
    // Shows the fridge closed / open, without the backdrop.
    void Reset();
    void Reset2();
    // Lays items 1..counter of IceItem out on the fridge's places, then praises
    // and runs action. Start it on a component that stays alive.
    engine::Routine FridgeShow(int counter, engine::Transform* IceItem, Action action);

    static void Describe(engine::TypeInfo<Fridge>& t);

protected:
    // Arms transName for one tap through the current page's view controller hint.
    void SpriteClickMethod(engine::Transform* transName, Action action, bool IsPlayParticle);

private:
    void Open(Action action);
    void Close(Action action);
    void Shake(engine::Transform* target, Action callBack, float changeScale, float during);
    engine::Transform* Part(const char* name, bool required) const;
};

}  // namespace game
