/*
 * Shows and hides the subtitle bar with tweens and types its text one page at a time. ShowText
 * puts what does not fit on a page in _cacheText, and the end of typing calls ShowText again with
 * it, until nothing is left and the next button may appear. Show and hide move the same objects,
 * so they kill the tweens left on an object before starting their own. They run SetUp first
 * because they can be called before Start.
 */
#include "game/services/BottomText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/services/Messenger.h"
#include "game/tools/TouchComponents.h"

namespace game {

namespace tw = engine::tween;
using engine::Ease;

namespace {
// Bytes of the UTF-8 sequence starting with `lead` (1 for a stray byte).
size_t SeqLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xE6 & 0xF0 is 0xE0, so that character takes
    // three bytes. A continuation byte such as 0x80 matches no mask and counts as one, which keeps
    // both loops below moving.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}
}  // namespace

int BottomText::Utf16Length(const std::string& utf8) {
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = SeqLength(static_cast<unsigned char>(utf8[i]));
        if (i + n > utf8.size()) n = 1;
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

size_t BottomText::Utf16Cut(const std::string& utf8, int units) {
    size_t i = 0;
    int done = 0;
    while (i < utf8.size()) {
        size_t n = SeqLength(static_cast<unsigned char>(utf8[i]));
        // A sequence cut off by the end of the text is taken byte by byte. Otherwise the returned
        // offset could pass the end, and the substr in ShowText would throw.
        if (i + n > utf8.size()) n = 1;
        int u = n == 4 ? 2 : 1;
        // With units 130 and done 129, a pair would make 131, so the cut comes before it and the
        // page holds 129.
        if (done + u > units) break;
        done += u;
        i += n;
    }
    return i;
}

// Runs its body once, whichever call gets here first. A second run would hide a visible bar again
// and add NextClick to the button twice, so one tap would count as two.
void BottomText::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    if (appearAnimation == AppearAniamtion::SCALE) {
        if (content) content->localScale(engine::Vector3::zero());
    } else {
        _curRectTransform = engine::ComponentCast<engine::RectTransform>(transform());
        if (_curRectTransform) {
            auto p = _curRectTransform->anchoredPosition();
            _curRectTransform->anchoredPosition({p.x, kHiddenY});
        }
    }
    if (btnNext) {
        btnNext->animable = false;
        btnNext->onTouchClick.AddListener(this, &BottomText::NextClick);
        _btnNextImage = btnNext->GetComponent<engine::Image>();
        if (_btnNextImage) _btnNextImage->transform()->localScale(engine::Vector3::zero());
    }
    if (headIcon) {
        engine::RectTransform* rt = headIcon->rectTransform();
        rt->anchoredPosition({-kHeadStartX, rt->anchoredPosition().y});
        if (bottomText) bottomText->color(engine::Color32(181, 102, 37, 255));
    }
}

void BottomText::Start() { SetUp(); }

void BottomText::OnEnable() {
    // The flag keeps adding and removing in pairs, so a repeated enable cannot make one event show
    // the text twice.
    if (listening_) return;
    listening_ = true;
    Messenger::AddListener(EVENT_SHOW_TIMELINE_TEXT, this, &BottomText::OnShowTimelineText);
    Messenger::AddListener(EVENT_HIDE_TIMELINE_TEXT, this, &BottomText::OnHideTimelineText);
    Messenger::AddListener(EVENT_HIDE_TIMELINE_TEXT_DELAY, this, &BottomText::OnHideTimelineTextDelay);
}

void BottomText::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    Messenger::RemoveListener(EVENT_SHOW_TIMELINE_TEXT, this, &BottomText::OnShowTimelineText);
    Messenger::RemoveListener(EVENT_HIDE_TIMELINE_TEXT, this, &BottomText::OnHideTimelineText);
    Messenger::RemoveListener(EVENT_HIDE_TIMELINE_TEXT_DELAY, this, &BottomText::OnHideTimelineTextDelay);
}

void BottomText::ShowText(const std::string& text, float time) {
    SetUp();
    std::string page = text;
    float pageTime = time;
    const int length = Utf16Length(text);
    if (length > kPageLength) {
        size_t cut = Utf16Cut(text, kPageLength);
        page = text.substr(0, cut);
        _cacheText = text.substr(cut);
        // Each page gets its share of the time by length: 200 units in 10 seconds give a first
        // page of 130 units and 10 / 200 * 130 = 6.5 seconds, leaving 3.5 seconds for the other
        // 70.
        pageTime = time / float(length) * float(Utf16Length(page));
    } else {
        _cacheText.clear();
    }

    if (bgImage) {
        engine::Transform* bt = bgImage->transform();
        engine::Vector3 s = bt->localScale();
        bt->localScale({_defaultDirection ? 1.0f : -1.0f, s.y, s.z});
    }
    if (headIcon) {
        engine::RectTransform* rt = headIcon->rectTransform();
        tw::Kill(rt);
        rt->anchoredPosition({HeadStartX(), rt->anchoredPosition().y});
        // Relative to the start just set: -470 + 230 ends at -240 on the default side, 470 - 230
        // at 240 on the other.
        tw::AnchorPosX(rt, _defaultDirection ? kHeadSlide : -kHeadSlide, 0.5f)
            .SetRelative()
            .SetDelay(0.5f)
            .SetEase(Ease::OutBack);
    }
    if (bottomText) bottomText->text("");
    if (bgImage) {
        // A delayed fade-out of an earlier hide must not take the new subtitle's strip away.
        tw::Kill(bgImage.get());
        tw::Fade(bgImage.get(), 1.0f, 0.3f);
    }
    if (appearAnimation == AppearAniamtion::SCALE) {
        if (content) {
            tw::Kill(content.get(), true);
            tw::Scale(content.get(), 1.0f, 0.3f);
        }
    } else if (_curRectTransform) {
        // Likewise a delayed slide-out (and its text clear) of an earlier hide.
        tw::Kill(_curRectTransform.get());
        tw::AnchorPosY(_curRectTransform.get(), kShownY, 0.3f);
    }
    if (!bottomText) return;
    tw::Kill(bottomText.get());
    engine::Ref<BottomText> self = this;
    tw::TypeText(bottomText.get(), page, pageTime)
        .SetDelay(0.2f)
        .SetEase(Ease::Linear)
        .OnComplete([self, time, pageTime] {
            BottomText* b = self.get();
            if (!b) return;
            if (!b->_cacheText.empty()) {
                // Taken out of _cacheText first, because ShowText refills or clears that member
                // while it holds a reference to its argument.
                std::string rest = std::move(b->_cacheText);
                b->_cacheText.clear();
                b->ShowText(rest, time - pageTime);
            } else if (b->autoShowNext && b->btnNext) {
                b->ShowNextAfter(0.5f);
            }
        });
}

