// Tool binders of BaseGameViewController: each places a touchable object of the
// recipe scene, shows it and swaps the code listener of one of its touch events
// for the step's action. Listeners set in the scene stay.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Selectable.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/ToolIconButton.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::Transform;
using engine::Vector3;

// Null means there is no tool or it has no Button; in the second case the tool is still placed and
// shown.
engine::Button* BaseGameViewController::ClickToolSet(Action function, Vector3 pos) {
    if (!clickTool) return nullptr;
    clickTool->position(pos);
    auto* btn = clickTool->gameObject()->GetComponent<engine::Button>();
    if (btn) {
        engine::Ref<Transform> tool = clickTool;
        // The tool is reused from step to step, so the last step's action has to go before the new
        // one is added.
        btn->onClick.RemoveAllListeners();
        btn->onClick.AddListener([tool, function] {
            // Hidden before the action runs, so an action that sets the tool up again for the next
            // step leaves it visible.
            if (tool) tool->gameObject()->SetActive(false);
            if (function) function();
        });
    }
    clickTool->gameObject()->SetActive(true);
    return btn;
}

// Same scheme as ClickToolSet, but the action runs as soon as the finger goes down.
UITouchScale* BaseGameViewController::UITouchToolSet(Action function, Vector3 pos) {
    if (!touchtool) return nullptr;
    touchtool->position(pos);
    auto* ts = touchtool->gameObject()->GetComponent<UITouchScale>();
    if (ts) {
        engine::Ref<Transform> tool = touchtool;
        ts->onTouchDown.RemoveAllListeners();
        ts->onTouchDown.AddListener([tool, function] {
            if (tool) tool->gameObject()->SetActive(false);
            if (function) function();
        });
    }
    touchtool->gameObject()->SetActive(true);
    return ts;
}

// The object is not hidden when touched, so the action may run on each touch. An empty function
// only clears the old listener.
void BaseGameViewController::TouchDownToolSet(Transform* t, Action function, Vector3 pos) {
    t->position(pos);
    t->gameObject()->SetActive(true);
    if (auto* ts = t->gameObject()->GetComponent<UITouchScale>()) {
        ts->onTouchDown.RemoveAllListeners();
        if (function) ts->onTouchDown.AddListener(function);
    }
}

void BaseGameViewController::SpriteTouchDownToolSet(Transform* t, Action function, Vector3 pos) {
    t->position(pos);
    t->gameObject()->SetActive(true);
    // The one-shot sprite binders leave the collider off after their touch, so it must be switched
    // on again for the sprite to react.
    if (auto* col = t->gameObject()->GetComponent<engine::Collider2D>()) col->enabled(true);
    if (auto* st = t->gameObject()->GetComponent<SpriteTouch>()) {
        st->enabled(true);
        st->onDown().RemoveAllListeners();
        if (function) st->onDown().AddListener(function);
    }
}

// Only the touch-up listeners are replaced; a touch-down action set earlier stays, so both can be
// bound to one object.
void BaseGameViewController::TouchUpToolSet(Transform* t, Action function) {
    t->gameObject()->SetActive(true);
    if (auto* ts = t->gameObject()->GetComponent<UITouchScale>()) {
        ts->onTouchUp.RemoveAllListeners();
        if (function) ts->onTouchUp.AddListener(function);
    }
}

// Unlike the touch-down form, this enables neither the collider nor the SpriteTouch: both must
// already be on.
void BaseGameViewController::SpriteTouchUpToolSet(Transform* t, Action function) {
    t->gameObject()->SetActive(true);
    if (auto* st = t->gameObject()->GetComponent<SpriteTouch>()) {
        st->onUp().RemoveAllListeners();
        if (function) st->onUp().AddListener(function);
    }
}

void BaseGameViewController::ToolIconAddFun(Transform* iconsParent) {
    // A parent named "Tools" sends "OnClickTools", so renaming it in the scene means renaming the
    // handler on this controller's object.
    const std::string message = "OnClick" + iconsParent->gameObject()->name();
    engine::Ref<engine::GameObject> receiver = gameObject();
    for (auto* icon : iconsParent->gameObject()->GetComponentsInChildren<ToolIconButton>(false)) {
        auto* ts = icon->gameObject()->GetComponent<UITouchScale>();
        if (!ts) break;  // the first icon without touch feedback ends the bar
        engine::Ref<engine::GameObject> iconObject = icon->gameObject();
        // Listeners are added without clearing, so call this once per bar: a second call would
        // send the message twice for each click. The clicked icon travels as the argument.
        ts->onTouchClick.AddListener([receiver, iconObject, message] {
            if (!receiver) return;
            engine::GameObject* arg = iconObject.get();
            receiver->SendMessage(message, arg, engine::SendMessageOptions::RequireReceiver);
        });
    }
}

}  // namespace game
