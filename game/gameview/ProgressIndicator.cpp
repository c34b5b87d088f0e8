/*
 * Drives two fill bars. In the keyed one, setProgress stores the gap between the requested and the
 * shown fill in m_tempAddPercent, and Update spends it in steps of m_speed, moving fill, text and
 * mark together. Close to full, Update raises OnProgressFillDone, drops the key, hides the bar and
 * then resets it. progressFromTo goes round the key and lets a tween move the fill. The step bar
 * has neither key nor Update: its fill is tweened straight to a target, which also selects the
 * face.
 */
#include "game/gameview/ProgressIndicator.h"

#include <cmath>

#include "engine/time/Routine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "game/services/Messenger.h"

namespace game {

using engine::Ease;
namespace tween = engine::tween;

std::string ProgressPercentText(float fill) {
    // A small bias keeps a fill built up from 0.015 steps (0.57 made of 38 steps)
    // from reading one percent low through float rounding.
    return std::to_string(static_cast<int>(fill * 100.0f + 1e-4f)) + "%";
}

namespace {
void SetActive(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
template <class C>
void SetActive(const engine::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

// ---- ProgressIndicator ----

void ProgressIndicator::Start() {
    // The mark stays hidden until showProgress. Its position here is kept as the home that
    // SetMarkAtStart returns it to.
    if (mark) {
        mark->SetActive(false);
        markRectTransform = engine::ComponentCast<engine::RectTransform>(mark->transform());
        if (markRectTransform) markStartPos = markRectTransform->anchoredPosition();
    }
    // The distance the mark travels for a fill of 1: on a bar 400 wide, a step of 0.015 moves it
    // by 6.
    if (progress) barWidth = progress->preferredWidth();
}

void ProgressIndicator::OnEnable() {
    Messenger::AddListener(EVENT_SHOW_PROGRESS, this, &ProgressIndicator::showProgress);
    Messenger::AddListener(EVENT_HIDE_PROGRESS, this, &ProgressIndicator::OnHideEvent);
    Messenger::AddListener(EVENT_SET_PROGRESS, this, &ProgressIndicator::setProgress);
    Messenger::AddListener(EVENT_RESET_PROGRESS, this, &ProgressIndicator::resetProgress);
    Messenger::AddListener(EVENT_ANIMATION_PROGRESS, this, &ProgressIndicator::progressFromTo);
}

// Must mirror OnEnable pair by pair. A disabled bar hears none of these events.
void ProgressIndicator::OnDisable() {
    Messenger::RemoveListener(EVENT_SHOW_PROGRESS, this, &ProgressIndicator::showProgress);
    Messenger::RemoveListener(EVENT_HIDE_PROGRESS, this, &ProgressIndicator::OnHideEvent);
    Messenger::RemoveListener(EVENT_SET_PROGRESS, this, &ProgressIndicator::setProgress);
    Messenger::RemoveListener(EVENT_RESET_PROGRESS, this, &ProgressIndicator::resetProgress);
    Messenger::RemoveListener(EVENT_ANIMATION_PROGRESS, this, &ProgressIndicator::progressFromTo);
}

void ProgressIndicator::RegisterKey(const std::string& key) {
    if (key.empty()) return;
    // emplace leaves an existing entry alone, so showing a key again keeps its stored progress.
    progressDic.emplace(key, 0.0f);
}

void ProgressIndicator::SetParticleActive(bool on) {
    if (auto* p = transform()->Find("Particle")) p->gameObject()->SetActive(on);
}

// Registers the key but does not make it current; setProgress does that. Without a background, the
// mark and the particles are turned on and nothing is animated.
void ProgressIndicator::showProgress(std::string key) {
    if (key.empty()) return;
    RegisterKey(key);
    SetActive(mark.get(), true);
    SetParticleActive(true);
    SetActive(background, true);
    if (!background) return;
    auto* bt = background->transform();
    // Stops a hide that is still shrinking the bar, whose end would switch the background and the
    // mark off again.
    tween::Kill(bt);
    bt->localScale(engine::Vector3::zero());
    // The callback holds the mark itself and not this component, so it does not depend on the
    // indicator still existing.
    engine::Ref<engine::GameObject> m = mark;
    tween::Scale(bt, 1.0f, 0.2f).SetEase(Ease::OutBack).OnComplete([m] {
        if (m) m->SetActive(true);
    });
}

void ProgressIndicator::setProgress(std::string key, float percent) {
    // A key registered by showProgress passes this test on its first value; one never shown spends
    // its first call on registering.
    if (progressDic.find(key) == progressDic.end()) {
        RegisterKey(key);  // the first request for a key only registers it
        return;
    }
    if (!progress) return;
    // A change of key jumps to the value without creeping. The gap left from the former key is
    // dropped, or Update would add it to the new one.
    if (key != m_currentProgressKey) {
        m_currentProgressKey = key;
        progress->fillAmount(percent);
        UpdateText();
        m_tempAddPercent = 0;
        SetMarkAtStart();
        return;
    }
    // Values at or below the shown fill are ignored, so the bar does not run backwards. The gap is
    // measured from the shown fill, so small remainders do not pile up.
    if (percent > progress->fillAmount()) {
        m_tempAddPercent = percent - progress->fillAmount();
        progressDic[key] = percent;
    }
}

void ProgressIndicator::Update() {
    if (m_currentProgressKey.empty() || !progress) return;
    // Only whole steps are taken. A gap of 0.05 gives three (0.035, 0.020, 0.005 left), and the
    // last 0.005 waits for the next setProgress.
    if (m_tempAddPercent - m_speed < 0) return;
    m_tempAddPercent -= m_speed;
    progress->fillAmount(progress->fillAmount() + m_speed);
    UpdateText();
    if (markRectTransform) {
        auto p = markRectTransform->anchoredPosition();
        p.x += barWidth * m_speed;
        markRectTransform->anchoredPosition(p);
    }
    // The tolerance is wider than the default step, so the end cannot be stepped over. From 0, 65
    // steps give 0.975, still short; the 66th gives 0.99 and finishes.
    if (std::fabs(progress->fillAmount() - 1.0f) < 0.02f) {
        // Listeners run while the key is still current. Removing it then makes Update return
        // early, so the event is not raised again during the hide, and ResetBar waits until the
        // bar is out of sight.
        OnProgressFillDone.Invoke();
        RemoveKey(m_currentProgressKey);
        hideProgress(engine::Bound(this, [this] { ResetBar(); }));
    }
}

// Also clears the current key when another key is passed in, which stops Update until setProgress
// selects a key again.
void ProgressIndicator::RemoveKey(std::string key) {
    if (key.empty()) {
        engine::Debug::Log("this was something wrong with the key: " + key);
        return;
    }
    m_currentProgressKey.clear();
    progressDic.erase(key);
}

void ProgressIndicator::ResetBar() {
    if (progress) progress->fillAmount(0);
    if (text) text->text("0%");
    m_tempAddPercent = 0;
    m_currentProgressKey.clear();
    SetMarkAtStart();
}

// An empty key is only logged by RemoveKey; the bar is reset all the same.
void ProgressIndicator::resetProgress(std::string key) {
    RemoveKey(key);
    ResetBar();
}

void ProgressIndicator::hideProgress() { hideProgress(nullptr); }

// The callback runs in both cases: at once without a background, otherwise after the 0.3 s shrink,
// when the bar has been switched off.
void ProgressIndicator::hideProgress(std::function<void()> callback) {
    SetParticleActive(false);
    if (!background) {
        SetActive(mark.get(), false);
        if (callback) callback();
        return;
    }
    auto* bt = background->transform();
    // Ends a pop-in that is still running. The shrink then starts from full size, wherever the
    // pop-in had got to.
    tween::Kill(bt);
    bt->localScale(engine::Vector3::one());
    engine::Ref<engine::GameObject> m = mark;
    engine::Ref<engine::Image> bg = background;
    tween::Scale(bt, 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([m, bg, callback] {
        if (m) m->SetActive(false);
        if (bg) bg->gameObject()->SetActive(false);
        if (callback) callback();
    });
}

void ProgressIndicator::progressFromTo(float f_from, float f_to, float dt) {
    // Without a current key Update leaves the fill alone, so the tween is the only one moving it.
    m_currentProgressKey.clear();
    if (!progress) return;
    progress->fillAmount(f_from);
    UpdateText();
    engine::tween::FillAmount(progress.get(), f_to, dt)
        .SetEase(Ease::Linear)
        .OnUpdate(engine::Bound(this, [this] { UpdateText(); }))
        .OnComplete(engine::Bound(this, [this] { hideProgress(engine::Bound(this, [this] { ResetBar(); })); }));
}

// Gives the last raised target, not the fill on screen. Unknown and removed keys read 0, like a
// key that has only been registered.
float ProgressIndicator::GetProgress(const std::string& key) const {
    auto it = progressDic.find(key);
    return it == progressDic.end() ? 0.0f : it->second;
}

void ProgressIndicator::UpdateText() {
    if (text && progress) text->text(ProgressPercentText(progress->fillAmount()));
}

void ProgressIndicator::SetMarkAtStart() {
    if (markRectTransform) markRectTransform->anchoredPosition(markStartPos);
}

void ProgressIndicator::Describe(engine::TypeInfo<ProgressIndicator>& t) {
    t.Field("background", &ProgressIndicator::background)
        .Field("progress", &ProgressIndicator::progress)
        .Field("mark", &ProgressIndicator::mark)
        .Field("text", &ProgressIndicator::text)
        .Field("m_speed", &ProgressIndicator::m_speed);
    t.Message("showProgress", &ProgressIndicator::showProgress);
    t.Message("resetProgress", &ProgressIndicator::resetProgress);
    // Bound to OnHideEvent because hideProgress is overloaded and its bare name would be ambiguous
    // here.
    t.Message("hideProgress", &ProgressIndicator::OnHideEvent);
}

// ---- StepProgressIndicator ----

void StepProgressIndicator::Awake() {
    SetActive(smile1, false);
    SetActive(smile2, false);
    SetActive(smile3, false);
}

// Awake has hidden all three faces; the bar begins with the first one and an empty fill.
void StepProgressIndicator::Start() {
    SetActive(smile1, true);
    if (progress) progress->fillAmount(0);
}

void StepProgressIndicator::UpdateText() {
    if (text && progress) text->text(ProgressPercentText(progress->fillAmount()));
}

void StepProgressIndicator::ResetProgress() {
    if (progress) progress->fillAmount(0);
    if (text) text->text("0%");
    SetActive(smile1, true);
    SetActive(smile2, false);
    SetActive(smile3, false);
}

// Repeated calls do not restart the pop-in. HideProgress clears the flag at its start, so a show
// during the shrink is accepted, and killing the tween keeps its end from switching the background
// off.
void StepProgressIndicator::ShowProgress() {
    if (m_isShow) return;
    m_isShow = true;
    if (doneMark) {
        tween::Kill(doneMark->transform());
        tween::Scale(doneMark->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
    if (background) {
        background->gameObject()->SetActive(true);
        auto* bt = background->transform();
        tween::Kill(bt);
        bt->localScale(engine::Vector3::zero());
        tween::Scale(bt, 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
}

void StepProgressIndicator::HideProgress() { HideProgress(nullptr); }

void StepProgressIndicator::HideProgress(std::function<void()> callback) {
    m_isShow = false;
    if (doneMark) {
        tween::Kill(doneMark->transform());
        tween::Scale(doneMark->transform(), 0.0f, 0.2f).SetEase(Ease::InBack);
    }
    if (!background) {
        if (callback) callback();
        return;
    }
    auto* bt = background->transform();
    tween::Kill(bt);
    bt->localScale(engine::Vector3::one());
    engine::Ref<engine::Image> bg = background;
    tween::Scale(bt, 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([bg, callback] {
        if (bg) bg->gameObject()->SetActive(false);
        if (callback) callback();
    });
}

// The face follows the target, not the running fill: a tween to 0.8 shows smile2 from its first
// update. Each branch hides just the face before it, so the targets are expected in the order 0.8,
// then 1.0.
void StepProgressIndicator::SetProgressTo(float f_to, float dt) {
    if (!progress) return;
    engine::tween::FillAmount(progress.get(), f_to, dt).OnUpdate(engine::Bound(this, [this, f_to] {
        UpdateText();
        // Compared with a tolerance because of float values: 0.795 still counts as 0.8, while 0.9
        // changes no face.
        if (std::fabs(f_to - 0.8f) < 0.01f) {
            SetActive(smile1, false);
            SetActive(smile2, true);
        } else if (std::fabs(f_to - 1.0f) < 0.01f) {
            SetActive(smile2, false);
            SetActive(smile3, true);
        }
    }));
}

void StepProgressIndicator::Describe(engine::TypeInfo<StepProgressIndicator>& t) {
    t.Field("doneMark", &StepProgressIndicator::doneMark)
        .Field("background", &StepProgressIndicator::background)
        .Field("progress", &StepProgressIndicator::progress)
        .Field("text", &StepProgressIndicator::text)
        .Field("smile1", &StepProgressIndicator::smile1)
        .Field("smile2", &StepProgressIndicator::smile2)
        .Field("smile3", &StepProgressIndicator::smile3);
    t.Message("ResetProgress", &StepProgressIndicator::ResetProgress);
    t.Message("ShowProgress", &StepProgressIndicator::ShowProgress);
    // The cast picks the overload without a callback.
    t.Message("HideProgress", static_cast<void (StepProgressIndicator::*)()>(&StepProgressIndicator::HideProgress));
}

}  // namespace game

REGISTER_COMPONENT(game::ProgressIndicator, Behaviour);
REGISTER_COMPONENT(game::StepProgressIndicator, Behaviour);
