// The base of the modal popups: placed under the UI root by Show; on its first
// frame it sends the pause event, darkens the screen, waits for a view's preload,
// preloads its own pictures and animates in (growing from a point or dropping
// from above). Close plays the reverse behind an input block, sends the resume
// event and destroys the popup.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/io/Resources.h"
#include "game/flow/PageAssets.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

namespace game {

class BaseView;

class BasePopUp : public engine::Behaviour {
public:
    enum class AnimType { TopToCenter = 0, Scale = 1 };

    // Places the template `name` under the object tagged "Canvas" and returns its T.
    template <class T>
    static T* Show(const std::string& name, engine::Transform* scaleCenter) {
        engine::GameObject* go = Place(name, scaleCenter);
        return go ? go->GetComponent<T>() : nullptr;
    }

    SpriteTable loadedSprite;
    TextureTable loadedTexture2D;
    engine::Ref<BaseView> checkViewLoaded;
    std::vector<PreloadAsset> preLoadTextures;
    PreloadProgress progress;
    engine::Ref<engine::Graphic> mask;
    engine::Ref<engine::RectTransform> container;
    AnimType animType = AnimType::Scale;
    std::vector<engine::Ref<engine::Graphic>> animDisables;
    engine::Event<> onStartEvent, onShowEvent, onCloseEvent;
    engine::Ref<engine::Transform> scaleCenter;
    engine::Vector3 m_ContainerPos;

    virtual void StartPreLoad();
    virtual void Close();

    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<BasePopUp>& t);

protected:
    virtual engine::Routine FirstFrame();
    virtual void OnStart();
    virtual void OnShow();
    virtual void OnClose();

    // Routines to start on the popup.
    engine::Routine LoadSpriteAndReplace(std::string url, engine::SpriteRenderer* sr,
                                         std::function<void(engine::Texture2D*)> callBack);
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Image* image,
                                         std::function<void(engine::Texture2D*)> callBack);
    engine::Routine LoadSpriteAndReplace(std::string url, engine::RawImage* raw,
                                         std::function<void(engine::Texture2D*)> callBack);
    engine::Routine LoadTexture(std::string url, std::function<void(engine::Texture2D*)> callBack);
    engine::Routine DelayCallFunc(float delay, std::function<void()> callBack);

private:
    static engine::GameObject* Place(const std::string& name, engine::Transform* scaleCenter);
    engine::Routine Opening();
    engine::Routine Closing();
    void SetTouchOnAnimDisables(bool on);
};

}  // namespace game

template <>
struct engine::EnumNames<game::BasePopUp::AnimType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
