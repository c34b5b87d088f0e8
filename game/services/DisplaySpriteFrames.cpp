/*
 * Both components poll a public index in Update and compare it with the index last applied, so a
 * plain field write is enough to change the display. Sprite frames go through ShowFrame, which
 * feeds whichever of the renderer and image has been found. Child objects go through
 * ChangeDisplayWithIndex, which sets both indices together so that Update does not apply the same
 * change again.
 */
#include "game/services/DisplaySpriteFrames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

// ---- DisplaySpriteFrames ----

void DisplaySpriteFrames::FindTargets() {
    // Targets that are already set are kept; only empty references are looked up on this object.
    if (!displayRender) displayRender = GetComponent<engine::SpriteRenderer>();
    if (!displayImage) displayImage = GetComponent<engine::Image>();
}

void DisplaySpriteFrames::Start() {
    FindTargets();
    // A preset index is applied by Update afterwards: with displayIndex 3, frame 0 shows first,
    // then 3 differs from the stored 0 and frame 3 follows.
    ShowFrame(0);
}

void DisplaySpriteFrames::Update() {
    if (displayIndex != m_currentDisplayIndex) {
        // Recorded before the call because ShowFrame returns early on an empty list, and the same
        // request would otherwise be retried every frame.
        m_currentDisplayIndex = displayIndex;
        ShowFrame(displayIndex);
    }
    FindTargets();
}

void DisplaySpriteFrames::RefreshDisplay() { ShowFrame(displayIndex); }

void DisplaySpriteFrames::ShowFrame(int i) {
    if (displaySpriteList.empty()) return;
    if (i < 0 || i >= static_cast<int>(displaySpriteList.size())) {
        if (displayRender) displayRender->sprite(nullptr);
        if (displayImage) displayImage->sprite(nullptr);
        // Both go back to -1, so writing the same bad index again is noticed again.
        m_currentDisplayIndex = -1;
        displayIndex = -1;
        return;
    }
    engine::Sprite* s = displaySpriteList[static_cast<size_t>(i)].get();
    if (displayRender) displayRender->sprite(s);
    if (displayImage) {
        displayImage->sprite(s);
        // The image is resized for each frame, since frames may differ in size.
        displayImage->SetNativeSize();
    }
    m_currentDisplayIndex = i;
}

void DisplaySpriteFrames::Describe(engine::TypeInfo<DisplaySpriteFrames>& t) {
    t.Field("displaySpriteList", &DisplaySpriteFrames::displaySpriteList)
        .Field("displayIndex", &DisplaySpriteFrames::displayIndex)
        .Field("displayRender", &DisplaySpriteFrames::displayRender)
        .Field("displayImage", &DisplaySpriteFrames::displayImage);
    t.Message("RefreshDisplay", &DisplaySpriteFrames::RefreshDisplay);
}

REGISTER_COMPONENT(game::DisplaySpriteFrames, Behaviour);

// ---- DisplaySceneObjects ----

void DisplaySceneObjects::Start() {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->activeSelf()) {
            // The first child already active becomes the current one, replacing any preset index;
            // with no active child both indices stay as they are.
            displayIndex = _displayIndex = i;
            break;
        }
}

void DisplaySceneObjects::Update() {
    if (displayIndex != _displayIndex) ChangeDisplayWithIndex(displayIndex);
}

void DisplaySceneObjects::ChangeDisplayWithIndex(int index) {
    displayIndex = _displayIndex = index;
    engine::Transform* t = transform();
    const int n = t->childCount();
    const bool valid = index >= 0 && index < n;
    for (int i = 0; i < n; ++i) t->GetChild(i)->gameObject()->SetActive(valid && i == index);
}

int DisplaySceneObjects::GetIndexInParent(const engine::GameObject* go) {
    if (!go) return -1;
    return go->transform()->GetSiblingIndex();
}

void DisplaySceneObjects::Describe(engine::TypeInfo<DisplaySceneObjects>& t) {
    t.Field("displayIndex", &DisplaySceneObjects::displayIndex);
    t.Message("ChangeDisplayWithIndex", &DisplaySceneObjects::ChangeDisplayWithIndex);
}

REGISTER_COMPONENT(game::DisplaySceneObjects, Behaviour);

}  // namespace game
