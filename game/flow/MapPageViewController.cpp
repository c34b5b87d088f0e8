/*
 * Plays the map's opening and launches a recipe from a level icon. Awake schedules IntroStep,
 * which reaches IdleStart through PlayCharacterAni or a short wait; ShowAnim is started from
 * outside and adds the sounds and music. LoadLevel launches at once and Choose by way of
 * ChooseRoutine, but both read the icon's name with LevelOf, record m_NextLv and end in
 * Loading::Create. PlayerPrefs carries the finished-recipe count and the walk-in flag from one
 * visit to the next. A step that shows the BlockLayer has to reach its Remove, or the map stays
 * blocked.
 */
#include "game/flow/MapPageViewController.h"

#include <charconv>

#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/bridge/AdsManager.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/BasePopUp.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/Loading.h"
#include "game/flow/RateUsPopUp.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/UnlockManager.h"
#include "game/tools/ToolIconButton.h"

namespace game {

using engine::GameObject;
using engine::PlayerPrefs;
using Skel = GameUtils::SkeletonExtensions;

namespace {

// Level icons are named by their level number.
bool LevelOf(const GameObject* icon, int& level) {
    if (!icon) return false;
    const std::string& name = icon->name();
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, level);
    // The whole name must be a number: "12" gives 12, while "3a" and an empty name are refused.
    // For "3a" the level has already been set to 3, so callers must go by the returned bool. The
    // range is not checked here.
    if (ec != std::errc() || p != end) {
        engine::Debug::LogError("MapPageViewController: the level icon \"" + name + "\" is not named by a number");
        return false;
    }
    return true;
}

// An exception from the slot change ends as a warning, so that PlayCharacterAni goes on to the
// animation whose callbacks lift the block.
void ClearSlot(engine::SkeletonComponent* sk, const char* slot) {
    try {
        Skel::ChangeSlotDisplay(sk, slot, -1);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("MapPageViewController: ") + e.what());
    }
}

}  // namespace

void MapPageViewController::Awake() {
    Invoke("IntroStep", 0.5f);
    // Three finished recipes (or more, should a count ever have run past three) ask for
    // a rating; the count starts again, and that is saved so it is never asked twice.
    if (PlayerPrefs::GetInt(kMyPlayTimeKey, 0) >= 3) {
        BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr);
        PlayerPrefs::SetInt(kMyPlayTimeKey, 0);
        PlayerPrefs::Save();
    }
}

GameObject* MapPageViewController::Black() {
    engine::Transform* t = transform()->Find("Black");
    return t ? t->gameObject() : nullptr;
}

void MapPageViewController::IntroStep() {
    AudioManager::Instance()->PlayMusic(kSparkleLoop, 0.0f, true);
    // The flag works once: a stored 1 gives the walk-in and is set back to 0, so the next visit
    // goes to the idle map after 0.1 seconds.
    if (PlayerPrefs::GetInt(kIsMapAniKey, 0) == 1) {
        PlayCharacterAni("2_1", [this] { IdleStart(); }, 2.0f);
        PlayerPrefs::SetInt(kIsMapAniKey, 0);
    } else {
        StartCoroutine(DelayCallBack(0.1f, [this] { IdleStart(); }));
    }
}

void MapPageViewController::IdleStart() {
    if (mainAnimation) Skel::PlayAnimation(mainAnimation.get(), "1_standby", true);
    AudioManager::Instance()->PlaySoundEffect("vocal/3", 1, 0.3f);
}

// Runs as a chain: the animation's callback starts the slide, and the slide's end restores the map
// and calls callBack. The block shown on the first line spans the whole chain.
void MapPageViewController::PlayCharacterAni(std::string num, std::function<void()> callBack, float delay) {
    BlockLayer::Show("BlockLayer2");
    if (!character) {
        engine::Debug::LogError("MapPageViewController: no character to walk in");
        // With nobody to walk in, the block is lifted and the callback still runs, so the map
        // reaches its idle state instead of staying blocked.
        BlockLayer::Remove(0);
        if (callBack) callBack();
        return;
    }
    character->gameObject()->SetActive(true);
    AudioManager* audio = AudioManager::Instance();
    audio->PlaySoundEffect("vocal/" + num, 1, delay);
    audio->PlayMusic("common/walk", 1, true);
    // One delay serves both sounds: with 2, the walking sound stops at 2 seconds, just when the
    // voice "vocal/2_1" is due.
    StartCoroutine(DelayCallBack(delay, [] { AudioManager::Instance()->StopMusicByPath("common/walk"); }));
    if (GameObject* black = Black()) black->SetActive(true);
    ClearSlot(character.get(), "basket2");
    ClearSlot(character.get(), "think1");
    // The view may be destroyed while the animation or the slide is running, so the callbacks hold
    // a Ref and test it before touching any member.
    engine::Ref<MapPageViewController> self = this;
    Skel::PlayAnimation(character.get(), num, [self, callBack] {
        if (!self || !self->character) return;
        engine::Transform* walker = self->character->transform();
        // With the 0.3 second delay and the 0.9 second move, the map opens 1.2 seconds after the
        // animation's callback.
        engine::tween::LocalMoveX(walker, 15.0f, 0.9f).SetDelay(0.3f).OnComplete([self, callBack] {
            // Without a callback the map stays dark and blocked (the walk-in
            // is always given one).
            if (!self || !callBack) return;
            // The pose, the darkness and the block are undone before callBack, which therefore
            // starts from a restored map.
            if (self->character) Skel::PlayAnimation(self->character.get(), "1standby", false);
            if (GameObject* black = self->Black()) black->SetActive(false);
            BlockLayer::Remove(0);
            callBack();
        });
    });
}

