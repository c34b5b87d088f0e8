// The farm cup in its real scene "Level4": a player that makes the taps, drags
// and holds a child makes (FarmCupPlayer, also used by the play tests on the
// whole game), a stage that starts the scene at a chosen step (FarmCup), and
// pictures of what the child sees.
#pragma once

#include <gtest/gtest.h>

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
#include "game/tools/CanvasDrag.h"
#include "game/tools/SpriteDrag.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "tests/play/PlayHelpers.h"

namespace gametest {

struct FarmCupPlayer {
    using Step = game::Level2::GameViewController1::MakeStep;

    engine::testing::Harness& h;
    game::Level2::GameViewController1* vc = nullptr;

    explicit FarmCupPlayer(engine::testing::Harness& harness) : h(harness) { Attach(); }
    // Finds the recipe of the running scene.
    void Attach() {
        engine::GameObject* view = engine::GameObject::Find("GameView");
        vc = view ? view->GetComponent<game::Level2::GameViewController1>() : nullptr;
    }

    // Steps until pred() holds; an advert that opens is closed at once, as a
    // parent would.
    bool Until(const std::function<bool()>& pred, float maxSeconds) {
        return h.RunUntil([&] {
            if (h.adverts().showing()) h.adverts().CloseShowing();
            return pred();
        }, maxSeconds);
    }

