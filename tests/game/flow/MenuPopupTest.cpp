// The menu popup: its picture and sound, its two ways of closing, and the photo
// of its background with the flash, the file, the permission and the album.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/MenuPopup.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "tests/game/flow/PhotoStage.h"

namespace fs = std::filesystem;
using engine::GameObject;
using game::MenuPopup;
using gametest::ReadAll;

namespace {

// Every test here starts on a freshly loaded photo stage, with the pause, resume and popup
// messages written to events in the order they arrive.
class MenuPopupTest : public ::testing::Test {
protected:
    MenuPopupTest() : h(gametest::PhotoStageContent().Options()) {}
    void SetUp() override {
        gametest::LoadPhotoStage(h);
        for (const char* e : {game::Director::EVENT_PAUSE.c_str(), game::Director::EVENT_RESUME.c_str(), "event_popup"}) {
            std::string name = e;
            game::Messenger::AddListener<>(name, game::Callback<>(&events, [this, name] { events.push_back(name); }));
        }
    }
    // Opens the menu and runs until it is shown.
    MenuPopup* OpenShown(const std::string& url) {
        MenuPopup* p = MenuPopup::ShowMenu(url);
        EXPECT_NE(p, nullptr);
        bool shown = false;
        // The listener is added after ShowMenu has returned, so this relies on the show event
        // coming in a later frame. A popup not shown within three seconds fails the test, yet the
        // pointer is still returned, as an EXPECT does not leave the function.
        p->onShowEvent.AddListener([&shown] { shown = true; });
        EXPECT_TRUE(h.RunUntil([&] { return shown; }, 3.0f));
        return p;
    }
    engine::Sprite* BgSprite(MenuPopup* p) { return p->bg->GetComponent<engine::SpriteRenderer>()->sprite(); }

    engine::testing::Harness h;
    std::vector<std::string> events;
};

TEST_F(MenuPopupTest, ShowsItsPictureAndPlaysItsSoundWhileOpen) {
    MenuPopup* p = MenuPopup::ShowMenu("Stage/wide");
    EXPECT_EQ(p->bgUrl, "Stage/wide");
    h.Step();
    // Its own events, then the base's pause.
    EXPECT_EQ(events, (std::vector<std::string>{"event_popup", game::Director::EVENT_PAUSE, game::Director::EVENT_PAUSE}));
    p = OpenShown("");  // a second one, with no picture
    (void)p;
    auto* audio = game::AudioManager::Instance();
    MenuPopup* first = nullptr;
    for (engine::Transform* t : GameObject::FindWithTag("Canvas")->transform()->children())
        if (auto* m = t->GetComponent<MenuPopup>(); m && m->bgUrl == "Stage/wide") first = m;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(BgSprite(first), nullptr);
    EXPECT_EQ(BgSprite(first)->texture()->width(), 200);
    EXPECT_EQ(BgSprite(first)->texture()->height(), 100);
    ASSERT_NE(audio->GetMusicByPath(first->sound), nullptr);
    EXPECT_FALSE(audio->GetMusicByPath(first->sound)->loop());

    // Close stops the sound at once and closes the base way, with the resume event.
    engine::Ref<GameObject> go = first->gameObject();
    // Clearing here leaves just the messages of the closing to compare. The Ref taken above turns
    // false when its object is destroyed, which is how the end of the closing is seen.
    events.clear();
    first->Close();
    EXPECT_EQ(audio->GetMusicByPath(first->sound), nullptr);
    EXPECT_TRUE(h.RunUntil([&] { return !go; }, 3.0f));
    EXPECT_EQ(events, std::vector<std::string>{game::Director::EVENT_RESUME});
}

TEST_F(MenuPopupTest, APictureOutsideTheResourcesLeavesTheAuthoredOne) {
    MenuPopup* authored = OpenShown("");
    engine::Sprite* own = BgSprite(authored);
    MenuPopup* p = OpenShown("Nowhere/none");
    EXPECT_EQ(BgSprite(p)->texture(), own->texture());
}

TEST_F(MenuPopupTest, TheCloseButtonShrinksAndFadesButLetsTheSoundPlayOn) {
    MenuPopup* p = OpenShown("");
    engine::Ref<GameObject> go = p->gameObject();
    events.clear();
    // Both clicks come before a frame runs. The first turns the component off at once, and the
    // single resume message below shows that the second had no effect.
    p->OnClickClose();
    p->OnClickClose();  // ignored: the component is off
    EXPECT_FALSE(p->enabled());
    EXPECT_TRUE(h.Heard("UI/button_common"));
    // At 0.5 s the container has shrunk to nothing but the object still exists; at 0.7 s it is
    // gone, so the destruction falls between the two.
    h.RunFor(0.5f);
    EXPECT_NEAR(p->container->localScale().x, 0.0f, 1e-4f);
    EXPECT_TRUE(go);
    h.RunFor(0.2f);
    EXPECT_FALSE(go);
    EXPECT_EQ(events, std::vector<std::string>{game::Director::EVENT_RESUME});
    EXPECT_NE(game::AudioManager::Instance()->GetMusicByPath("Popups/menu_sound"), nullptr);
}

TEST_F(MenuPopupTest, DownloadPhotographsTheBackgroundFlashesAndSavesToTheAlbum) {
    MenuPopup* p = OpenShown("Stage/cup");
    int downloads = 0;
    p->OnClickDownloadEvent.AddListener([&] { ++downloads; });
    // The click raises its event and sets the capture area to the full screen within the call. The
    // flash is there one frame later, and the photo comes later still: m_bytes is empty even after
    // another 0.15 s.
    p->OnClickDown();
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(h.Heard("UI/button_camera"));
    EXPECT_EQ(p->m_rect, (engine::Rect(0, 0, float(engine::Screen::width()), float(engine::Screen::height()))));
    h.Step();
    GameObject* flash = GameObject::Find("__temp");
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->GetComponent<engine::Image>()->color().a, 1.0f);
    h.RunFor(0.15f);
    EXPECT_TRUE(p->m_bytes.empty());
    // The permission request marks the point where the photo has been taken and written, so the
    // path, the file and the bytes are read after it.
    ASSERT_TRUE(h.RunUntil([&] { return h.HasLog("=====> RequestPermission"); }, 1.0f));
    EXPECT_EQ(p->m_tempPath, engine::Application::persistentDataPath() + "/screenshot.png");
    EXPECT_EQ(ReadAll(p->m_tempPath), p->m_bytes);
    // The photo is the background alone, as its capture camera sees it: green.
    engine::Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(p->m_bytes));
    // The cup in the middle is pure green. The stage's red cover would give green 0 and red 1, and
    // its blue sky green 0, so the two limits rule out both.
    engine::Color mid = decoded.GetPixel(decoded.width() / 2, decoded.height() / 2);
    EXPECT_GT(mid.g, 0.8f);
    EXPECT_LT(mid.r, 0.2f);

    h.Step(3);
    EXPECT_TRUE(h.HasLog("=====> OnPermissionAction"));
    const std::string album = h.host().sdCardPath() + "/Poppelwick";
    // This has to stop the test on failure, because a directory_iterator on a missing folder
    // throws. The first entry found is taken to be the photo.
    ASSERT_TRUE(fs::exists(album));
    EXPECT_EQ(ReadAll(fs::directory_iterator(album)->path().string()), p->m_bytes);
    ASSERT_FALSE(h.host().dialogs().empty());
    EXPECT_EQ(h.host().dialogs().back(), "Saved succesfully.");
    h.RunFor(1.0f);
    EXPECT_EQ(GameObject::Find("__temp"), nullptr);
}

