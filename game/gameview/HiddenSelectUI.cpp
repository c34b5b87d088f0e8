/*
 * Runs a search panel on two parallel lists, where icon i stands for hidden item i. Start fills
 * both lists, OnClick turns a touched object into its index, and Find animates that pair, erases
 * it from both lists and updates the count. When no item is left, Find raises OnAllFinished and
 * dismisses the panel. The hint button pulses a random remaining item and then stays off until
 * Update has counted out the cooldown.
 */
#include "game/gameview/HiddenSelectUI.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GamePageManager.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/Particle2DSystem.h"
#include "game/tools/TouchComponents.h"

namespace game {

namespace tw = engine::tween;
using engine::Transform;

namespace {
void Sfx(const std::string& path) { AudioManager::Instance()->PlaySoundEffect(path, 1, 0); }
}  // namespace

void HiddenContent::Describe(engine::TypeInfo<HiddenContent>& t) { t.Field("hiddenContent", &HiddenContent::hiddenContent); }

void HiddenSelectUI::Describe(engine::TypeInfo<HiddenSelectUI>& t) {
    t.Field("btnPrompt", &HiddenSelectUI::btnPrompt)
        .Field("promptInterval", &HiddenSelectUI::promptInterval)
        .Field("hiddContent", &HiddenSelectUI::hiddContent)
        .Field("targetHiddContent", &HiddenSelectUI::targetHiddContent)
        .Field("hintParticle", &HiddenSelectUI::hintParticle)
        .Field("countText", &HiddenSelectUI::countText)
        .Field("totalText", &HiddenSelectUI::totalText);
    t.Message("OnPromptClick", &HiddenSelectUI::OnPromptClick)
        .Message("OnClick", &HiddenSelectUI::OnClick)
        .Message("OnClickNone", &HiddenSelectUI::OnClickNone)
        .Message("OnDown", &HiddenSelectUI::OnDown)
        .Message("OnUp", &HiddenSelectUI::OnUp);
}

// Builds the lists in child order or in the order of an explicit HiddenContent list. A difference
// in length is only logged: the items decide the total and the end of the search, and surplus
// items simply have no icon.
void HiddenSelectUI::Start() {
    if (btnPrompt) {
        if (auto* ts = btnPrompt->gameObject()->GetComponent<UITouchScale>())
            ts->onTouchClick.AddListener(this, &HiddenSelectUI::OnPromptClick);
        else
            engine::Debug::LogWarning("HiddenSelectUI: the hint button has no UITouchScale");
    }
    hiddContentList.clear();
    if (hiddContent)
        for (int i = 0; i < hiddContent->childCount(); ++i) hiddContentList.push_back(hiddContent->GetChild(i));
    targetHiddContentList.clear();
    hasList_ = false;
    if (targetHiddContent) {
        // An explicit list gives its own order and its items may sit anywhere in the scene.
        // Without one, each direct child counts as an item. `hasList_` records the choice because
        // OnClick treats the two cases differently.
        if (auto* list = targetHiddContent->gameObject()->GetComponent<HiddenContent>()) {
            hasList_ = true;
            targetHiddContentList = list->hiddenContent;
        } else {
            for (int i = 0; i < targetHiddContent->childCount(); ++i)
                targetHiddContentList.push_back(targetHiddContent->GetChild(i));
        }
    }
    if (hiddContentList.size() != targetHiddContentList.size())
        engine::Debug::LogWarning("HiddenSelectUI: " + std::to_string(hiddContentList.size()) + " icons for " +
                             std::to_string(targetHiddContentList.size()) + " hidden items");
    // Fixed before anything is found, since Find works out the found count as this total minus the
    // items left.
    _totalCount = static_cast<int>(targetHiddContentList.size());
    if (totalText) totalText->text(std::to_string(_totalCount));
}

// The button's raycast flag doubles as the cooldown state: while it is on, no time is counted, so
// each cooldown starts from 0. With the default interval of 5 the button comes back on the first
// frame that takes the sum above 5 s.
void HiddenSelectUI::Update() {
    if (!btnPrompt || btnPrompt->raycastTarget()) return;
    _promptTimeDelta += engine::Time::deltaTime();
    if (_promptTimeDelta > promptInterval) {
        btnPrompt->raycastTarget(true);
        _promptTimeDelta = 0;
        btnPrompt->color(engine::Color::white());
    }
}

void HiddenSelectUI::OnPromptClick() {
    if (btnPrompt) {
        btnPrompt->raycastTarget(false);
        btnPrompt->color(engine::Color::gray());
    }
    Sfx("Sounds/LV4/hint");
    // The button has already gone into cooldown and the sound has played by now. An empty list
    // must stop here, because the random index below needs at least one item.
    if (targetHiddContentList.empty()) return;
    // The upper bound is exclusive, so three items give an index from 0 to 2. The chosen item only
    // pulses; it stays in the list and still has to be found.
    const int i = engine::Random::Range(0, static_cast<int>(targetHiddContentList.size()));
    if (Transform* item = targetHiddContentList[i].get()) Pulse(item, false);
}

// Touches on objects outside the list are ignored. That covers an item already found: Find has
// erased it, so a second tap during its vanishing animation counts nothing.
void HiddenSelectUI::OnClick(SpriteLayerInputManager::TouchEvent* e) {
    if (!e || !e->pressObject) return;
    engine::GameObject* go = e->pressObject.get();
    Transform* t = go->transform();
    auto it = std::find_if(targetHiddContentList.begin(), targetHiddContentList.end(),
                           [t](const engine::Ref<Transform>& r) { return r.get() == t; });
    if (it == targetHiddContentList.end()) return;
    engine::Debug::Log("OnClick " + go->name());
    int i;
    if (!hasList_) {
        // The sibling index has to be read before detaching, which loses it. Detaching keeps
        // children and list in step: with A, B and C, finding A leaves B at index 0 in both. The
        // collider goes first so the vanishing item takes no more touches.
        i = t->GetSiblingIndex();
        if (auto* col = go->GetComponent<engine::Collider2D>()) engine::Object::Destroy(col);
        t->SetParent(nullptr);
    } else {
        i = static_cast<int>(it - targetHiddContentList.begin());
    }
    // The sibling index matches the list position only while every earlier item is
    // found and detached; a scene that mixes in other children falls back to the list.
    if (i < 0 || i >= static_cast<int>(targetHiddContentList.size()) || targetHiddContentList[i].get() != t)
        i = static_cast<int>(it - targetHiddContentList.begin());
    Find(i);
    Sfx("Sounds/LV4/correct");
    if (auto* page = GamePageManager::gamePageInstance()) page->PlayRandomSound();
}

void HiddenSelectUI::OnClickNone(SpriteLayerInputManager::TouchEvent*) {
    engine::Debug::Log("OnClickNone ");
    Sfx("Sounds/LV4/wrong");
}

// Grows the item to 1.2 and back to 1 in 0.5 s. With `remove` it then shrinks to 0 and is
// destroyed, 0.75 s in all. The particles, if set, move to the item and play at once.
void HiddenSelectUI::Pulse(Transform* item, bool remove) {
    auto s = tw::NewSequence();
    s.Append(tw::Scale(item, 1.2f, 0.25f)).Append(tw::Scale(item, 1.0f, 0.25f));
    if (remove) {
        s.Append(tw::Scale(item, 0.0f, 0.25f));
        // The sequence ends later, when the object may already be gone, so the callback tests a
        // reference before destroying it.
        engine::Ref<engine::GameObject> go = item->gameObject();
        s.OnComplete([go] {
            if (go) engine::Object::Destroy(go.get());
        });
    }
    s.SetTarget(item);
    if (hintParticle) {
        hintParticle->transform()->position(item->position());
        hintParticle->Play();
    }
}

// `i` must be a valid index into the item list, which OnClick ensures. The icon list can be
// shorter and is therefore checked separately.
void HiddenSelectUI::Find(int i) {
    if (i < static_cast<int>(hiddContentList.size())) {
        Transform* icon = hiddContentList[i].get();
        if (icon && icon->childCount() > 0) tw::Scale(icon->GetChild(0), 1.0f, 0.5f);
    }
    if (Transform* item = targetHiddContentList[i].get()) {
        if (auto* frames = item->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex += 1;
        tw::LocalMoveZ(item, -2, 0.1f).SetRelative();
        // A turn of 360 degrees ends where it began, so the rotate mode is needed to make it a
        // full spin. It lasts 0.5 s and finishes just as the pulse starts to shrink the item.
        tw::LocalRotate(item, {0, 0, 360}, 0.5f, engine::RotateMode::Beyond360).SetRelative();
        Pulse(item, true);
    }
    // Both lists lose the same index so the remaining pairs still match, and only after the
    // animations above have read their entries.
    if (i < static_cast<int>(hiddContentList.size())) hiddContentList.erase(hiddContentList.begin() + i);
    targetHiddContentList.erase(targetHiddContentList.begin() + i);
    // Needs the list after the erase: of five items, the first find leaves four and shows 1.
    if (countText) countText->text(std::to_string(_totalCount - static_cast<int>(targetHiddContentList.size())));
    if (totalText) totalText->text(std::to_string(_totalCount));
    if (auto* page = GamePageManager::gamePageInstance()) page->HideFingerTip();
    if (targetHiddContentList.empty()) {
        // Listeners run while the panel is still in place. The 1 s delay then outlasts the 0.75 s
        // in which the last item vanishes.
        OnAllFinished.Invoke();
        Dismiss(1.0f);
    }
}

// Plays the sound at once, waits `delay` seconds, slides the panel 450 units down from where it
// stands and destroys it. Without a RectTransform there is nothing to slide, so the object is just
// destroyed after the delay.
void HiddenSelectUI::Dismiss(float delay) {
    Sfx("UI/button_common");
    auto* rt = engine::ComponentCast<engine::RectTransform>(transform());
    if (!rt) {
        engine::Object::Destroy(gameObject(), delay);
        return;
    }
    tw::AnchorPosY(rt, -450, 0.4f).SetRelative().SetDelay(delay).SetEase(engine::Ease::InBack).OnComplete(engine::Bound(this, [this] {
        engine::Object::Destroy(gameObject());
    }));
}

}  // namespace game

REGISTER_COMPONENT(game::HiddenContent, Behaviour);
REGISTER_COMPONENT(game::HiddenSelectUI, Behaviour);
