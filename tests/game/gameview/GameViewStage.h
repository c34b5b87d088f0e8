// A small recipe stage built in code: a camera, a canvas tagged "Canvas" with
// the UI controller and its buttons, hand tips, side and bottom icon bars and
// tools, a "GameView" whose recorder view notes every message it receives, and
// a page manager that ties them together.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/LayoutGroups.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/ToolIconButton.h"
#include "game/tools/TouchComponents.h"
#include "tests/TestCamera.h"

namespace gametest {

// Stands in for a real recipe view and turns each message handled below into one string, so a test
// can check both which message came and which object it carried. Entries stay in order of arrival
// and repeated messages are kept.
class RecorderView : public game::BaseGameViewController {
public:
    std::vector<std::string> heard;  // message name + ":" + argument name
    void OnChangestick(engine::Transform* t) { heard.push_back("OnChangestick:" + t->gameObject()->name()); }
    void OnstickConfirmed() { heard.push_back("OnstickConfirmed"); }
    void OnChangefruit(engine::GameObject* g) { heard.push_back("OnChangefruit:" + g->name()); }
    void OnfruitConfirmed() { heard.push_back("OnfruitConfirmed"); }
    void OnTool2KnifeHover(game::CollisionTriggerTool* c) { heard.push_back("OnTool2KnifeHover:" + c->gameObject()->name()); }
    void OnPanToolHover(game::CollisionTriggerTool* c) { heard.push_back("OnPanToolHover:" + c->gameObject()->name()); }

    using BaseGameViewController::InitalGameTool;
    using BaseGameViewController::SetToolDone;
    // Ties the message names to the handlers above. A new handler needs an entry here as well,
    // otherwise a message sent by name has nothing to be matched with.
    static void Describe(engine::TypeInfo<RecorderView>& t) {
        t.Message("OnChangestick", &RecorderView::OnChangestick)
            .Message("OnstickConfirmed", &RecorderView::OnstickConfirmed)
            .Message("OnChangefruit", &RecorderView::OnChangefruit)
            .Message("OnfruitConfirmed", &RecorderView::OnfruitConfirmed)
            .Message("OnTool2KnifeHover", &RecorderView::OnTool2KnifeHover)
            .Message("OnPanToolHover", &RecorderView::OnPanToolHover);
    }

protected:
    // Left empty, so this hook adds nothing to the recorded list.
    void OnAllToolsDone() override {}
};

class StagePage : public game::GamePageManager {
protected:
    // Empty on purpose of the stage: the constructor below supplies the objects, and the page adds
    // no set-up of its own here.
    void Init() override {}
};

// A null parent leaves the object at the top level, which is how the canvas itself is made. The
// cast depends on the object having been created with a "RectTransform", since the size is set
// through it without a further check.
inline engine::GameObject* UiObject(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100}) {
    engine::GameObject* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
    if (parent) go->transform()->SetParent(parent, false);
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta(size);
    return go;
}

// Makes an object with a plain transform, for things outside the UI layout. Unlike UiObject it has
// no branch for a null parent, so pass a real one.
inline engine::GameObject* Child(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
}

struct GameViewStage {
    // Declared first so that the engine exists before the constructor body creates objects, and
    // goes away after the other members. The pointers below are borrowed and hold nothing alive.
    engine::testing::Harness h;
    engine::GameObject* canvas = nullptr;
    game::BaseGameUIController* ui = nullptr;
    RecorderView* view = nullptr;
    StagePage* page = nullptr;
    engine::GameObject* stickGroup = nullptr;
    engine::GameObject* fruitGroup = nullptr;
    game::CollisionTriggerTool* knife = nullptr;
    game::CollisionTriggerTool* pan = nullptr;

    // An icon group of `n` icons named group + "_" + k, each a toggle in the group's toggle group.
    template <class Layout>
    engine::GameObject* Group(const std::string& name, engine::Transform* parent, int n, engine::Vector2 iconSize) {
        // The width covers the icons side by side whatever the layout's direction: three icons of
        // 100 by 100 give 300 by 100, in a vertical group too.
        engine::GameObject* g = UiObject(name, parent, {iconSize.x * n, iconSize.y});
        g->AddComponent<Layout>();
        auto* tg = g->AddComponent<engine::ToggleGroup>();
        // Allows the group to have no toggle on, so a test can begin without a chosen icon.
        tg->allowSwitchOff(true);
        for (int k = 0; k < n; ++k) {
            engine::GameObject* icon = UiObject(name + "_" + std::to_string(k), g->transform(), iconSize);
            icon->AddComponent<engine::Image>();
            auto* toggle = icon->AddComponent<engine::Toggle>();
            toggle->group(tg);
            icon->AddComponent<game::ToolIconButton>();
        }
        return g;
    }

