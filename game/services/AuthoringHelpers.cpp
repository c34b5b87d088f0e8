/*
 * Names the children of an object when a flag on it is raised, and lists the fields of two
 * components for the engine's reflection. The renaming is polled: Update looks at the flag each
 * frame and does nothing until it is set.
 */
#include "game/services/AuthoringHelpers.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

// Lowers the flag before the loop, so one request renames once. With namePrefix "Item" and 连续编号
// on, children 0, 1 and 2 become Item1, Item2 and Item3; with it off, all three are called Item.
void NameHelper::Update() {
    if (!开始更改) return;
    开始更改 = false;
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        t->GetChild(i)->gameObject()->name(连续编号 ? namePrefix + std::to_string(i + 1) : namePrefix);
    engine::Debug::Log("更改完成");
}

void NameHelper::Describe(engine::TypeInfo<NameHelper>& t) {
    t.Field("namePrefix", &NameHelper::namePrefix)
        .Field("连续编号", &NameHelper::连续编号)
        .Field("开始更改", &NameHelper::开始更改);
}

REGISTER_COMPONENT(game::NameHelper, Behaviour);

void CreatSecondIcons::Describe(engine::TypeInfo<CreatSecondIcons>& t) {
    t.Field("AtlasPath", &CreatSecondIcons::AtlasPath)
        .Field("IconName", &CreatSecondIcons::IconName)
        .Field("back", &CreatSecondIcons::back)
        .Field("SecondIcons", &CreatSecondIcons::SecondIcons)
        .Field("Scale", &CreatSecondIcons::Scale)
        .Field("Offset", &CreatSecondIcons::Offset)
        .Field("Rotate", &CreatSecondIcons::Rotate)
        .Field("RefreshCheckIcon", &CreatSecondIcons::RefreshCheckIcon)
        .Field("CheckScale", &CreatSecondIcons::CheckScale)
        .Field("RefreshMode", &CreatSecondIcons::RefreshMode)
        .Field("startIndex", &CreatSecondIcons::startIndex)
        .Field("endIndex", &CreatSecondIcons::endIndex)
        .Field("iconLists", &CreatSecondIcons::iconLists);
    t.Message("SecondIconsSet", &CreatSecondIcons::SecondIconsSet);
}

REGISTER_COMPONENT(game::CreatSecondIcons, Behaviour);

}  // namespace game
