// The map page, on the real "MapPage" scene: the walk-in after Play, the idle
// map, the rate prompt, the intro's sounds and adverts, the sound toggle, the
// two launch tables and the hold that stops the map content.
#include "icepop_paths.h"
#include <gtest/gtest.h>

#include "engine/io/Resources.h"

#include <filesystem>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/bridge/AdsManager.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Loading.h"
#include "game/flow/MapPageManager.h"
#include "game/flow/MapPageViewController.h"
#include "game/flow/MapUIController.h"
#include "game/services/AudioManager.h"
#include "game/services/UnlockManager.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::PlayerPrefs;
using game::MapPageViewController;

namespace {

// The project's content, with a rate popup template of its own when the
// project has none yet.
gametest::TempContent& Content() {
    // The lambda runs on the first call only, and the copy is kept until the process ends, so all
    // harnesses here read the same content folder.
    static gametest::TempContent* c = [] {
        auto* t = new gametest::TempContent();
        namespace fs = std::filesystem;
        // Working on a copy lets the template be added without touching the project. Without
        // overwrite_existing, a file already present in the new root would make the copy throw.
        fs::copy(ICEPOP_CONTENT_DIR, t->root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (!fs::exists(t->root() / "Resources/RateUsPopUp.template.json"))
            t->Write("Resources/RateUsPopUp.template.json",
                     R"({"objects": [{"name": "RateUsPopUp", "rect": {}, "components": [{"type": "RateUsPopUp"}]}]})");
        return t;
    }();
    return *c;
}

// `view` stays null until Load() or the test itself sets it. Tests that loop over several cases
// use neither member: they build a harness for each case and fetch the view from the manager.
class MapPageTest : public ::testing::Test {
protected:
    MapPageTest() : h(Content().Options()) {}

    void Load() {
        h.LoadScene("MapPage");
        view = game::MapPageManager::Instance()->viewController.get();
        ASSERT_NE(view, nullptr);
    }
    // Returns the first record of that name, so for a repeated sound the delay is that of the
    // first one. Tests look it up again after running on, since the pointer refers to an element
    // of the harness's list, which may have grown.
    const engine::testing::SoundRecord* Sound(const std::string& name) const {
        for (auto& s : h.sounds())
            if (s.name == name) return &s;
        return nullptr;
    }
    int CountSound(const std::string& name) const {
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == name;
        return n;
    }
    GameObject* Black() { return view->transform()->Find("Black")->gameObject(); }
    // The path has to match the scene's object names letter for letter, "Cotainer" included.
    GameObject* Icon(const std::string& n) { return GameObject::Find("/MapView/Cotainer/content/Levels/" + n); }
    std::string Playing(engine::SkeletonComponent* sk) {
        // Track 0 has no entry until an animation is set. The null check lets a test state that
        // nothing plays yet, as the idle test does before the standby starts.
        auto* e = sk->state().GetCurrent(0);
        return e ? e->animationName() : "";
    }

    engine::testing::Harness h;
    MapPageViewController* view = nullptr;
};

TEST_F(MapPageTest, ArrivingThroughTheLoadingOverlayStartsTheIntroAndTheButtonsWork) {
    PlayerPrefs::SetInt("IsMapAni", 1);
    game::Loading::Create("MapPage", 0);
    // Both conditions are needed: the manager can exist while the overlay still covers the map,
    // and the intro is timed from the overlay's end. The view is then set by hand, because this
    // test does not go through Load().
    ASSERT_TRUE(h.RunUntil([] { return game::MapPageManager::Instance() && !game::Loading::current(); }, 10.0f));
    view = game::MapPageManager::Instance()->viewController.get();
    // The intro ran once the overlay was gone; the walk-in still blocks the map.
    ASSERT_TRUE(h.RunUntil([&] { return h.Heard("tool/place"); }, 2.0f));
    EXPECT_FALSE(game::BlockLayer::blocks().empty());
    ASSERT_TRUE(h.RunUntil([] { return game::BlockLayer::blocks().empty(); }, 6.0f));

    // The scene's bindings: the sound toggle and the home button.
    auto* ui = game::MapUIController::Instance();
    h.Tap(ui->btnSound->gameObject());
    EXPECT_TRUE(ui->btnSound->isOn());
    EXPECT_EQ(PlayerPrefs::GetInt("audio", -1), 0);
    h.Tap(ui->btnSound->gameObject());
    EXPECT_FALSE(ui->btnSound->isOn());
    h.Tap(ui->btnHome->gameObject());
    ASSERT_NE(game::Loading::current(), nullptr);
    EXPECT_EQ(game::Loading::current()->nextScene, "HomePage");
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(MapPageTest, TheMapPageIsNeverTheCurrentGamePage) {
    Load();
    // The map has a manager of its own that is not registered as the game page, so code asking for
    // the current game page gets null here.
    EXPECT_EQ(game::GamePageManager::gamePageInstance(), nullptr);
    EXPECT_NE(game::MapUIController::Instance(), nullptr);
    h.Step(2);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(MapPageTest, AfterPlayTheCharacterWalksInBehindABlockAndTheDarkOverlay) {
    // Has to be stored before the scene loads, as the map chooses between walk-in and idle from
    // it. The intro puts it back to 0, so one Play gives one walk-in.
    PlayerPrefs::SetInt("IsMapAni", 1);
    Load();
    h.RunFor(0.55f);
    // The intro step, 0.5 s in: block, dark overlay, character, walk sound.
    EXPECT_EQ(game::BlockLayer::blocks().size(), 1u);
    EXPECT_TRUE(Black()->activeSelf());
    EXPECT_TRUE(view->character->gameObject()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("IsMapAni", -1), 0);
    auto* audio = game::AudioManager::Instance();
    EXPECT_NE(audio->GetMusicByPath("common/walk"), nullptr);
    EXPECT_EQ(Sound("vocal/2_1"), nullptr);
    // This music has to be present but silent during the walk-in, so a missing source would be as
    // wrong as an audible one.
    ASSERT_NE(audio->GetMusicByPath("magic/lizilingling"), nullptr);
    EXPECT_FLOAT_EQ(audio->GetMusicByPath("magic/lizilingling")->volume(), 0.0f);
    EXPECT_EQ(Playing(view->character.get()), "2_1");

    // The walk sound stops when the voice starts, 2 s later.
    h.RunFor(2.05f);
    EXPECT_EQ(audio->GetMusicByPath("common/walk"), nullptr);
    ASSERT_NE(Sound("vocal/2_1"), nullptr);
    EXPECT_FLOAT_EQ(Sound("vocal/2_1")->delay, 2.0f);
    EXPECT_EQ(Sound("vocal/3"), nullptr);

    // The "2_1" animation lasts 2.5 s; then 0.3 s and a 0.9 s walk off.
    ASSERT_TRUE(h.RunUntil([&] { return game::BlockLayer::blocks().empty(); }, 3.0f));
    EXPECT_NEAR(view->character->transform()->localPosition().x, 15.0f, 1e-3f);
    EXPECT_FALSE(Black()->activeSelf());
    EXPECT_EQ(Playing(view->character.get()), "1standby");
    EXPECT_EQ(Playing(view->mainAnimation.get()), "1_standby");
    h.RunFor(0.35f);
    ASSERT_NE(Sound("vocal/3"), nullptr);
    EXPECT_FLOAT_EQ(Sound("vocal/3")->delay, 0.3f);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(MapPageTest, WithoutPlayTheMapGoesIdleAtOnce) {
    Load();
    // The two animation checks place the start of the standby between 0.55 s and 0.65 s. The voice
    // follows 0.3 s later, at 0.95 s at the latest, so it has been heard when the run reaches 1.0
    // s.
    h.RunFor(0.55f);
    EXPECT_EQ(Playing(view->mainAnimation.get()), "");
    h.RunFor(0.1f);
    EXPECT_EQ(Playing(view->mainAnimation.get()), "1_standby");
    h.RunFor(0.35f);
    EXPECT_NE(Sound("vocal/3"), nullptr);
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_FALSE(view->character->gameObject()->activeSelf());
}

TEST_F(MapPageTest, TheRatePromptGreetsFromTheThirdFinishedRecipeAndSavesTheNewCount) {
    struct Case {
        int stored;
        bool opens;
        int after;
    } cases[] = {{2, false, 2}, {3, true, 0}, {4, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A harness for each case, so that a popup opened for one count cannot be found in the
        // next.
        engine::testing::Harness run(Content().Options());
        PlayerPrefs::SetInt("myplaytime", c.stored);
        PlayerPrefs::Save();
        run.LoadScene("MapPage");
        EXPECT_EQ(GameObject::Find("RateUsPopUp(Clone)") != nullptr, c.opens);
        EXPECT_EQ(PlayerPrefs::GetInt("myplaytime", -1), c.after);
        // What the store file holds, as a later start would read it.
        std::string saved;
        // GetInt alone would not show that the reset reached the disk, so the file is read as
        // text. The match depends on how the store writes a pair, including the space after the
        // colon.
        engine::ReadFileBytes(PlayerPrefs::FilePath(), saved);
        EXPECT_NE(saved.find("\"myplaytime\": " + std::to_string(c.after)), std::string::npos) << saved;
    }
}

TEST_F(MapPageTest, TheFirstIntroShowsNoAdvertAndALaterOneTheCrossPromotion) {
    h.host().settings().debugMode = true;
    Load();
    h.RunFor(1.3f);
    // One sound name is used for four drops, so each is told apart by its delay. The 1.3 s run
    // above passes the last of them, at 1.2 s.
    for (float d : {0.6f, 0.8f, 1.0f, 1.2f}) {
        bool found = false;
        for (auto& s : h.sounds()) found |= s.name == "tool/place" && std::abs(s.delay - d) < 1e-4f;
        EXPECT_TRUE(found) << d;
    }
    // The first intro leaves this flag set without showing an advert; the next one, started below
    // through the manager's rateus(), then shows it.
    EXPECT_TRUE(view->_isAds);
    EXPECT_FALSE(h.HasLog("ShowAds: AdTypeCrosspromoAds"));
    ASSERT_NE(game::AudioManager::Instance()->musicSource()->clip(), nullptr);
    EXPECT_EQ(game::AudioManager::Instance()->musicSource()->clip()->resourcePath(), "Vo/bg_map1");

    game::MapPageManager::Instance()->rateus();
    h.Step();
    EXPECT_TRUE(h.HasLog("ShowAds: AdTypeCrosspromoAds"));
}

TEST_F(MapPageTest, TheButtonsDropInAndTheSoundToggleShowsTheStoredChoice) {
    PlayerPrefs::SetInt("audio", 0);
    Load();
    auto* ui = game::MapUIController::Instance();
    h.RunFor(0.8f);
    EXPECT_NEAR(ui->btnHome->anchoredPosition().y, -70.0f, 1e-3f);
    EXPECT_NEAR(ui->btnSound->rectTransform()->anchoredPosition().y, -70.0f, 1e-3f);
    EXPECT_EQ(CountSound("UI/RopeSwing"), 2);
    // The toggle took its state from the store without a click sound, so restoring the choice does
    // not count as a change by the player.
    EXPECT_TRUE(ui->btnSound->isOn());
    EXPECT_EQ(Sound("UI/button_common"), nullptr);

    // Off ("on" means muted): the click sounds, the choice is stored and the sound comes back.
    ui->btnSound->isOn(false);
    EXPECT_EQ(CountSound("UI/button_common"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("audio", -1), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);

    // A second intro binds the toggle once only: one click sound per change.
    game::MapPageManager::Instance()->rateus();
    h.RunFor(0.5f);
    ui->btnSound->isOn(true);
    // One sound came from the earlier change and one from this one; a toggle bound twice would
    // give 3.
    EXPECT_EQ(CountSound("UI/button_common"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("audio", -1), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(MapPageTest, LoadLevelStoresTheLevelAndShowsAnAdvertWhenLoadingStarts) {
    struct Case {
        const char* icon;
        const char* scene;
        bool badge;
    } cases[] = {{"1", "Level1", false}, {"6", "Level6", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        engine::testing::Harness run(Content().Options());
        run.host().settings().debugMode = true;
        game::AdsManager::Instance();  // made by the launch scene in the game
        run.LoadScene("MapPage");
        auto* v = game::MapPageManager::Instance()->viewController.get();
        // Without a walk-in the map is idle by 0.65 s, so at 0.7 s the standby is already playing
        // when LoadLevel sets the level's own animation.
        run.RunFor(0.7f);
        GameObject* icon = GameObject::Find(std::string("/MapView/Cotainer/content/Levels/") + c.icon);
        ASSERT_NE(icon, nullptr);
        v->LoadLevel(icon);
        EXPECT_TRUE(run.Heard("magic/magic_choose"));
        EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("magic/lizilingling"), nullptr);
        ASSERT_TRUE(v->lvP);
        // Everything is derived from the icon's name: "6" gives the particles "Lv6P", the
        // animation "lv6", the stored level 6 and the scene "Level6".
        EXPECT_EQ(v->lvP->gameObject()->name(), std::string("Lv") + c.icon + "P");
        EXPECT_TRUE(v->lvP->isPlaying());
        EXPECT_EQ((v->lvP->transform()->position() - icon->transform()->position()).magnitude(), 0.0f);
        EXPECT_EQ(v->mainAnimation->state().GetCurrent(0)->animationName(), std::string("lv") + c.icon);
        EXPECT_EQ(game::UnlockManager::currentLv(), std::atoi(c.icon));
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLv", -1), std::atoi(c.icon));
        ASSERT_NE(game::Loading::current(), nullptr);
        EXPECT_EQ(game::Loading::current()->nextScene, c.scene);
        if (c.badge) {
            // The badge is the icon's first child and is hidden at launch. It is looked up only in
            // this case, since GetChild(0) relies on a child being there.
            EXPECT_FALSE(icon->transform()->GetChild(0)->gameObject()->activeSelf());
        }

        bool started = false;
        // The advert belongs to the start of loading and not to the tap, so the log is read only
        // after this listener has fired.
        game::Loading::current()->OnLoadStart.AddListener([&](game::Loading*) { started = true; });
        ASSERT_TRUE(run.RunUntil([&] { return started; }, 5.0f));
        // With a badge: the rewarded advert (or its stand-in); without: the interstitial.
        EXPECT_EQ(run.HasLog("ShowAds: AdTypeRewardedAds"), c.badge);
        EXPECT_EQ(run.HasLog("ShowAds: AdTypeInterstitialAds"), !c.badge);
    }
}

TEST_F(MapPageTest, ChooseMapsOnlyTheFirstFiveLevelsAndStoresNothing) {
    struct Case {
        const char* icon;
        const char* scene;
        bool sound;
    } cases[] = {{"3", "Level3", true}, {"6", "Level1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        engine::testing::Harness run(Content().Options());
        run.LoadScene("MapPage");
        auto* v = game::MapPageManager::Instance()->viewController.get();
        run.RunFor(0.7f);
        GameObject* icon = GameObject::Find(std::string("/MapView/Cotainer/content/Levels/") + c.icon);
        v->Choose(icon);
        EXPECT_EQ(game::BlockLayer::blocks().size(), 1u);
        EXPECT_TRUE(run.Heard("Vo/magic1"));
        EXPECT_TRUE(v->choosePartical->activeSelf());
        // The icon grows to about 1.2 first. There is no overlay at 0.45 s and there is one at
        // 0.55 s, so the launch falls between the two.
        run.RunFor(0.45f);
        EXPECT_NEAR(icon->transform()->localScale().x, 1.2f, 0.02f);
        EXPECT_EQ(game::Loading::current(), nullptr);
        run.RunFor(0.1f);
        ASSERT_NE(game::Loading::current(), nullptr);
        EXPECT_EQ(game::Loading::current()->nextScene, c.scene);
        EXPECT_TRUE(run.HasLog(std::string("lv") + c.icon));
        EXPECT_EQ(run.Heard("magic/magic_choose"), c.sound);
        // Unlike LoadLevel, this path leaves the current level unset.
        EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLv"));
        // The block taken by Choose is given up soon after the overlay exists, while the container
        // is already growing.
        run.Step(2);
        EXPECT_TRUE(game::BlockLayer::blocks().empty());
        EXPECT_GT(v->container->transform()->localScale().x, 1.0f);
    }
}

TEST_F(MapPageTest, ATappedIconLaunchesItsLevel) {
    Load();
    h.RunFor(0.7f);
    // Goes through touch input instead of calling the view, so it also covers the binding between
    // the icon and the launch.
    h.Tap(Icon("2"));
    ASSERT_NE(game::Loading::current(), nullptr);
    EXPECT_EQ(game::Loading::current()->nextScene, "Level2");
}

TEST_F(MapPageTest, AMalformedIconNameLaunchesNothing) {
    Load();
    h.RunFor(0.7f);
    // "two" cannot be read as a level number. Both calls have to give up before they take a block,
    // because without a launch nothing would follow to release it and the map would stay locked.
    GameObject* odd = GameObject::Create("two");
    view->LoadLevel(odd);
    view->Choose(odd);
    EXPECT_EQ(game::Loading::current(), nullptr);
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_TRUE(h.HasLog("is not named by a number"));
}

TEST_F(MapPageTest, HoldingTheScreenStopsTheMapContentOnTheFourthFrame) {
    Load();
    h.RunFor(0.7f);
    engine::Transform* content = view->content->transform();
    // The slide takes 10 s, far longer than the few frames stepped here, so if it is inactive it
    // was stopped and did not finish.
    auto slide = engine::tween::MoveX(content, 5.0f, 10.0f);
    h.TouchDown({10, 10});
    h.Step(3);
    EXPECT_TRUE(slide.IsActive());
    // Three held frames change nothing; the fourth stops the slide and puts the counter back to 0.
    h.Step(1);
    EXPECT_FALSE(slide.IsActive());
    EXPECT_FLOAT_EQ(view->PressTime, 0.0f);
    h.TouchUp({10, 10});
    h.Step(1);
    // The counter keeps its value between presses.
    h.TouchDown({10, 10});
    h.Step(2);
    h.TouchUp({10, 10});
    h.Step(1);
    // Two held frames of 0.02 s make 0.04. The frame after the release neither adds to the counter
    // nor clears it, so the next hold would start from there.
    EXPECT_NEAR(view->PressTime, 0.04f, 1e-5f);
}

TEST_F(MapPageTest, TheViewsRatePromptOpensOnEverySecondCall) {
    Load();
    // Popups are not closed in this test and pile up under the canvas, so they have to be counted;
    // Find would only tell whether one exists. The expected row is 0, 1, 1, 2.
    auto popups = [] {
        int n = 0;
        for (engine::Transform* t : GameObject::FindWithTag("Canvas")->transform()->children())
            n += t->gameObject()->name() == "RateUsPopUp(Clone)";
        return n;
    };
    view->rateus();
    EXPECT_EQ(popups(), 0);
    view->rateus();
    EXPECT_EQ(popups(), 1);
    view->rateus();
    EXPECT_EQ(popups(), 1);
    view->rateus();
    EXPECT_EQ(popups(), 2);
}

TEST_F(MapPageTest, ThePlayCountOpensThePromptAtThreeAndIsReset) {
    Load();
    auto* page = game::MapPageManager::Instance();
    EXPECT_EQ(page->GetPlayLvTimes(), 0);
    // This count has its own key, apart from the "myplaytime" that is checked while the scene
    // loads. It can be set after Load() because rateus() reads it when called.
    PlayerPrefs::SetInt("play_lv_times", 3);
    page->rateus();
    EXPECT_NE(GameObject::Find("RateUsPopUp(Clone)"), nullptr);
    EXPECT_EQ(page->GetPlayLvTimes(), 0);
}

}  // namespace
