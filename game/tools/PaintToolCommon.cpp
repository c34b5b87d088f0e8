/*
 * Finds where a dragged tool touches the canvas and looks up the textures and sounds the painting
 * tools use. A drag becomes a transform through TriggerOf and then a screen point through
 * ScreenPointOf, which the tools pass on to their painters. Missing input gives a neutral result
 * instead of a failure: null, the zero point or an empty handle.
 */
#include "game/tools/PaintToolCommon.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BasePageManager.h"
#include "game/services/AudioManager.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/SpriteDrag.h"

namespace game::painttool {

// The drag's own transform is the last resort when neither reference is set.
engine::Transform* TriggerOf(const CanvasDrag* drag) {
    if (!drag) return nullptr;
    if (auto* t = drag->triggerPos.get()) return t;
    if (auto* t = drag->dragTarget.get()) return t;
    return drag->transform();
}

engine::Transform* TriggerOf(const SpriteDrag* drag) {
    if (!drag) return nullptr;
    if (auto* t = drag->triggerPos.get()) return t;
    if (auto* t = drag->dragTarget.get()) return t;
    return drag->transform();
}

engine::Vector3 ScreenPointOf(const engine::Transform* t) {
    auto* cam = engine::Camera::main();
    // A null drag arrives here as a null transform. The zero point is also a real screen position,
    // so a caller that must know the difference has to test the drag first.
    if (!t || !cam) return {};
    return cam->WorldToScreenPoint(t->position());
}

engine::Vector3 ScreenPaintPoint(const CanvasDrag* drag) { return ScreenPointOf(TriggerOf(drag)); }
engine::Vector3 ScreenPaintPoint(const SpriteDrag* drag) { return ScreenPointOf(TriggerOf(drag)); }

engine::Texture2D* PageTexture(const std::string& key, const std::string& who) {
    auto& table = BasePageManager::loadedTexture2D();
    auto it = table.find(key);
    // A key whose entry holds an empty reference counts as missing too.
    if (it == table.end() || !it->second) {
        engine::Debug::LogWarning(who + ": no texture \"" + key +
                                  "\" among the page's preloaded textures; the canvas keeps the picture it has");
        return nullptr;
    }
    return it->second.get();
}

// The clip wins even when a path is given as well.
void PlayEffect(const engine::Ref<engine::AudioClip>& clip, const std::string& path) {
    if (clip) AudioManager::Instance()->PlaySoundEffect(clip.get(), 1, 0);
    else if (!path.empty()) AudioManager::Instance()->PlaySoundEffect(path, 1, 0);
}

std::string PlayLong(const engine::Ref<engine::AudioClip>& clip, const std::string& path, bool loop) {
    if (clip) return AudioManager::Instance()->PlayMusic(clip.get(), 1, loop, false);
    if (!path.empty()) return AudioManager::Instance()->PlayMusic(path, 1, loop, false);
    return {};
}

}  // namespace game::painttool
