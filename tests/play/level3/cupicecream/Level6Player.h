// Plays the level-3 cup recipe in the scene "Level6" as a child does: taps what the
// game arms, turns the crank popups, holds the crusher, drags each tool over its
// target, picks the first icons of the bars, presses Next; then the delivery, the
// lid and the eating. Each step returns false (and adds a failure naming what was
// missing) when the game never offered what the child waits for.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/InputUtil.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/PlayHelpers.h"

namespace level6 {

// The scene "Level6" loaded with its recipe set to begin at `step` (a
// GameViewController1::MakeStep); false when the scene has no recipe view.
template <class Step>
bool OpenAt(engine::testing::Harness& h, Step step) {
    h.LoadScene("Level6");
    engine::GameObject* gv = engine::GameObject::Find("GameView");
    auto* view = gv ? gv->GetComponent<game::Level3::GameViewController1>() : nullptr;
    if (!view) return false;
    view->currentStep = step;
    return true;
}

struct CupPlayer {
    engine::testing::Harness& h;
    explicit CupPlayer(engine::testing::Harness& harness) : h(harness) {}

    static engine::GameObject* Obj(const std::string& path) {
        auto* root = engine::GameObject::Find(path.substr(0, path.find('/')));
        if (!root) return nullptr;
        if (path.find('/') == std::string::npos) return root;
        auto* t = root->transform()->Find(path.substr(path.find('/') + 1));
        return t ? t->gameObject() : nullptr;
    }
    static engine::GameObject* Make(const std::string& path) { return Obj("GameView/Make/" + path); }
    static engine::GameObject* Tool(const std::string& path) { return Obj("Canvas/Tools/" + path); }
    static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

    static bool Armed(engine::GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        auto* c = go->GetComponent<engine::Collider2D>();
        return c && c->enabled();
    }
    // Waits until the target is armed and taps it; false when it never is.
    bool TapWhenArmed(engine::GameObject* go, float maxSeconds = 20) {
        if (!go || !h.RunUntil([go] { return Armed(go); }, maxSeconds)) return false;
        // A child taps again when nothing happened (an advert may have been over the screen).
        for (int i = 0; i < 5 && Armed(go); ++i) {
            h.Tap(go);
            h.RunFor(0.5f);
        }
        return true;
    }
    bool HoldWhenArmed(engine::GameObject* go, float seconds, float maxSeconds = 20) {
        if (!go || !h.RunUntil([go] { return Armed(go); }, maxSeconds)) return false;
        h.Hold(go, seconds);
        return true;
    }

    static game::SlideRoundPopUp* Popup() {
        auto* canvas = engine::GameObject::Find("Canvas");
        return canvas ? canvas->GetComponentInChildren<game::SlideRoundPopUp>() : nullptr;
    }
    // Turns the valve of the crank popup until it closes itself.
    bool Crank(float maxSeconds = 10) {
        if (!h.RunUntil([] { return Popup() != nullptr; }, maxSeconds)) return false;
        h.RunFor(1.0f);  // the popup opens
        if (std::string why = play::HoldValve(h, Popup(), maxSeconds); !why.empty()) {
            ADD_FAILURE() << why;
            return false;
        }
        return h.RunUntil([] { return Popup() == nullptr; }, maxSeconds);
    }

    static engine::GameObject* NextBtn() { return Obj("Canvas/NextBtn"); }
    static bool NextOffered() {
        auto* b = NextBtn();
        auto* touch = b ? b->GetComponent<game::UITouchScale>() : nullptr;
        return b && b->activeInHierarchy() && touch && touch->enabled() && !engine::tween::IsTweening(b->transform());
    }
    // Waits for the Next button and taps it; the wave then runs the next step.
    bool Next(float maxSeconds = 30) {
        if (!h.RunUntil([] { return NextOffered(); }, maxSeconds)) return false;
        h.RunFor(0.3f);
        h.Tap(NextBtn());
        h.RunFor(1.5f);
        return true;
    }

    // Drags a canvas tool from where it rests over `target`, moving there and back
    // `strokes` times (each move frame over the target is one hover report).
    bool DragTool(engine::GameObject* tool, engine::GameObject* target, float seconds = 1, int strokes = 1,
                  float maxSeconds = 20) {
        if (!tool || !target) return false;
        if (!h.RunUntil([tool] { return tool->activeInHierarchy() && !engine::tween::IsTweening(tool); }, maxSeconds))
            return false;
        h.RunFor(0.2f);
        engine::Vector2 from = h.ScreenPointOf(tool), to = h.ScreenPointOf(target);
        h.TouchDown(from);
        h.Step(1);
        const int frames = std::max(2, static_cast<int>(seconds * 60));
        for (int i = 1; i <= frames; ++i) {
            h.TouchMove(engine::Vector2::LerpUnclamped(from, to, std::min(1.0f, 2.0f * i / frames)));
            h.Step(1);
        }
        for (int s = 0; s < strokes; ++s)
            for (int i = 0; i < 60; ++i) {
                float wiggle = (i % 2 ? 6.0f : -6.0f);
                h.TouchMove(to + engine::Vector2(wiggle, wiggle));
                h.Step(1);
            }
        h.TouchUp(to);
        h.Step(1);
        return true;
    }

