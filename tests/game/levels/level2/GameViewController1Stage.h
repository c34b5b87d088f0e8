// The farm cup in its real scene "Level4", started at a chosen step, with the
// taps, drags and holds a child makes, and pictures of what the child sees.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/platform/AdNetworks.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/tools/SpriteDrag.h"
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

    // Steps until pred() holds; an advert that opens is closed at once, as a
    // parent would.
    bool Until(const std::function<bool()>& pred, float maxSeconds) {
        return h.RunUntil([&] {
            if (h.adverts().showing()) h.adverts().CloseShowing();
            return pred();
        }, maxSeconds);
    }

    // Warnings and errors go to the test output, to show where a run went wrong.
    ~FarmCup() {
        for (auto& l : h.logs())
            if (l.type != engine::LogType::Log) std::printf("  [log] %s\n", l.text.c_str());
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
    // Whether an input blocker stands on the screen (one popped off the stack
    // still blocks until it is destroyed).
    bool Blocked() const { return engine::GameObject::FindObjectOfType<game::BlockLayer>() != nullptr; }

    // Waits for input to be accepted, then taps the object.
    void TapWhenFree(const std::string& path, float wait = 20) {
        Until([this] { return !Blocked(); }, wait);
        h.Tap(Find(path));
        h.Step(2);
    }
    // Waits for the Next button and taps it.
    bool Next(float wait = 30) {
        if (!Until([this] { return TipShown("NextBtn") && Ui("NextBtn")->transform()->localScale().x > 0.75f && !Blocked(); }, wait))
            return false;
        for (int i = 0; i < 10 && TipShown("NextBtn"); ++i) {
            h.Tap(Ui("NextBtn"));
            h.Step(2);
        }
        return !TipShown("NextBtn");
    }
    // Whether a tap target is armed (its collider is on).
    bool Armed(const std::string& path) const {
        engine::GameObject* g = Find(path);
        auto* c = g ? g->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled() && g->activeInHierarchy();
    }
    // Waits until the target is armed and input is free, then taps it.
    bool TapArmed(const std::string& path, float wait = 30) {
        if (!Until([&] { return Armed(path) && !Blocked(); }, wait)) return false;
        // A collider switched on reaches the physics world at a later fixed step: a
        // tap that finds nothing is tried again, as a child would.
        for (int i = 0; i < 10 && Armed(path); ++i) {
            h.Step(2);
            h.Tap(Find(path));
        }
        h.Step(2);
        return !Armed(path);
    }
    // Waits until the object can be dragged, then drags it onto the target; a
    // drag that did not take is tried again, as a child would.
    bool DragArmed(const std::string& path, const std::string& target, float wait = 30) {
        for (int i = 0; i < 5; ++i) {
            if (!Until([&] { return !Find(path) || (Armed(path) && !Blocked() &&
                                                         !engine::tween::IsTweening(Find(path)->transform())); },
                            wait))
                return false;
            if (!Find(path)) return true;
            h.Step(3);
            h.Drag(Find(path), Find(target)->transform()->position(), 0.6f);
            h.Step(2);
            if (!Find(path) || !Armed(path)) return true;
        }
        return false;
    }
    // Waits until the UI tool is shown and still, then drags it onto the target.
    bool DragTool(const std::string& tool, const std::string& target, float wait = 30) {
        engine::GameObject* t = Ui("Tools/" + tool);
        if (!Until([&] { return t->activeInHierarchy() && !Blocked() && !engine::tween::IsTweening(t->transform()); },
                        wait))
            return false;
        h.Drag(t, Find(target)->transform()->position(), 0.8f);
        h.Step(2);
        return true;
    }
    static game::SlideRoundPopUp* Popup() { return engine::GameObject::FindObjectOfType<game::SlideRoundPopUp>(); }
    // Holds the open valve popup's wheel until the popup has gone.
    bool TurnPopup(float wait = 30) {
        if (!Until([] { return Popup() != nullptr; }, wait))
            return false;
        h.RunFor(1.2f);  // the popup opens
        auto* popup = Popup();
        engine::Transform* round = popup ? popup->transform()->Find("Container/Round") : nullptr;
        if (!round) return false;
        engine::Vector2 at = h.ScreenPointOf(round->gameObject());
        h.TouchDown(at);
        bool full = Until([] { return Popup() == nullptr ||
                                           Popup()->fillImage->fillAmount() >= 0.999f; }, 20);
        h.TouchUp(at);
        h.Step(1);
        return full && Until([] { return Popup() == nullptr; }, 10);
    }
    // Waits for the bottom bar to show the group, then taps its icon.
    bool Icon(const std::string& icon, float wait = 30) {
        const std::string group = icon.substr(0, icon.find('_'));
        engine::GameObject* g = Ui("Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/" + group);
        if (!Until([&] {
                g = Ui("Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/" + group);
                return g && g->activeInHierarchy() && !Blocked() && !engine::tween::IsTweening(g->transform()) &&
                       !engine::tween::IsTweening(Ui("Bottom_Anchor/SecondBar")->transform());
            }, wait))
            return false;
        h.Step(3);
        h.Tap(g->transform()->Find(icon)->gameObject());
        h.Step(2);
        return true;
    }
    // Waits for the button on the canvas to be shown and still, then taps it.
    bool UiButton(const std::string& path, float wait = 30) {
        engine::GameObject* b = Ui(path);
        if (!Until([&] { return b->activeInHierarchy() && !Blocked(); }, wait)) return false;
        h.Step(3);
        h.Tap(b);
        h.Step(2);
        return true;
    }
    // The truck: each box onto the truck door, the door, the delivery line.
    bool LoadTheTruck() {
        engine::GameObject* door = Find("TransportCar/Car/1");
        for (int i = 1; i <= 3; ++i) {
            engine::GameObject* box = Find("TransportCar/Box" + std::to_string(i));
            auto* drag = box->GetComponent<game::SpriteDrag>();
            if (!Until([drag] { return drag->enabled(); }, 20)) return false;
            h.RunFor(0.5f);
            h.Drag(box, door->transform()->position(), 0.4f);
            h.RunFor(1.0f);
        }
        return TapArmed("TransportCar/Car/1") && TapArmed("TransportCar/On", 30);
    }
    // The eat scene: the lid, the tap-to-eat button, then bites over the picture
    // until the Next button comes.
    bool EatTheCup() {
        if (!TapArmed("OpenLid", 40) || !UiButton("EatUI/TapToEat", 20)) return false;
        for (int k = 0; k < 200 && !TipShown("NextBtn"); ++k) {
            const float x = -1.2f + 0.4f * (k % 7), y = -1.2f + 0.4f * ((k / 7) % 7);
            h.Tap(engine::Vector3(x, y, 0));
            h.Step(3);
        }
        return TipShown("NextBtn");
    }
    void Shot(const std::string& name) const {
        std::filesystem::create_directories("screenshots");
        engine::RenderSystem::SaveScreenshot("screenshots/Level4_" + name + ".png");
    }
};

}  // namespace gametest
