// The story page's UI as its scene holds it, built in code: the slideshow
// (cover, frame with text panel, narration text and picture strip, skip button)
// and the page UI (skip button, hand hints), under a canvas with an event system.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/StoryUIController.h"
#include "game/flow/SummaryDisplayUI.h"
#include "game/tools/TouchComponents.h"

namespace storytest {

inline engine::GameObject* Ui(const std::string& name, engine::GameObject* parent, engine::Vector2 size = {100, 100}) {
    auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
    if (parent) go->transform()->SetParent(parent->transform(), false);
    static_cast<engine::RectTransform*>(go->transform())->sizeDelta(size);
    return go;
}
inline engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }
inline engine::RectTransform* Rect(engine::Component* c) { return Rect(c->gameObject()); }

inline engine::GameObject* MakeCanvas() {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = Ui("Canvas", nullptr, {768, 1136});
    canvas->tag("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

// Voices "Story/vo1".. of the given lengths, a start and a typing sound.
inline void AddSounds(engine::testing::Harness& h, const std::vector<float>& voices) {
    for (size_t i = 0; i < voices.size(); ++i) h.AddClip("Story/vo" + std::to_string(i + 1), voices[i]);
    h.AddClip("Story/start", 0.5f);
    h.AddClip("Story/type", 0.25f);
    h.AddClip("UI/button_common", 0.1f);
}

// A slideshow with `pages` texts and a strip of pictures 500 wide. Built
// inactive, as the page activates it.
inline game::SummaryDisplayUI* MakeSlideshow(engine::GameObject* canvas, const std::vector<std::string>& pages) {
    auto* root = Ui("PrevSummary", canvas, {768, 1136});
    root->SetActive(false);
    Ui("Mask", root);
    auto* bg = Ui("BG", root, {600, 600});
    bg->AddComponent<engine::Image>();
    Ui("TextBG", bg, {300, 100})->AddComponent<engine::Image>();
    Ui("Narration", bg, {580, 180})->AddComponent<engine::Text>();
    auto* strip = Ui("Display", Ui("DisplayMask", bg, {500, 300}), {2000, 300});
    for (int i = 0; i < 4; ++i) Ui("Pic" + std::to_string(i), strip, {500, 300})->AddComponent<engine::Image>();
    Ui("FrontBG", root, {768, 1136})->AddComponent<engine::Image>();
    auto* skip = Ui("SkipNextBtn", root, {120, 120});
    skip->AddComponent<engine::Image>();
    skip->AddComponent<game::UITouchScale>()->animable = false;
    auto* s = root->AddComponent<game::SummaryDisplayUI>();
    s->startSoundPath = "Story/start";
    s->soundPath = "Story/vo";
    s->typeSoundPath = "Story/type";
    s->displayStrings = pages;
    return s;
}

inline game::StoryUIController* MakePageUi(engine::GameObject* canvas) {
    auto* ui = Ui("UI", canvas, {768, 1136});
    ui->SetActive(false);
    auto* skip = Ui("btnSkip", Ui("Right_Top_Anchor", ui), {100, 100});
    skip->AddComponent<engine::Image>()->raycastTarget(false);
    skip->transform()->localScale({0, 0, 0});
    Ui("HandUITip", ui)->AddComponent<engine::Image>();
    Ui("HandClickTip", ui);
    Ui("Other", ui);
    auto* c = ui->AddComponent<game::StoryUIController>();
    ui->SetActive(true);
    return c;
}

}  // namespace storytest
