// Row and column layout of UI children, as the icon groups of the icon bars use
// it: active children are laid out from the top-left corner inside the padding,
// one after another with `spacing` between them, in sibling order. The group
// also tells the bars whether it is a column (side bar) or a row (bottom bar).
#pragma once

#include "engine/core/Reflection.h"
#include "engine/ui/UIBehaviour.h"

namespace game {

// Margins inside a group, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    static void Describe(engine::TypeInfo<RectOffset>& t);
};

class HorizontalOrVerticalLayoutGroup : public engine::UIBehaviour, public engine::ILayoutGroup {
public:
    RectOffset padding;
    float spacing = 0;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override {}
    // Lays the children out at once (after adding or removing children).
    void Arrange();
    void SetDirty();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Describe(engine::TypeInfo<HorizontalOrVerticalLayoutGroup>& t);

protected:
    virtual bool vertical() const = 0;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool vertical() const override { return true; }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool vertical() const override { return false; }
};

}  // namespace game
