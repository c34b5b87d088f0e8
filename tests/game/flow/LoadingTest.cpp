/*
 * Drives the launch scene and a fixture page through the loading overlay and checks what is shown,
 * heard and blocked at given moments. Each test steps the harness's clock, then reads state that
 * is reached globally: the current overlay, the active scene's name, the stored settings. Expected
 * times count from the overlay's creation or from the end of an earlier wait, so an extra step in
 * a test shifts all later checks. The last test needs no scene and checks one clickable logo by
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Launch.h"
#include "game/flow/Loading.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/tools/InputUtil.h"

using engine::SceneManager;
using game::Loading;

namespace {

std::string ActiveScene() {
    auto* s = SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

class LoadingTest : public ::testing::Test {
protected:
    // Steps until the active scene is `name`; returns the seconds it took.
    float TimeUntilScene(const std::string& name, float max = 20) {
        // A scene that never arrives is not reported here: the result is then a time near `max`,
        // so a caller has to check the time or the scene itself.
        float start = engine::Time::time();
        h.RunUntil([&] { return ActiveScene() == name; }, max);
        return engine::Time::time() - start;
    }
    // A page without a page manager, so nothing removes the overlay by itself.
    void LoadPage() { h.LoadSceneFile(engine::testing::Harness::FixturePath("game/Page.scene.json")); }
    engine::testing::Harness h;
};

TEST_F(LoadingTest, LaunchShowsStudioCoverAndReachesHomePage) {
    h.LoadScene("Launch");
    h.RunFor(0.2f);  // the launch waits 0.12 s
    // `l` is still used after two scene changes, because the overlay outlives them. It must not be
    // dereferenced after the 0.5 s run near the end, during which the overlay goes away.
    Loading* l = Loading::current();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isLaunchLoading);
    EXPECT_FLOAT_EQ(l->nextDelay, 2.0f);
    EXPECT_TRUE(game::InputUtil::isOnUI());
    EXPECT_TRUE(h.Heard("UI/loading"));
    EXPECT_TRUE(l->studioAnim->activeSelf());
    EXPECT_FALSE(l->transitionAnim->activeSelf());

    // With a limit of 1 s, a launch that gets stuck returns about 1 and fails the comparison with
    // 0.5.
    EXPECT_LT(TimeUntilScene("LoadingPage", 1), 0.5f);
    // Two frames, 3 s and the extra 2 s in the loading page.
    float t = TimeUntilScene("HomePage");
    EXPECT_NEAR(t, 5.0f, 0.1f);
    // The release of unused assets in the loading page keeps the cover's pictures.
    auto* cover = l->studioAnim->GetComponent<engine::Image>();
    ASSERT_TRUE(cover->sprite());
    EXPECT_NE(cover->sprite()->texture(), nullptr);
    // The home page's manager preloads its list, then removes the overlay: two fades of 0.1 s.
    auto* page = game::GamePageManager::gamePageInstance();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->gameObject()->name(), "HomePageManager");
    h.RunFor(0.5f);
    EXPECT_TRUE(page->preLoaded());
    EXPECT_TRUE(game::BasePageManager::loadedSprite()["UI/home_bg"]);
    EXPECT_EQ(Loading::current(), nullptr);
    EXPECT_FALSE(game::InputUtil::isOnUI());
    // The loading page in between does not count as the previous scene.
    EXPECT_EQ(Loading::prevSceneName(), "Launch");
    EXPECT_EQ(engine::GameObject::Find("Canvas/___block"), nullptr);
}

TEST_F(LoadingTest, StoredSilenceStartsTheGameMuted) {
    engine::PlayerPrefs::SetInt("audio", 0);
    h.LoadScene("Launch");
    h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(game::AudioManager::volume(), 0.0f);
    EXPECT_FALSE(h.Heard("UI/loading"));
}

TEST_F(LoadingTest, OrdinaryTransitionTiming) {
    LoadPage();
    h.Step();
    Loading* l = Loading::Create("MapPage", 1.0f);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(game::InputUtil::isOnUI());  // world touches blocked at once
    EXPECT_EQ(Loading::Create("Level1", 0), l);  // a second request is dropped
    // Simulated time is not negative, so -1 can stand for "not fired yet" in the wait below.
    float loadStart = -1;
    l->OnLoadStart.AddListener([&](Loading*) { loadStart = engine::Time::time(); });
    float created = engine::Time::time();
    h.Step();
    EXPECT_NE(engine::GameObject::Find("Canvas/___block"), nullptr);  // UI touches blocked from the first frame
    // One frame and 0.9 s stay short of the 1 s delay; the next 0.2 s passes it, so the artwork
    // has to appear in that window.
    h.RunFor(0.9f);
    EXPECT_FALSE(l->transitionAnim->activeSelf());
    h.RunFor(0.2f);
    EXPECT_TRUE(l->transitionAnim->activeSelf());
    EXPECT_FALSE(h.Heard("UI/loading"));
    h.RunUntil([&] { return loadStart >= 0; }, 4);
    EXPECT_NEAR(loadStart - created, 1.0f + 1.5f + 2 * h.frameTime(), 0.05f);
    TimeUntilScene("MapPage");
    EXPECT_EQ(ActiveScene(), "MapPage");
}

TEST_F(LoadingTest, NoTransitionArtworkBehavesLikeTheLaunch) {
    LoadPage();
    Loading* l = Loading::Create("MapPage", 0);
    // Cleared before the first step, so the overlay starts without artwork and loading begins
    // within two frames, without the 1.5 s of the ordinary transition.
    l->transitionAnim = nullptr;
    bool started = false;
    l->OnLoadStart.AddListener([&](Loading*) { started = true; });
    h.Step(2);
    EXPECT_TRUE(started);
    EXPECT_TRUE(h.Heard("UI/loading"));
}

TEST_F(LoadingTest, BusListenersAddedDuringTheCoverAreDropped) {
    LoadPage();
    Loading::Create("MapPage", 0);
    h.Step(3);
    int calls = 0;
    game::Messenger::AddListener<>("during", game::Callback<>(&calls, [&] { ++calls; }));
    // Checked first, so that the absence at the end proves a removal and not a failed
    // registration.
    EXPECT_TRUE(game::Messenger::HasEventListener("during"));
    TimeUntilScene("LoadingPage");
    EXPECT_FALSE(game::Messenger::HasEventListener("during"));
}

TEST_F(LoadingTest, EventsInOrderAndEmptyTargetWaitsForRemove) {
    LoadPage();
    std::vector<std::string> order;
    Loading* l = Loading::Create("", 0);
    l->OnLoadStart.AddListener([&](Loading*) { order.push_back("start"); });
    l->OnRemoved.AddListener([&](Loading*) { order.push_back("removed"); });
    // Well past the start of loading, the page is still active and the overlay still up; only the
    // call to Remove() ends it, after a short fade.
    h.RunFor(3.0f);
    EXPECT_EQ(ActiveScene(), "Page");
    EXPECT_EQ(Loading::current(), l);
    l->Remove();
    h.RunFor(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "removed"}));
    EXPECT_EQ(Loading::current(), nullptr);
    EXPECT_FALSE(game::InputUtil::isOnUI());
    EXPECT_EQ(engine::GameObject::Find("Canvas/___block"), nullptr);
}

TEST(LogoControllerTest, SquashIgnoresClicksUntilItEnds) {
    engine::testing::Harness h;
    h.AddClip("button", 0.1f);
    auto* logo = engine::GameObject::Create("logo")->AddComponent<game::LogoController>();
    h.Step();
    logo->OnPointerClick(nullptr);
    // The logo disables itself on the click. At 0.3 s the squash is still under way; by 0.6 s the
    // scale is back to 1 and the logo is enabled again.
    EXPECT_FALSE(logo->enabled());
    h.RunFor(0.3f);
    EXPECT_NE(logo->transform()->localScale().x, 1.0f);
    h.RunFor(0.3f);
    EXPECT_TRUE(logo->enabled());
    EXPECT_NEAR(logo->transform()->localScale().x, 1.0f, 1e-4f);
    int clicks = 0;
    for (auto& s : h.sounds()) clicks += s.name == "button";
    EXPECT_EQ(clicks, 1);
}

}  // namespace
