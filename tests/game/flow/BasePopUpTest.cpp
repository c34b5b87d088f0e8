/*
 * Opens a popup from a written template and follows it from the first frame to its destruction:
 * mask, panel entry, closing and cleanup. Popup events and the pause and resume messages go into
 * one log, so a test can check their order across both sources. Time moves when the harness is
 * stepped or run, and the waits add up the animation's phases, so a change to a phase length
 * shifts the checks after it. SetUp creates the tagged canvas before a popup is shown, because the
 * popup is placed under it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BasePopUp.h"
#include "game/flow/BlockLayer.h"
#include "game/services/Messenger.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::Vector3;
using game::BasePopUp;

namespace {

class BasePopUpTest : public ::testing::Test {
protected:
    BasePopUpTest() : h(Content().Options()) {}
    // Built on the first call, shared by the tests and not deleted. The harness takes its options
    // in the fixture's constructor, so the templates are written before the engine starts.
    static gametest::TempContent& Content() {
        static gametest::TempContent* c = [] {
            auto* t = new gametest::TempContent();
            t->Write("Resources/BlockLayer2.template.json",
                     R"({"objects": [{"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}]})");
            t->Write("Resources/Pop.template.json", R"({"objects": [{"name": "Pop", "rect": {"sizeDelta": [768, 1136]},
                "components": [{"type": "BasePopUp", "mask": {"ref": "./mask", "component": "Image"},
                                "container": {"ref": "./panel", "component": "RectTransform"},
                                "animDisables": [{"ref": "./panel", "component": "Image"}]}],
                "children": [{"name": "mask", "rect": {"sizeDelta": [768, 1136]}, "components": [{"type": "Image"}]},
                             {"name": "panel", "rect": {"anchoredPosition": [0, 100], "sizeDelta": [300, 300]},
                              "components": [{"type": "Image"}]}]}]})");
            t->Write("Resources/pics/r.pic.json", R"({"size": [4, 4]})");
            return t;
        }();
        return *c;
    }
    void SetUp() override {
        for (const char* s : {"UI/pop_up_open", "UI/pop_up_close"}) h.AddClip(s, 0.3f);
        canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas->tag("Canvas");
        game::Messenger::AddListener<>(game::Director::EVENT_PAUSE, game::Callback<>(&log, [this] { log.push_back("pause"); }));
        game::Messenger::AddListener<>(game::Director::EVENT_RESUME, game::Callback<>(&log, [this] { log.push_back("resume"); }));
    }
    // The animation type and the listeners are set after Show returns but before the first step,
    // in time for the opening to use the one and fire the others.
    BasePopUp* Open(engine::Transform* centre, BasePopUp::AnimType type = BasePopUp::AnimType::Scale) {
        auto* p = BasePopUp::Show<BasePopUp>("Pop", centre);
        EXPECT_NE(p, nullptr);
        p->animType = type;
        p->onStartEvent.AddListener([this] { log.push_back("start"); });
        p->onShowEvent.AddListener([this] { log.push_back("show"); });
        p->onCloseEvent.AddListener([this] { log.push_back("close"); });
        return p;
    }
    engine::RectTransform* Panel(BasePopUp* p) { return p->container.get(); }
    engine::testing::Harness h;
    GameObject* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(BasePopUpTest, ShowPlacesUnderTheCanvasAndSetsTheCentre) {
    auto* centre = GameObject::Create("centre")->transform();
    auto* p = Open(centre);
    EXPECT_EQ(p->transform()->parent(), canvas->transform());
    EXPECT_EQ(p->scaleCenter.get(), centre);
    EXPECT_EQ(p->transform()->localPosition(), (Vector3{0, 0, 0}));
}

TEST_F(BasePopUpTest, ScaleFromACentreAndBack) {
    auto* centre = GameObject::Create("centre")->transform();
    centre->position({3, -2, 0});
    auto* p = Open(centre);
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"pause"}));
    // Read after the first step, when the popup has noted where the panel belongs and shrunk it to
    // zero.
    Vector3 home = p->m_ContainerPos;
    EXPECT_EQ(Panel(p)->localScale().x, 0.0f);
    // The pictures in animDisables take no clicks while the panel moves; they do again once the
    // show event has come.
    EXPECT_FALSE(p->animDisables[0]->raycastTarget());
    // Mask 0.4 s, wait 0.4 s, empty preload, 0.05 s: then the panel starts at the centre.
    h.RunFor(0.4f + 0.4f + 0.05f + 0.05f);
    EXPECT_EQ(log.back(), "start");
    EXPECT_NEAR(p->mask->color().a, 0.5f, 1e-4f);
    EXPECT_TRUE(h.Heard("UI/pop_up_open"));
    h.RunFor(0.85f);
    EXPECT_EQ(log.back(), "show");
    EXPECT_NEAR(Panel(p)->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR((Panel(p)->position() - home).magnitude(), 0.0f, 1e-3f);
    EXPECT_TRUE(p->animDisables[0]->raycastTarget());

    // The Ref turns false when the object is destroyed, so it can still be asked when p can no
    // longer be used.
    engine::Ref<GameObject> go = p->gameObject();
    p->Close();
    EXPECT_EQ(game::BlockLayer::blocks().size(), 1u);
    // After 1.15 s the panel is back at the centre at scale zero, but the popup still exists, so p
    // may be read. The next 0.45 s end in its destruction and the block's removal.
    h.RunFor(0.5f + 0.65f);
    EXPECT_NEAR(Panel(p)->localScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR((Panel(p)->position() - centre->position()).magnitude(), 0.0f, 1e-3f);
    h.RunFor(0.45f);
    EXPECT_FALSE(go);
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    // The close event comes before the resume event.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "start", "show", "close", "resume"}));
}

TEST_F(BasePopUpTest, ScaleInPlaceWithoutACentre) {
    auto* p = Open(nullptr);
    h.Step();
    Vector3 home = p->m_ContainerPos;
    h.RunFor(2.0f);
    EXPECT_NEAR((Panel(p)->position() - home).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(Panel(p)->localScale().x, 1.0f, 1e-4f);
}

TEST_F(BasePopUpTest, TopToCenterDropsFromAbove) {
    auto* p = Open(nullptr, BasePopUp::AnimType::TopToCenter);
    h.Step();
    // The start height replaces the template's 100, and the panel comes to rest at 0, not back at
    // 100.
    EXPECT_FLOAT_EQ(Panel(p)->anchoredPosition().y, 1200.0f);
    // Mask 0.4 s, wait 0.1 s, 0.05 s, then 0.6 s down.
    h.RunFor(0.4f + 0.1f + 0.05f + 0.1f);
    // 0.65 s is about 0.1 s into the drop, so the panel is still on its way.
    EXPECT_GT(Panel(p)->anchoredPosition().y, 0.0f);
    h.RunFor(0.6f);
    EXPECT_NEAR(Panel(p)->anchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(log.back(), "show");
    p->Close();
    h.RunFor(0.5f + 0.65f);
    EXPECT_NEAR(Panel(p)->anchoredPosition().y, 1200.0f, 1e-3f);
}

TEST_F(BasePopUpTest, ResourcePicturesSurviveThePopup) {
    auto* p = Open(nullptr);
    auto* tex = new engine::Texture2D(4, 4);
    // The Refs show which texture was destroyed: the one made by hand goes with the popup, while
    // the one loaded through Resources outlives it.
    engine::Ref<engine::Texture2D> made = tex;
    p->loadedTexture2D["made"] = tex;
    engine::Ref<engine::Texture2D> owned = engine::Resources::Load<engine::Texture2D>("pics/r");
    ASSERT_TRUE(owned);
    p->loadedTexture2D["pics/r"] = owned;
    engine::Object::Destroy(p->gameObject());
    h.Step();
    EXPECT_FALSE(made);
    EXPECT_TRUE(owned);
}

}  // namespace