TEST_F(MenuPopupTest, ARefusedPermissionOrAGonePopupSavesNothing) {
    MenuPopup* p = OpenShown("");
    h.host().settings().permissionGranted = false;
    p->OnClickDown();
    ASSERT_TRUE(h.RunUntil([&] { return !h.host().dialogs().empty(); }, 2.0f));
    EXPECT_EQ(h.host().dialogs().back(), "Fail to save. This app does not have the access to your photos or videos.");
    EXPECT_FALSE(fs::exists(h.host().sdCardPath() + "/Poppelwick"));

    // The answer reaches a popup that is gone: no bytes, the save reports failure.
    h.host().settings().permissionGranted = true;
    bool failed = false;
    game::PluginManager::Instance()->OnImageSaveFailed.AddListener([&] { failed = true; });
    // The first click's request is already in the log, so this holds at once; the second request
    // has to be recognised by the count reaching 2.
    ASSERT_TRUE(h.RunUntil([&] { return h.HasLog("=====> RequestPermission"); }, 1.0f));
    p->OnClickDown();
    ASSERT_TRUE(h.RunUntil([&] { return h.CountLogs("=====> RequestPermission") == 2; }, 1.0f));
    // The popup goes after the request but before the frames that bring the answer, so the answer
    // finds its owner destroyed.
    engine::Object::DestroyImmediate(p->gameObject());
    h.Step(3);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(fs::exists(h.host().sdCardPath() + "/Poppelwick"));
}

TEST_F(MenuPopupTest, ShareButtonsWaitForThePhotoFile) {
    MenuPopup* p = OpenShown("");
    p->OnClickFB();
    p->OnClickTwitter();
    p->OnClickEmail();
    h.Step();
    // ReadAll gives an empty string for a missing file too, so this holds whether or not the log
    // has been created.
    EXPECT_EQ(ReadAll(h.host().intentsLogPath()), "");
    p->OnClickDown();
    ASSERT_TRUE(h.RunUntil([&] { return !p->m_tempPath.empty(); }, 1.0f));
    p->OnClickFB();
    p->OnClickTwitter();
    p->OnClickEmail();
    h.Step(2);
    const std::string log = ReadAll(h.host().intentsLogPath());
    // The file field is joined to each expected text, so both must stand side by side in one
    // entry. The leading space in the email's message keeps the second search from matching it:
    // message="content " does not occur in message=" content ".
    const std::string file = " file=\"" + p->m_tempPath + "\"";
    EXPECT_NE(log.find("message=\"\"" + file), std::string::npos) << log;
    EXPECT_NE(log.find("message=\"content \"" + file), std::string::npos) << log;
    EXPECT_NE(log.find("subject=\"title\" message=\" content \"" + file), std::string::npos) << log;
}

}  // namespace