    // ---- the steps as a child plays them ------------------------------------------------
    bool PlayMix() {
        return TapWhenArmed(Make("Mix/MixMachine/On1")) && Crank() && TapWhenArmed(Make("Mix/MixMachine/On2")) &&
               Next();
    }
    bool PlayBowlPass1() {
        for (int i = 0; i < 3; ++i)
            if (!TapWhenArmed(Make("Mix/MixMachine/On3"))) return false;
        return Next();
    }
    // Picks the colour icon `colour` of the bottom bar and pours the colour and the
    // milk: the lid is what comes next.
    bool PlayToTheLid(const std::string& colour = "cup_2") {
        auto* icon = Obj("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/cup/" + colour);
        if (!h.RunUntil([&] {
                icon = Obj("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/cup/" + colour);
                return icon && icon->activeInHierarchy() && !engine::tween::IsTweening(icon->transform()->parent());
            }, 10))
            return Fail("no colour icon " + colour);
        h.RunFor(0.5f);
        h.Tap(icon);
        if (!TapWhenArmed(Make("Select/ClipColor/On"))) return Fail("colour clip not armed");
        if (!TapWhenArmed(Make("Select/ClipMilk/On"), 20)) return Fail("milk clip not armed");
        return true;
    }
    // Picks the colour icon `colour` of the bottom bar, then pours, lids and blends.
    bool PlaySelect(const std::string& colour = "cup_2") {
        if (!PlayToTheLid(colour)) return false;
        if (!DragTool(Tool("LidTool"), Make("Select/Blender/Bowl"), 0.6f, 0, 20)) return Fail("no lid tool");
        if (!TapWhenArmed(Make("Select/Blender/On"))) return Fail("blender not armed");
        return Next();
    }
    bool PlayBowlPass2() {
        for (int i = 0; i < 3; ++i)
            if (!TapWhenArmed(Make("Select/Blender/On2"))) return false;
        return Next();
    }
    bool PlayStraw() {
        for (int i = 0; i < 3; ++i)
            if (!TapWhenArmed(Make("Straw/On"))) return false;
        return Next();
    }

