/*
 * Checks that the manager is one object that outlives scene loads, and that what it makes, the
 * food box and the hide bar, exists once however often it is asked for. Each test builds its own
 * Harness, takes the manager from Instance() and then steps frames or feeds keys to see the
 * effect. Tests that load a scene or need a resource declare TempContent before the Harness, since
 * the Harness is built from its options and must be destroyed first. Results are read from the
 * manager's handles, from object names and counts, and from the log.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"
#include "game/gameview/FoodBoxManager.h"
#include "game/tools/BasicToolLogicManager.h"
#include "game/tools/ToolIconButton.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using game::BasicToolLogicManager;

namespace {

// A food-box template like the home page's: the box with its four food children.
GameObject* MakeBoxTemplate() {
    // The child names matter: a box made from this template is later expected to have hberg,
    // chiken, salad and milk all set.
    auto* box = GameObject::Create("FoodBoxTemplate");
    for (const char* name : {"Hberg", "Ciken", "Salad", "Milk"}) {
        auto* child = GameObject::Create(name);
        child->AddComponent<engine::SpriteRenderer>();
        child->transform()->SetParent(box->transform(), false);
    }
    box->AddComponent<game::FoodBoxManager>();
    return box;
}

TEST(BasicToolLogicManagerTest, InstanceIsOnePersistentNamedObject) {
    gametest::TempContent content;
    engine::testing::Harness h(content.Options());
    BasicToolLogicManager* m = BasicToolLogicManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "[Logmanager]");
    EXPECT_EQ(BasicToolLogicManager::Instance(), m);

    // A second manager placed in a scene removes its own object.
    auto* second = GameObject::Create("Second");
    second->AddComponent<BasicToolLogicManager>();
    // The Ref turns false once the object is destroyed, whereas the raw pointer would dangle after
    // the step.
    engine::Ref<GameObject> secondRef = second;
    h.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(BasicToolLogicManager::Instance(), m);

    // It survives a scene load.
    h.LoadScene("Empty");
    h.Step(2);
    EXPECT_EQ(BasicToolLogicManager::Existing(), m);
}

TEST(BasicToolLogicManagerTest, SpeedKeysChangeTheTimeScale) {
    engine::testing::Harness h;
    BasicToolLogicManager::Instance();
    h.Step();
    h.KeyPress(engine::KeyCode::F);
    // The result of F depends on the scale already reached: the first press gives 3, the second 5.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3.0f);
    h.KeyPress(engine::KeyCode::F);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 5.0f);
    h.Step(3);  // a held or repeated frame adds nothing more
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 5.0f);
    // N goes straight from 5 to 1 and does not step back through 3.
    h.KeyPress(engine::KeyCode::N);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(BasicToolLogicManagerTest, InitalBoxMakesTheBoxOnceAndKeepsItAcrossScenes) {
    gametest::TempContent content;
    engine::testing::Harness h(content.Options());
    BasicToolLogicManager* m = BasicToolLogicManager::Instance();
    GameObject* tmpl = MakeBoxTemplate();
    m->InitalBox(tmpl);
    ASSERT_TRUE(m->foodbox);
    game::FoodBoxManager* box = m->foodbox.get();
    EXPECT_EQ(box->gameObject()->name(), "FoodBox");
    // The box hangs under the manager, which outlives scene loads, so the box outlives them too.
    EXPECT_EQ(box->transform()->parent(), m->transform());
    EXPECT_TRUE(box->hberg && box->chiken && box->salad && box->milk);

    // A second visit of the home page hands over its template again: the first box stays.
    h.LoadScene("Empty");
    h.Step(2);
    m->InitalBox(MakeBoxTemplate());
    ASSERT_TRUE(m->foodbox);
    EXPECT_EQ(m->foodbox.get(), box);
    // One child shows that the second template added no other box beside the first.
    EXPECT_EQ(m->transform()->childCount(), 1);
}

TEST(BasicToolLogicManagerTest, InitalBoxRefusesAWrongTemplate) {
    engine::testing::Harness h;
    BasicToolLogicManager* m = BasicToolLogicManager::Instance();
    // Both kinds of bad input are refused: no template at all, and an object without a
    // FoodBoxManager. Each must log an error, hence at least two, and neither may leave a child
    // behind or block a later good template.
    m->InitalBox(nullptr);
    m->InitalBox(GameObject::Create("NotABox"));
    EXPECT_FALSE(m->foodbox);
    EXPECT_EQ(m->transform()->childCount(), 0);
    EXPECT_GE(h.ErrorCount(), 2);
    // A good template later still works.
    m->InitalBox(MakeBoxTemplate());
    EXPECT_TRUE(m->foodbox);
}

TEST(BasicToolLogicManagerTest, CreatHideBarWithoutResourceLogsAndMakesNothing) {
    engine::testing::Harness h;
    BasicToolLogicManager* m = BasicToolLogicManager::Instance();
    auto* parent = GameObject::Create("Canvas");
    m->CreatHideBar(parent->transform());
    EXPECT_FALSE(BasicToolLogicManager::hidebar());
    EXPECT_TRUE(h.HasLog("HideBar"));
    // An existing "HideBar" object stops a second bar.
    GameObject::Create("HideBar");
    // Without this the message of the first call would still be found and the last check would
    // fail.
    h.ClearLogs();
    m->CreatHideBar(parent->transform());
    EXPECT_FALSE(h.HasLog("HideBar"));
}

TEST(BasicToolLogicManagerTest, CreatHideBarMakesOneBarFromTheResource) {
    gametest::TempContent content;
    content.Write("Resources/HideBar.template.json",
                  R"({"objects": [{"name": "HideBarTemplate", "rect": {}, "components": []}]})");
    engine::testing::Harness h(content.Options());
    BasicToolLogicManager* m = BasicToolLogicManager::Instance();
    // A null parent is accepted.
    m->CreatHideBar(nullptr);
    ASSERT_TRUE(BasicToolLogicManager::hidebar());
    GameObject* bar = BasicToolLogicManager::hidebar().get();
    EXPECT_EQ(bar->name(), "HideBar");
    m->CreatHideBar(nullptr);
    EXPECT_EQ(BasicToolLogicManager::hidebar().get(), bar);
    // Counting transforms also catches a stray template object or a second bar that hidebar()
    // would not reveal.
    EXPECT_EQ(GameObject::FindObjectsOfType<engine::Transform>().size(), 2u);  // the manager and one bar
    h.LoadScene("Empty");
    h.Step(2);
    EXPECT_TRUE(BasicToolLogicManager::hidebar());
}

TEST(BasicToolLogicManagerTest, LogWritesTheValue) {
    engine::testing::Harness h;
    BasicToolLogicManager::Log(42);
    BasicToolLogicManager::Log(std::string("box ready"));
    // A bool is written as the word "True", not as 1.
    BasicToolLogicManager::Log(true);
    EXPECT_TRUE(h.HasLog("42"));
    EXPECT_TRUE(h.HasLog("box ready"));
    EXPECT_TRUE(h.HasLog("True"));
}

}  // namespace
