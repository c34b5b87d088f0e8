// Authoring aids placed in scenes: NameHelper renames an object's children on
// request; CreatSecondIcons only carries its authoring defaults.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

namespace game {

class NameHelper : public engine::Behaviour {
public:
    std::string namePrefix;
    bool 连续编号 = true;   // append each child's position, counted from 1
    bool 开始更改 = false;  // rename on the next frame

    void Update() override;
    static void Describe(engine::TypeInfo<NameHelper>& t);
};

class CreatSecondIcons : public engine::Behaviour {
public:
    std::string AtlasPath = "Assets/_Game/Scenes/Level5/Texture";
    std::string IconName;
    std::string back = ".png";
    engine::Ref<engine::Transform> SecondIcons;
    float Scale = 1;
    engine::Vector3 Offset;
    engine::Vector3 Rotate;
    bool RefreshCheckIcon = true;
    float CheckScale = 1;
    int RefreshMode = 0;
    int startIndex = 0;
    int endIndex = 15;
    std::vector<engine::Ref<engine::Sprite>> iconLists;

    void SecondIconsSet() {}
    static void Describe(engine::TypeInfo<CreatSecondIcons>& t);
};

}  // namespace game
