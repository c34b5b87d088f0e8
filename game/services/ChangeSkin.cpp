/*
 * Replaces pictures at run time: on images, sprite renderers, armature slots and the paint tools.
 * Routines that read a texture here do so into a shared slot, then look at both the slot and the
 * target, since the read can fail and the target can be destroyed meanwhile. Paint tools are
 * reached through function hooks set with InstallPaintToolHooks; a step whose hook is not set is
 * skipped.
 */
#include "game/services/ChangeSkin.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "engine/anim/Armature.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/PaintCanvasLink.h"
#include "game/services/SpriteLoader.h"

namespace game {

using engine::Ref;
using engine::Sprite;
using engine::Texture2D;

namespace {
ChangeSkin::PaintToolHooks g_hooks;  // code, not state: the same for every engine

struct SkinState {
    ChangeSkin instance;
    bool warnedNoHooks = false;
};
SkinState& S() { return engine::PerEngine<SkinState>(); }

// True when the paint tools' module has installed `fn`; logs once per engine otherwise.
template <class Fn>
bool Hooked(Fn fn) {
    if (fn) return true;
    // One flag serves all hooks, so after the first one found unset the others are skipped without
    // a message.
    if (!S().warnedNoHooks) {
        S().warnedNoHooks = true;
        engine::Debug::LogWarning("ChangeSkin: no paint tool module linked; the paint tool is left as it is");
    }
    return false;
}

// Shared, so the reading routine and the one waiting for it both keep the slot alive; callers take
// an empty slot as a failed read.
std::shared_ptr<Ref<Texture2D>> NewSlot() { return std::make_shared<Ref<Texture2D>>(); }

// Reads url + ".png" from the streaming folder into `got`, clamped at its edges.
engine::Routine ReadClampedPng(std::string url, std::shared_ptr<Ref<Texture2D>> got) {
    engine::Routine read = SpriteLoader::ReadStreamingTexture(url + ".png", got);
    co_await read;
    if (Texture2D* tex = got->get()) tex->wrapMode(engine::TextureWrapMode::Clamp);
}

// An Image keeps its old rectangle when the sprite changes, so it is resized to the new one; a
// sprite renderer takes its size from the sprite.
void Show(engine::Image* image, Sprite* s) {
    image->sprite(s);
    image->SetNativeSize();
}
void Show(engine::SpriteRenderer* sr, Sprite* s) { sr->sprite(s); }

// The body of both LoadTexture forms: `Holder` is an image or a sprite renderer.
template <class Holder>
engine::Routine PutPicture(ChangeSkin::ResourceType type, std::string url, Ref<Holder> holder,
                           std::function<void()> callBack) {
    if (type == ChangeSkin::ResourceType::Resources) {
        if (Sprite* s = SpriteLoader::LoadSprite(url); s && holder) Show(holder.get(), s);
        // Runs even if no sprite was found or the holder is gone, so a caller cannot take it as a
        // sign of success.
        if (callBack) callBack();
        co_return;
    }
    if (type != ChangeSkin::ResourceType::StreamingAssets) co_return;
    auto got = NewSlot();
    engine::Routine read = SpriteLoader::ReadStreamingTexture(url, got);
    co_await read;
    if (*got) {
        if (holder) {
            // The replaced sprite is destroyed together with its texture, so nothing else may
            // still be using either.
            if (Sprite* old = holder->sprite(); old && old->texture()) SpriteLoader::DestroySpriteAndTexture(old);
            Show(holder.get(), SpriteLoader::CreateSprite(got->get()));
        } else {
            SpriteLoader::Free(got->get());
        }
    }
    if (callBack) callBack();
}
}  // namespace

void ChangeSkin::InstallPaintToolHooks(PaintToolHooks hooks) { g_hooks = hooks; }
ChangeSkin::PaintToolHooks ChangeSkin::paintToolHooks() { return g_hooks; }

ChangeSkin* ChangeSkin::GetInstance() { return &S().instance; }

engine::Routine ChangeSkin::ChangeSourceTex(std::string url, Ref<engine::Behaviour> rtp, Ref<engine::Behaviour> st) {
    auto got = NewSlot();
    engine::Routine read = ReadClampedPng(url, got);
    co_await read;
    Texture2D* tex = got->get();
    if (!tex) co_return;
    if (rtp) PaintCanvasLink::SetSource(rtp.get(), tex);
    if (st && Hooked(g_hooks.setScribbleSource)) g_hooks.setScribbleSource(st.get(), tex);
}

engine::Routine ChangeSkin::ChangeSourceTexs(std::vector<std::string> urls, std::vector<Ref<engine::Behaviour>> rtps,
                                             std::vector<Ref<engine::Behaviour>> sts) {
    // Three urls, two painters and three tools give n = 2, and the third url is not read. An empty
    // Ref still takes up its place, so it can keep the lists aligned when an entry lacks one of
    // the tools.
    const size_t n = std::min({urls.size(), rtps.size(), sts.size()});
    if (urls.size() != n || rtps.size() != n || sts.size() != n)
        engine::Debug::LogWarning("ChangeSkin: " + std::to_string(urls.size()) + " urls for " +
                                  std::to_string(rtps.size()) + " painters and " + std::to_string(sts.size()) +
                                  " scribble tools; only the first " + std::to_string(n) + " are changed");
    for (size_t i = 0; i < n; ++i) {
        engine::Routine one = ChangeSourceTex(urls[i], rtps[i], sts[i]);
        co_await one;
    }
}

void ChangeSkin::ChangeCanvas(engine::Behaviour* rtp, int weith, int height) {
    if (rtp && Hooked(g_hooks.setCanvasSize)) g_hooks.setCanvasSize(rtp, weith, height);
}

engine::Routine ChangeSkin::ChangeSpriteRender(std::string url, Ref<engine::SpriteRenderer> sr) {
    auto got = NewSlot();
    engine::Routine read = ReadClampedPng(url, got);
    co_await read;
    Texture2D* tex = got->get();
    if (!tex) co_return;
    if (sr)
        sr->sprite(SpriteLoader::CreateSprite(tex));
    else
        SpriteLoader::Free(tex);
}

engine::Routine ChangeSkin::ChangeSpriteRenderSP(std::string url, Ref<engine::Image> image) {
    engine::Debug::Log(url + ".png");
    // The load runs on the image's own component and is not awaited: this routine ends with the
    // frame, when the picture may not have arrived yet.
    if (image)
        image->StartCoroutine(SpriteLoader::LoadTexture(SpriteLoader::ResourceType::StreamingAssets, url + ".png",
                                                        Ref<engine::GameObject>(image->gameObject()), nullptr));
    co_await engine::EndOfFrame();
}

// Takes the number after the last underscore: icon_a_12 gives 12. icon_, icon_3x and a number too
// large for int give false; icon_3x has by then set number to 3, so use it only on true.
bool ChangeSkin::IconNumber(const std::string& name, int& number) {
    size_t us = name.rfind('_');
    if (us == std::string::npos) return false;
    const char* b = name.data() + us + 1;
    const char* e = name.data() + name.size();
    if (b == e) return false;
    auto [end, ec] = std::from_chars(b, e, number);
    return ec == std::errc() && end == e;
}

void ChangeSkin::ChangePicWithIcon(engine::GameObject* icon, DisplaySpriteFrames* display) {
    if (!icon || !display) return;
    int n = 0;
    if (!IconNumber(icon->name(), n)) {
        engine::Debug::LogWarning("ChangeSkin: icon " + icon->name() + " has no number after its last _");
        return;
    }
    // The index is one below the icon's number: icon_3 selects 2.
    display->displayIndex = n - 1;
}

void ChangeSkin::ChangePicWithIcon(engine::GameObject* icon, engine::ArmatureSlot* slot) {
    if (!icon || !slot) return;
    int n = 0;
    if (!IconNumber(icon->name(), n)) {
        engine::Debug::LogWarning("ChangeSkin: icon " + icon->name() + " has no number after its last _");
        return;
    }
    // The slot takes the number as it is: icon_3 selects 3.
    slot->displayIndex(n);
}

// Dragging is switched off before the canvas is filled and reset. callBack comes last and runs
// even when both tools are null or no hooks are set.
void ChangeSkin::PaintOver(engine::Behaviour* st, engine::Behaviour* rtp, std::function<void()> callBack) {
    if (st && Hooked(g_hooks.setDragEnable)) g_hooks.setDragEnable(st, false);
    if (rtp && Hooked(g_hooks.fillCanvas)) g_hooks.fillCanvas(rtp);
    if (rtp && Hooked(g_hooks.resetCanvas)) g_hooks.resetCanvas(rtp);
    if (callBack) callBack();
}

engine::Routine ChangeSkin::LoadTexture(ResourceType type, std::string url, Ref<engine::Image> image,
                                        std::function<void()> callBack) {
    // Not a coroutine itself: the arguments move into PutPicture's frame, where they last across
    // its waits.
    return PutPicture(type, std::move(url), std::move(image), std::move(callBack));
}

engine::Routine ChangeSkin::LoadTexture(ResourceType type, std::string url, Ref<engine::SpriteRenderer> sr,
                                        std::function<void()> callBack) {
    return PutPicture(type, std::move(url), std::move(sr), std::move(callBack));
}

engine::Routine ChangeSkin::LoadSprite(std::string url, Ref<engine::SpriteRenderer> sr) {
    auto got = NewSlot();
    // The url is used as given: no .png is added and no clamping is set here, unlike in
    // ChangeSpriteRender.
    engine::Routine read = SpriteLoader::ReadStreamingTexture(url, got);
    co_await read;
    if (!*got) co_return;
    if (sr)
        sr->sprite(SpriteLoader::CreateSprite(got->get()));
    else
        SpriteLoader::Free(got->get());
}

}  // namespace game
