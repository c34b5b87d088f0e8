#include "game/tools/CanvasDragRestrict.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game {

void CanvasDragRestrict::Awake() {
    drager = GetComponent<CanvasDrag>();
    if (drager) drager->MoveValidCheckEvent.Add(this, &CanvasDragRestrict::DragerOnMoveValidCheckEvent);
}

void CanvasDragRestrict::OnDestroy() {
    if (drager) drager->MoveValidCheckEvent.RemoveOwner(this);
}

bool CanvasDragRestrict::DragerOnMoveValidCheckEvent(engine::PointerEventData*) {
    if (!isLimit || transform()->position().y > minPosY) return true;
    // Without a return home the move is refused and nothing more: turning dragging
    // off here would leave the tool dead for the rest of the scene.
    if (!autoBack || !drager) return false;
    engine::Ref<CollisionTriggerTool> tool(GetComponent<CollisionTriggerTool>());
    if (tool) tool->SetDragEnable(false);
    // The handler goes in before the return starts: an immediate return
    // finishes inside BackPosition, and would otherwise leave dragging off.
    if (tool)
        drager->OnTweenOverActionOnce.AddListener([tool](CanvasDrag*) {
            if (tool) tool->SetDragEnable(true);
        });
    drager->BackPosition();
    return false;
}

void CanvasDragRestrict::Describe(engine::TypeInfo<CanvasDragRestrict>& t) {
    t.Field("isLimit", &CanvasDragRestrict::isLimit).Field("autoBack", &CanvasDragRestrict::autoBack);
    t.Field("minPosY", &CanvasDragRestrict::minPosY).Field("drager", &CanvasDragRestrict::drager);
}

REGISTER_COMPONENT(game::CanvasDragRestrict, Behaviour);

}  // namespace game
