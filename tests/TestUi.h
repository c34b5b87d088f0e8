// A UI rect as the paged-view tests build them: a rect transform under a
// parent, anchored at one point, placed from it and sized.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace testkit {

inline engine::RectTransform* UiRect(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                                     engine::Vector2 pos, engine::Vector2 size) {
    auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
    go->transform()->SetParent(parent, false);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->anchorMin(anchor);
    rt->anchorMax(anchor);
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return rt;
}

}  // namespace testkit
