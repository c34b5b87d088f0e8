// A recipe stage for the view controller's motions and binders: a camera, an
// event system, a canvas tagged "Canvas" with the UI controller, its hand tips
// (the tap hint with its "Quan" ring) and the "OPBMachine" bar, a page manager,
// and "GameView" with a view that opens the protected operations to the tests.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/TempContent.h"
#include "tests/TestCamera.h"

namespace gametest {

// A content folder whose project knows the "MainCamera" tag, with each named
// machine a one-bone skeleton at "Anim/<name>" that rests in "1standby" (1 s)
// and works in "2work" (0.5 s). Kept for the whole run, like the tests' other
// content folders.
inline TempContent& MachineContent(const std::vector<std::string>& machines) {
    auto* t = new TempContent();
    t->Write("project.json", R"({"layers": {"5": "UI"}, "tags": ["Canvas", "MainCamera"], "scenes": ["Empty"]})");
    for (const std::string& name : machines)
        t->Write("Resources/Anim/" + name + ".skel.json", R"({"bones": [{"name": "root"}],
            "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
            "skins": {"default": {"body": {"body": {"width": 1, "height": 1}}}},
            "animations": {"1standby": {"duration": 1.0}, "2work": {"duration": 0.5}}})");
    return *t;
}

class MotionView : public game::BaseGameViewController {
public:
    std::vector<std::string> clicks;  // "OnClickBar:" + icon name
    void OnClickBar(engine::GameObject* icon) { clicks.push_back(icon->name()); }

    using BaseGameViewController::CancelPaint;
    using BaseGameViewController::PaintComplete;
    using BaseGameViewController::ShowPaintPen;
    using BaseGameViewController::PlayAwardVo2Count;
    using BaseGameViewController::PlayAwardVoCount;
    using BaseGameViewController::PlayEatableVo;
    using BaseGameViewController::PlayRandomMagic;
    using BaseGameViewController::Restart;
    using BaseGameViewController::ShowIndicator;
    using BaseGameViewController::SpriteJumpAttention;
    static void Describe(engine::TypeInfo<MotionView>& t) { t.Message("OnClickBar", &MotionView::OnClickBar); }

protected:
    void OnAllToolsDone() override {}
};

class MotionPage : public game::GamePageManager {
protected:
    void Init() override {}
};

struct RecipeStage {
    engine::testing::Harness h;
    engine::GameObject* canvas = nullptr;
    game::BaseGameUIController* ui = nullptr;
    MotionView* view = nullptr;
    game::ProgressIndicator* bar = nullptr;

    static engine::GameObject* Ui(const std::string& name, engine::Transform* parent) {
        auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
        if (parent) go->transform()->SetParent(parent, false);
        dynamic_cast<engine::RectTransform*>(go->transform())->sizeDelta({100, 100});
        return go;
    }

    explicit RecipeStage(engine::testing::HarnessOptions options = {}) : h(options) {
        testkit::MainCamera();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = Ui("Canvas", nullptr);
        canvas->tag("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* root = canvas->transform();
        for (const char* name : {"HandUITip", "HandClickTip", "ArcClickTip"}) {
            auto* tip = Ui(name, root);
            tip->AddComponent<engine::Image>();
            tip->SetActive(false);
        }
        Ui("Quan", root->Find("HandClickTip"))->SetActive(false);
        // The hold bar.
        auto* opb = Ui("OPBMachine", root);
        auto* bg = Ui("BG", opb->transform());
        auto* fill = Ui("Fill", bg->transform());
        auto* mark = Ui("Mark", bg->transform());
        Ui("Star", mark->transform())->SetActive(false);
        Ui("Particle", opb->transform());
        bar = opb->AddComponent<game::ProgressIndicator>();
        bar->background = bg->AddComponent<engine::Image>();
        bar->progress = fill->AddComponent<engine::Image>();
        bar->progress->type(engine::Image::Type::Filled);
        bar->progress->fillAmount(0);
        bar->mark = mark;
        bar->text = Ui("Text", bg->transform())->AddComponent<engine::Text>();
        dynamic_cast<engine::RectTransform*>(opb->transform())->anchoredPosition({0, 480});  // top of the screen
        bg->SetActive(false);  // hidden until shown
        ui = canvas->AddComponent<game::BaseGameUIController>();
        view = engine::GameObject::Create("GameView")->AddComponent<MotionView>();
        engine::GameObject::Create("Page")->AddComponent<MotionPage>();
        h.Step(2);
    }

    engine::GameObject* Tip(const char* name) const { return canvas->transform()->Find(name)->gameObject(); }
    bool Shown(const char* tip) const { return Tip(tip)->activeSelf(); }

    // A world sprite the binders can arm: a 1 x 1 box collider and a touch component.
    engine::GameObject* Touchable(const std::string& name, engine::Vector3 pos, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->position(pos);
        go->AddComponent<engine::BoxCollider2D>()->size({1, 1});
        go->AddComponent<game::SpriteTouch>()->layerMask = 1;
        return go;
    }

    int Count(const std::string& sound) const {
        int n = 0;
        for (auto& s : h.sounds())
            if (s.name == sound) ++n;
        return n;
    }
    std::vector<std::string> SoundsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& s : h.sounds())
            if (s.name.rfind(prefix, 0) == 0) out.push_back(s.name);
        return out;
    }
};

}  // namespace gametest
