/*
 * Builds a subtitle bar in a canvas and checks its motion, its typing and its next button against
 * the clock. ShowText types the first page and keeps the rest in _cacheText; each finished page
 * starts the next until that is empty. Hiding drops the queue, slides the bar out and clears the
 * text. The same actions are reached by direct calls, by Messenger events and, for hiding, by a
 * tap on the button. Tests call Build first, as the fixture's pointers are null until then.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/BottomText.h"
#include "game/services/Messenger.h"
#include "game/tools/TouchComponents.h"

using engine::GameObject;
using engine::RectTransform;
using game::AppearAniamtion;
using game::BottomText;
using game::Messenger;

namespace {

// A subtitle bar as story scenes hold it: strip, text, head icon, next button.
class BottomTextTest : public ::testing::Test {
protected:
    // The parts are assigned after the component is added but before the closing step, and the
    // tests read the start layout only after that step. Without a button or head, those fields
    // stay unset on the bar.
    void Build(AppearAniamtion mode = AppearAniamtion::MOVE, bool withButton = true, bool withHead = true) {
        h.AddClip("UI/button_common", 0.1f);
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        barGo = Ui("Bar", canvas);
        auto* contentGo = Ui("Content", barGo);
        bg = Ui("BG", contentGo)->AddComponent<engine::Image>();
        text = Ui("Text", contentGo)->AddComponent<engine::Text>();
        bar = barGo->AddComponent<BottomText>();
        bar->bottomText = text;
        bar->bgImage = bg;
        bar->content = static_cast<RectTransform*>(contentGo->transform());
        bar->appearAnimation = mode;
        if (withHead) {
            head = Ui("Head", contentGo)->AddComponent<engine::Image>();
            // The height is not zero so that a test can tell that moving the icon aside changes
            // only its x.
            Rect(head)->anchoredPosition({0, 30});
            bar->headIcon = head;
        }
        if (withButton) {
            // The button hangs on the canvas and not on the bar, so it stays at the middle, where
            // Centre() taps, while the bar slides.
            auto* b = Ui("Next", canvas);
            static_cast<RectTransform*>(b->transform())->sizeDelta({200, 200});
            nextImage = b->AddComponent<engine::Image>();
            next = b->AddComponent<game::UITouchScale>();
            bar->btnNext = next;
        }
        h.Step();
    }
    static GameObject* Ui(const std::string& name, GameObject* parent) {
        auto* go = GameObject::CreateWithTransform(name, "RectTransform");
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    static RectTransform* Rect(engine::Component* c) { return static_cast<RectTransform*>(c->transform()); }
    float BarY() const { return static_cast<RectTransform*>(barGo->transform())->anchoredPosition().y; }
    float HeadX() const { return Rect(head)->anchoredPosition().x; }
    // A text whose every character tells its position.
    static std::string Letters(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('a' + i % 26);
        return s;
    }
    // The next button sits in the middle of the canvas.
    static engine::Vector2 Centre() { return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f}; }
    // This counts bytes, which equals characters here because the texts measured with it are plain
    // ASCII.
    int Typed() const { return int(text->text().size()); }

    engine::testing::Harness h;
    GameObject* barGo = nullptr;
    BottomText* bar = nullptr;
    engine::Image* bg = nullptr;
    engine::Text* text = nullptr;
    engine::Image* head = nullptr;
    engine::Image* nextImage = nullptr;
    game::UITouchScale* next = nullptr;
};

TEST_F(BottomTextTest, StartsHiddenWithButtonShrunkAndHeadAside) {
    Build();
    // Hidden, the bar sits at -250, and it rests at 50 when shown. The head waits at -470 and
    // moves in to -240.
    EXPECT_FLOAT_EQ(BarY(), -250.0f);
    EXPECT_FLOAT_EQ(HeadX(), -470.0f);
    EXPECT_FLOAT_EQ(Rect(head)->anchoredPosition().y, 30.0f);
    EXPECT_EQ(nextImage->transform()->localScale(), engine::Vector3::zero());
    EXPECT_FALSE(next->animable);
    EXPECT_EQ(engine::Color32(text->color()), engine::Color32(181, 102, 37, 255));
}

TEST_F(BottomTextTest, OnePageTypesOverItsTimeAfterADelay) {
    Build();
    // 100 letters in 2 s is 0.02 s each after a 0.2 s delay. At 1.2 s typing has run for 1.0 s,
    // giving 50 letters; the end at 2.2 s is passed by the last run.
    bar->ShowText(Letters(100), 2.0f);
    EXPECT_EQ(text->text(), "");
    h.RunFor(0.15f);
    EXPECT_EQ(Typed(), 0);
    h.RunFor(1.05f);  // 1.0 s of typing: half
    EXPECT_NEAR(Typed(), 50, 2);
    EXPECT_FLOAT_EQ(BarY(), 50.0f);
    EXPECT_NEAR(HeadX(), -240.0f, 0.01f);
    EXPECT_FLOAT_EQ(bg->color().a, 1.0f);
    h.RunFor(1.1f);
    EXPECT_EQ(text->text(), Letters(100));
    EXPECT_TRUE(bar->_cacheText.empty());
    EXPECT_EQ(nextImage->transform()->localScale(), engine::Vector3::zero());  // autoShowNext off
}

TEST_F(BottomTextTest, LongTextPagesAtOneSpeedAndReplaysTheEntrance) {
    Build();
    const std::string all = Letters(300);
    // The time covers the whole text: 6 s for 300 letters is 0.02 s each on every page. Pages hold
    // 130, 130 and 40 letters, so 170 are queued right after the call.
    bar->ShowText(all, 6.0f);
    EXPECT_EQ(bar->_cacheText, all.substr(130));
    h.RunFor(2.8f + 0.02f);  // page 1: 0.2 s delay + 2.6 s
    EXPECT_EQ(bar->_cacheText, all.substr(260));
    EXPECT_LE(Typed(), 1);  // page 2 has cleared the text
    EXPECT_NEAR(HeadX(), -470.0f, 0.01f);  // the head icon starts over
    // Page 2 starts at 2.8 s and types from 3.0 s; at 4.32 s about 1.3 s of typing gives 65
    // letters.
    h.RunFor(0.2f + 1.3f);  // half of page 2
    EXPECT_NEAR(Typed(), 65, 2);
    EXPECT_EQ(text->text(), all.substr(130, text->text().size()));
    // Page 2 ends at 5.6 s and the last 40 letters take 0.2 + 0.8 s more, until 6.6 s; the clock
    // is then at 6.67 s.
    h.RunFor(1.3f + 0.2f + 0.8f + 0.05f);
    EXPECT_EQ(text->text(), all.substr(260));
    EXPECT_TRUE(bar->_cacheText.empty());
}

TEST_F(BottomTextTest, NewTextReplacesPendingPages) {
    Build();
    bar->ShowText(Letters(300), 6.0f);
    h.RunFor(1.0f);
    bar->ShowText("short", 0.5f);
    // The old text would have finished its last page 6.6 s after its start, so by now a page left
    // over from it would have overwritten the new one.
    h.RunFor(8.0f);
    EXPECT_EQ(text->text(), "short");
}

TEST_F(BottomTextTest, HideDuringFirstPageDropsTheRestAndClearsAfterSliding) {
    Build();
    bar->ShowText(Letters(300), 6.0f);
    h.RunFor(1.0f);
    bar->HideText();
    // The queue is emptied in the call itself; the visible text is cleared once the slide is over.
    EXPECT_TRUE(bar->_cacheText.empty());
    h.RunFor(0.3f);
    EXPECT_FLOAT_EQ(BarY(), -250.0f);
    EXPECT_EQ(text->text(), "");
    EXPECT_NEAR(HeadX(), -470.0f, 0.01f);
    EXPECT_FLOAT_EQ(bg->color().a, 0.0f);
    // The wait runs past the time of the remaining pages, to show that no leftover timer types
    // into the hidden bar.
    h.RunFor(6.0f);
    EXPECT_EQ(text->text(), "");
    bar->ShowText("again", 0.5f);
    h.RunFor(1.0f);
    EXPECT_EQ(text->text(), "again");
}

TEST_F(BottomTextTest, ShowingDuringADelayedHideKeepsTheBar) {
    Build();
    bar->ShowText("first", 0.5f);
    h.RunFor(1.0f);
    // The hide would fall due 0.5 s after the second text starts. Showing must cancel it, or the
    // bar would be gone at the checks 2 s later.
    bar->HideTextDelay(1.0f);
    h.RunFor(0.5f);
    bar->ShowText("second", 0.5f);
    h.RunFor(2.0f);
    EXPECT_FLOAT_EQ(BarY(), 50.0f);
    EXPECT_FLOAT_EQ(bg->color().a, 1.0f);
    EXPECT_EQ(text->text(), "second");
}

TEST_F(BottomTextTest, RightSideMirrorsTheStripAndBringsTheHeadFromTheRight) {
    Build();
    // False selects the right side: the strip is flipped by a negative x scale and the head's
    // positions change sign, from 470 in to 240.
    bar->ShowText("hello", 1.0f, false);
    EXPECT_FLOAT_EQ(bg->transform()->localScale().x, -1.0f);
    EXPECT_FLOAT_EQ(HeadX(), 470.0f);
    h.RunFor(1.1f);
    EXPECT_NEAR(HeadX(), 240.0f, 0.01f);
    bar->HideText();
    h.RunFor(0.3f);
    EXPECT_NEAR(HeadX(), 470.0f, 0.01f);
    // The same bar is reused for both sides, so showing on the left has to set the flip back.
    bar->ShowText("hello", 1.0f, true);
    EXPECT_FLOAT_EQ(bg->transform()->localScale().x, 1.0f);
}

TEST_F(BottomTextTest, NextButtonShowsItselfAndATapHidesSkipsAndReports) {
    Build();
    bar->autoShowNext = true;
    std::vector<std::string> order;
    struct Probe {
        std::vector<std::string>* order;
        BottomText* bar;
        // Records "skip?" if pages are still queued when the event arrives; the plain "skip"
        // expected below means that the queue is empty by then.
        void OnSkip() { order->push_back(bar->_cacheText.empty() ? "skip" : "skip?"); }
    } probe{&order, bar};
    Messenger::AddListener(BottomText::EVENT_SKIP_TEXT, &probe, &Probe::OnSkip);
    bar->OnNextClick.AddListener([&] { order.push_back("next"); });

    bar->ShowText("hello", 0.5f);
    h.RunFor(0.75f);  // typing done at 0.7 s
    EXPECT_EQ(nextImage->transform()->localScale(), engine::Vector3::zero());
    // The button is full size at 0.7 + 0.5 + 0.7 = 1.9 s, and the clock stands at 2.0 s.
    h.RunFor(0.5f + 0.75f);  // 0.5 s wait, 0.7 s growth
    EXPECT_NEAR(nextImage->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(nextImage->raycastTarget());

    h.TapScreen(Centre());
    // The skip event goes out before the click listeners run. The button is also shrunk and made
    // untappable at once, so one page cannot be skipped twice.
    EXPECT_EQ(order, (std::vector<std::string>{"skip", "next"}));
    EXPECT_FALSE(nextImage->raycastTarget());
    EXPECT_EQ(nextImage->transform()->localScale(), engine::Vector3::zero());
    h.RunFor(0.3f);
    EXPECT_FLOAT_EQ(BarY(), -250.0f);
    // Untappable now: a second tap does nothing.
    h.TapScreen(Centre());
    EXPECT_EQ(order.size(), 2u);
    Messenger::RemoveListener(BottomText::EVENT_SKIP_TEXT, &probe, &Probe::OnSkip);
}

TEST_F(BottomTextTest, ShowAndHideNextByCode) {
    Build();
    bar->ShowNext();
    // Called directly, the button grows without the 0.5 s wait that follows typing, so 0.75 s
    // covers its 0.7 s growth.
    h.RunFor(0.75f);
    EXPECT_NEAR(nextImage->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(nextImage->raycastTarget());
    bar->HideNext();
    EXPECT_EQ(nextImage->transform()->localScale(), engine::Vector3::zero());
    EXPECT_FALSE(nextImage->raycastTarget());
}

TEST_F(BottomTextTest, BusEventsDriveTheBar) {
    Build();
    Messenger::DispatchEvent(BottomText::EVENT_SHOW_TIMELINE_TEXT, std::string("bus"), 0.3f);
    h.RunFor(0.6f);
    EXPECT_EQ(text->text(), "bus");
    Messenger::DispatchEvent(BottomText::EVENT_HIDE_TIMELINE_TEXT_DELAY, 0.5f);
    // At 0.4 s the 0.5 s delay is still running and the bar stays up; at 0.8 s it has slid out.
    h.RunFor(0.4f);
    EXPECT_FLOAT_EQ(BarY(), 50.0f);
    h.RunFor(0.4f);
    EXPECT_FLOAT_EQ(BarY(), -250.0f);
    Messenger::DispatchEvent(BottomText::EVENT_SHOW_TIMELINE_TEXT, std::string("again"), 0.3f);
    h.RunFor(0.6f);
    Messenger::DispatchEvent(BottomText::EVENT_HIDE_TIMELINE_TEXT);
    h.RunFor(0.3f);
    EXPECT_FLOAT_EQ(BarY(), -250.0f);
    // A disabled bar no longer listens.
    bar->enabled(false);
    Messenger::DispatchEvent(BottomText::EVENT_SHOW_TIMELINE_TEXT, std::string("ignored"), 0.3f);
    h.RunFor(0.6f);
    // The hide before had cleared the text, so it would be non-empty only if the disabled bar had
    // taken the event.
    EXPECT_EQ(text->text(), "");
}

TEST_F(BottomTextTest, ScaleAppearanceScalesContentOnlyAndMissingPartsAreSkipped) {
    Build(AppearAniamtion::SCALE, false, false);
    auto* content = bar->content.get();
    EXPECT_EQ(content->localScale(), engine::Vector3::zero());
    // In this mode the bar itself never moves: its y is 0 while hidden and shown alike, and only
    // the content's scale changes.
    EXPECT_FLOAT_EQ(BarY(), 0.0f);
    bar->ShowText("scaled", 0.3f);
    h.RunFor(0.6f);
    EXPECT_NEAR(content->localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(text->text(), "scaled");
    // There is no button in this build, so the call has to pass over the unset field.
    bar->ShowNext();
    bar->HideTextDelay(1.0f);
    h.RunFor(0.25f);  // the scale does not wait for the delay
    EXPECT_NEAR(content->localScale().x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(BarY(), 0.0f);
}

TEST(BottomTextUnitsTest, CountsAndCutsInUtf16Units) {
    const std::string mixed = "a\xE4\xBD\xA0\xF0\x9F\x98\x80z";  // a, one BMP char, one pair, z
    // The units are 1 + 1 + 2 + 1 = 5, while the UTF-8 bytes are 1 + 3 + 4 + 1 = 9.
    EXPECT_EQ(BottomText::Utf16Length(mixed), 5);
    // The result is a byte offset for cutting the UTF-8 string: two units cover 1 + 3 = 4 bytes. A
    // limit inside the pair falls back to 4, and a limit of four units takes the whole pair,
    // giving 8.
    EXPECT_EQ(BottomText::Utf16Cut(mixed, 2), 4u);
    EXPECT_EQ(BottomText::Utf16Cut(mixed, 3), 4u);  // the pair is not split
    EXPECT_EQ(BottomText::Utf16Cut(mixed, 4), 8u);
}

}  // namespace
