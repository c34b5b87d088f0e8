// The in-level photo popup on a small stage: a green cup before a blue sky and a
// red cover over the whole UI, so the photo shows whether the UI was hidden.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/BasePopUp.h"
#include "game/flow/SharePopUp.h"
#include "game/services/Messenger.h"
#include "game/services/UnlockManager.h"
#include "tests/game/flow/PhotoStage.h"

namespace fs = std::filesystem;
using engine::GameObject;
using game::SharePopUp;

namespace {

using gametest::ReadAll;

gametest::TempContent& Content() { return gametest::PhotoStageContent(); }

// Loads the stage and logs the pause, resume and popup events in order. The tests build on the
// popup's sequence: the UI is hidden, the photo is taken, the UI comes back, the picture is shown
// and last the file is written.
class SharePopUpTest : public ::testing::Test {
protected:
    // Delegates so that a derived fixture can pass other options; the harness is built from them
    // before SetUp runs.
    SharePopUpTest() : SharePopUpTest(Content().Options()) {}
    explicit SharePopUpTest(engine::testing::HarnessOptions o) : h(o) {}

    void SetUp() override {
        gametest::LoadPhotoStage(h);
        canvas = GameObject::FindWithTag("Canvas")->GetComponent<engine::Canvas>();
        zone = GameObject::Find("Zone");
        // With the zone off, a photo covers the whole screen, which is the starting point for the
        // tests that never turn it on.
        zone->SetActive(false);
        for (const char* e : {game::Director::EVENT_PAUSE.c_str(), game::Director::EVENT_RESUME.c_str(), "event_popup"}) {
            // The lambda keeps its own copy of the name, as the listener outlives this pass of the
            // loop.
            std::string name = e;
            game::Messenger::AddListener<>(name, game::Callback<>(&events, [this, name] { events.push_back(name); }));
        }
    }
    SharePopUp* Open() {
        auto* p = game::BasePopUp::Show<SharePopUp>("SharePopUp", nullptr);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Opens the popup and runs until the photo file is written.
    SharePopUp* OpenAndShoot() {
        SharePopUp* p = Open();
        // The path stays empty until the file exists, so a filled path is the signal that the
        // photo is ready to share.
        EXPECT_TRUE(h.RunUntil([&] { return !p->m_tempPath.empty(); }, 2.0f));
        return p;
    }
    std::string Intents() { return ReadAll(h.host().intentsLogPath()); }
    // Gives null while the picture has no texture, so callers can poll it until the photo arrives.
    engine::Texture2D* Photo(SharePopUp* p) { return static_cast<engine::Texture2D*>(p->pic->texture()); }

    engine::testing::Harness h;
    engine::Canvas* canvas = nullptr;
    GameObject* zone = nullptr;
    std::vector<std::string> events;
};

// Steps frame by frame because the order is the point: frame one hides, frame two captures, frame
// three restores. A longer first step would run past the states checked here.
TEST_F(SharePopUpTest, ThePhotoIsTakenWithTheUIHiddenAndTheFileFollows) {
    SharePopUp* p = Open();
    // Read before the first frame, because the popup later enlarges the frame by the size of the
    // picture.
    const engine::Vector2 frame = p->photoIn->sizeDelta();
    h.Step();
    // First frame: pause, then the popup event; hidden popup and UI.
    EXPECT_EQ(events, (std::vector<std::string>{game::Director::EVENT_PAUSE, "event_popup"}));
    EXPECT_EQ(p->transform()->localScale().x, 0.0f);
    // The UI is hidden by moving the canvas plane from 100 to 10000 units away, and the popup by a
    // zero scale.
    EXPECT_EQ(canvas->planeDistance(), 10000.0f);
    EXPECT_EQ(p->m_rect, (engine::Rect(0, 0, float(engine::Screen::width()), float(engine::Screen::height()))));
    h.Step();
    EXPECT_EQ(canvas->planeDistance(), 10000.0f);  // the capture frame
    h.Step();
    // The frame after the capture: popup, UI and flash come back together.
    EXPECT_EQ(p->transform()->localScale().x, 1.0f);
    EXPECT_EQ(canvas->planeDistance(), 100.0f);
    GameObject* flash = GameObject::Find("__temp");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->transform()->parent(), canvas->transform());
    EXPECT_NEAR(flash->GetComponent<engine::Image>()->color().a, 0.1f, 1e-4f);
    EXPECT_EQ(flash->GetComponent<engine::RectTransform>()->sizeDelta(), (engine::Vector2{2048, 2048}));
    // The popup returns with an empty picture; the texture follows within the next tenth of a
    // second.
    EXPECT_EQ(p->pic->texture(), nullptr);

