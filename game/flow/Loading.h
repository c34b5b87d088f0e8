// The scene-transition overlay. Every change of page goes through
// Loading::Create: the overlay covers the screen, passes through "LoadingPage"
// (where unused assets are released), loads the target scene and stays over it
// until the new page calls Remove. It blocks input for as long as it exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/time/Routine.h"

namespace engine {
class AsyncOperation;
class Canvas;
class Image;
}  // namespace engine

namespace game {

class Loading : public engine::Behaviour {
public:
    // The overlay that exists now (null when no transition is under way).
    static Loading* current();
    // The scene that the last transition left.
    static std::string& prevSceneName();

    // Returns the existing overlay unchanged, or makes one from the template "Loading".
    static Loading* Create(const std::string& nextScene, float delay);
    void Remove();

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> block;
    engine::Ref<engine::GameObject> content;
    float delay = 0;
    float nextDelay = 0;
    float tweenTime = 0.1f;
    std::string nextScene;
    bool isLaunchLoading = false;
    engine::Event<Loading*> OnLoadStart, OnLoading, OnLoadEnd, OnRemoved;
    engine::Ref<engine::GameObject> transitionAnim;
    engine::Ref<engine::GameObject> studioAnim;

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeInfo<Loading>& t);

private:
    engine::Routine FirstFrame();
    engine::Routine LoadNextScene();
    engine::Routine RemoveAnim();
    void AddCanvasBlock();
    // Where to go when the target (and the scenes in `failed`) could not be opened; "" for nowhere.
    static std::string FallbackScene(const std::vector<std::string>& failed);
    void PlaceInFrontOfCamera();
    void UseMainCamera();

    std::shared_ptr<engine::AsyncOperation> m_ao;
    engine::Ref<engine::Image> m_canvasBlock;
};

// Removes the loading overlay on its page's first frame (for pages with no
// page manager of their own).
class LoadingRemover : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace game
