// Two small in-level popups: the step checklist on an open book, and the story
// board that shows a picture while a narration plays and closes itself after it.
#pragma once

#include <string>

#include "game/flow/BasePopUp.h"

namespace engine {
class Image;
class RawImage;
}  // namespace engine

namespace game {

class CheckListPopup : public BasePopUp {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> step1, step2, step3, step4, step5;

    static constexpr const char* kBookPicture = "comm/openBook.png";
    static void Describe(engine::TypeInfo<CheckListPopup>& t);

protected:
    engine::Routine FirstFrame() override;
    void OnStart() override;
};

class StoryBoardPopup : public BasePopUp {
public:
    engine::Ref<engine::RawImage> bg;
    engine::Ref<engine::RawImage> txtInfo;
    std::string bgUrl;
    std::string txtInfoUrl;
    std::string sound;
    float soundTime = 0;

    // Opens "StoryBoardPopup" with the pictures (streaming-assets paths), the
    // narration (a resource path) and the seconds until it closes itself.
    static StoryBoardPopup* ShowStoyBoard(const std::string& bgurl, const std::string& txtInfoUrl,
                                          const std::string& sounds, float soundTime);

    void Close() override;
    static void Describe(engine::TypeInfo<StoryBoardPopup>& t);

protected:
    engine::Routine FirstFrame() override;
    void OnStart() override;
    void OnShow() override;

private:
    bool closing_ = false;
};

}  // namespace game
