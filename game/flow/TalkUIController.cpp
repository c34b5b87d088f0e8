/*
 * Shows a conversation between a left and a right speaker, one turn at a time. ShowLeft and
 * ShowRight pass mirrored parts and signs to ShowTurn, which prepares the parts, loads the picture
 * and animates them in once the loader calls back. m_currPersion remembers who spoke last: the
 * same speaker's next turn keeps the bubble where it is, while a change of speaker goes through
 * Reset first. The enabled flag decides whether the next button is heard: Reset turns it on, Hide
 * and OnClickNext turn it off.
 */
#include "game/flow/TalkUIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/flow/PageAssets.h"
#include "game/services/AudioManager.h"

namespace game {

using engine::Ease;
using engine::RectTransform;

namespace {
// Moves a part sideways only; its height stays as the scene set it.
void SetX(RectTransform* rt, float x) {
    auto p = rt->anchoredPosition();
    rt->anchoredPosition({x, p.y});
}
bool IsActive(const engine::Ref<RectTransform>& rt) { return rt && rt->gameObject()->activeSelf(); }
}  // namespace

void TalkUIController::Awake() {
    // The scene's scale is read here, before ShowNextBtn sets it to zero, and is the size the
    // button grows back to.
    if (btnNext) m_btnNextSc = btnNext->localScale().x;
    Reset();
}

void TalkUIController::Reset() {
    enabled(true);
    for (auto* part : {&leftBg, &rightTxt, &leftIcon, &rightBg, &leftTxt, &rightIcon, &btnNext}) {
        if (!*part) continue;
        // A part that is hidden while still animated would keep moving and could be out of place
        // at its next showing.
        engine::tween::Kill(part->get());
        (*part)->gameObject()->SetActive(false);
    }
    // With no current speaker, the next turn counts as a new one and gets the full entrance.
    m_currPersion = Person::None;
}

void TalkUIController::ShowLeft(std::string infoUrl, std::string soundUrl, bool showIcon) {
    // The left bubble goes with the right-hand text and the left icon: the text comes in from
    // positive x, the icon from negative x.
    ShowTurn(Person::Left, leftBg.get(), rightTxt.get(), leftIcon.get(), +1, -1, 1, std::move(infoUrl),
             std::move(soundUrl), showIcon);
}

void TalkUIController::ShowRight(std::string infoUrl, std::string soundUrl, bool showIcon) {
    // The right bubble is the left one mirrored.
    ShowTurn(Person::Right, rightBg.get(), leftTxt.get(), rightIcon.get(), -1, +1, -1, std::move(infoUrl),
             std::move(soundUrl), showIcon);
}

void TalkUIController::ShowTurn(Person who, RectTransform* bg, RectTransform* txt, RectTransform* icon,
                                float txtSign, float iconSign, float bgScaleX, std::string infoUrl,
                                std::string soundUrl, bool showIcon) {
    // Recorded at once, although the sound starts only when the picture load calls back; StopSound
    // uses it.
    m_currentSound = soundUrl;
    // Decided before Reset, which clears the current speaker. For the same speaker the starting
    // scale and positions below are skipped, so nothing jumps.
    const bool newSpeaker = m_currPersion != who;
    if (newSpeaker) Reset();
    if (bg) {
        bg->gameObject()->SetActive(true);
        if (newSpeaker) bg->localScale({0, 0, 0});
    }
    if (txt) {
        txt->gameObject()->SetActive(true);
        if (newSpeaker) SetX(txt, txtSign * kTxtStartX);
    }
    if (showIcon && icon) {
        icon->gameObject()->SetActive(true);
        if (newSpeaker) SetX(icon, iconSign * kIconStartX);
    }
    if (newSpeaker) AudioManager::Instance()->PlaySoundEffect("UI/pop_up_open", 1, 0);

    engine::Image* picture = nullptr;
    // The picture sits on the bubble's first child; without one the loader is given null.
    if (bg && bg->childCount() > 0) picture = bg->GetChild(0)->GetComponent<engine::Image>();
    // The load may outlast these objects, so the callback holds references it can test instead of
    // plain pointers.
    engine::Ref<RectTransform> bgRef = bg, txtRef = txt, iconRef = icon;
    // The bubble opens whether or not its picture arrived.
    auto opened = [bgRef, txtRef, iconRef, txtSign, iconSign, bgScaleX, soundUrl, showIcon](engine::Texture2D*) {
        if (bgRef) {
            engine::tween::Kill(bgRef.get());
            // A right-hand turn has a bgScaleX of -1, so its bubble grows to (-1, 1, 1), flipped
            // sideways.
            engine::tween::Scale(bgRef.get(), engine::Vector3{bgScaleX, 1, 1}, 0.5f).SetEase(Ease::OutBack);
        }
        if (txtRef) {
            engine::tween::Kill(txtRef.get());
            // The delay equals the bubble's 0.5 s growth, so text and icon slide in once it is
            // open and rest 0.8 s after the callback.
            engine::tween::AnchorPosX(txtRef.get(), txtSign * kTxtShownX, 0.3f).SetDelay(0.5f).SetEase(Ease::OutBack);
        }
        if (showIcon && iconRef) {
            engine::tween::Kill(iconRef.get());
            engine::tween::AnchorPosX(iconRef.get(), iconSign * kIconShownX, 0.3f)
                .SetDelay(0.5f)
                .SetEase(Ease::OutBack);
        }
        // Played as music, not as an effect, which lets StopSound end it by its path. A turn
        // without a voice leaves the music alone.
        if (!soundUrl.empty()) AudioManager::Instance()->PlayMusic(soundUrl, 1, false, false);
    };
    StartCoroutine(LoadSpriteAndReplace(std::move(infoUrl), picture, opened));
    m_currPersion = who;
}

void TalkUIController::ShowNextBtn() {
    if (!btnNext) return;
    RectTransform* b = btnNext.get();
    // Ends the endless pulse of an earlier showing, which would fight the new scale.
    engine::tween::Kill(b);
    b->gameObject()->SetActive(true);
    b->localScale({0, 0, 0});
    const float sc = m_btnNextSc;
    engine::Ref<RectTransform> ref = b;
    engine::tween::Scale(b, sc, 0.5f).SetEase(Ease::OutBack).OnComplete([ref, sc] {
        // After the pop-in the button pulses until it is killed: a scene scale of 0.5 swings
        // between 0.5 and 0.6.
        if (ref) engine::tween::Scale(ref.get(), sc * 1.2f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    });
}

void TalkUIController::Hide() {
    // Switched off first, so taps on the next button are ignored while the parts are leaving.
    enabled(false);
    struct Leave {
        engine::Ref<RectTransform>* part;
        float x;
    };
    // Each part leaves towards its own side: the right ones to positive x, the left ones to
    // negative x.
    for (Leave l : {Leave{&rightTxt, kTxtHiddenX}, Leave{&leftTxt, -kTxtHiddenX}, Leave{&rightIcon, kIconHiddenX},
                    Leave{&leftIcon, -kIconHiddenX}}) {
        // Parts that are not showing are passed over, so they are not animated for nothing.
        if (!IsActive(*l.part)) continue;
        engine::Ref<RectTransform> ref = *l.part;
        engine::tween::Kill(ref.get());
        engine::tween::AnchorPosX(ref.get(), l.x, 0.3f).SetEase(Ease::InBack).OnComplete([ref] {
            if (ref) ref->gameObject()->SetActive(false);
        });
    }
    for (auto* bg : {&leftBg, &rightBg}) {
        if (!IsActive(*bg)) continue;
        engine::tween::Kill(bg->get());
        AudioManager::Instance()->PlaySoundEffect("UI/pop_up_close", 1, 0);
        // The bubble shrinks to nothing but stays active; the Reset at the next turn deactivates
        // it.
        engine::tween::Scale(bg->get(), 0.0f, 0.5f).SetEase(Ease::InBack);
    }
    // The next turn, even by the same speaker, then plays the full entrance again.
    m_currPersion = Person::None;
}

void TalkUIController::OnClickNext() {
    if (!enabled()) return;
    if (btnNext) {
        // The pulse is endless and has to be stopped here, not just hidden.
        engine::tween::Kill(btnNext.get());
        btnNext->gameObject()->SetActive(false);
    }
    if (onNext) {
        auto run = onNext;  // the handler may replace onNext; it is cleared below all the same
        run();
    }
    enabled(false);
    // A handler serves one click; the next step has to set a new one.
    onNext = nullptr;
}

void TalkUIController::StopSound() {
    // A turn without a voice stores an empty path, and then there is nothing to stop.
    if (!m_currentSound.empty()) AudioManager::Instance()->StopMusicByPath(m_currentSound);
}

engine::Routine TalkUIController::LoadSpriteAndReplace(std::string url, engine::Image* sr,
                                                       std::function<void(engine::Texture2D*)> callBack) {
    // Here the picture is an Image and goes in the third place; the fourth, for a raw image, stays
    // null.
    return game::LoadSpriteAndReplace(std::move(url), nullptr, sr, nullptr, std::move(callBack));
}

void TalkUIController::Describe(engine::TypeInfo<TalkUIController>& t) {
    t.Field("leftBg", &TalkUIController::leftBg)
        .Field("rightTxt", &TalkUIController::rightTxt)
        .Field("leftIcon", &TalkUIController::leftIcon)
        .Field("rightBg", &TalkUIController::rightBg)
        .Field("leftTxt", &TalkUIController::leftTxt)
        .Field("rightIcon", &TalkUIController::rightIcon)
        .Field("btnNext", &TalkUIController::btnNext);
    t.Message("Reset", &TalkUIController::Reset);
    t.Message("ShowNextBtn", &TalkUIController::ShowNextBtn);
    t.Message("Hide", &TalkUIController::Hide);
    t.Message("OnClickNext", &TalkUIController::OnClickNext);
    t.Message("StopSound", &TalkUIController::StopSound);
}

REGISTER_COMPONENT(game::TalkUIController, Behaviour);

}  // namespace game
