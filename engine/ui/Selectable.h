// Selectables: UI elements a child presses. Selectable keeps the visual state
// (normal, highlighted, pressed, disabled) on its target graphic by colour tint
// or sprite swap; Button raises onClick on a click; Toggle flips isOn on a
// click and keeps its ToggleGroup to at most one toggle on.
//
// Scene fields (Selectable): "interactable" (true), "transition" (None,
// ColorTint, SpriteSwap, Animation), "targetGraphic" (ref), "colors"
// {"normalColor", "highlightedColor", "pressedColor", "selectedColor",
// "disabledColor", "colorMultiplier", "fadeDuration"}, "spriteState"
// {"highlightedSprite", "pressedSprite", "selectedSprite", "disabledSprite"}.
// Button: "onClick" (persistent calls). Toggle: "isOn", "toggleTransition"
// (None, Fade), "graphic" (ref), "group" (ref), "onValueChanged".
// ToggleGroup: "allowSwitchOff".
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;
class Image;
class Sprite;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    static void Describe(TypeInfo<ColorBlock>& t);
};

struct SpriteState {
    Ref<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    static void Describe(TypeInfo<SpriteState>& t);
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void interactable(bool v);
    Transition transition() const { return transition_; }
    void transition(Transition t) { transition_ = t; }
    Graphic* targetGraphic() const;
    void targetGraphic(Graphic* g);
    Image* image() const;
    const ColorBlock& colors() const { return colors_; }
    void colors(const ColorBlock& c) { colors_ = c; EvaluateAndTransition(true); }
    const SpriteState& spriteState() const { return spriteState_; }
    void spriteState(const SpriteState& s) { spriteState_ = s; }

    // Interactable, and no enabled canvas group above forbids interaction.
    virtual bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnPointerEnter(PointerEventData* eventData) override;
    void OnPointerExit(PointerEventData* eventData) override;

    static void Describe(TypeInfo<Selectable>& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void EvaluateAndTransition(bool instant);
    virtual void DoStateTransition(SelectionState state, bool instant);

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    SpriteState spriteState_;
    bool pointerInside_ = false, pointerDown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    // Raises onClick as a click would (when active and interactable).
    void Press();
    void OnPointerClick(PointerEventData* eventData) override;
    static void Describe(TypeInfo<Button>& t);
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };

    Event<bool> onValueChanged;
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    bool isOn() const { return isOn_; }
    void isOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const;
    void group(ToggleGroup* g) { SetToggleGroup(g, true); }
    // The check mark shown while on.
    Graphic* graphic() const;
    void graphic(Graphic* g);

    void OnPointerClick(PointerEventData* eventData) override;

    static void Describe(TypeInfo<Toggle>& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(ToggleGroup* g, bool setMember);
    void PlayEffect(bool instant);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

class ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void allowSwitchOff(bool v) { allowSwitchOff_ = v; }

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Without allowSwitchOff, exactly one toggle ends up on (the first one on,
    // or the first toggle when none is).
    void EnsureValidState();
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Switches every toggle off, allowSwitchOff or not.
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

    static void Describe(TypeInfo<ToggleGroup>& t);
    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
