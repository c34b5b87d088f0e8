/*
 * Plays a scripted chat one tap at a time. Awake parses the script into messageDatas, Start closes
 * the chat area, and StartMessage opens it. A tap closes the area again, adds a bubble and starts
 * its voice; the end of that voice leads to CheckMessageFinished, which either reopens the area or
 * raises OnMessageFinished. The steps share _currentMessageIndex, the count of messages already
 * shown, and the raycastTarget flag of the "Mask" image, which serves both as input switch and as
 * the record of whether a tap is welcome. NewMessageBox runs on the bubbles themselves and handles
 * their grow-in.
 */
#include "game/flow/MessageView.h"

#include <charconv>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"
#include "game/services/CSV.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;

namespace {
constexpr int kColumns = 3;

// Strips spaces, tabs and carriage returns at both ends, so " 1\r" gives "1". Text made up of
// nothing else has no first kept character and returns empty before the substr arithmetic.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

RectTransform* RectOf(engine::Transform* t) { return engine::ComponentCast<RectTransform>(t); }
}  // namespace

void MessageView::MessageData::Describe(engine::TypeInfo<MessageData>& t) {
    t.Field("roleIndex", &MessageData::roleIndex)
        .Field("voFileName", &MessageData::voFileName)
        .Field("voText", &MessageData::voText);
}

float MessageView::MessageHeight(const std::string& text) {
    // The length counts characters as the text field does (UTF-16 units, tags included).
    const int length = engine::RichText::VisibleUnits(text, false);
    // Integer division plus one: 21 units give 0 + 1 lines and a height of 92, 22 units give 1 + 1
    // lines and 102, 50 units give 2 + 1 lines and 112. Empty text still gets one line.
    return float(length / kCharsPerLine + 1) * kLineHeight + kBaseHeight;
}

