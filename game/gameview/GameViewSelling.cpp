// The selling stage of the finale: stage backdrop choice.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/DisplaySpriteFrames.h"

namespace game {

// Shows frame `displayNum` of the stage's "BackGround" display; an index outside
// its frame list shows none.
void BaseGameViewController::DisplayBackGround(int displayNum) {
    engine::Transform* bgT = container ? container->Find("BackGround") : nullptr;
    auto* frames = bgT ? bgT->gameObject()->GetComponent<DisplaySpriteFrames>() : nullptr;
    if (!frames) {
        engine::Debug::LogWarning("DisplayBackGround: the stage has no BackGround frame display");
        return;
    }
    frames->displayIndex = displayNum;
}

}  // namespace game
