/*
 * Fills two popups with pictures from streaming assets and lets one of them close itself. Each
 * queues its files in FirstFrame before passing control to the base routine, and its OnStart then
 * looks the results up by the same path. The story board goes on in OnShow, where it starts the
 * narration and the timer that calls Close.
 */
#include "game/gameview/InLevelPopups.h"

#include "engine/core/Debug.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/services/AudioManager.h"

namespace game {

void CheckListPopup::Describe(engine::TypeInfo<CheckListPopup>& t) {
    t.Field("bg", &CheckListPopup::bg)
        .Field("step1", &CheckListPopup::step1)
        .Field("step2", &CheckListPopup::step2)
        .Field("step3", &CheckListPopup::step3)
        .Field("step4", &CheckListPopup::step4)
        .Field("step5", &CheckListPopup::step5);
}

// The step images are shrunk to nothing before the popup opens. The book must be queued before the
// base routine runs, since that routine works with the preload list.
engine::Routine CheckListPopup::FirstFrame() {
    for (auto* s : {&step1, &step2, &step3, &step4, &step5})
        if (*s) (*s)->transform()->localScale({0, 0, 0});
    PreloadAsset book;
    book.path = kBookPicture;
    book.folder = PreloadFolder::StreamingAssets;
    book.type = PreloadType::Sprite;
    book.meshType = engine::SpriteMeshType::FullRect;
    book.pivot = {0.5f, 0.5f};
    preLoadTextures.push_back(book);
    engine::Routine opening = BasePopUp::FirstFrame();
    co_await opening;
}

void CheckListPopup::OnStart() {
    BasePopUp::OnStart();
    // The lookup key must be exactly the path queued in FirstFrame. The warning below also appears
    // when the picture was loaded but `bg` is not set.
    auto it = loadedSprite.find(kBookPicture);
    if (it != loadedSprite.end() && it->second && bg)
        bg->sprite(it->second.get());
    else
        engine::Debug::LogWarning(std::string("CheckListPopup: no picture \"") + kBookPicture + "\"");
}

// Fills in the fields only after Show has returned, so this relies on FirstFrame reading the paths
// later than that. Returns null when the popup could not be shown.
StoryBoardPopup* StoryBoardPopup::ShowStoyBoard(const std::string& bgurl, const std::string& txtInfoUrl,
                                                const std::string& sounds, float soundTime) {
    auto* p = BasePopUp::Show<StoryBoardPopup>("StoryBoardPopup", nullptr);
    if (!p) return nullptr;
    p->bgUrl = bgurl;
    p->txtInfoUrl = txtInfoUrl;
    p->sound = sounds;
    p->soundTime = soundTime;
    return p;
}

void StoryBoardPopup::Describe(engine::TypeInfo<StoryBoardPopup>& t) {
    t.Field("bg", &StoryBoardPopup::bg)
        .Field("txtInfo", &StoryBoardPopup::txtInfo)
        .Field("bgUrl", &StoryBoardPopup::bgUrl)
        .Field("txtInfoUrl", &StoryBoardPopup::txtInfoUrl)
        .Field("sound", &StoryBoardPopup::sound)
        .Field("soundTime", &StoryBoardPopup::soundTime);
    t.Message("Close", &StoryBoardPopup::Close);
}

engine::Routine StoryBoardPopup::FirstFrame() {
    for (const std::string* url : {&bgUrl, &txtInfoUrl}) {
        // An empty path means that picture is not wanted, so nothing is queued for it.
        if (url->empty()) continue;
        PreloadAsset a;
        a.path = *url;
        a.folder = PreloadFolder::StreamingAssets;
        a.type = PreloadType::Texture2D;
        preLoadTextures.push_back(a);
    }
    engine::Routine opening = BasePopUp::FirstFrame();
    co_await opening;
}

// Uses the preloaded background when there is one and otherwise starts a second load. That load
// may finish after the popup has gone, so its callback holds a reference to the image and tests
// it.
void StoryBoardPopup::OnStart() {
    auto it = loadedTexture2D.find(bgUrl);
    if (it != loadedTexture2D.end() && it->second) {
        if (bg) bg->texture(it->second.get());
    } else if (!bgUrl.empty()) {
        engine::Ref<engine::RawImage> target = bg;
        StartCoroutine(LoadTexture(bgUrl, [target](engine::Texture2D* tex) {
            if (target && tex) target->texture(tex);
        }));
    }
    BasePopUp::OnStart();
}

void StoryBoardPopup::OnShow() {
    BasePopUp::OnShow();
    if (!sound.empty()) AudioManager::Instance()->PlayMusic(sound, 1, false, false);
    // The timer runs on `soundTime` alone, not on the length of the narration, and also closes a
    // popup that has no sound.
    Invoke("Close", soundTime);
}

// Reached from the timer or from a direct call. Cancelling first keeps a pending timer from firing
// after an early close, and the narration is stopped because it may still be playing then.
void StoryBoardPopup::Close() {
    CancelInvoke("Close");
    if (closing_) return;  // the closing animation and the resume event run once
    closing_ = true;
    BasePopUp::Close();
    if (!sound.empty()) AudioManager::Instance()->StopMusicByPath(sound);
}

}  // namespace game

REGISTER_COMPONENT(game::CheckListPopup, game::BasePopUp);
REGISTER_COMPONENT(game::StoryBoardPopup, game::BasePopUp);
