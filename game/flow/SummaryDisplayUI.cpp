/*
 * Runs the narrated slideshow as two coroutines. Show starts StartDisplay, which brings in the
 * cover and frame and then launches StartText; that one turns the pages, with soundIndex as the
 * place reached, and fires OnFinished at the end. Skip stops both and fires OnSkiped instead.
 * OnFinished is also a condition for running: without a listener no page is shown, so listeners
 * must be added before the pages start.
 */
#include "game/flow/SummaryDisplayUI.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioHelper.h"
#include "game/services/AudioManager.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::RectTransform;

namespace {
// Looks up a child by path. A missing child is logged; a child without the wanted component gives
// null with no warning.
template <class T>
T* Part(engine::Transform* root, const char* path) {
    engine::Transform* t = root->Find(path);
    if (!t) {
        engine::Debug::LogWarning(std::string("SummaryDisplayUI: no child \"") + path + "\"");
        return nullptr;
    }
    return t->GetComponent<T>();
}
void SetAlpha(engine::Image* img, float a) {
    if (!img) return;
    // Only the alpha changes; the image keeps its tint.
    engine::Color c = img->color();
    c.a = a;
    img->color(c);
}
}  // namespace

void SummaryDisplayUI::Awake() {
    _maskImage = transform()->Find("Mask");
    _BGImage = Part<engine::Image>(transform(), "BG");
    _nextBgImage = Part<engine::Image>(transform(), "FrontBG");
    _textBgImage = Part<engine::Image>(transform(), "BG/TextBG");
    // The argument true lets the search find a text whose object is inactive.
    if (engine::Transform* bg = transform()->Find("BG")) _nextText = bg->GetComponentInChildren<engine::Text>(true);
    _btnSkip = Part<engine::Image>(transform(), "SkipNextBtn");
    _displayParent = Part<RectTransform>(transform(), "BG/DisplayMask/Display");

    if (_textBgImage)
        if (auto* rt = engine::ComponentCast<RectTransform>(_textBgImage->transform())) rt->sizeDelta({0, 0});
    SetAlpha(_nextBgImage.get(), 0);
    SetAlpha(_BGImage.get(), 0);
    if (_BGImage) {
        // The frame starts at double size, off its place and transparent; StartDisplay animates it
        // to scale 1 and height 0.
        _BGImage->transform()->localScale({2, 2, 2});
        if (auto* rt = engine::ComponentCast<RectTransform>(_BGImage->transform()))
            rt->anchoredPosition({rt->anchoredPosition().x, kFrameStartY});
    }
    if (_btnSkip) {
        _btnSkip->transform()->localScale({0, 0, 0});
        if (auto* touch = _btnSkip->GetComponent<UITouchScale>()) {
            // Earlier handlers are dropped, so a tap runs Skip once and nothing else.
            touch->onTouchClick.RemoveAllListeners();
            touch->onTouchClick.AddListener(this, &SummaryDisplayUI::Skip);
        }
    }
}

// The handle is kept so that Skip can stop the intro before the pages have begun.
void SummaryDisplayUI::Show() { display_ = StartCoroutine(StartDisplay()); }

engine::Routine SummaryDisplayUI::StartDisplay() {
    co_await engine::Seconds(0.5f);
    AudioManager::Instance()->PlaySoundEffect(startSoundPath, 1, 0);
    if (_nextBgImage) {
        auto cover = engine::tween::ColorTo(_nextBgImage.get(), engine::Color::white(), 0.5f);
        co_await cover;
    }
    co_await engine::Seconds(0.5f);
    if (_BGImage) {
        auto* frame = engine::ComponentCast<RectTransform>(_BGImage->transform());
        // The move (0.8 s), the colour (0.5 s) and the text background (1.2 s) run side by side
        // with the growth below. Only the growth is awaited, as none of the others lasts longer.
        if (frame) engine::tween::AnchorPosY(frame, 0, 0.8f);
        engine::tween::ColorTo(_BGImage.get(), engine::Color::clear(), 0.5f);
        if (_textBgImage)
            if (auto* rt = engine::ComponentCast<RectTransform>(_textBgImage->transform()))
                engine::tween::SizeDelta(rt, {598, 191}, 1.2f);
        auto grow = engine::tween::Scale(_BGImage->transform(), 1.0f, 1.2f);
        co_await grow;
    }
    // Started as a coroutine of its own, so the skip button can appear while the pages are already
    // running.
    text_ = StartCoroutine(StartText());
    co_await engine::Seconds(0.5f);
    if (_btnSkip) engine::tween::Scale(_btnSkip->transform(), 1.0f, 1.0f).SetEase(engine::Ease::OutBack);
}

