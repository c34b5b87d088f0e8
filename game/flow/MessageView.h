// A scripted phone chat: every tap on the chat area adds the next message bubble
// (sent or received template), whose text is typed while its voice plays; the
// list scrolls up when it overflows. After the last voice, OnMessageFinished.
// The script is comma-separated text with a header row and three columns:
// roleIndex (1 = sent by the player), voice resource path, message text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class MessageView : public engine::Behaviour {
public:
    struct MessageData {
        int roleIndex = 0;
        std::string voFileName;
        std::string voText;
        static void Describe(engine::TypeInfo<MessageData>& t);
    };

    static constexpr int kCharsPerLine = 22;
    static constexpr float kLineHeight = 10.0f;
    static constexpr float kBaseHeight = 82.0f;

    engine::Ref<engine::RectTransform> handClickTip;
    engine::Ref<engine::TextAsset> messageCsv;
    std::vector<engine::Ref<engine::Sprite>> headIconSprites;  // authored, unused
    std::vector<MessageData> messageDatas;
    engine::Ref<engine::RectTransform> _messageContent;
    engine::Ref<engine::Image> _messageClickView;
    float messageContentStartYPos = 0;
    engine::Event<> OnMessageFinished;
    int _currentMessageIndex = 0;

    // Opens the chat for the first tap (at the end of this frame).
    void StartMessage();
    void OnMessageViewClick();
    void ShowNextMessage();
    void AddNewMessage(int index, std::string text, std::string vofName);
    void CheckMessageViewDisplay();
    void CheckMessageFinished();

    // Height of a bubble holding `text`: 10 per started line of 22 characters
    // (UTF-16 units), plus 82.
    static float MessageHeight(const std::string& text);
    // The rows after the header; a short row reads its missing columns as empty,
    // a roleIndex that is no integer reads as 0 (a received message); both logged.
    static std::vector<MessageData> ReadData(const std::string& csv);

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeInfo<MessageView>& t);

private:
    engine::Routine _StartMessage();
    engine::Routine FinishNextFrame();
    void SetTappable(bool on);
    void SetHandTip(bool on);
};

// One chat bubble: the head icon and the text panel grow in on its first frame.
class NewMessageBox : public engine::Behaviour {
public:
    engine::Ref<engine::Image> headIcon;
    engine::Ref<engine::Text> messageText;

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeInfo<NewMessageBox>& t);

private:
    engine::Transform* TextPanel() const;
};

}  // namespace game
