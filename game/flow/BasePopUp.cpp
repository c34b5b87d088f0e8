/*
 * Drives a popup through its life as a chain of coroutines. Place makes the object; Start runs
 * FirstFrame, which hides the panel and waits, then StartPreLoad fills the popup's own tables and
 * its completion starts Opening. Close starts Closing, which ends by destroying the object.
 * OnStart, OnShow and OnClose are steps a subclass may override, each raising the matching event.
 * Pause goes out in FirstFrame and resume in OnClose, so the two are paired when the popup is
 * ended through Close.
 */
#include "game/flow/BasePopUp.h"

#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BaseView.h"
#include "game/flow/BlockLayer.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"

namespace game {

using engine::Ease;
using engine::Vector2;

engine::GameObject* BasePopUp::Place(const std::string& name, engine::Transform* scaleCenter) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>(name);
    if (!tmpl) {
        engine::Debug::LogError("BasePopUp: missing template \"" + name + "\"");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(tmpl);
    // With no object tagged "Canvas" the popup stays at the root.
    if (engine::GameObject* canvas = engine::GameObject::FindWithTag("Canvas"))
        go->transform()->SetParent(canvas->transform(), true);
    go->transform()->localScale({1, 1, 1});
    go->transform()->localPosition({0, 0, 0});
    // Kept for Opening and Closing; null means that the panel grows and shrinks in place.
    if (auto* popup = go->GetComponent<BasePopUp>()) popup->scaleCenter = scaleCenter;
    return go;
}

void BasePopUp::Start() { StartCoroutine(FirstFrame()); }

// Switches touch on the listed graphics: off in FirstFrame and on again at the end of Opening, so
// they take no taps while the panel is still moving.
void BasePopUp::SetTouchOnAnimDisables(bool on) {
    for (auto& g : animDisables)
        if (g) g->raycastTarget(on);
}

engine::Routine BasePopUp::FirstFrame() {
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    // Read before the panel is moved, as Opening brings it back here from scaleCenter.
    if (container) m_ContainerPos = container->position();
    SetTouchOnAnimDisables(false);
    if (mask) mask->color({0, 0, 0, 0});
    if (container) {
        if (animType == AnimType::Scale)
            container->localScale({0, 0, 0});
        else
            container->anchoredPosition({container->anchoredPosition().x, 1200});
    }
    if (mask) co_await engine::tween::Fade(mask.get(), 0.5f, 0.4f);
    // Added to the mask's 0.4 s fade: 0.8 s in all before a Scale popup goes on to its preload,
    // 0.5 s before one that drops in.
    co_await engine::Seconds(animType == AnimType::Scale ? 0.4f : 0.1f);
    while (checkViewLoaded && !checkViewLoaded->isPreloaded()) co_await engine::NextFrame();
    StartPreLoad();
}

void BasePopUp::StartPreLoad() {
    StartPreload(
        this, preLoadTextures, progress,
        [this](const PreloadAsset&) { return PictureTables{&loadedSprite, &loadedTexture2D}; },
        [this] { StartCoroutine(Opening()); });
}

engine::Routine BasePopUp::Opening() {
    // Called with the preload complete and the panel still hidden, so an override can fill in the
    // content unseen.
    OnStart();
    co_await engine::Seconds(0.05f);
    AudioManager::Instance()->PlaySoundEffect("UI/pop_up_open", 1, 0);
    if (container) {
        engine::RectTransform* c = container.get();
        if (animType == AnimType::Scale) {
            if (scaleCenter) {
                c->position(scaleCenter->position());
                // Not awaited, so the move runs together with the scaling below; both take 0.8 s.
                engine::tween::Move(c, m_ContainerPos, 0.8f).SetEase(Ease::OutQuart);
            }
            co_await engine::tween::Scale(c, 1.0f, 0.8f).SetEase(Ease::OutQuart);
        } else {
            // Drops to y 0, whatever height the template had; m_ContainerPos is not used in this
            // case.
            co_await engine::tween::AnchorPosY(c, 0, 0.6f).SetEase(Ease::OutQuad);
        }
    }
    SetTouchOnAnimDisables(true);
    OnShow();
}

void BasePopUp::Close() { StartCoroutine(Closing()); }

engine::Routine BasePopUp::Closing() {
    // Blocks input for the whole close; with mask and panel that is 0.5 + 0.6 + 0.35 = 1.45 s. The
    // Remove after the animations has to stay paired with it.
    BlockLayer::Show("BlockLayer2");
    co_await engine::Seconds(0.5f);
    AudioManager::Instance()->PlaySoundEffect("UI/pop_up_close", 1, 0);
    if (container) {
        engine::RectTransform* c = container.get();
        if (animType == AnimType::Scale) {
            if (scaleCenter) engine::tween::Move(c, scaleCenter->position(), 0.6f).SetEase(Ease::OutQuart);
            co_await engine::tween::Scale(c, 0.0f, 0.6f).SetEase(Ease::OutQuart);
        } else {
            co_await engine::tween::AnchorPosY(c, 1200, 0.6f).SetEase(Ease::InQuad);
        }
    }
    if (mask) co_await engine::tween::Fade(mask.get(), 0.0f, 0.35f);
    BlockLayer::Remove(0);
    // Comes before Destroy, so close listeners can still use the popup.
    OnClose();
    engine::Object::Destroy(gameObject());
}

void BasePopUp::OnStart() { onStartEvent.Invoke(); }
void BasePopUp::OnShow() { onShowEvent.Invoke(); }
// An override must call this or send the resume event itself, or the pause from FirstFrame gets no
// resume from this popup.
void BasePopUp::OnClose() {
    onCloseEvent.Invoke();
    Messenger::DispatchEvent(Director::EVENT_RESUME);
}

// Pictures this popup made are freed with it; pictures of the resource folders
// stay, since other objects may still show them.
void BasePopUp::OnDestroy() { ReleaseTables(loadedSprite, loadedTexture2D); }

engine::Routine BasePopUp::LoadSpriteAndReplace(std::string url, engine::SpriteRenderer* sr,
                                                std::function<void(engine::Texture2D*)> callBack) {
    // The game:: prefix is needed, because the member of the same name hides the free function.
    // Each overload fills one of the three target arguments and passes null for the other two.
    return game::LoadSpriteAndReplace(std::move(url), sr, nullptr, nullptr, std::move(callBack));
}
engine::Routine BasePopUp::LoadSpriteAndReplace(std::string url, engine::Image* image,
                                                std::function<void(engine::Texture2D*)> callBack) {
    return game::LoadSpriteAndReplace(std::move(url), nullptr, image, nullptr, std::move(callBack));
}
engine::Routine BasePopUp::LoadSpriteAndReplace(std::string url, engine::RawImage* raw,
                                                std::function<void(engine::Texture2D*)> callBack) {
    return game::LoadSpriteAndReplace(std::move(url), nullptr, nullptr, raw, std::move(callBack));
}
engine::Routine BasePopUp::LoadTexture(std::string url, std::function<void(engine::Texture2D*)> callBack) {
    return LoadStreamingTexture(std::move(url), std::move(callBack));
}
engine::Routine BasePopUp::DelayCallFunc(float delay, std::function<void()> callBack) {
    return DelayCall(delay, std::move(callBack));
}

void BasePopUp::Describe(engine::TypeInfo<BasePopUp>& t) {
    t.Field("checkViewLoaded", &BasePopUp::checkViewLoaded).Field("preLoadTextures", &BasePopUp::preLoadTextures);
    t.Field("mask", &BasePopUp::mask).Field("container", &BasePopUp::container).Field("animType", &BasePopUp::animType);
    t.Field("animDisables", &BasePopUp::animDisables);
    t.Field("onStartEvent", &BasePopUp::onStartEvent).Field("onShowEvent", &BasePopUp::onShowEvent);
    t.Field("onCloseEvent", &BasePopUp::onCloseEvent);
    t.Message("Close", &BasePopUp::Close);
}

REGISTER_COMPONENT(game::BasePopUp, Behaviour);

}  // namespace game

const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::BasePopUp::AnimType>::names() {
    // The numbers must equal the AnimType values.
    static const std::vector<std::pair<const char*, int>> n{{"TopToCenter", 0}, {"Scale", 1}};
    return &n;
}
