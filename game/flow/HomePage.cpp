/*
 * Drives the home page, from a timed intro to its buttons. Init hides Play under the loading
 * overlay; once that is gone, Intro runs sounds and particles on a fixed clock while the main
 * animation runs beside it and reports its own end. Play takes taps only after it has grown in.
 * Leaving goes through Loading, while resetting and quitting first ask through the confirm dialog.
 */
#include "game/flow/HomePage.h"

#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/bridge/AdsManager.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/flow/Loading.h"
#include "game/flow/RateUsPopUp.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/UIEffect.h"
#include "game/services/UnlockManager.h"
#include "game/tools/BasicToolLogicManager.h"

namespace game {

using Skeletons = GameUtils::SkeletonExtensions;

namespace {

void Sound(const char* path) { AudioManager::Instance()->PlaySoundEffect(path, 1, 0); }

// The images carry their Button on the same object; null when either is absent.
engine::Button* ButtonOf(engine::RawImage* img) { return img ? img->GetComponent<engine::Button>() : nullptr; }

void Play(engine::ParticleSystem* ps) {
    if (ps) ps->Play();
}

void ShowCorner(engine::RawImage* img) {
    if (!img) return;
    // An image with a UIEffect is left to that effect to show; others are simply switched on.
    if (auto* fx = img->GetComponent<UIEffect>())
        fx->show();
    else
        img->gameObject()->SetActive(true);
}

}  // namespace

// The corner buttons' show effects read their resting places on their first
// frame: the page's UI is laid out for the screen before that.
void HomePageManager::Awake() {
    // The base registers the page and finds its objects, so it must run as well.
    GamePageManager::Awake();
    engine::Canvas::ForceUpdateCanvases();
}

void HomePageManager::Init() {
    if (btnPlay) {
        // Scaled to nothing and with its Button disabled, Play can be neither seen nor tapped
        // until Intro brings it in.
        btnPlay->transform()->localScale({0, 0, 0});
        if (auto* b = ButtonOf(btnPlay.get())) b->enabled(false);
    } else {
        engine::Debug::LogWarning("HomePageManager: no Play button in the scene");
    }
    if (foodboxperfab)
        BasicToolLogicManager::Instance()->InitalBox(foodboxperfab.get());
    else
        engine::Debug::LogWarning("HomePageManager: no food box template in the scene");
}

// Waits for the overlay to go, as the intro would otherwise play unseen behind it.
void HomePageManager::OnLoadingRemoved() { StartCoroutine(Intro()); }

// The waits add up to 4.9 s plus one frame before the buttons appear, and Play takes taps about
// half a second later. The clock does not wait for the main animation: if that clip's length
// changes, these waits have to be retimed by hand.
engine::Routine HomePageManager::Intro() {
    // 1: the star loops; the main scene plays once, then stands by.
    if (mainAnimation) mainAnimation->timeScale = 1;
    if (star) Skeletons::PlayAnimation(star.get(), "animation", true);
    if (mainAnimation) {
        // The page may be destroyed before the clip ends; the Ref then reads as null and the
        // callback does nothing.
        engine::Ref<HomePageManager> self = this;
        Skeletons::PlayAnimation(mainAnimation.get(), "1_startpage", [self] {
            if (self) self->OnStartPageDone();
        });
    }
    co_await engine::Seconds(0.1f);
    Sound("sound/plate");
    co_await engine::Seconds(0.2f);
    Play(lizi6.get());
    Play(lizi7.get());
    Sound("magic/magic_2");
    Sound("sound/plate");
    co_await engine::Seconds(0.2f);
    Sound("sound/plate");
    Sound("sound/machine");
    co_await engine::Seconds(1.0f);
    Sound("sound/princess");
    Sound("magic/star1");
    co_await engine::Seconds(0.5f);
    // Three sounds 0.2 s apart, and a fourth right after the loop: at about 2.0, 2.2, 2.4 and 2.6
    // s.
    for (int i = 0; i < 3; ++i) {
        Sound("tool/place");
        co_await engine::Seconds(0.2f);
    }
    Sound("tool/place");
    co_await engine::Seconds(0.6f);
    co_await engine::Seconds(0.5f);
    // About 3.7 s into the intro, after the two waits above.
    Play(lizi1.get());
    Sound("magic/scene_choice");
    Play(lizi2.get());
    co_await engine::NextFrame();
    co_await engine::Seconds(1.0f);
    Sound("magic/flower");
    co_await engine::Seconds(0.2f);
    // 14: the corner buttons come in and Play grows; it takes taps once grown.
    ShowCorner(btnPrivacy.get());
    ShowCorner(btnRateUs.get());
    ShowCorner(btnMore.get());
    Sound("UI/button_close");
    // Grows from the zero scale set in Init and overshoots slightly before it settles at 1.3.
    // Without a Play button the intro simply ends here.
    if (btnPlay) {
        engine::Ref<HomePageManager> self = this;
        engine::tween::Scale(btnPlay->transform(), 1.3f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([self] {
            if (self) self->OnPlayGrown();
        });
    }
}

// Called when the opening clip of the main animation ends, at a time set by the clip and not by
// Intro. The main scene goes into its looping standby and the logo starts, following the same
// pattern: one clip once, then a loop.
void HomePageManager::OnStartPageDone() {
    if (mainAnimation) Skeletons::PlayAnimation(mainAnimation.get(), "2_standby", true);
    AudioManager::Instance()->PlaySoundEffect("vocal/1", 1, 0.6f);
    Sound("sound/logo");
    if (logo) {
        // Set to 1 so the clip runs even if the scene holds the logo at time scale 0.
        logo->timeScale = 1;
        engine::Ref<engine::SkeletonComponent> l = logo;
        Skeletons::PlayAnimation(logo.get(), "1_star", [l] {
            if (l) Skeletons::PlayAnimation(l.get(), "2_standby", true);
        });
    }
}

void HomePageManager::OnPlayGrown() {
    if (!btnPlay) return;
    // Enabled only now, at the end of the growth, which is what keeps early taps out.
    if (auto* b = ButtonOf(btnPlay.get())) b->enabled(true);
    // Pulses between 1.3 and 1.1 for as long as the page lives.
    engine::tween::Scale(btnPlay->transform(), 1.1f, 0.8f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// Stores its flag before asking for the map page, so the value is in place when that page loads.
// The ad call comes last, with the change of page already requested.
void HomePageManager::OnClickPlay() {
    engine::PlayerPrefs::SetInt("IsMapAni", 1);
    Sound("sound/play");
    Sound("vocal/2");
    if (btnPlay)
        if (auto* ps = btnPlay->GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
    Loading::Create("MapPage", 1);
    AdsManager::Instance()->ShowAds(kCrossPromotionAd);
}

void HomePageManager::OnClickReset() {
    auto* dialog = ConfirmPopUpController::CreateAlert();
    if (!dialog) return;
    // Enlarges the text of this dialog by 5 from the template's size, so 30 becomes 35; the
    // wording follows in Show.
    if (dialog->txtInfo) dialog->txtInfo->fontSize(dialog->txtInfo->fontSize() + 5);
    dialog->Show(kResetQuestion, [](bool yes) {
        // A no leaves the unlocked levels as they are.
        if (yes) UnlockManager::instance()->ResetUnlockRoleIndex();
    });
}

void HomePageManager::OnClickRateus() { BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr); }

void HomePageManager::OnClickPrivacy() { engine::Application::OpenURL(androidPrivacyUrl); }

void HomePageManager::SetAnchorPosOffset(engine::RectTransform* rt, engine::Vector2 offset) {
    // Adds to the present position, so calls accumulate: an offset of 10 applied twice moves the
    // element by 20.
    if (rt) rt->anchoredPosition(rt->anchoredPosition() + offset);
}

// The Android back key asks whether to quit, once no overlay is up and no
// question is already open.
void HomePageManager::Update() {
    // GetKeyDown holds only for the frame of the press, so keeping the key down asks once. The
    // instance check covers the reset question too, as both use the same dialog class, and so a
    // second press cannot stack another dialog on it.
    if (Loading::current() || !engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
        ConfirmPopUpController::instance())
        return;
    auto* dialog = ConfirmPopUpController::CreateAlert();
    if (!dialog) return;
    dialog->Show(kQuitQuestion, [](bool yes) {
        if (yes) PluginManager::QuitGame();
    });
}

void HomePageManager::Describe(engine::TypeInfo<HomePageManager>& t) {
    // Fields and messages are registered by text name. Renaming a member here without minding its
    // string, or the reverse, can break the link to scene data and button events that use the
    // name.
    t.Field("btnPlay", &HomePageManager::btnPlay).Field("btnPrivacy", &HomePageManager::btnPrivacy);
    t.Field("btnRateUs", &HomePageManager::btnRateUs).Field("btnMore", &HomePageManager::btnMore);
    t.Field("btnReset", &HomePageManager::btnReset).Field("androidPrivacyUrl", &HomePageManager::androidPrivacyUrl);
    t.Field("mainAnimation", &HomePageManager::mainAnimation).Field("logo", &HomePageManager::logo);
    t.Field("star", &HomePageManager::star);
    t.Field("lizi1", &HomePageManager::lizi1).Field("lizi2", &HomePageManager::lizi2);
    t.Field("lizi6", &HomePageManager::lizi6).Field("lizi7", &HomePageManager::lizi7);
    t.Field("foodboxperfab", &HomePageManager::foodboxperfab);
    t.Message("OnClickPlay", &HomePageManager::OnClickPlay).Message("OnClickReset", &HomePageManager::OnClickReset);
    t.Message("OnClickRateus", &HomePageManager::OnClickRateus).Message("OnClickPrivacy", &HomePageManager::OnClickPrivacy);
    t.Message("displayTextures", &HomePageManager::displayTextures);
}

REGISTER_COMPONENT(game::HomePageManager, game::GamePageManager);

}  // namespace game
