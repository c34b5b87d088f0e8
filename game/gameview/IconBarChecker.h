// Scene preparation of the decoration icon bars.
//
// IconBarChecker brings bars placed in a scene into the form the recipes expect:
// icon j of a bar is named bar + "_" + j; icon 0 (no decoration) shows the head
// picture, the others "EatDec/" + bar + "/2/icon_" + icon name and the
// selection frame as their toggle's check mark.
//
// DyIcons builds a bar at run time from the template "DyIconsV" / "DyIconsH",
// keeps the icons whose picture is in a sprite cache and fits the bar's size.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class IconBarChecker : public engine::Behaviour {
public:
    struct Data {
        engine::Ref<engine::GameObject> iconsParent;  // the bar's icon group; its name is the group name
        std::string iconNamePrefix = "item_";          // not read
        std::string iconurl;                           // not read
        engine::Vector3 offset{0, 0, 0};               // not read
        static void Describe(engine::TypeInfo<Data>& t);
    };

    std::vector<Data> datas;
    engine::Ref<engine::Sprite> chooseIcon;  // selection frame of a picked icon
    float targetScale = 1;
    engine::Ref<engine::Sprite> headSprite;  // picture of icon 0
    engine::Ref<engine::Sprite> bgSprite;    // background of every icon
    int levelNum = 0;                        // not read

    // Prepares every bar of `datas`.
    void StartCheck();

    void Awake() override;
    static void Describe(engine::TypeInfo<IconBarChecker>& t);
};

class DyIcons : public engine::Behaviour {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    struct DyIconsConfig {
        std::string iconListName;                                    // name of the created bar
        std::map<std::string, engine::Ref<engine::Sprite>> cachedSprites;  // atlas + "/" + sprite name
        std::string atlasName;
        std::string spriteNamePrefix;
        Direction dir = Direction::Vertical;
        std::string displayIconName = "Icon";  // child that shows an icon's picture
    };

    DyIconsConfig config;

    // Makes a bar from the template of `config.dir` under `p` (or under the object
    // tagged "Canvas"), fills it and returns it; null when the template is missing.
    static DyIcons* CreateIcons(DyIconsConfig config, engine::Transform* p);
    // Keeps the icons whose picture is cached, showing it, and fits the bar's size.
    void LoadIcons();

    static void Describe(engine::TypeInfo<DyIcons>& t);
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::DyIcons::Direction> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Horizontal", 0}, {"Vertical", 1}};
        return &n;
    }
};
}  // namespace engine