    // Warnings and errors, one a line, to show where a run went wrong.
    std::string Problems() const {
        std::string out;
        for (auto& l : h.logs())
            if (l.type != engine::LogType::Log) out += "  [log] " + l.text + "\n";
        return out;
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
    // Waits until the UI tool is shown and still, then drags it onto the target;
    // until the target takes it (the tool hides or stops following the finger),
    // the drag is tried again.
    bool DragTool(const std::string& tool, const std::string& target, float wait = 30) {
        engine::GameObject* t = Ui("Tools/" + tool);
        auto* drag = t->GetComponent<game::CanvasDrag>();
        auto taken = [&] { return !t->activeInHierarchy() || (drag && !drag->canDrag()); };
        for (int i = 0; i < 5; ++i) {
            if (!Until([&] { return t->activeInHierarchy() && !Blocked() && !engine::tween::IsTweening(t->transform()); },
                       wait))
                return false;
            h.Step(3);
            h.Drag(t, Find(target)->transform()->position(), 0.8f);
            h.Step(2);
            if (taken()) return true;
        }
        return false;
    }
    static game::SlideRoundPopUp* Popup() { return engine::GameObject::FindObjectOfType<game::SlideRoundPopUp>(); }
    // Holds the open valve popup's wheel until the popup has gone.
    bool TurnPopup(float wait = 30) {
        if (!Until([] { return Popup() != nullptr; }, wait))
            return false;
        h.RunFor(1.2f);  // the popup opens
        if (std::string why = play::HoldValve(h, Popup(), 20); !why.empty()) {
            ADD_FAILURE() << why;
            return false;
        }
        return Until([] { return Popup() == nullptr; }, 10);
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
        engine::GameObject* pic = engine::GameObject::Find("/GameView/EatPic");
        if (!pic) return false;
        const engine::Vector3 at = pic->transform()->position(), scale = pic->transform()->lossyScale();
        for (int k = 0; k < 200 && !TipShown("NextBtn"); ++k) {
            const float x = -1.2f + 0.4f * (k % 7), y = -1.2f + 0.4f * ((k / 7) % 7);
            h.Tap(at + engine::Vector3(x * scale.x, y * scale.y, 0));
            h.Step(3);
        }
        return TipShown("NextBtn");
    }
    void Shot(const std::string& name) const {
        std::filesystem::create_directories("screenshots");
        engine::RenderSystem::SaveScreenshot("screenshots/Level4_" + name + ".png");
    }

    // Plays the step that `step` starts, as a child does, up to and including the
    // tap on its Next button.
    bool PlayStep(Step step) {
        const std::string cow = "Make/CowWork/Pipe/";
        switch (step) {
            case Step::Step1Farm:
                if (!TapArmed("Make/Farm/Click") || !Until([&] { return Shown("Make/CowWork"); }, 15)) return false;
                for (const char* p : {"1", "2", "3"})
                    if (!DragArmed(cow + "PipeSmall/" + p, "Make/CowWork/Cow/Hover")) return false;
                Shot("01_milking");
                return TapArmed(cow + "Pipe/On") && Next();
            case Step::Step2CowWork:
                if (!Until([&] { return Shown("Make/Egg/HenHouse"); }, 15)) return false;
                for (int i = 1; i <= 6; ++i)
                    if (!DragArmed("Make/Egg/HenHouse/Eggs/" + std::to_string(i), "Make/Egg/BoxEgg")) return false;
                if (!DragTool("LidTool", "Make/Egg/BoxEgg")) return false;
                Shot("02_eggs");
                if (!Next() || !DragArmed("Make/ArticleCar/BoxEgg", "Make/Car") || !DragArmed("Make/ArticleCar/Milk", "Make/Car"))
                    return false;
                Shot("02_truck");
                return Next();
            case Step::Step3Stir:
                if (!TapArmed("Make/Stir/Flour/On") || !TapArmed("Make/Stir/Milk/On", 40) || !TurnPopup() ||
                    !TapArmed("Make/Stir/ClipRight/On", 40) || !TapArmed("Make/Stir/Blender/On", 40))
                    return false;
                Shot("03_batter");
                return Next();
            case Step::Step4EggTube:
                if (!DragTool("CreamTool", "Make/EggTube/ConeMachine")) return false;
                for (int i = 0; i < 3; ++i)
                    if (!TapArmed("Make/EggTube/ConeMachine/On", 40)) return false;
                Shot("04_cones");
                return Next();
            case Step::Step5AddMilk:
                if (!TapArmed("Make/AddMilk/JarMilk/On") || !TurnPopup() || !TapArmed("Make/AddMilk/Jar/On", 40)) return false;
                Shot("05_jar");
                return Next();
            case Step::Step6Cook:
                if (!TapArmed("Make/Cook/CookPipe/On") || !TurnPopup() || !TapArmed("Make/Cook/Pot/On1", 40) ||
                    !TapArmed("Make/Cook/Pot/On1", 40) || !TapArmed("Make/Cook/Pot/On2", 40))
                    return false;
                Shot("06_pot");
                return Next();
            case Step::Step7MilkStir:
                if (!TapArmed("Make/MilkStir/Stir/On") || !TapArmed("Make/MilkStir/Stir/On", 40) ||
                    !TapArmed("Make/MilkStir/Stir/On2", 40))
                    return false;
                Shot("07_milkstir");
                return Next();
            case Step::Step8Minced:
                if (!TapArmed("Make/Minced/Ban/" + flavour, 40) || !TapArmed("Make/Minced/Minced/On", 40)) return false;
                h.RunFor(4);
                Shot("08_mincer");
                return Next();
            case Step::Step9Stir2:
                if (!TapArmed("Make/Stir2/Stir2Machine/On1") || !TapArmed("Make/Stir2/Stir2Machine/On2", 40) || !TurnPopup() ||
                    !DragTool("SugarTool", "Make/Stir2/Stir2Machine/SugarTarget") ||
                    !Until([&] { return Armed("Make/Stir2/Blender/On"); }, 30))
                    return false;
                h.Hold(Find("Make/Stir2/Blender/On"), 5.5f);
                if (!TapArmed("Make/Stir2/Stir2Machine/On3", 40)) return false;
                Shot("09_stir2");
                return Next();
            case Step::Step10IceCream:
                for (int i = 0; i < 3; ++i)
                    if (!TapArmed("Make/IceCream/IceMachine/On", 40)) return false;
                Shot("10_icecream");
                return Next();
            case Step::Step11Dec:
                // The sprinkle bar; the rest of the bars and the freezer box are PlayDecoration's.
                if (!Icon("sprinkle_1")) return false;
                h.RunFor(2);
                Shot("11_sprinkles");
                return Next();
            case Step::Step12Eat:
                for (const char* k : {"1", "2", "3"})
                    if (!DragArmed(std::string("Dec/") + k, "Dec/Package", 40)) return false;
                h.RunFor(2);
                Shot("12_package");
                return Next();
        }
        return false;
    }
    // From the second bar to the package: cream, fruit, the freezer box, box and lid.
    bool PlayDecoration() {
        if (!Icon("cream_2") || !Next() || !Icon("fruit_3")) return false;
        h.RunFor(3);
        Shot("11_decorated");
        if (!Next() || !TapArmed("Ice/Close") || !TapArmed("Ice/Open/On", 40)) return false;
        h.RunFor(5);
        Shot("11_freezer");
        if (!TapArmed("Ice/Close", 40) || !Next() || !Icon("box_1") || !Next() || !Icon("lid_1")) return false;
        h.RunFor(3);
        Shot("11_boxed");
        return Next();
    }
    // The whole recipe from `start`, through the truck and the eat scene, to the map.
    bool PlayToTheMap(Step start) {
        for (int k = static_cast<int>(start); k <= static_cast<int>(Step::Step12Eat); ++k) {
            if (!PlayStep(static_cast<Step>(k))) return false;
            if (static_cast<Step>(k) == Step::Step11Dec && !PlayDecoration()) return false;
        }
        if (!LoadTheTruck() || !Until([&] { return Shown("OpenLid"); }, 40)) return false;
        h.RunFor(1);
        Shot("13_eat");
        if (!EatTheCup()) return false;
        Shot("14_eaten");
        return Next() && Until([] { return engine::GameObject::Find("MapView") != nullptr; }, 20);
    }

    std::string flavour = "chocolate";  // the flavour PlayStep picks in the mincer
};

// The scene "Level4" loaded in a fresh harness, its recipe started at `start`.
struct OwnHarness {
    engine::testing::Harness own;
};
struct FarmCup : OwnHarness, FarmCupPlayer {
    explicit FarmCup(Step start) : FarmCupPlayer(own) {
        own.LoadScene("Level4");
        Attach();
        if (vc) vc->currentStep = start;
        // The page preloads, drops the UI in and starts the recipe.
        own.RunUntil([this] { return vc && vc->make && vc->tools; }, 5);
        own.RunFor(1.0f);
    }
    ~FarmCup() { std::printf("%s", Problems().c_str()); }
};

}  // namespace gametest
