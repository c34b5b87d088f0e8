// The farm cup in its real scene "Level4", started at a chosen step, with the
// taps, drags and holds a child makes, and pictures of what the child sees.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BlockLayer.h"
#include "game/levels/level2/GameViewController1.h"

namespace gametest {

struct FarmCup {
    using Step = game::Level2::GameViewController1::MakeStep;

    engine::testing::Harness h;
    game::Level2::GameViewController1* vc = nullptr;

    explicit FarmCup(Step start) {
        h.LoadScene("Level4");
        engine::GameObject* view = engine::GameObject::Find("GameView");
        vc = view ? view->GetComponent<game::Level2::GameViewController1>() : nullptr;
        if (vc) vc->currentStep = start;
        // The page preloads, drops the UI in and starts the recipe.
        h.RunUntil([this] { return vc && vc->make && vc->tools; }, 5);
        h.RunFor(1.0f);
    }

    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* t = vc && vc->container ? vc->container->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    engine::GameObject* Ui(const std::string& path) const {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        engine::GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    bool TipShown(const char* tip) const {
        engine::GameObject* g = Ui(tip);
        return g && g->activeInHierarchy();
    }
    bool Blocked() const {
        for (auto& b : game::BlockLayer::blocks())
            if (b) return true;
        return false;
    }

    // Waits for input to be accepted, then taps the object.
    void TapWhenFree(const std::string& path, float wait = 20) {
        h.RunUntil([this] { return !Blocked(); }, wait);
        h.Tap(Find(path));
        h.Step(2);
    }
    // Waits for the Next button and taps it.
    bool Next(float wait = 30) {
        if (!h.RunUntil([this] { return TipShown("NextBtn") && Ui("NextBtn")->transform()->localScale().x > 0.75f && !Blocked(); }, wait))
            return false;
        h.Tap(Ui("NextBtn"));
        h.Step(2);
        return true;
    }
    void Shot(const std::string& name) const {
        std::filesystem::create_directories("screenshots");
        engine::RenderSystem::SaveScreenshot("screenshots/Level4_" + name + ".png");
    }
};

}  // namespace gametest
