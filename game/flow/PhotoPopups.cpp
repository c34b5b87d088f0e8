/*
 * Gives the photo popups their shared steps as free functions that keep no state between calls:
 * reading the screen, writing the photo, the flash, alerts and the closing animation. Flash and
 * CloseByButton return at once and leave tweens to finish the work, so destruction happens later,
 * in a callback that first checks whether the object still exists.
 */
#include "game/flow/PhotoPopups.h"
#include "engine/ui/Graphic.h"
#include "game/services/Messenger.h"
#include "game/services/AudioManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/bridge/PluginManager.h"
#include "game/services/UnlockManager.h"

namespace game::PhotoPopups {

std::string SaveToLocal(const std::string& bytes) {
    // Leaves before touching the disk, so an earlier photo is not replaced by an empty file.
    if (bytes.empty()) return "";
    // The editor has no project folder of its own here: every platform keeps
    // the photo in the persistent data folder.
    const std::string path = engine::Application::persistentDataPath() + "/" + kPhotoFileName;
    if (!engine::WriteFileAtomic(path, bytes)) {
        engine::Debug::LogError("the photo could not be written to " + path);
        return "";
    }
    return path;
}

engine::Rect WholeScreen() {
    return engine::Rect(0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

engine::Texture2D* CaptureScreen(engine::Rect rect) {
    // Fractions are cut off, so 100.7 becomes 100, and a zero or negative size is raised to 1 so
    // that the texture has at least one pixel.
    const int w = std::max(1, static_cast<int>(rect.width));
    const int h = std::max(1, static_cast<int>(rect.height));
    auto* tex = new engine::Texture2D(w, h, engine::TextureFormat::RGB24, false);
    tex->ReadPixels(rect, 0, 0);
    tex->Apply();
    return tex;
}

engine::GameObject* Flash(float alpha) {
    engine::GameObject* go = engine::GameObject::CreateWithTransform("__temp", "RectTransform");
    auto* image = go->AddComponent<engine::Image>();
    // Changes the alpha alone; the colour itself is the one a new image comes with.
    engine::Color c = image->color();
    c.a = alpha;
    image->color(c);
    image->rectTransform()->sizeDelta({2048, 2048});
    if (engine::GameObject* canvas = engine::GameObject::FindWithTag("Canvas")) {
        go->layer(canvas->layer());
        go->transform()->SetParent(canvas->transform(), true);
    }
    // Must follow SetParent, which is told to keep the world placement and may thus alter the
    // local scale and position.
    go->transform()->localScale({1, 1, 1});
    go->transform()->localPosition({0, 0, 0});
    engine::Ref<engine::GameObject> ref = go;
    // The object is gone after 0.25 + 0.75 = 1 s, unless something else destroyed it sooner, which
    // the Ref test covers.
    engine::tween::Fade(image, 0.0f, 0.75f).SetDelay(0.25f).OnComplete([ref] {
        if (ref) engine::Object::Destroy(ref.get());
    });
    return go;
}

void Alert(const std::string& text) { PluginManager::Instance()->internalSDk()->popAlertDialog(text); }

std::string Link() { return UnlockManager::downloadLink(); }

void CloseByButton(engine::Behaviour* popup, engine::Transform* container, engine::Graphic* mask, engine::Ease ease) {
    AudioManager* audio = AudioManager::Instance();
    audio->PlaySoundEffect("UI/button_common", 1, 0);
    audio->PlaySoundEffect("UI/pop_up_close", 1, 0);
    // Switches off the behaviour, not its object, which has to stay until the animation is over.
    popup->enabled(false);
    if (container) engine::tween::Scale(container, 0.0f, 0.5f).SetEase(ease);
    engine::Ref<engine::GameObject> self = popup->gameObject();
    // Resume is sent even if the popup has already been destroyed by then; only the destruction
    // depends on the Ref.
    auto end = [self] {
        Messenger::DispatchEvent(Director::EVENT_RESUME);
        if (self) engine::Object::Destroy(self.get());
    };
    // Both branches end after 0.65 s (0.4 + 0.25 with a mask), which leaves the 0.5 s shrink time
    // to finish.
    if (mask)
        engine::tween::Fade(mask, 0.0f, 0.25f).SetDelay(0.4f).OnComplete(end);
    else
        engine::tween::DelayedCall(0.65f, end).SetTarget(popup->gameObject());
}

}  // namespace game::PhotoPopups
