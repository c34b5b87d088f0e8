// Index-driven display switchers. DisplaySpriteFrames shows frame N of a sprite
// list on the object's sprite renderer and UI image when code writes
// `displayIndex` (applied on the next frame; out of range shows nothing).
// DisplaySceneObjects keeps exactly child N of its object active.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace game {

class DisplaySpriteFrames : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Sprite>> displaySpriteList;
    int displayIndex = 0;             // the requested frame
    int m_currentDisplayIndex = -1;   // the frame shown; -1 for none
    engine::Ref<engine::SpriteRenderer> displayRender;
    engine::Ref<engine::Image> displayImage;

    // Shows the frame `displayIndex` now, even when it is already shown.
    void RefreshDisplay();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo<DisplaySpriteFrames>& t);

private:
    void ShowFrame(int i);
    void FindTargets();
};

class DisplaySceneObjects : public engine::Behaviour {
public:
    int displayIndex = 0;   // the requested child
    int _displayIndex = 0;  // the child shown

    // Activates exactly child `index` (every child is deactivated when it is no child index).
    void ChangeDisplayWithIndex(int index);
    // The object's index among its siblings (-1 for none).
    static int GetIndexInParent(const engine::GameObject* go);

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo<DisplaySceneObjects>& t);
};

}  // namespace game
