/*
 * Drives a chat view through simulated taps: an accepted tap adds the next row of a CSV script as
 * a bubble, plays its voice and types its text. The chat area takes taps while its image is a
 * raycast target, which is switched on a frame after StartMessage, off while a voice plays, and
 * left off after the last one. Build assembles a new chat and the small helpers read the newest
 * one; the tests then advance simulated time by amounts that follow from the clip lengths set in
 * SetUp. The last test loads the project's own bubble templates without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/MessageView.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::RectTransform;
using game::MessageView;

namespace {

// Bubble fills in the %s, so the sent and received templates differ by name alone, and the tests
// tell them apart by that name.
const char* kBubble = R"({"objects": [{"name": "%s", "rect": {"sizeDelta": [500, 80]},
    "components": [{"type": "NewMessageBox"}],
    "children": [{"name": "HeadIcon", "rect": {"sizeDelta": [60, 60]}, "components": [{"type": "Image"}]},
                 {"name": "TextBG", "rect": {"sizeDelta": [400, 60]}, "components": [{"type": "Image"}],
                  "children": [{"name": "Text", "rect": {"sizeDelta": [380, 50]}, "components": [{"type": "Text"}]}]}]}]})";

std::string Bubble(const std::string& name) {
    std::string s = kBubble;
    s.replace(s.find("%s"), 2, name);
    return s;
}

class MessageViewTest : public ::testing::Test {
protected:
    MessageViewTest() : h(Content().Options()) {}
    static gametest::TempContent& Content() {
        // Made on first use, shared by the tests and not deleted, so the files exist before a
        // harness is built on them.
        static gametest::TempContent* c = [] {
            auto* t = new gametest::TempContent();
            t->Write("Resources/MessageSend.template.json", Bubble("MessageSend"));
            t->Write("Resources/MessageRecieve.template.json", Bubble("MessageRecieve"));
            t->Write("Resources/Chat/three.csv",
                     "roleIndex,voFileName,voText\n1,Vo/a,hello there\n0,Vo/b,hi\n2,Vo/c,bye\n");
            t->Write("Resources/Chat/missing.csv", "roleIndex,voFileName,voText\n1,Vo/none,lost\n0,Vo/a,after\n");
            t->Write("Resources/Chat/bad.csv", "roleIndex,voFileName,voText\nx,Vo/a,odd role\n1,Vo/b\n");
            return t;
        }();
        return *c;
    }
    void SetUp() override {
        // The timing checks rest on these lengths: Vo/a is typed out in 1.6 s and blocks taps for
        // 2 s. Vo/none is left unregistered to stand for a missing voice.
        h.AddClip("Vo/a", 2.0f);
        h.AddClip("Vo/b", 1.0f);
        h.AddClip("Vo/c", 1.0f);
        h.AddClip("Sounds/LV4/message", 0.2f);
        h.AddClip("UI/button_common", 0.1f);
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
    }
    // The chat as a scene holds it: "Mask" (tappable area) > "Content" (the list), and a hand tip.
    MessageView* Build(const std::string& script, float listHeight = 400) {
        auto* chat = Ui("Chat", canvas);
        // The chat stays inactive until its children, tip, script and listener are in place, so
        // that the view finds them when it starts up. The list is placed at y = 30, which is why
        // the scroll checks expect 30 plus the excess.
        chat->SetActive(false);
        auto* mask = Ui("Mask", chat);
        Rect(mask)->sizeDelta({600, listHeight});
        mask->AddComponent<engine::Image>();
        mask->AddComponent<game::UITouchScale>()->animable = false;
        content = Ui("Content", mask);
        Rect(content)->sizeDelta({600, listHeight});
        Rect(content)->anchoredPosition({0, 30});
        tip = Ui("HandClickTip", canvas);
        auto* v = chat->AddComponent<MessageView>();
        v->handClickTip = Rect(tip);
        if (!script.empty()) v->messageCsv = engine::Resources::Load<engine::TextAsset>(script);
        v->OnMessageFinished.AddListener([this] { ++finished; });
        chat->SetActive(true);
        h.Step();
        // A second Build in the same test leaves the old chat on the canvas and turns these
        // pointers to the new one; finished keeps counting across both.
        view = v;
        maskGo = mask;
        return v;
    }
    static GameObject* Ui(const std::string& name, GameObject* parent) {
        auto* go = GameObject::CreateWithTransform(name, "RectTransform");
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // The cast is unchecked, so this may be used just for objects that were made with a
    // RectTransform.
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    bool Open() const { return view->_messageClickView->raycastTarget(); }
    int Bubbles() const { return content->transform()->childCount(); }
    GameObject* BubbleAt(int i) const { return content->transform()->GetChild(i)->gameObject(); }
    std::string TextOf(int i) const { return BubbleAt(i)->GetComponent<game::NewMessageBox>()->messageText->text(); }
    void TapChat() { h.Tap(maskGo); }

    engine::testing::Harness h;
    GameObject* canvas = nullptr;
    GameObject* content = nullptr;
    GameObject* tip = nullptr;
    GameObject* maskGo = nullptr;
    MessageView* view = nullptr;
    int finished = 0;
};

TEST_F(MessageViewTest, HeightGrowsByTenPerStartedLineOf22) {
    struct Case { int chars; float height; };
    // The height is 92 plus 10 for each full 22 characters: 43 / 22 gives 1, hence 102, and 44 /
    // 22 gives 2, hence 112.
    for (Case c : {Case{0, 92}, {21, 92}, {22, 102}, {43, 102}, {44, 112}, {50, 112}})
        EXPECT_EQ(MessageView::MessageHeight(std::string(size_t(c.chars), 'x')), c.height) << c.chars;
    // Characters, not bytes: 22 two-byte letters are one full line.
    std::string wide;
    // 21 letters of two bytes each make 42 bytes; counted as bytes, 42 / 22 = 1 would give 102.
    for (int i = 0; i < 21; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(MessageView::MessageHeight(wide), 92);
}

TEST_F(MessageViewTest, ReadsRowsAfterTheHeaderAndCopesWithBadRows) {
    // The comma inside quotes stays in its field, the spaces around the 2 are ignored, and neither
    // the header nor the final newline yields a row.
    auto rows = MessageView::ReadData("roleIndex,voFileName,voText\n1,Vo/a,\"hi, you\"\n 2 ,Vo/b,yo\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].roleIndex, 1);
    EXPECT_EQ(rows[0].voFileName, "Vo/a");
    EXPECT_EQ(rows[0].voText, "hi, you");
    EXPECT_EQ(rows[1].roleIndex, 2);

    Build("Chat/bad");
    // The rows are parsed during Build, without StartMessage. A role of "x" is logged and becomes
    // 0, and a row of two fields keeps its place with an empty text.
    ASSERT_EQ(view->messageDatas.size(), 2u);
    EXPECT_EQ(view->messageDatas[0].roleIndex, 0);
    EXPECT_EQ(view->messageDatas[1].voText, "");
    EXPECT_TRUE(h.HasLog("not an integer"));
    EXPECT_TRUE(h.HasLog("has 2 of 3 fields"));
}

TEST_F(MessageViewTest, ClosedUntilStartThenOpensAtTheEndOfTheFrame) {
    Build("Chat/three");
    EXPECT_FALSE(Open());
    EXPECT_EQ(Rect(tip)->anchoredPosition(), (engine::Vector2{24, 120}));
    TapChat();
    EXPECT_EQ(Bubbles(), 0);
    view->StartMessage();
    EXPECT_FALSE(Open());
    h.Step();
    EXPECT_TRUE(Open());
    EXPECT_TRUE(tip->activeSelf());
}

TEST_F(MessageViewTest, EachTapAddsOneBubbleTypedOverMostOfItsVoice) {
    Build("Chat/three");
    view->StartMessage();
    h.Step();
    TapChat();
    EXPECT_TRUE(h.Heard("Sounds/LV4/message"));
    EXPECT_TRUE(h.Heard("Vo/a"));
    ASSERT_EQ(Bubbles(), 1);
    EXPECT_EQ(BubbleAt(0)->name(), "MessageSend(Clone)");
    EXPECT_EQ(Rect(BubbleAt(0))->sizeDelta(), (engine::Vector2{500, 92}));
    EXPECT_FALSE(Open());
    EXPECT_FALSE(tip->activeSelf());
    // The 2 s voice types its text in 1.6 s; the bubble has grown in by then.
    h.RunFor(0.8f);
    // At 0.8 s of 1.6 s the text is partly typed. At 1.65 s it is complete while the 2 s voice
    // still has about 0.35 s to go, so the taps below must be refused.
    EXPECT_GT(TextOf(0).size(), 0u);
    EXPECT_LT(TextOf(0).size(), std::string("hello there").size());
    h.RunFor(0.85f);
    EXPECT_EQ(TextOf(0), "hello there");
    EXPECT_EQ(BubbleAt(0)->transform()->Find("HeadIcon")->localScale(), (engine::Vector3{1, 1, 1}));
    // A tap on the bubble itself while the voice plays adds nothing.
    h.Tap(BubbleAt(0));
    TapChat();
    EXPECT_EQ(Bubbles(), 1);
    EXPECT_FALSE(Open());
    h.RunFor(0.4f);  // the voice has ended
    EXPECT_TRUE(Open());
    EXPECT_TRUE(tip->activeSelf());
    TapChat();
    ASSERT_EQ(Bubbles(), 2);
    EXPECT_EQ(BubbleAt(1)->name(), "MessageRecieve(Clone)");
}

TEST_F(MessageViewTest, LastVoiceRaisesFinishedAndTheChatStaysClosed) {
    Build("Chat/three");
    view->StartMessage();
    h.Step();
    for (float voice : {2.0f, 1.0f, 1.0f}) {
        EXPECT_EQ(finished, 0);
        TapChat();
        h.RunFor(voice + 0.1f);
    }
    EXPECT_EQ(Bubbles(), 3);
    EXPECT_EQ(BubbleAt(2)->name(), "MessageRecieve(Clone)");  // roleIndex 2 is received
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(tip->activeSelf());
}

TEST_F(MessageViewTest, OverflowingListScrollsUpByTheExcess) {
    // Three bubbles of 92 + 92 + 92 = 276 in a list of 200: up by 76.
    Build("Chat/three", 200);
    view->StartMessage();
    h.Step();
    for (int i = 0; i < 3; ++i) {
        // Each text is under 22 characters, so each bubble is 92 high. The 2.2 s outlast the
        // longest voice, so the next tap is accepted.
        TapChat();
        h.RunFor(2.2f);
    }
    EXPECT_NEAR(Rect(content)->anchoredPosition().y, 30 + 76, 1e-3f);
    // A direct check of the rule with a list of 400 holding 520.
    Build("", 400);
    for (float hgt : {200.0f, 200.0f, 120.0f}) {
        auto* b = Ui("b", content);
        Rect(b)->sizeDelta({10, hgt});
    }
    // An inactive bubble takes no room: with its 999 counted, the list would scroll by 1119
    // instead of 520 - 400 = 120.
    Ui("hidden", content)->SetActive(false);
    Rect(content->transform()->GetChild(3)->gameObject())->sizeDelta({10, 999});
    view->CheckMessageViewDisplay();
    h.RunFor(0.55f);
    EXPECT_NEAR(Rect(content)->anchoredPosition().y, 30 + 120, 1e-3f);
}

TEST_F(MessageViewTest, MissingVoiceDoesNotHangTheChat) {
    Build("Chat/missing");
    view->StartMessage();
    h.Step();
    TapChat();
    ASSERT_EQ(Bubbles(), 1);
    // With no clip there is no length to type over or to wait for, so two frames are enough for
    // the full text and for the chat to open again.
    h.Step(2);
    EXPECT_EQ(TextOf(0), "lost");  // shown at once
    EXPECT_TRUE(Open());            // and the next tap is taken
    EXPECT_TRUE(h.HasLog("missing voice clip \"Vo/none\""));
    TapChat();
    EXPECT_EQ(Bubbles(), 2);
    h.RunFor(2.1f);
    EXPECT_EQ(finished, 1);
}

TEST_F(MessageViewTest, NoScriptAddsNothing) {
    Build("");
    view->StartMessage();
    h.Step();
    TapChat();
    h.RunFor(0.5f);
    EXPECT_EQ(Bubbles(), 0);
    EXPECT_EQ(finished, 0);
}

}  // namespace

namespace {

// The game's own bubbles: both templates exist and carry a wired message box.
TEST(MessageViewBubbleTemplatesTest, BothBubblesLoadWithHeadAndText) {
    engine::testing::Harness h;
    auto* canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
    canvas->AddComponent<engine::Canvas>();
    for (const char* name : {"MessageSend", "MessageRecieve"}) {
        auto* tmpl = engine::Resources::Load<GameObject>(name);
        ASSERT_NE(tmpl, nullptr) << name;
        GameObject* go = engine::Instantiate(tmpl, canvas->transform(), false);
        auto* box = go->GetComponent<game::NewMessageBox>();
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->headIcon) << name;
        EXPECT_TRUE(box->messageText) << name;
    }
    h.Step();
    EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