std::vector<MessageView::MessageData> MessageView::ReadData(const std::string& csv) {
    std::vector<MessageData> out;
    const auto rows = CSV::Decode(csv);
    // Starts at 1 because row 0 is the header; r is therefore also the row number that the
    // warnings print.
    for (size_t r = 1; r < rows.size(); ++r) {
        CSV::Row row = rows[r];
        // A blank line may decode to one blank field rather than to no fields, so both forms are
        // dropped here, before the column check would warn about them.
        if (row.empty() || (row.size() == 1 && Trim(row[0]).empty())) continue;  // blank line
        if (row.size() < size_t(kColumns)) {
            engine::Debug::LogWarning("MessageView: row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                                      " of 3 fields; the missing ones read as empty");
            // Pads the row with empty strings so that row[1] and row[2] below exist. The row is a
            // copy, which leaves the decoded table untouched.
            row.resize(kColumns);
        }
        MessageData d;
        const std::string role = Trim(row[0]);
        const char* end = role.data() + role.size();
        // from_chars does not skip leading blanks, hence the trimmed copy. It also stops quietly
        // at the first character that does not fit, so p != end is what rejects "1a".
        auto [p, ec] = std::from_chars(role.data(), end, d.roleIndex);
        if (role.empty() || ec != std::errc() || p != end) {
            engine::Debug::LogWarning("MessageView: row " + std::to_string(r) + " has roleIndex \"" + row[0] +
                                      "\", not an integer; read as a received message");
            // Needed even though the field starts at 0: for "1a" from_chars has already stored 1,
            // which would pick the sent bubble.
            d.roleIndex = 0;
        }
        d.voFileName = row[1];
        d.voText = row[2];
        out.push_back(std::move(d));
    }
    return out;
}

// Looks up the list and the tap area by child path; either may be absent, and the methods below
// check for that. The script is parsed here so that messageDatas is filled before the first tap.
void MessageView::Awake() {
    if (engine::Transform* c = transform()->Find("Mask/Content")) _messageContent = RectOf(c);
    if (engine::Transform* m = transform()->Find("Mask")) _messageClickView = m->GetComponent<engine::Image>();
    if (messageCsv) messageDatas = ReadData(messageCsv->text);
}

void MessageView::Start() {
    // The resting position is taken before any scrolling, since CheckMessageViewDisplay measures
    // its scroll targets from it.
    if (_messageContent) messageContentStartYPos = _messageContent->anchoredPosition().y;
    if (_messageClickView) {
        // The chat stays closed until StartMessage runs.
        SetTappable(false);
        if (auto* touch = _messageClickView->GetComponent<UITouchScale>())
            touch->onTouchClick.AddListener(this, &MessageView::OnMessageViewClick);
        else
            engine::Debug::LogWarning("MessageView: the chat area \"Mask\" has no UITouchScale; taps are not heard");
    }
    if (handClickTip) handClickTip->anchoredPosition({24, 120});
}

void MessageView::StartMessage() { StartCoroutine(_StartMessage()); }

engine::Routine MessageView::_StartMessage() {
    // The wait puts the opening after a Start that runs in the same frame; the other way round,
    // Start would close the area again.
    co_await engine::EndOfFrame();
    SetTappable(true);
    SetHandTip(true);
}

void MessageView::OnMessageViewClick() {
    // Only an open chat takes a tap: a tap on a bubble inside the area must not
    // add a message while a voice still plays.
    if (_messageClickView && !_messageClickView->raycastTarget()) return;
    // Closes the area before the message is added, so that the reopening in CheckMessageFinished
    // comes after this and has the last word.
    SetTappable(false);
    SetHandTip(false);
    AudioManager::Instance()->PlaySoundEffect("Sounds/LV4/message", 1, 0);
    ShowNextMessage();
}

void MessageView::ShowNextMessage() {
    // Past the last message, or with an empty script, no bubble is added and the index stays put.
    if (messageDatas.empty() || _currentMessageIndex >= int(messageDatas.size())) return;
    const MessageData d = messageDatas[size_t(_currentMessageIndex)];
    AddNewMessage(d.roleIndex, d.voText, d.voFileName);
    // Counted after the bubble is added but before its voice can end. With three messages the
    // index is 3 when the third voice finishes, which CheckMessageFinished recognises as the end.
    ++_currentMessageIndex;
}

// Builds the bubble, starts the voice, then types the text at a pace taken from the voice. The
// voice comes before the typing because its length is known only once it plays. Role 1 picks the
// sent template and every other value the received one.
void MessageView::AddNewMessage(int index, std::string text, std::string vofName) {
    const char* name = index == 1 ? "MessageSend" : "MessageRecieve";
    auto* tmpl = engine::Resources::Load<GameObject>(name);
    if (!tmpl) {
        // Without a bubble the message still plays, so the chat goes on.
        engine::Debug::LogError(std::string("MessageView: missing bubble template ") + name);
    }
    NewMessageBox* box = nullptr;
    if (tmpl) {
        GameObject* go = engine::Instantiate(tmpl, _messageContent ? _messageContent.get() : transform(), false);
        go->transform()->localScale({1, 1, 1});
        // Only the height follows the text; the width stays as the template has it.
        if (auto* rt = RectOf(go->transform())) rt->sizeDelta({rt->sizeDelta().x, MessageHeight(text)});
        box = go->GetComponent<NewMessageBox>();
        // Blanks the template's own text so that it does not show before the typing starts.
        if (box && box->messageText) box->messageText->text("");
    }

    // The audio service never calls back for a clip it cannot find, which would
    // leave the chat closed for good: such a message ends on the next frame.
    auto* clip = vofName.empty() ? nullptr : engine::Resources::Load<engine::AudioClip>(vofName);
    // Stays 0 when there is no clip, which gives the typing below no duration.
    float length = 0;
    if (clip) {
        // The callback holds a Ref and tests it, because the view may be destroyed while the voice
        // still plays.
        engine::Ref<MessageView> self = this;
        length = AudioManager::Instance()->PlaySoundEffectWithCallBack(clip, 1, 0, [self] {
            if (self) self->CheckMessageFinished();
        });
    } else {
        engine::Debug::LogWarning("MessageView: missing voice clip \"" + vofName + "\"; the message ends at once");
        StartCoroutine(FinishNextFrame());
    }
    // Typing takes 80% of the voice length, so the text is complete before the voice ends: a 5 s
    // voice types in 4 s.
    if (box && box->messageText) engine::tween::TypeText(box->messageText.get(), text, length * 0.8f, true);
    // Comes last, once the new bubble has its final height and can count towards the overflow.
    CheckMessageViewDisplay();
}

// Stands in for the end of a voice. The wait matters: called directly from AddNewMessage,
// CheckMessageFinished would run before ShowNextMessage raises the index, and the last message
// would not be seen as the last.
engine::Routine MessageView::FinishNextFrame() {
    co_await engine::NextFrame();
    CheckMessageFinished();
}

// Adds up the heights of the active bubbles and slides the list by what exceeds its own height.
// With a list of 400 and four bubbles of 112 the sum is 448, so the target is the start position
// plus 48. Measuring from the start position, not the current one, keeps repeated calls from
// adding up.
void MessageView::CheckMessageViewDisplay() {
    if (!_messageContent) return;
    engine::Transform* list = _messageContent.get();
    float sum = 0;
    for (int i = 0; i < list->childCount(); ++i) {
        engine::Transform* c = list->GetChild(i);
        if (!c->gameObject()->activeSelf()) continue;
        if (auto* rt = RectOf(c)) sum += rt->rect().height;
    }
    const float own = _messageContent->rect().height;
    if (sum > own) engine::tween::AnchorPosY(_messageContent.get(), messageContentStartYPos + (sum - own), 0.5f);
}

void MessageView::CheckMessageFinished() {
    // The index equals the size only after the last message has been added; before that the chat
    // opens for another tap.
    if (_currentMessageIndex == int(messageDatas.size())) {
        OnMessageFinished.Invoke();
    } else {
        SetTappable(true);
        SetHandTip(true);
    }
}

void MessageView::SetTappable(bool on) {
    if (_messageClickView) _messageClickView->raycastTarget(on);
}

void MessageView::SetHandTip(bool on) {
    if (handClickTip) handClickTip->gameObject()->SetActive(on);
}

void MessageView::Describe(engine::TypeInfo<MessageView>& t) {
    t.Field("handClickTip", &MessageView::handClickTip)
        .Field("messageCsv", &MessageView::messageCsv)
        .Field("headIconSprites", &MessageView::headIconSprites)
        .Field("OnMessageFinished", &MessageView::OnMessageFinished);
    // Registers these methods under string names, which do not follow when the C++ method is
    // renamed.
    t.Message("StartMessage", &MessageView::StartMessage);
    t.Message("OnMessageViewClick", &MessageView::OnMessageViewClick);
    t.Message("ShowNextMessage", &MessageView::ShowNextMessage);
    t.Message("CheckMessageViewDisplay", &MessageView::CheckMessageViewDisplay);
    t.Message("CheckMessageFinished", &MessageView::CheckMessageFinished);
}

REGISTER_COMPONENT(game::MessageView, Behaviour);

// ---- one bubble ----

engine::Transform* NewMessageBox::TextPanel() const {
    // The panel is whatever object holds the text, so there is none until messageText is set.
    return messageText ? messageText->transform()->parent() : nullptr;
}

void NewMessageBox::Awake() {
    // References that are already set win; the lookup by child name only fills the gaps.
    if (!headIcon)
        if (engine::Transform* h = transform()->Find("HeadIcon")) headIcon = h->GetComponent<engine::Image>();
    if (!messageText)
        if (engine::Transform* bg = transform()->Find("TextBG"))
            messageText = bg->GetComponentInChildren<engine::Text>(true);
    // Shrinks both parts to nothing ahead of Start, so the bubble does not appear at full size
    // before it grows in.
    if (engine::Transform* panel = TextPanel()) panel->localScale({0, 0, 0});
    if (headIcon) headIcon->transform()->localScale({0, 0, 0});
}

void NewMessageBox::Start() {
    if (engine::Transform* panel = TextPanel()) engine::tween::Scale(panel, 1.0f, 0.5f);
    if (headIcon) engine::tween::Scale(headIcon->transform(), 1.0f, 0.5f);
}

void NewMessageBox::Describe(engine::TypeInfo<NewMessageBox>& t) {
    t.Field("headIcon", &NewMessageBox::headIcon).Field("messageText", &NewMessageBox::messageText);
}

REGISTER_COMPONENT(game::NewMessageBox, Behaviour);

}  // namespace game