    h.RunFor(0.1f);
    ASSERT_NE(Photo(p), nullptr);
    EXPECT_EQ(Photo(p)->width(), engine::Screen::width());
    // The cup in the middle, the sky at the corner: no red cover.
    engine::Color mid = Photo(p)->GetPixel(Photo(p)->width() / 2, Photo(p)->height() / 2);
    engine::Color corner = Photo(p)->GetPixel(2, 2);
    // The red cover would push the red channel up at both points, so low red together with strong
    // green or blue shows that the UI stayed out of the photo.
    EXPECT_GT(mid.g, 0.9f);
    EXPECT_LT(mid.r, 0.1f);
    EXPECT_GT(corner.b, 0.9f);
    EXPECT_LT(corner.r, 0.1f);
    EXPECT_EQ(p->photoIn->sizeDelta(), frame + p->pic->rectTransform()->sizeDelta());
    // The picture is on screen before the file is written, so for a moment there is a photo but
    // nothing to share yet.
    EXPECT_TRUE(p->m_tempPath.empty());

    h.RunFor(0.1f);
    ASSERT_FALSE(p->m_tempPath.empty());
    EXPECT_EQ(p->m_tempPath, engine::Application::persistentDataPath() + "/screenshot.png");
    const std::string bytes = ReadAll(p->m_tempPath);
    // The file must hold the same bytes that the popup keeps in memory, since the album copy is
    // compared with those too.
    EXPECT_EQ(bytes, p->m_bytes);
    ASSERT_GE(bytes.size(), 2u);
    // The cast is needed where char is signed: there the byte 0xFF reads as -1 and would not equal
    // 255.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // JPEG data under the ".png" name
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);

    h.RunFor(1.0f);
    EXPECT_EQ(GameObject::Find("__temp"), nullptr);
    EXPECT_EQ(h.ErrorCount(), 0);
}

// Runs three zones in turn: an inactive one and one with swapped corners fall back to the whole
// screen, and a proper one cuts the photo down to itself.
TEST_F(SharePopUpTest, ACaptureZoneLimitsThePhotoWhenActiveAndSensible) {
    struct Case {
        const char* what;
        bool active;
        bool swapped;
        bool whole;
    } cases[] = {{"inactive", false, false, true}, {"active", true, false, false}, {"corners swapped", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zone->SetActive(c.active);
        // Moves the second corner in front of the first. The swap is not undone, so this case has
        // to stay last in the table.
        if (c.swapped) zone->transform()->GetChild(1)->SetAsFirstSibling();
        SharePopUp* p = Open();
        // One frame is enough, since the capture area is chosen in the same frame that hides the
        // UI.
        h.Step();
        const engine::Rect whole(0, 0, float(engine::Screen::width()), float(engine::Screen::height()));
        if (c.whole) {
            EXPECT_EQ(p->m_rect, whole);
        } else {
            // 1 x 2 units around the centre, 100 pixels a unit.
            EXPECT_NEAR(p->m_rect.width, 100.0f * engine::Screen::height() / 1136.0f, 1.0f);
            EXPECT_NEAR(p->m_rect.height, 200.0f * engine::Screen::height() / 1136.0f, 1.0f);
            EXPECT_NEAR(p->m_rect.x + p->m_rect.width / 2, engine::Screen::width() / 2.0f, 1.0f);
            ASSERT_TRUE(h.RunUntil([&] { return Photo(p) != nullptr; }, 1.0f));
            // The texture has whole pixels, so the fractional width of the area is cut off, for
            // instance 70.4 to 70.
            EXPECT_EQ(Photo(p)->width(), static_cast<int>(p->m_rect.width));
            EXPECT_GT(Photo(p)->GetPixel(2, 2).g, 0.9f);  // all cup
        }
        // In the whole-screen cases a single frame has run, so the canvas is still far away at
        // this point and the popup's own teardown has to bring it back to 100. Without that the UI
        // would stay hidden for the next case.
        engine::Object::DestroyImmediate(p->gameObject());
        EXPECT_EQ(canvas->planeDistance(), 100.0f);  // given back even mid-capture
    }
}

// A granted permission leads to one file in the album folder, with the same bytes as the photo,
// and one alert.
TEST_F(SharePopUpTest, DownloadAsksForThePermissionAndSavesTheAlbumCopy) {
    SharePopUp* p = OpenAndShoot();
    p->albumName = "KitchenPhotos";
    p->OnClickDown();
    EXPECT_TRUE(h.Heard("UI/button_common"));
    // The press returns before the result is in; a few frames let the answer come back from the
    // host and the alert appear.
    h.Step(3);
    const std::string album = h.host().sdCardPath() + "/KitchenPhotos";
    ASSERT_TRUE(fs::exists(album));
    // The distance between the two iterators is the number of entries, so exactly one file was
    // saved and the next line can read the first entry.
    ASSERT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadAll(fs::directory_iterator(album)->path().string()), p->m_bytes);
    ASSERT_EQ(h.host().dialogs().size(), 1u);
    EXPECT_EQ(h.host().dialogs()[0], "Saved succesfully.");

    // The template may word the success its own way.
    p->saveSuccessContent = "Your ice pop is in the album!";
    p->OnClickDown();
    h.Step(3);
    // The alert list keeps growing over the test, so the newest entry is the one to check.
    EXPECT_EQ(h.host().dialogs().back(), "Your ice pop is in the album!");
}