void MapPageViewController::ShowAnim() { StartCoroutine(ShowAnimRoutine()); }

engine::Routine MapPageViewController::ShowAnimRoutine() {
    AudioManager* audio = AudioManager::Instance();
    for (float d : {0.6f, 0.8f, 1.0f, 1.2f}) audio->PlaySoundEffect("tool/place", 1, d);
    // The first run of this view just sets the flag. From the second run on, as when
    // MapPageManager::rateus replays the intro, the advert is shown.
    if (!_isAds)
        _isAds = true;
    else
        AdsManager::Instance()->ShowAds(static_cast<int>(AdTypeCrosspromoAds));
    // The index is a described field and can be set apart from the list, hence the range test.
    // With the default list, 0 plays "Vo/bg_map1" and 4 logs an error without starting any music.
    if (a >= 0 && a < static_cast<int>(bgmusic.size()))
        audio->PlayBgMusic("Vo/" + bgmusic[size_t(a)], true);
    else
        engine::Debug::LogError("MapPageViewController: no map music at index " + std::to_string(a));
    co_await engine::Seconds(0.2f);
}

// A name that is not a number ends the launch here, before any sound, stored level or overlay.
void MapPageViewController::LoadLevel(GameObject* icon) {
    int level = 0;
    if (!LevelOf(icon, level)) return;
    const std::string& name = icon->name();
    AudioManager* audio = AudioManager::Instance();
    audio->StopMusicByPath(kSparkleLoop);
    audio->PlaySoundEffect("magic/magic_choose", 1, 0);

    // Icon "3" looks for "Cotainer/Lv3P" below this view. The path must match the node names
    // exactly; without a match the launch goes on with no sparkle.
    engine::Transform* sparkle = transform()->Find("Cotainer/Lv" + name + "P");
    lvP = sparkle ? sparkle->GetComponent<engine::ParticleSystem>() : nullptr;
    if (lvP) {
        lvP->transform()->position(icon->transform()->position());
        lvP->Play();
    } else {
        engine::Debug::LogWarning("MapPageViewController: no launch sparkle Cotainer/Lv" + name + "P");
    }
    if (mainAnimation) Skel::PlayAnimation(mainAnimation.get(), "lv" + name, true);

    m_NextLv = level;
    // Level1 is the starting value, so 1 and any number outside 2 to 6 open it.
    std::string scene = UnlockManager::Level1;
    switch (level) {
        case 2: scene = UnlockManager::Level2; break;
        case 3: scene = UnlockManager::Level3; break;
        case 4: scene = UnlockManager::Level4; break;
        case 5: scene = UnlockManager::Level5; break;
        case 6: scene = UnlockManager::Level6; break;
        default: break;
    }
    // The chosen level is set and saved before the overlay is made, so it is in place when the
    // target scene loads.
    UnlockManager::currentLv() = level;
    UnlockManager::instance()->SaveCurrentlv();

    // If a transition is already under way, this is its overlay with its own target kept, and the
    // listener below is added to that one.
    Loading* overlay = Loading::Create(scene, 2);
    // Whether the icon has a child picks the advert: with one, the first child is hidden and the
    // reward advert or its substitute is asked for; without one, it is the interstitial.
    if (icon->transform()->childCount() > 0) {
        icon->transform()->GetChild(0)->gameObject()->SetActive(false);
        if (overlay)
            overlay->OnLoadStart.AddListener(engine::Event<Loading*>::Fn(
                [](Loading*) { PluginManager::Instance()->ShowRewardAdOrShowCrossIfRewardNotReady(); }));
    } else if (overlay) {
        overlay->OnLoadStart.AddListener(engine::Event<Loading*>::Fn(
            [](Loading*) { PluginManager::Instance()->adsPlugin()->ShowAd(static_cast<int>(AdTypeInterstitialAds)); }));
    }
}

