// The finale's fixture scene (tests/fixtures/game/finale/Finale.scene.json, the
// template the recipe scenes copy their finale objects from) with a view that
// stands in for a recipe: its start is the truck, its plate bar's icon offers
// the Next that calls the customers in, and as a cup recipe its ride ends in the
// eat scene. Helpers wait the way a child waits: until a target takes touches.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/io/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "game/flow/BasePopUp.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/TouchComponents.h"

class FinaleTestView : public game::BaseGameViewController {
public:
    bool cupRecipe = false;  // the ride ends in the eat scene, as the cup recipes' do
    bool autoStart = true;   // the page's start runs the truck
    int subclassEats = 0;
    std::vector<std::string> heard;

    // As a recipe's start does: the UI's tool holder, then the first step.
    void StartGame() override {
        if (engine::GameObject* ui = engine::GameObject::Find("Canvas"))
            tools = ui->transform()->Find("Tools");
        if (autoStart) TransPortStart();
    }
    // The table's plate bar: a chosen plate offers the Next that calls the customers.
    void OnChangeplate(engine::Transform* icon) {
        heard.push_back("OnChangeplate:" + icon->gameObject()->name());
        engine::Ref<FinaleTestView> self = this;
        ShowNextBtn([self] {
            if (self) self->PlayNPCWalk();
        });
    }

    // The decorate popup's close report.
    void OnDecorateDone(game::BasePopUp* popup) { heard.push_back("OnDecorateDone:" + popup->gameObject()->name()); }

    using BaseGameViewController::BoxShowBlack;
    using BaseGameViewController::DecPackage;
    using BaseGameViewController::EatStart;
    using BaseGameViewController::IceCraemEat;
    using BaseGameViewController::InitalGameTool;
    using BaseGameViewController::PackageStart;
    using BaseGameViewController::PlayCharacterAni;
    using BaseGameViewController::PlayNPCWalk;
    using BaseGameViewController::TransPortStart;

    static void Describe(engine::TypeInfo<FinaleTestView>& t) {
        t.Field("cupRecipe", &FinaleTestView::cupRecipe).Field("autoStart", &FinaleTestView::autoStart);
        t.Message("OnChangeplate", &FinaleTestView::OnChangeplate)
            .Message("OnDecorateDone", &FinaleTestView::OnDecorateDone);
    }

protected:
    // As a recipe's creation does; the view's own preload (empty here) is what
    // in-level popups wait for before they open.
    void Awake() override {
        InitalGameTool();
        StartPreLoad();
    }
    void OnAllToolsDone() override {}
    void SubclassEat() override { ++subclassEats; }
    void OnTransPortEnd() override {
        if (cupRecipe)
            OpenLidEat();
        else
            BaseGameViewController::OnTransPortEnd();
    }
};

class FinaleTestPage : public game::GamePageManager {
public:
    int level = 1;
    static void Describe(engine::TypeInfo<FinaleTestPage>& t) { t.Field("level", &FinaleTestPage::level); }

protected:
    int GetLevelIndex() override { return level; }
    void Init() override {
        if (baseGameViewController) baseGameViewController->StartGame();
    }
};

namespace gametest {

inline engine::testing::HarnessOptions EchoOptions() {
    engine::testing::HarnessOptions o;
    o.echoLog = std::getenv("FINALE_ECHO") != nullptr;
    return o;
}

struct FinaleStage {
    engine::testing::Harness h{EchoOptions()};  // FINALE_ECHO=1 prints the log while a test runs
    FinaleTestView* view = nullptr;
    FinaleTestPage* page = nullptr;
    game::BaseGameUIController* ui = nullptr;

    // Loads the fixture; `before` runs on the loaded objects before their first frame.
    template <class Before>
    explicit FinaleStage(Before before) {
        h.LoadSceneFile(engine::testing::Harness::FixturePath("game/finale/Finale.scene.json"));
        view = engine::GameObject::Find("GameView")->GetComponent<FinaleTestView>();
        page = engine::GameObject::Find("Page")->GetComponent<FinaleTestPage>();
        ui = engine::GameObject::Find("Canvas")->GetComponent<game::BaseGameUIController>();
        before(*this);
        h.Step(2);
    }
    FinaleStage() : FinaleStage([](FinaleStage&) {}) {}


    engine::GameObject* Obj(const std::string& path) const {
        // The root is active; the objects under it may not be yet.
        const size_t slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        engine::Transform* t = root && slash != std::string::npos ? root->transform()->Find(path.substr(slash + 1))
                                                                 : (root ? root->transform() : nullptr);
        if (!t) ADD_FAILURE() << "no object " << path;
        return t ? t->gameObject() : nullptr;
    }
    static bool ColliderOn(const engine::GameObject* go) {
        auto* c = go ? go->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled() && go->activeInHierarchy();
    }
    // No input block on the stack and none still fading out.
    static bool InputFree() {
        return game::BlockLayer::blocks().empty() && !engine::GameObject::Find("BlockLayer2(Clone)") &&
               !engine::GameObject::Find("BlockLayer2");
    }

    // Waits until the world target takes touches, then taps it.
    bool TapWhenReady(const std::string& path, float maxSeconds = 20) {
        engine::GameObject* go = Obj(path);
        if (!go || !h.RunUntil([go] { return ColliderOn(go) && InputFree(); }, maxSeconds)) return false;
        h.Step();
        h.Tap(go);
        return true;
    }
    // Waits until the UI button shows and takes taps (once it has popped in), then taps it.
    bool TapButtonWhenShown(const std::string& path, float maxSeconds = 20) {
        engine::GameObject* go = Obj(path);
        if (!go) return false;
        auto* touch = go->GetComponent<game::UITouchScale>();
        bool ok = h.RunUntil([go, touch] {
            return go->activeInHierarchy() && InputFree() && (!touch || touch->enabled());
        }, maxSeconds);
        if (!ok) {
            ADD_FAILURE() << path << " active " << go->activeInHierarchy() << " scale " << go->transform()->localScale().x
                          << " blocks " << game::BlockLayer::blocks().size();
            return false;
        }
        h.RunFor(0.1f);
        h.Tap(go);
        return true;
    }
    bool Heard(const std::string& sound) const { return h.Heard(sound); }
    int Count(const std::string& sound) const {
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == sound;
        return n;
    }
    std::string SceneName() const {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
};

}  // namespace gametest
