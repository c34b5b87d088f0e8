/*
 * Turns pointer events into a visual state and builds buttons and toggles on top of it. The
 * pointer handlers set two flags; currentSelectionState derives the state from them and from
 * whether interaction is allowed, and DoStateTransition shows it on the target graphic. Toggles
 * add an on/off value. In a group, switching one on makes NotifyToggleOn switch the others off,
 * which leads back into Toggle::Set until no value changes.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

REGISTER_COMPONENT(Selectable, Behaviour);
REGISTER_COMPONENT(Button, Selectable);
REGISTER_COMPONENT(Toggle, Selectable);
REGISTER_COMPONENT(ToggleGroup, Behaviour);

template <>
struct EnumNames<Selectable::Transition> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}};
        return &n;
    }
};
template <>
struct EnumNames<Toggle::ToggleTransition> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"None", 0}, {"Fade", 1}};
        return &n;
    }
};

void ColorBlock::Describe(TypeInfo<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void SpriteState::Describe(TypeInfo<SpriteState>& t) {
    t.Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("selectedSprite", &SpriteState::selectedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
}

// ------------------------------------------------------------------ Selectable

void Selectable::Describe(TypeInfo<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("colors", &Selectable::colors_)
        .Field("spriteState", &Selectable::spriteState_);
}

void Selectable::interactable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // A press doesn't outlive being switched off, so switching on again under a held pointer shows
    // the highlight. pointerInside_ stays, as the pointer hasn't left.
    if (!v) pointerDown_ = false;
    EvaluateAndTransition(false);
}

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }

void Selectable::targetGraphic(Graphic* g) {
    targetGraphic_ = g;
    EvaluateAndTransition(true);
}

Image* Selectable::image() const { return ComponentCast<Image>(targetGraphic_.get()); }

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

// The first match wins: disabled, pressed, highlighted, normal. pointerDown_ lasts until release,
// so dragging off shows normal and dragging back on shows pressed again.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    // Nothing is lost by returning here: OnEnable evaluates the state again.
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    if (transition_ == Transition::ColorTint) {
        Color c = colors_.normalColor;
        switch (state) {
            case SelectionState::Normal: c = colors_.normalColor; break;
            case SelectionState::Highlighted: c = colors_.highlightedColor; break;
            case SelectionState::Pressed: c = colors_.pressedColor; break;
            case SelectionState::Selected: c = colors_.selectedColor; break;
            case SelectionState::Disabled: c = colors_.disabledColor; break;
        }
        g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
    } else if (transition_ == Transition::SpriteSwap) {
        Image* img = ComponentCast<Image>(g);
        if (!img) return;
        // Null takes the override away. Normal uses it, and so does a state with no sprite set.
        Sprite* s = nullptr;
        switch (state) {
            case SelectionState::Highlighted: s = spriteState_.highlightedSprite.get(); break;
            case SelectionState::Pressed: s = spriteState_.pressedSprite.get(); break;
            case SelectionState::Selected: s = spriteState_.selectedSprite.get(); break;
            case SelectionState::Disabled: s = spriteState_.disabledSprite.get(); break;
            default: break;
        }
        img->overrideSprite(s);
    }
}

void Selectable::OnPointerDown(PointerEventData* e) {
    // A null event passes as a left press, here and in the other button tests.
    if (e && e->button != InputButton::Left) return;
    pointerDown_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData* e) {
    if (e && e->button != InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData*) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData*) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

// Forgets the pointer, so the element doesn't come back highlighted or pressed, then takes its
// tint or sprite off the graphic at once, with no fade.
void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    if (Graphic* g = targetGraphic_.get(); g && transition_ == Transition::ColorTint) g->CrossFadeColor(Color::white(), 0, true, true);
    if (Image* img = image(); img && transition_ == Transition::SpriteSwap) img->overrideSprite(nullptr);
}

// ------------------------------------------------------------------ Button

void Button::Describe(TypeInfo<Button>& t) { t.Field("onClick", &Button::onClick); }

// Interaction is tested at the moment of the click, so a button disabled between press and click
// stays silent.
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData* e) {
    if (e && e->button != InputButton::Left) return;
    Press();
}

// ------------------------------------------------------------------ Toggle

void Toggle::Describe(TypeInfo<Toggle>& t) {
    // isOn is bound to the member, so loading it sends no event and leaves the group alone;
    // OnEnable later joins the group and shows the graphic.
    t.Field("isOn", &Toggle::isOn_)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic_)
        .Field("group", &Toggle::group_)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

ToggleGroup* Toggle::group() const { return group_.get(); }
Graphic* Toggle::graphic() const { return graphic_.get(); }

void Toggle::graphic(Graphic* g) {
    graphic_ = g;
    PlayEffect(true);
}

// The value has to be stored before the group is told. With A on and B clicked, B is on first; the
// group then turns A off, and A finds B on and stays off. The early return ends this back and
// forth.
void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // A group that may not be empty keeps its last toggle on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            // Switching off the group's last toggle lands here too: it goes back on, and with
            // sendCallback its listeners get true.
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

// setMember false is the OnEnable path, which joins the group already held. The old group is left
// before group_ changes; rejoining the same group puts the toggle at the end of its list. A toggle
// that is on when it joins an active group turns the others off.
void Toggle::SetToggleGroup(ToggleGroup* g, bool setMember) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    if (setMember) group_ = g;
    if (g && isActiveAndEnabled()) g->RegisterToggle(this);
    if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic_.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData* e) {
    if (e && e->button != InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    isOn(!isOn_);
}

void Toggle::Awake() { Selectable::Awake(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetToggleGroup(group_.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // group_ keeps its value for the next OnEnable. While off the list, the toggle neither counts
    // as on nor gets switched off by the others.
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

// ------------------------------------------------------------------ ToggleGroup

void ToggleGroup::Describe(TypeInfo<ToggleGroup>& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_); }

// A second entry for the same toggle would make ActiveToggles report it twice.
void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (auto& r : toggles_)
        if (r.get() == toggle) return;
    toggles_.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& r) { return !r || r.get() == toggle; });
}

// When the group may not be empty, toggle must already be on; otherwise the last one switched off
// would find none on and turn itself back on. The loop needs a copy because callbacks can enable
// or disable toggles, which edits toggles_.
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    auto copy = toggles_;
    for (auto& r : copy) {
        Toggle* t = r.get();
        if (!t || t == toggle) continue;
        if (sendCallback) t->isOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) return true;
    return false;
}

// In order of registration, which also decides GetFirstActiveToggle. The raw pointers last only as
// long as the toggles do, so don't keep them.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::EnsureValidState() {
    // Dead entries go first, so front() below is a live toggle.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
        Toggle* first = toggles_.front().get();
        first->isOn(true);
        // Toggle::Set skips the group while either of them is inactive, so the others are told
        // here as well.
        NotifyToggleOn(first);
    }
    // Several may still be on, for instance after loading. The earliest registered stays: with the
    // second and third of three on, the third goes off.
    auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* keep = on.front();
        for (Toggle* t : on)
            if (t != keep) t->isOn(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff_;
    // Without this, the last toggle would turn itself on again in Toggle::Set. The old value
    // returns at the end, so even a group that may not be empty can be left with none on until a
    // toggle is chosen or EnsureValidState runs.
    allowSwitchOff_ = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get()) {
            if (sendCallback) t->isOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff_ = old;
}

}  // namespace engine
