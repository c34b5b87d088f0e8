// What the menu and share popups have in common: the photo file, the flash of
// the camera, the screen read into a picture, and the native alerts that answer
// a share or an album save.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/PluginManager.h"

namespace engine {
class Behaviour;
class GameObject;
class Graphic;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

namespace PhotoPopups {

inline const char* kShareSucceeded = "Successefully shared.";
inline const char* kShareFailed = "Fail to share. Please check your setting.";
inline const char* kSaveFailed = "Fail to save. This app does not have the access to your photos or videos.";
inline const char* kSaveSucceeded = "Saved succesfully.";
inline const char* kPhotoFileName = "screenshot.png";
constexpr int kJpegQuality = 90;

// Writes the photo bytes (replacing an older file) to the persistent data
// folder as "screenshot.png" and returns the path; "" without bytes or when the
// file cannot be written.
std::string SaveToLocal(const std::string& bytes);

// The whole screen in pixels (origin at the bottom left).
engine::Rect WholeScreen();

// Reads `rect` of the screen into a new RGB texture owned by the caller.
engine::Texture2D* CaptureScreen(engine::Rect rect);

// The camera flash: a 2048 x 2048 image "__temp" of white at `alpha` under the
// object tagged "Canvas", faded out in 0.75 s after 0.25 s and then destroyed.
engine::GameObject* Flash(float alpha);

// A native alert through the host.
void Alert(const std::string& text);

// The download link for the share texts ("" when none is set).
std::string Link();

// Binds (or unbinds) a popup's four share and album answers on the phone platforms.
template <class P>
void SubscribeAnswers(P* p, bool on) {
    if (!bridge::OnPhonePlatform()) return;
    PluginManager* pm = PluginManager::Instance();
    if (on) {
        pm->OnImageSaveFailed.AddListener(p, &P::OnImageSaveFailed);
        pm->OnShareDidFailed.AddListener(p, &P::OnShareDidFailed);
        pm->OnShareDidSuccessed.AddListener(p, &P::OnShareDidSuccessed);
        pm->OnImageSaveSuccessed.AddListener(p, &P::OnImageSaveSuccessed);
    } else {
        pm->OnImageSaveFailed.RemoveListener(p, &P::OnImageSaveFailed);
        pm->OnShareDidFailed.RemoveListener(p, &P::OnShareDidFailed);
        pm->OnShareDidSuccessed.RemoveListener(p, &P::OnShareDidSuccessed);
        pm->OnImageSaveSuccessed.RemoveListener(p, &P::OnImageSaveSuccessed);
    }
}

// The close button's close: click and close sounds, the popup switched off, the
// panel shrunk in 0.5 s with `ease` and the mask faded out after 0.4 s; then the
// resume event and the popup's object destroyed.
void CloseByButton(engine::Behaviour* popup, engine::Transform* container, engine::Graphic* mask, engine::Ease ease);

}  // namespace PhotoPopups

}  // namespace game