void MapPageViewController::Choose(GameObject* icon) {
    int level = 0;
    if (!LevelOf(icon, level)) return;
    // Shown after the name test, so a refused icon leaves no block behind. ChooseRoutine takes it
    // away again.
    BlockLayer::Show("BlockLayer2");
    m_NextLv = level;
    engine::Transform* t = icon->transform();
    auto pulse = engine::tween::NewSequence();
    // The pulse takes 1 second in all, while ChooseRoutine waits 0.5, so the loading begins about
    // when the icon is at its largest, 1.2.
    pulse.Append(engine::tween::Scale(t, 1.2f, 0.5f)).Append(engine::tween::Scale(t, 1.0f, 0.5f));
    AudioManager::Instance()->PlaySoundEffect("Vo/magic1", 1, 0);
    if (choosePartical) {
        choosePartical->SetActive(true);
        choosePartical->transform()->position(t->position());
    }
    StartCoroutine(ChooseRoutine(level));
}

// The scene follows m_NextLv as it stands after the wait; the level argument goes to the log. This
// route does not touch UnlockManager's current level.
engine::Routine MapPageViewController::ChooseRoutine(int level) {
    co_await engine::Seconds(0.5f);
    engine::Debug::Log("lv" + std::to_string(level));
    std::string scene = UnlockManager::Level1;
    // A 3 opens "Level3". A number outside 1 to 5 keeps Level1 and skips the choosing sound.
    if (m_NextLv >= 1 && m_NextLv <= 5) {
        scene = "Level" + std::to_string(m_NextLv);
        AudioManager::Instance()->PlaySoundEffect("magic/magic_choose", 1, 0);
    }
    if (container) engine::tween::Scale(container->transform(), 1.3f, 1.5f);
    Loading::Create(scene, 2);
    // The overlay blocks input itself, so the block is removed after Create; the other way round
    // would leave a gap for another tap.
    BlockLayer::Remove(0);
}

void MapPageViewController::addListeners(GameObject* icon) {
    ToolIconButton* button = icon ? icon->GetComponent<ToolIconButton>() : nullptr;
    if (!button) {
        engine::Debug::LogWarning("MapPageViewController: the level icon has no ToolIconButton");
        return;
    }
    // The listener belongs to the button and may outlive the view or the icon, so it holds Refs to
    // both and does nothing once either is gone.
    engine::Ref<GameObject> view = gameObject();
    engine::Ref<GameObject> target = icon;
    button->onClickEvent().AddListener([view, target] {
        if (view && target) view->SendMessage("Choose", target.get(), engine::SendMessageOptions::RequireReceiver);
    });
}

void MapPageViewController::rateus() {
    // The first call finds 0 and leaves 1; the second finds 1, opens the popup and sets 0 again.
    if (i++ == 1) {
        BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr);
        i = 0;
    }
}

void MapPageViewController::PlayRandomSounds(std::string name) {
    AudioManager::Instance()->PlaySoundEffect("Vo/" + name, 1, 0);
}

// Holding the screen stops the map content where it is (a running scroll tween
// would otherwise carry it on under the finger).
void MapPageViewController::Update() {
    if (!engine::Input::GetMouseButton(0)) return;
    // Each held frame adds a fixed 0.02 whatever its real length, so this counts frames, not
    // seconds.
    PressTime += 0.02f;
    // The small margin keeps the float sum of three steps from counting as
    // "over": the stop comes on the fourth held frame.
    if (PressTime > 0.06f + 1e-5f) {
        PressTime = 0;
        if (content) {
            // A tween can be registered on the transform or on the object itself, so both targets
            // are cleared.
            engine::tween::Kill(content->transform());
            engine::tween::Kill(content.get());
        }
    }
}

void MapPageViewController::Describe(engine::TypeInfo<MapPageViewController>& t) {
    t.Field("mainAnimation", &MapPageViewController::mainAnimation)
        .Field("character", &MapPageViewController::character)
        .Field("container", &MapPageViewController::container)
        .Field("content", &MapPageViewController::content)
        .Field("chooseParent", &MapPageViewController::chooseParent)
        .Field("choosePartical", &MapPageViewController::choosePartical)
        .Field("bgmusic", &MapPageViewController::bgmusic)
        .Field("a", &MapPageViewController::a)
        .Field("index", &MapPageViewController::index);
    // These strings are how methods are reached by name: Awake invokes "IntroStep" and
    // addListeners sends "Choose", so a change of name must be made in both places.
    t.Message("IntroStep", &MapPageViewController::IntroStep)
        .Message("LoadLevel", &MapPageViewController::LoadLevel)
        .Message("Choose", &MapPageViewController::Choose)
        .Message("rateus", &MapPageViewController::rateus)
        .Message("addListeners", &MapPageViewController::addListeners)
        .Message("PlayRandomSounds", &MapPageViewController::PlayRandomSounds)
        .Message("Init", &MapPageViewController::Init);
}

REGISTER_COMPONENT(game::MapPageViewController, game::BaseView);

}  // namespace game