    bool PlayWater() {
        if (!TapWhenArmed(Make("Water/Pipe/On"))) return Fail("pipe not armed");
        if (!Crank()) return Fail("no water crank");
        if (!TapWhenArmed(Make("Water/Box/Switch2"), 20)) return Fail("freezing valve not armed");
        if (!Crank()) return Fail("no ice crank");
        if (!HoldWhenArmed(Make("Water/Box/Broken/On"), 5.0f, 20)) return Fail("crusher not armed");
        if (!Next()) return Fail("no Next after crushing");
        for (int i = 0; i < 3; ++i)
            if (!TapWhenArmed(Make("Water/Box/Switch1"), 10)) return Fail("lever not armed");
        // The last cube has fallen: where the cubes lie, as the screen shows them.
        h.RunFor(1.5f);
        cubesOutsideTheBox = CubesOutsideTheBox();
        if (!cubeShot.empty()) {
            engine::RenderSystem::RequestFrame();
            h.Step();
            engine::RenderSystem::SaveScreenshot(cubeShot);
        }
        return Next() || Fail("no Next after the lever");
    }
    // The lever's ice cubes whose centre lies outside the ice box's drawn frame (-1 when
    // there are none to look at).
    int cubesOutsideTheBox = -1;
    std::string cubeShot;  // where PlayWater saves the screen once the cubes lie still
    static int CubesOutsideTheBox() {
        auto* lever = Make("Water/Box/Switch1");
        auto* frame = Make("Water/Box/Frame");
        auto* drawn = frame ? frame->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!lever || !drawn) return -1;
        const engine::Bounds box = drawn->bounds();
        int cubes = 0, outside = 0;
        for (int i = 0; i < lever->transform()->childCount(); ++i) {
            engine::Transform* t = lever->transform()->GetChild(i);
            if (t->gameObject()->name().rfind("Cube", 0) != 0 || !t->gameObject()->activeSelf() ||
                t->gameObject()->name() == "Cube")
                continue;
            ++cubes;
            engine::Vector3 p = t->position();
            p.z = box.center.z;
            if (!box.Contains(p)) ++outside;
        }
        return cubes ? outside : -1;
    }
    bool PlayPutMat() {
        if (!DragTool(Tool("MatTool"), Make("PutMat/IceCube"), 0.6f, 0)) return Fail("no mat tool");
        return Next() || Fail("no Next after the mat");
    }
    bool PlayFreezing() {
        if (!TapWhenArmed(Make("Stir/Mat/On"))) return Fail("mat switch not armed");
        return TapWhenArmed(Make("Straw/On"), 20) || Fail("straw not armed for pouring");
    }
    static engine::GameObject* FruitIcon(const std::string& name) {
        return Tool("FruitBar/Viewport/Content/Fruits/" + name);
    }
    bool PlayFruit(const std::string& name) {
        if (!h.RunUntil([&] { return Shown(FruitIcon(name)) && !engine::tween::IsTweening(Tool("FruitBar")->transform()); },
                        10))
            return Fail("no fruit icon " + name);
        h.RunFor(0.3f);
        h.Tap(FruitIcon(name));
        h.RunFor(2.0f);
        const std::string kind = Kind(name);
        if (kind == "cut") {
            if (!DragTool(Tool("KnifeTool"), Make("CutFruit/Block/Fruit"), 0.6f, 0, 20)) return Fail("no knife");
            return Next() || Fail("no Next after cutting");
        }
        if (kind == "tap") {
            for (int i = 0; i < 3; ++i)
                if (!TapWhenArmed(Make("ClickFruit/Fruit"))) return Fail("fruit not armed");
            return true;
        }
        if (kind == "dig") {
            for (int i = 0; i < 3; ++i) {
                if (!h.RunUntil([] { return Tool("SpoonTool")->GetComponent<game::CanvasDrag>()->enabled() &&
                                            !engine::tween::IsTweening(Tool("SpoonTool")->transform()); }, 10))
                    return Fail("spoon not back");
                if (!DragTool(Tool("SpoonTool"), Make("DigFruit"), 0.6f, 0, 20)) return Fail("no spoon");
                h.RunFor(3.0f);
            }
            return true;
        }
        auto* group = Make("ChocolateClick/" + name);
        if (!group || !h.RunUntil([] { return !engine::tween::IsTweening(Make("ChocolateClick")->transform()); }, 10))
            return Fail("no chocolate group");
        h.RunFor(0.5f);
        std::vector<engine::GameObject*> pieces;  // each tapped piece moves onto the ice cream
        for (int i = 0; i < group->transform()->childCount() && i < 8; ++i)
            pieces.push_back(group->transform()->GetChild(i)->gameObject());
        for (auto* piece : pieces) {
            h.Tap(piece);
            h.RunFor(0.3f);
        }
        return true;
    }
    static std::string Kind(const std::string& name) {
        for (const char* n : {"banana", "Kiwi_fruit", "orange"})
            if (name == n) return "cut";
        for (const char* n : {"blueberries", "raspberry", "strawberry", "grapes"})
            if (name == n) return "tap";
        for (const char* n : {"watermelon", "Hami_green", "Hami_yellow", "pitaya"})
            if (name == n) return "dig";
        return "chocolate";
    }
    bool PlayStirring() {
        if (!DragTool(Tool("ShovelTool"), Make("Stir/IceCream2"), 0.5f, 10, 20)) return Fail("no shovel");
        return Next() || Fail("no Next after stirring");
    }
    bool PlayScoops() {
        for (int k = 1; k <= 3; ++k) {
            auto* target = Make("Shovel/BarCollder" + std::to_string(k));
            if (!h.RunUntil([target] { return Shown(target); }, 10)) return Fail("bar target not shown");
            if (!DragTool(Tool("ShovelTool2"), target, 0.5f, 2, 20)) return Fail("no scoop tool");
        }
        return Next() || Fail("no Next after the scoops");
    }
    bool PlayVolume() {
        auto* tools = Tool("VolumeTool");
        std::vector<engine::GameObject*> scoops;
        for (int k = 0; k < tools->transform()->childCount(); ++k)
            scoops.push_back(tools->transform()->GetChild(k)->gameObject());
        for (auto* scoop : scoops) {
            h.RunFor(1.0f);
            if (!DragTool(scoop, Make("Shovel/Cup"), 0.6f, 0, 20))
                return Fail("no volume tool");
        }
        return Next() || Fail("no Next after the volume cup");
    }
    static engine::GameObject* BarIcon(const std::string& name) {
        auto* content = Obj("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content");
        if (!content || content->transform()->childCount() == 0) return nullptr;
        auto* t = content->transform()->GetChild(0)->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    bool TapBarIcon(const std::string& name) {
        if (!h.RunUntil([&] { auto* i = BarIcon(name); return i && i->activeInHierarchy() &&
                                  !engine::tween::IsTweening(i->transform()->parent()) &&
                                  !engine::tween::IsTweening(Obj("Canvas/Bottom_Anchor/SecondBar")->transform()); },
                        20))
            return Fail("no bar icon " + name);
        h.RunFor(0.3f);
        h.Tap(BarIcon(name));
        return true;
    }
    // Each of the seven decoration bars with its first real icon, then Next.
    bool PlayDecoration() {
        for (const char* g : {"cream", "sprinkle", "candy", "cookies", "lid", "box", "stickers"}) {
            if (!TapBarIcon(std::string(g) + "_1")) return false;
            if (!Next()) return Fail(std::string("no Next after ") + g);
        }
        return true;
    }
    // Called once the cups are packed, before the Next that follows (screen checks).
    std::function<void()> onPacked;
    bool PlayPackage() {
        for (int k = 1; k <= 3; ++k) {
            auto* copy = Obj("GameView/Dec/" + std::to_string(k));
            if (!copy || !h.RunUntil([copy] { return Armed(copy); }, 20)) return Fail("cup copy not draggable");
            engine::Vector2 from = h.ScreenPointOf(copy);
            engine::Vector2 to = h.WorldToScreen(Obj("GameView/Dec/Package")->transform()->position());
            h.TouchDown(from);
            h.Step(1);
            for (int i = 1; i <= 90; ++i) {  // the cup follows the finger with a little lag
                h.TouchMove(engine::Vector2::LerpUnclamped(from, to, std::min(1.0f, i / 45.0f)));
                h.Step(1);
            }
            h.TouchUp(to);
            h.RunFor(1.0f);
        }
        if (!h.RunUntil([] { return NextOffered(); }, 30)) return Fail("no Next after packing");
        if (onPacked) onPacked();
        return Next() || Fail("no Next after packing");
    }

    bool Fail(const std::string& why) {
        ADD_FAILURE() << why;
        return false;
    }

    int Count(const std::string& sound) const {
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == sound;
        return n;
    }
    std::string Errors() const {
        std::string out;
        for (auto& l : h.logs())
            if (l.type == engine::LogType::Error) out += l.text + "\n";
        return out;
    }

    // No input blocker is up (blockers of a scene that has gone do not count).
    static bool InputFree() {
        for (auto& b : game::BlockLayer::blocks())
            if (b) return false;
        return true;
    }

    // ---- the shared finale: the truck, the lid and the eating ---------------------------
    bool PlayFinale() {
        auto* door = Obj("GameView/TransportCar/Car/1");
        for (int i = 1; i <= 3; ++i) {
            auto* box = Obj("GameView/TransportCar/Box" + std::to_string(i));
            auto* drag = box ? box->GetComponent<game::SpriteDrag>() : nullptr;
            if (!drag || !h.RunUntil([drag, box] { return drag->enabled() && box->activeInHierarchy(); }, 20))
                return Fail("truck box not draggable");
            h.RunFor(0.2f);
            h.Drag(box, door->transform()->position(), 0.4f);
            h.RunFor(1);
        }
        if (!TapWhenArmed(door, 20)) return Fail("truck door not armed");
        if (!TapWhenArmed(Obj("GameView/TransportCar/On"), 30)) return Fail("truck not armed");
        if (!TapWhenArmed(Obj("GameView/OpenLid"), 30)) return Fail("lid not armed");
        auto* button = Obj("Canvas/EatUI/TapToEat");
        if (!h.RunUntil([button] { return button && button->activeInHierarchy() && InputFree(); }, 10))
            return Fail("no tap-to-eat button: active " + std::to_string(button && button->activeInHierarchy()) +
                        " input free " + std::to_string(InputFree()));
        h.RunFor(0.3f);
        h.Tap(button);
        h.RunFor(0.5f);
        auto* tool = Obj("GameView/EatPic/EatTool");
        engine::Vector3 at = Obj("GameView/EatPic")->transform()->position();
        const float s = Obj("GameView/EatPic")->transform()->lossyScale().x;
        for (int k = 0; k < 3 && tool && tool->activeSelf(); ++k)
            for (float x : {-0.9f, 0.0f, 0.9f})
                for (float y : {-0.9f, 0.0f, 0.9f}) {
                    if (!tool->activeSelf()) break;
                    h.Tap(at + engine::Vector3(x * s, y * s, 0));
                    h.Step();
                }
        return Next() || Fail("no Next after eating");
    }
};

}  // namespace level6
