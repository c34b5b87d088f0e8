// Refuses drag moves of its object's CanvasDrag once the object has sunk to a
// height or below, sends it home, and on a collision trigger tool switches the
// tool's dragging off until it is back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace game {

class CanvasDrag;

class CanvasDragRestrict : public engine::Behaviour {
public:
    bool isLimit = true;
    bool autoBack = true;
    float minPosY = -2;
    engine::Ref<CanvasDrag> drager;

    // The move predicate subscribed to the drag: true while the object is above minPosY.
    bool DragerOnMoveValidCheckEvent(engine::PointerEventData* eventData);

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<CanvasDragRestrict>& t);
};

}  // namespace game