    // Builds one anchor with the nested names of an icon bar. FirstBar and SecondIcons must stay
    // direct children of the anchor, because the constructor finds them there by name to add tools
    // and icon groups.
    engine::GameObject* Bar(const std::string& anchor, engine::Transform* root) {
        engine::GameObject* a = UiObject(anchor, root, {768, 1136});
        UiObject("FirstBar", a->transform(), {100, 600});
        engine::GameObject* second = UiObject("SecondBar", a->transform(), {100, 600});
        UiObject("CloseBtn", second->transform(), {50, 50});
        engine::GameObject* scroll = UiObject("ScrollBar", second->transform(), {100, 600});
        engine::GameObject* viewport = UiObject("Viewport", scroll->transform(), {100, 600});
        UiObject("Content", viewport->transform(), {100, 600});
        UiObject("SecondIcons", a->transform(), {100, 600});
        return a;
    }

    // The active state is set last, so the image and the tool are added before a hidden tool is
    // switched off. The returned pointer is usable for inactive tools as well.
    template <class Tool>
    Tool* AddTool(const std::string& name, engine::Transform* parent, bool active = true) {
        engine::GameObject* go = UiObject(name, parent, {80, 80});
        go->AddComponent<engine::Image>();
        Tool* tool = go->AddComponent<Tool>();
        go->SetActive(active);
        return tool;
    }

    // Builds from the outside in: camera and event system, canvas with its children, UI
    // controller, view, then page. With withBars false the two groups, the knife and the pan stay
    // null, so tests using that form must not touch them.
    explicit GameViewStage(bool withBars = true) {
        testkit::MainCamera(5, {0, 0, 0});
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

        canvas = UiObject("Canvas", nullptr, {768, 1136});
        canvas->tag("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::Transform* root = canvas->transform();
        for (const char* name : {"HomeBtn", "MoreBtnInGame", "NextBtn", "BeforeBtn"}) {
            engine::GameObject* b = UiObject(name, root);
            b->AddComponent<engine::Image>();
            b->AddComponent<game::UITouchScale>();
        }
        for (const char* name : {"HandUITip", "HandClickTip", "ArcClickTip"}) {
            engine::GameObject* tip = UiObject(name, root);
            tip->AddComponent<engine::Image>();
            // Tips start hidden, so a test that finds one active knows it was shown later.
            tip->SetActive(false);
        }
        if (withBars) {
            engine::GameObject* left = Bar("Left_Anchor", root);
            engine::GameObject* bottom = Bar("Bottom_Anchor", root);
            // Gives icons "fruitGroup_0" to "fruitGroup_2" on the left; the next group gives
            // "stick_0" to "stick_3" at the bottom. The group name is the prefix of its icons, so
            // renaming a group renames them too.
            fruitGroup = Group<game::VerticalLayoutGroup>("fruitGroup", left->transform()->Find("SecondIcons"), 3,
                                                          {100, 100});
            stickGroup = Group<game::HorizontalLayoutGroup>("stick", bottom->transform()->Find("SecondIcons"), 4,
                                                            {100, 100});
            engine::Transform* firstBar = left->transform()->Find("FirstBar");
            // The spoon begins inactive while the cup and the knife begin active, which gives the
            // first bar a mix of both states. The spoon and the cup have no field and must be
            // looked up by name.
            AddTool<game::CollisionTriggerTool>("SpoonTool", firstBar, false);
            AddTool<game::BaseTool>("CupTool", firstBar);
            knife = AddTool<game::CollisionTriggerTool>("KnifeTool", firstBar);
            engine::GameObject* tools = UiObject("Tools", root, {768, 1136});
            pan = AddTool<game::CollisionTriggerTool>("PanTool", tools->transform(), false);
        }
        // Added after the buttons, tips and bars so that they're already in place when the
        // controller starts up and looks at its children.
        ui = canvas->AddComponent<game::BaseGameUIController>();

        engine::GameObject* gv = engine::GameObject::Create("GameView");
        view = gv->AddComponent<RecorderView>();
        page = engine::GameObject::Create("Page")->AddComponent<StagePage>();
        // Two frames pass before the test body begins, so start-up work done in the first frames
        // is finished with the whole stage present.
        h.Step(2);
    }

    // Compares whole entries, argument included: "OnChangestick:stick_1" matches, "OnChangestick"
    // alone doesn't.
    bool Heard(const std::string& what) const {
        for (auto& s : view->heard)
            if (s == what) return true;
        return false;
    }
};

}  // namespace gametest