void BottomText::ShowText(const std::string& text, float animationTime, bool right) {
    _defaultDirection = right;
    _cacheText.clear();
    ShowText(text, animationTime);
}

void BottomText::HideText() { HideTextDelay(0); }

void BottomText::HideTextDelay(float delay) {
    SetUp();
    SetNextTappable(false);
    if (headIcon) {
        engine::RectTransform* rt = headIcon->rectTransform();
        tw::Kill(rt);
        tw::AnchorPosX(rt, HeadStartX(), 0.2f).SetEase(Ease::InBack);
    }
    if (bottomText) tw::Kill(bottomText.get());
    // Typing stops where it is; pending pages are dropped.
    _cacheText.clear();
    if (bgImage) {
        tw::Kill(bgImage.get());
        tw::Fade(bgImage.get(), 0.0f, 0.1f).SetDelay(delay);
    }
    if (appearAnimation == AppearAniamtion::SCALE) {
        if (content) {
            tw::Kill(content.get(), true);
            tw::Scale(content.get(), 0.0f, 0.2f);
        }
    } else if (_curRectTransform) {
        // The text is emptied only once the bar is down, so the words do not vanish while it is
        // still in view.
        engine::Ref<engine::Text> text = bottomText;
        tw::AnchorPosY(_curRectTransform.get(), kHiddenY, 0.2f).SetDelay(delay).OnComplete([text] {
            if (text) text->text("");
        });
    }
    if (engine::Transform* t = NextButtonTransform()) {
        // A pop-in still running would otherwise grow the button again and make it tappable
        // through its OnComplete.
        tw::Kill(t);
        t->localScale(engine::Vector3::zero());
    }
}

engine::Transform* BottomText::NextButtonTransform() const {
    if (!btnNext) return nullptr;
    return _btnNextImage ? _btnNextImage->transform() : btnNext->transform();
}

// With an Image, taps are blocked by taking it out of raycasts and the UITouchScale stays enabled;
// without one the component itself is switched off.
void BottomText::SetNextTappable(bool on) {
    if (!btnNext) return;
    if (_btnNextImage)
        _btnNextImage->raycastTarget(on);
    else
        btnNext->enabled(on);
}

void BottomText::ShowNextAfter(float delay) {
    engine::Transform* t = NextButtonTransform();
    if (!t) return;
    tw::Kill(t);
    t->localScale(engine::Vector3::zero());
    engine::Ref<BottomText> self = this;
    // SetNextTappable(true) waits for the growth to end, delay + 0.7 seconds from now; with
    // autoShowNext that is 0.5 + 0.7 = 1.2 seconds after the last page is typed.
    tw::Scale(t, 1.0f, 0.7f).SetEase(Ease::OutBack).SetDelay(delay).OnComplete([self] {
        if (self) self->SetNextTappable(true);
    });
}

void BottomText::ShowNext() {
    SetUp();
    ShowNextAfter(0);
}

void BottomText::HideNext() {
    SetUp();
    if (!btnNext) return;
    SetNextTappable(false);
    engine::Transform* t = NextButtonTransform();
    tw::Kill(t);
    t->localScale(engine::Vector3::zero());
}

// The hide must start before the listeners run: one that calls ShowText at once then kills the
// hide's tweens, whereas a later hide would stop the new typing and drop its pages.
void BottomText::NextClick() {
    SetNextTappable(false);
    HideTextDelay(0);
    Messenger::DispatchEvent(EVENT_SKIP_TEXT);
    OnNextClick.Invoke();
}

void BottomText::Describe(engine::TypeInfo<BottomText>& t) {
    t.Field("bottomText", &BottomText::bottomText).Field("bgImage", &BottomText::bgImage);
    t.Field("btnNext", &BottomText::btnNext).Field("headIcon", &BottomText::headIcon);
    t.Field("content", &BottomText::content).Field("autoShowNext", &BottomText::autoShowNext);
    t.Field("appearAnimation", &BottomText::appearAnimation).Field("OnNextClick", &BottomText::OnNextClick);
    t.Message("HideText", &BottomText::HideText).Message("ShowNext", &BottomText::ShowNext);
    t.Message("HideNext", &BottomText::HideNext);
}

REGISTER_COMPONENT(game::BottomText, Behaviour);

}  // namespace game
