/*
 * Loads scenes and assets from the fixture content folder and checks the objects built, the
 * problems reported and the moment scenes change. Lifecycle callbacks are followed through the
 * Probe log, which Take() returns and empties, so a test calls it just before the action it wants
 * to observe. Scene changes take effect only as frames are stepped.
 */
#include <gtest/gtest.h>

#include "../core/Probe.h"
#include "engine/core/GameObject.h"
#include "engine/io/Project.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"
#include "engine/io/SceneFile.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using probe::Probe;
using probe::Take;

namespace {

engine::testing::HarnessOptions Fixture() {
    engine::testing::HarnessOptions o;
    o.contentRoot = engine::testing::Harness::FixturePath("content");
    return o;
}

TEST(SceneFileTest, ReadsObjectsFieldsAndReferences) {
    engine::testing::Harness h(Fixture());
    auto* s = h.LoadScene("Start");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Start");
    EXPECT_EQ(s->buildIndex(), 0);
    GameObject* canvas = GameObject::FindWithTag("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->layer(), engine::LayerMask::NameToLayer("ScreenShot"));
    EXPECT_NEAR(canvas->transform()->position().y, 2, 1e-5);
    EXPECT_NEAR(canvas->transform()->localEulerAngles().z, 90, 1e-4);
    auto* p = canvas->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Object and component references in the file are resolved to live objects, including a
    // reference to a component on another object.
    EXPECT_EQ(p->other->name(), "Button");
    EXPECT_EQ(p->child->gameObject()->name(), "Label");
    ASSERT_EQ(p->list.size(), 2u);
    // Both list entries point at the same object: a repeated reference is kept and not merged.
    EXPECT_EQ(p->list[0].get(), GameObject::Find("Keeper"));
    EXPECT_EQ(p->list[1].get(), GameObject::Find("Keeper"));
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(SceneFileTest, BadContentIsReportedAndSkipped) {
    engine::testing::Harness h(Fixture());
    engine::SceneFileReport report;
    engine::Json j = engine::ReadJsonFile(engine::testing::Harness::FixturePath("content/scenes/Broken.scene.json"));
    // The file is malformed JSON: logged, nothing built.
    EXPECT_TRUE(j.is_null());
    EXPECT_TRUE(h.HasLog("Malformed JSON"));
    // Valid JSON with three mistakes in it: a component type that does not exist, a reference to a
    // missing object and a field Probe does not have.
    engine::Json good = engine::Json::parse(R"({"objects": [{"name": "A", "components": [
        {"type": "NoSuchType"}, {"type": "probe.Probe", "other": {"ref": "/Nowhere"}, "bogus": 1}]}]})");
    auto roots = engine::BuildObjects(good, SceneManager::GetActiveScene(), nullptr, "inline", &report);
    ASSERT_EQ(roots.size(), 1u);
    // The unknown component is skipped, yet the one after it is still added.
    EXPECT_NE(roots[0]->GetComponent<Probe>(), nullptr);
    // Exactly one problem per mistake, so nothing is reported twice.
    ASSERT_EQ(report.problems.size(), 3u);
    std::string all;
    for (auto& p : report.problems) all += p + "\n";
    EXPECT_NE(all.find("unknown component type \"NoSuchType\""), std::string::npos) << all;
    EXPECT_NE(all.find("unresolved reference /Nowhere"), std::string::npos) << all;
    EXPECT_NE(all.find("unknown field \"bogus\""), std::string::npos) << all;
}

TEST(SceneLoadTest, SyncLoadReplacesScenesAtEndOfFrameAndKeepsPersistentObjects) {
    engine::testing::Harness h(Fixture());
    h.LoadScene("Start");
    GameObject* keeper = GameObject::Find("Keeper");
    // Takes Keeper out of the scene's lifetime; without this it would be destroyed with Start.
    engine::DontDestroyOnLoad(keeper);
    // A Ref turns false when its object is destroyed, so it can be tested after the load, where a
    // raw pointer would dangle.
    Ref<GameObject> canvas(GameObject::Find("Canvas"));
    int loadedEvents = 0;
    SceneManager::sceneLoaded().AddListener([&](engine::Scene* s, engine::LoadSceneMode) {
        ++loadedEvents;
        EXPECT_EQ(s->name(), "Second");
    });
    // Empties the log of what loading Start wrote, so the checks below see only the change of
    // scene.
    Take();
    SceneManager::LoadScene("Second");
    EXPECT_TRUE(canvas);  // not before the end of the frame
    h.Step(1);
    EXPECT_FALSE(canvas);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("SecondRoot"), nullptr);
    EXPECT_EQ(loadedEvents, 1);
    auto log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "canvas.OnDestroy"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "second.Awake"), log.end());
    // Still being findable is not enough: the log shows that Keeper was never destroyed during the
    // change.
    EXPECT_EQ(std::find(log.begin(), log.end(), "keeper.OnDestroy"), log.end());
}

