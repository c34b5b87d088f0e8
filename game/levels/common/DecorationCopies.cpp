/*
 * Settles a new copy in one go: it ties dragging to the zone's box, resets the scale and moves the
 * copy to a random spot in a tween of zero length. The tween's completion places and starts the
 * view's tool_small, plays the voice and shakes the copy, and the end of the shake stops
 * tool_small again.
 */
#include "game/levels/common/DecorationCopies.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/tools/SpriteCollisionTriggerTool.h"

namespace game {

void LandDecorationCopy(BaseGameViewController* view, engine::GameObject* copy, engine::Transform* parent,
                        engine::Transform* zone) {
    if (!view || !copy || !parent) return;
    if (auto* drag = copy->GetComponent<SpriteDragTool>())
        drag->dragZone = zone ? zone->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
    engine::Transform* ct = copy->transform();
    ct->localScale(engine::Vector3(1, 1, 1));
    // The offset lies in a disc of radius 0.5, so r = (0.3, -0.4) lands the copy 0.3 to the right
    // of its parent and 0.1 above it.
    const engine::Vector2 r = engine::Random::insideUnitCircle() * 0.5f;
    engine::Ref<engine::Transform> rc = ct;
    const engine::Vector3 to = parent->position() + engine::Vector3(r.x, 0.5f + r.y, 0);
    engine::tween::Move(ct, to, 0).OnComplete(engine::Bound(view, [view, rc] {
        if (!rc) return;
        if (view->tool_small) {
            view->tool_small->transform()->position(rc->position());
            view->tool_small->Play();
        }
        AudioManager::Instance()->PlaySoundEffect("vocal/magic_1", 1, 0);
        view->Shake(rc.get(), engine::Bound(view, [view] {
            if (view->tool_small) view->tool_small->Stop();
        }), 0.15f, 0.6f);
    }));
}

}  // namespace game
