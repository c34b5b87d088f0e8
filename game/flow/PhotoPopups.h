// What the menu and share popups have in common: the photo file, the flash of
// the camera, the screen read into a picture, and the native alerts that answer
// a share or an album save.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Texture2D;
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

}  // namespace PhotoPopups

}  // namespace game
