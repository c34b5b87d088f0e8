// Helpers shared by the painting, makeup and foam tools.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

class CanvasDrag;
class SpriteDrag;

namespace painttool {

// The point a dragged tool paints at: its trigger point, else its dragged object.
engine::Transform* TriggerOf(const CanvasDrag* drag);
engine::Transform* TriggerOf(const SpriteDrag* drag);
// That point's screen position through the main camera (origin when there is none).
engine::Vector3 ScreenPaintPoint(const CanvasDrag* drag);
engine::Vector3 ScreenPaintPoint(const SpriteDrag* drag);
engine::Vector3 ScreenPointOf(const engine::Transform* t);
// A texture the page preloaded under `key` (BasePageManager.loadedTexture2D); null
// when the page has none, logged with the key: the caller then leaves its canvas's
// picture as it is.
engine::Texture2D* PageTexture(const std::string& key, const std::string& who);
// A one-shot sound at volume 1: the clip when set, else the path (nothing when both are empty).
void PlayEffect(const engine::Ref<engine::AudioClip>& clip, const std::string& path);
// A long sound at volume 1; its handle ("" when nothing played).
std::string PlayLong(const engine::Ref<engine::AudioClip>& clip, const std::string& path, bool loop);

}  // namespace painttool
}  // namespace game
