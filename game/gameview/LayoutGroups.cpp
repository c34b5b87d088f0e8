/*
 * Computes each child's anchored position from its size, its pivot and a running offset. Enabling
 * adds the group to the UI system, and Update marks the layout dirty so that it is worked out
 * again. The horizontal pass calls Arrange, which sets both axes at once; that is why the vertical
 * pass is empty.
 */
#include "game/gameview/LayoutGroups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace game {

void RectOffset::Describe(engine::TypeInfo<RectOffset>& t) {
    t.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

void HorizontalOrVerticalLayoutGroup::SetDirty() { engine::UISystem::Get().MarkLayoutDirty(); }

void HorizontalOrVerticalLayoutGroup::OnEnable() {
    engine::UISystem::Get().AddLayoutController(this);
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::OnDisable() { engine::UISystem::Get().RemoveLayoutController(this); }

// Children come and go (icons removed, groups re-parented): keep the layout fresh.
void HorizontalOrVerticalLayoutGroup::Update() { SetDirty(); }

void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() { Arrange(); }

void HorizontalOrVerticalLayoutGroup::Arrange() {
    engine::Transform* self = transform();
    float offset = 0;
    for (int i = 0; i < self->childCount(); ++i) {
        engine::Transform* c = self->GetChild(i);
        auto* rt = engine::ComponentCast<engine::RectTransform>(c);
        // Skipped children do not advance the offset, so the next one closes the gap.
        if (!rt || !c->gameObject()->activeSelf()) continue;
        bool ignored = false;
        // One component asking to be ignored is enough, whatever the others answer.
        for (auto* comp : c->gameObject()->components())
            if (auto* ig = engine::ComponentCast<engine::ILayoutIgnorer>(comp); ig && ig->ignoreLayout()) ignored = true;
        if (ignored) continue;
        // Read before the anchors change: with stretched anchors the size depends on the parent
        // and would be lost.
        const engine::Rect r = rt->rect();
        const engine::Vector2 pv = rt->pivot();
        if (rt->anchorMin() != engine::Vector2{0, 1} || rt->anchorMax() != engine::Vector2{0, 1}) {
            // Size is kept while the anchors move to the top-left corner.
            rt->anchorMin({0, 1});
            rt->anchorMax({0, 1});
            // With both anchors on one point, sizeDelta is the size itself.
            rt->sizeDelta({r.width, r.height});
        }
        // Y is negative because it runs down from the top anchor. In a column with top padding 10,
        // spacing 5 and two children 100 high with pivot 0.5, the first lands at -(10 + 0 + 50) =
        // -60 and the second at -(10 + 105 + 50) = -165.
        engine::Vector2 pos;
        if (vertical()) {
            pos = {padding.left + pv.x * r.width, -(padding.top + offset + (1 - pv.y) * r.height)};
            offset += r.height + spacing;
        } else {
            pos = {padding.left + offset + pv.x * r.width, -(padding.top + (1 - pv.y) * r.height)};
            offset += r.width + spacing;
        }
        // Arrange runs repeatedly, so unchanged positions are not written again.
        if (rt->anchoredPosition() != pos) rt->anchoredPosition(pos);
    }
}

void HorizontalOrVerticalLayoutGroup::Describe(engine::TypeInfo<HorizontalOrVerticalLayoutGroup>& t) {
    t.Field("padding", &HorizontalOrVerticalLayoutGroup::padding)
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
}

}  // namespace game

REGISTER_COMPONENT(game::HorizontalOrVerticalLayoutGroup, Behaviour);
REGISTER_COMPONENT(game::VerticalLayoutGroup, game::HorizontalOrVerticalLayoutGroup);
REGISTER_COMPONENT(game::HorizontalLayoutGroup, game::HorizontalOrVerticalLayoutGroup);