// Two different causes, a refused permission and a photo that does not exist yet, must end in the
// same alert.
TEST_F(SharePopUpTest, AFailedOrRefusedSaveShowsTheSaveFailedAlert) {
    const std::string failed = "Fail to save. This app does not have the access to your photos or videos.";
    // Refused.
    SharePopUp* p = OpenAndShoot();
    h.host().settings().permissionGranted = false;
    p->OnClickDown();
    h.Step(3);
    ASSERT_EQ(h.host().dialogs().size(), 1u);
    EXPECT_EQ(h.host().dialogs()[0], failed);
    // Pressed before the photo bytes exist: the save has nothing and fails.
    engine::Object::DestroyImmediate(p->gameObject());
    // Granted again so that the missing photo is the one remaining reason for the second failure.
    h.host().settings().permissionGranted = true;
    SharePopUp* early = Open();
    // After one frame the UI is hidden but nothing has been captured, so there are no bytes to
    // save.
    h.Step();
    early->OnClickDown();
    h.Step(3);
    ASSERT_EQ(h.host().dialogs().size(), 2u);
    EXPECT_EQ(h.host().dialogs()[1], failed);
}

// Presses the four share buttons twice, before and after the file exists, and reads the host's
// intent log each time.
TEST_F(SharePopUpTest, ShareButtonsHandTheFileToTheHostOnlyOnceItExists) {
    // The Twitter and e-mail texts end with this link, while the Facebook and Ins texts are sent
    // as they are.
    game::UnlockManager::downloadLink() = "https://example.org/icepop";
    SharePopUp* p = Open();
    h.Step(2);
    p->OnClickFB();
    p->OnClickTwitter();
    p->OnClickEmail();
    p->OnClickIns();
    h.Step();
    // A press that comes too early leaves a log line with the path and sends no intent.
    EXPECT_TRUE(h.HasLog("m_tempPath: "));
    EXPECT_EQ(Intents(), "");

    ASSERT_TRUE(h.RunUntil([&] { return !p->m_tempPath.empty(); }, 2.0f));
    // Joined to each expected message, so a match proves that the text and the file went out in
    // the same intent.
    const std::string file = " file=\"" + p->m_tempPath + "\"";
    p->OnClickFB();
    p->OnClickTwitter();
    p->OnClickEmail();
    p->OnClickIns();
    h.Step(2);
    const std::string log = Intents();
    auto sent = [&](const std::string& line) { return log.find(line + file) != std::string::npos; };
    EXPECT_TRUE(sent("message=\"" + p->facebookContent + "\"")) << log;
    EXPECT_TRUE(sent("message=\"The Marrowdune is soooo cool~~~ https://example.org/icepop\"")) << log;
    EXPECT_TRUE(sent("subject=\"" + p->emailTitle + "\" message=\"" + p->emailContent + "https://example.org/icepop\""))
        << log;
    EXPECT_TRUE(sent("message=\"" + p->insContent + "\"")) << log;
    // Every share answers through the host: four success alerts.
    int ok = 0;
    // The comparison adds 1 for each matching alert, so other alerts in the list do not disturb
    // the count.
    for (auto& d : h.host().dialogs()) ok += d == "Successefully shared.";
    EXPECT_EQ(ok, 4);
}