void SummaryDisplayUI::ShowText() {
    if (_nextBgImage) engine::tween::Fade(_nextBgImage.get(), 0, 0.5f);
    text_ = StartCoroutine(StartText());
}

engine::Routine SummaryDisplayUI::StartText() {
    co_await engine::Seconds(0.5f);
    // The listener count is checked again before each page, so removing the listeners ends the
    // show at the next page turn.
    while (soundIndex < int(displayStrings.size()) && OnFinished.GetListenerCount() > 0) {
        // Voices are numbered from 1 while the index starts at 0: index 2 plays the path followed
        // by 3. The name is stored so that Skip can stop the voice.
        _currentSoundName = soundPath + std::to_string(soundIndex + 1);
        ShowNextDisplayImage();
        const float length = AudioHelper::Instance()->PlaySoundEffect(_currentSoundName, 1, 0);
        // The typing sound is started with the first page only and runs on across the pages until
        // the loop ends or Skip stops it.
        if (soundIndex == 0) {
            if (_BGImage) _BGImage->gameObject()->SetActive(true);
            AudioManager::Instance()->PlayMusic(typeSoundPath, 1, true, false);
        }
        if (_nextText) {
            _nextText->text("");
            // A voice shorter than 0.2 s (or missing) shows its page at once.
            engine::tween::TypeText(_nextText.get(), displayStrings[size_t(soundIndex)], std::max(0.0f, length - 0.2f),
                                    true)
                .SetEase(engine::Ease::Linear);
        }
        ++soundIndex;
        co_await engine::Seconds(length + 0.8f);
    }
    // Also reached when the listeners were removed midway, so the typing sound stops in that case
    // too.
    AudioManager::Instance()->StopMusicByPath(typeSoundPath);
    if (OnFinished.GetListenerCount() > 0) OnFinished.Invoke();
}

void SummaryDisplayUI::ShowNextDisplayImage() {
    if (!_displayParent || _displayParent->childCount() == 0) return;
    auto* first = engine::ComponentCast<RectTransform>(_displayParent->GetChild(0));
    if (!first) return;
    // The move is relative: with a first picture 400 wide, each call shifts the strip 400 further
    // left. The first child's width serves for every step, so the pictures need equal widths.
    engine::tween::AnchorPosX(_displayParent.get(), -first->rect().width, 0.5f).SetRelative();
}

void SummaryDisplayUI::Skip() {
    // Both coroutines stop before the event is fired, so the page loop cannot go on and report a
    // normal finish as well.
    StopCoroutine(display_);
    StopCoroutine(text_);
    AudioManager::Instance()->StopMusicByPath(typeSoundPath);
    AudioManager::Instance()->StopSoundEffect(_currentSoundName);
    if (OnSkiped.GetListenerCount() > 0) OnSkiped.Invoke();
    // Removed only after the call above, which still needs its listeners; a second Skip then
    // notifies nobody.
    OnFinished.RemoveAllListeners();
    OnSkiped.RemoveAllListeners();
}

void SummaryDisplayUI::Describe(engine::TypeInfo<SummaryDisplayUI>& t) {
    // Only the sounds and texts are scene settings; Awake finds the visual parts by their names.
    t.Field("startSoundPath", &SummaryDisplayUI::startSoundPath)
        .Field("soundPath", &SummaryDisplayUI::soundPath)
        .Field("typeSoundPath", &SummaryDisplayUI::typeSoundPath)
        .Field("displayStrings", &SummaryDisplayUI::displayStrings);
    t.Message("Show", &SummaryDisplayUI::Show);
    t.Message("ShowText", &SummaryDisplayUI::ShowText);
    t.Message("ShowNextDisplayImage", &SummaryDisplayUI::ShowNextDisplayImage);
    t.Message("Skip", &SummaryDisplayUI::Skip);
}

REGISTER_COMPONENT(game::SummaryDisplayUI, Behaviour);

}  // namespace game