TEST(SceneLoadTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    engine::testing::Harness h(Fixture());
    h.LoadScene("Start");
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    // Must be set before the first step, or the scene could activate as soon as it is ready.
    op->allowSceneActivation = false;
    h.Step(3);
    EXPECT_FALSE(op->isDone());
    // Progress waits at 0.9 while activation is held back, so a loop that waits for 1 would never
    // end.
    EXPECT_NEAR(op->progress(), 0.9f, 1e-5);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    op->allowSceneActivation = true;
    // One frame is enough, since the loading itself is already over.
    h.Step(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
}

TEST(SceneLoadTest, UnreadableSceneFileFailsTheLoadOnceAndKeepsTheLoadedScene) {
    engine::testing::Harness h(Fixture());
    h.LoadScene("Start");
    auto op = SceneManager::LoadSceneAsync("Broken");
    ASSERT_NE(op, nullptr);
    // A failed load still ends as done, so code waiting on isDone is not stuck; error() tells
    // failure from success.
    ASSERT_TRUE(h.RunUntil([&] { return op->isDone(); }, 1));
    EXPECT_NE(op->error().find("Scene 'Broken' could not be read: Malformed JSON in "), std::string::npos) << op->error();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    EXPECT_NE(GameObject::Find("Canvas"), nullptr);
    EXPECT_EQ(h.ErrorCount(), 1);  // one line, with the reason
    // A good load afterwards reports no error.
    auto next = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(h.RunUntil([&] { return next->isDone(); }, 1));
    EXPECT_EQ(next->error(), "");
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
}

TEST(SceneLoadTest, UnknownSceneIsAnErrorAndNothingChanges) {
    engine::testing::Harness h(Fixture());
    h.LoadScene("Start");
    SceneManager::LoadScene("Nope");
    // The async call gives no operation for an unknown scene, so callers must check for null.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    // Scenes change at the end of a frame, so a wrongly queued load would show only after this
    // step.
    h.Step(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    EXPECT_TRUE(h.HasLog("Scene 'Nope' couldn't be loaded"));
}

TEST(ResourcesTest, LookupIgnoresCaseAndTemplatesInstantiate) {
    engine::testing::Harness h(Fixture());
    auto* t = engine::Resources::Load<engine::TextAsset>("ui/btn_PLAY");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "hello\n");
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("UI/Btn_Play"), t);  // cached
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("UI/Missing"), nullptr);

    auto* tmpl = engine::Resources::Load<GameObject>("sticker");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(GameObject::Find("Sticker"), nullptr);  // a template is in no scene
    Take();
    GameObject* copy = engine::Instantiate(tmpl);
    // Both callbacks run inside Instantiate, before any frame is stepped, and in this order.
    // Loading the template itself ran none that this log would show, as Take() was called after
    // it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"sticker.Awake", "sticker.OnEnable"}));
    auto* p = copy->GetComponent<Probe>();
    // The template's reference to its own child must point at the copy's child, not back into the
    // template.
    EXPECT_EQ(p->other.get(), copy->transform()->Find("Face")->gameObject());
}

TEST(ResourcesTest, UnloadUnusedAssetsKeepsReferencedOnes) {
    engine::testing::Harness h(Fixture());
    auto* tmpl = engine::Resources::Load<GameObject>("Sticker");
    auto* text = engine::Resources::Load<engine::TextAsset>("UI/Btn_Play");
    // These refs only observe: the text is released although rx refers to it.
    Ref<GameObject> rt(tmpl);
    Ref<engine::TextAsset> rx(text);
    GameObject* holder = GameObject::Create("holder");
    // What keeps the template loaded is this reference from a component on a live object.
    holder->AddComponent<Probe>()->other = tmpl;
    engine::Resources::UnloadUnusedAssets();
    EXPECT_TRUE(rt);
    EXPECT_FALSE(rx);
    EXPECT_NE(engine::Resources::Load<engine::TextAsset>("UI/Btn_Play"), nullptr);  // loads again
}

}  // namespace