// Adds the component to an empty object, so the values come from the class itself and not from a
// popup template. It is destroyed before a frame runs, so no capture starts.
TEST_F(SharePopUpTest, TheTextsHaveTheirOwnDefaults) {
    GameObject* go = GameObject::Create("Bare");
    auto* p = go->AddComponent<SharePopUp>();
    EXPECT_EQ(p->albumName, "DefaultAlbum");
    EXPECT_EQ(p->emailTitle, "email title");
    EXPECT_EQ(p->emailContent, "email content!");
    EXPECT_EQ(p->facebookContent, "facebook content");
    EXPECT_EQ(p->insContent, "ins content");
    EXPECT_EQ(p->saveSuccessContent, "Saved succesfully.");
    engine::Object::DestroyImmediate(go);
}

// Closing disables the component at once, but the object lives on while the popup shrinks and
// fades. The resume event is raised by the time the object is gone.
TEST_F(SharePopUpTest, CloseShrinksFadesResumesAndLeavesOnlyTheDownloadWorking) {
    SharePopUp* p = OpenAndShoot();
    engine::Ref<GameObject> go = p->gameObject();
    // Drops the events raised by opening, so that the list compared at the end holds those of the
    // close alone.
    events.clear();
    p->OnClickClose();
    EXPECT_TRUE(h.Heard("UI/pop_up_close"));
    EXPECT_FALSE(p->enabled());
    // After the close button: no share, but the download still asks.
    p->OnClickFB();
    // A second close is ignored; otherwise the list at the end could hold two resume events.
    p->OnClickClose();
    const int asked = h.host().CountCalls("requestRuntimePermissions");
    p->OnClickDown();
    // Compared as a difference, so earlier permission requests do not count.
    EXPECT_EQ(h.host().CountCalls("requestRuntimePermissions"), asked + 1);
    h.RunFor(0.5f);
    // At 0.5 s the container has shrunk to nothing while the object still exists and no resume has
    // been sent; 0.2 s later the object is gone.
    EXPECT_NEAR(p->container->localScale().x, 0.0f, 1e-4f);
    EXPECT_TRUE(go);
    EXPECT_TRUE(events.empty());
    h.RunFor(0.2f);
    EXPECT_FALSE(go);
    EXPECT_EQ(events, std::vector<std::string>{game::Director::EVENT_RESUME});
    EXPECT_EQ(Intents(), "");
}

TEST_F(SharePopUpTest, ThePhotoIsFreedWithThePopup) {
    SharePopUp* p = OpenAndShoot();
    // Watches the texture itself: the popup owns it and must release it, or each photo would stay
    // in memory.
    engine::Ref<engine::Texture2D> photo = Photo(p);
    ASSERT_TRUE(photo);
    engine::Object::Destroy(p->gameObject());
    // Destroy takes effect with the frame, so one step is needed before looking.
    h.Step();
    EXPECT_FALSE(photo);
    // The file outlives the popup.
    EXPECT_TRUE(fs::exists(engine::Application::persistentDataPath() + "/screenshot.png"));
}

class SharePopUpOffPhoneTest : public SharePopUpTest {
protected:
    SharePopUpOffPhoneTest() : SharePopUpTest(Desktop()) {}
    // Static because it supplies the base constructor's argument, at a time when no part of the
    // fixture exists yet.
    static engine::testing::HarnessOptions Desktop() {
        auto o = Content().Options();
        o.platform = "desktop";
        return o;
    }
};

TEST_F(SharePopUpOffPhoneTest, OffThePhoneResultsShowNoAlert) {
    SharePopUp* p = OpenAndShoot();
    // Raises both results by hand, as no host call is made on this platform that could bring them
    // about.
    game::PluginManager::Instance()->OnShareDidSuccessed.Invoke();
    game::PluginManager::Instance()->OnImageSaveFailed.Invoke();
    p->OnClickDown();
    h.Step(3);
    EXPECT_TRUE(h.host().dialogs().empty());
    // The download press must not reach the host either, not even to ask for the permission.
    EXPECT_TRUE(h.hostCalls().empty());
}

}  // namespace
