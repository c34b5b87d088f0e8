/*
 * Carries the player from one scene to another under an overlay that survives the scene change.
 * Create makes the overlay, Awake registers it as the current one, and FirstFrame shows the cover
 * and then starts LoadNextScene, which passes through "LoadingPage" before opening the target. The
 * overlay stays after a successful load until something calls Remove, such as a LoadingRemover in
 * the new scene. The current overlay and the name of the last scene are kept per engine, outside
 * the object.
 */
#include "game/flow/Loading.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/tools/InputUtil.h"

namespace game {

using engine::Camera;
using engine::GameObject;

namespace {
struct LoadingState {
    engine::Ref<Loading> current;
    std::string prevSceneName;
};
LoadingState& S() { return engine::PerEngine<LoadingState>(); }

}  // namespace

Loading* Loading::current() { return S().current.get(); }
std::string& Loading::prevSceneName() { return S().prevSceneName; }

// Only one overlay exists at a time: while one is up it is returned as it stands, and the scene
// and delay given here are ignored. Returns null when the template is missing or lacks the
// component, so callers must test the result.
Loading* Loading::Create(const std::string& nextScene, float delay) {
    if (Loading* c = current()) return c;
    auto* tmpl = engine::Resources::Load<GameObject>("Loading");
    if (!tmpl) {
        engine::Debug::LogError("Loading: the template \"Loading\" is missing");
        return nullptr;
    }
    auto* go = engine::Instantiate(tmpl);
    Loading* l = go->GetComponent<Loading>();
    if (!l) {
        engine::Debug::LogError("Loading: the template \"Loading\" has no Loading component");
        engine::Object::Destroy(go);
        return nullptr;
    }
    // Set after the copy is made, so Awake must not depend on them; FirstFrame, begun from Start,
    // is the first to read them.
    l->nextScene = nextScene;
    l->delay = delay;
    return l;
}

void Loading::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (Camera* cam = Camera::main()) {
        engine::Vector3 p = transform()->position();
        // Parks the overlay behind the camera until FirstFrame places it. With the camera at z =
        // -10 and a near plane of 0.3 this gives -109.7, while PlaceInFrontOfCamera gives -8.7,
        // just past the near plane.
        p.z = cam->transform()->position().z + cam->nearClipPlane - 100;
        transform()->position(p);
    }
    S().current = this;
    // Stays set until RemoveAnim has finished both fades.
    InputUtil::isOnUI() = true;
    if (transitionAnim) transitionAnim->SetActive(false);
    if (studioAnim) studioAnim->SetActive(false);
}

void Loading::Start() { StartCoroutine(FirstFrame()); }

void Loading::UseMainCamera() {
    if (canvas) canvas->worldCamera(Camera::main());
}

void Loading::PlaceInFrontOfCamera() {
    Camera* cam = Camera::main();
    float z = cam ? cam->transform()->position().z + cam->nearClipPlane + 1 : 0;
    transform()->position({0, 0, z});
}

engine::Routine Loading::FirstFrame() {
    UseMainCamera();
    PlaceInFrontOfCamera();
    if (block) block->color({0, 0, 0, 0});
    AddCanvasBlock();
    co_await engine::Seconds(delay);
    // The studio cover also stands in when there is no transition animation. This branch goes on
    // at once; the other gives the transition two frames and 1.5 s before loading starts.
    if (isLaunchLoading || !transitionAnim) {
        if (studioAnim) studioAnim->SetActive(true);
        AudioManager::Instance()->PlaySoundEffect("UI/loading", 1, 0);
    } else {
        if (studioAnim) studioAnim->SetActive(false);
        transitionAnim->SetActive(true);
        co_await engine::EndOfFrame();
        co_await engine::EndOfFrame();
        co_await engine::Seconds(1.5f);
    }
    OnLoadStart.Invoke(this);
    // With no scene named nothing is loaded, and the overlay waits for a call to Remove.
    if (!nextScene.empty()) StartCoroutine(LoadNextScene());
}

engine::Routine Loading::LoadNextScene() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // Must be read before "LoadingPage" becomes the active scene, since FallbackScene uses it to
    // find the way back.
    prevSceneName() = active ? active->name() : "";
    Messenger::Cleanup();
    m_ao = engine::SceneManager::LoadSceneAsync("LoadingPage");
    while (m_ao && !m_ao->isDone()) co_await engine::NextFrame();
    UseMainCamera();
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    // Done while "LoadingPage" is open: the old page no longer holds its assets and the new one
    // has not loaded its own.
    engine::Resources::UnloadUnusedAssets();
    co_await engine::Seconds(3.0f);
    if (nextDelay > 0) co_await engine::Seconds(nextDelay);
    OnLoading.Invoke(this);
    // A target that cannot be opened (a scene file that cannot be read, a name
    // missing from the build list) must not leave the child on "LoadingPage" for
    // good: the overlay goes back to the page the child came from, whose page
    // manager then removes it as usual.
    std::vector<std::string> failed;
    // Each scene that fails joins the failed list and is not tried again, so the loop ends after
    // at most four loads: the target and three fallbacks. Going from "HomePage" to a broken
    // "MapPage", it tries "HomePage" next; if that fails too, no name is left and the overlay is
    // removed without OnLoadEnd.
    for (std::string scene = nextScene;;) {
        m_ao = engine::SceneManager::LoadSceneAsync(scene);
        while (m_ao && !m_ao->isDone()) co_await engine::NextFrame();
        if (m_ao && m_ao->error().empty()) break;
        failed.push_back(scene);
        const std::string back = FallbackScene(failed);
        if (back.empty()) {
            engine::Debug::LogError("Loading: no page could be opened after '" + nextScene + "'");
            m_ao.reset();
            Remove();
            co_return;
        }
        engine::Debug::LogWarning("Loading: '" + scene + "' could not be opened; going back to '" + back + "'");
        scene = back;
    }
    // The new scene has its own camera and canvas, so the overlay is attached and placed again and
    // a fresh input block is made.
    UseMainCamera();
    PlaceInFrontOfCamera();
    AddCanvasBlock();
    co_await engine::EndOfFrame();
    m_ao.reset();
    OnLoadEnd.Invoke(this);
}

std::string Loading::FallbackScene(const std::vector<std::string>& failed) {
    // The page the child came from first; then the map and the home page. Never
    // the launch scene (it would open the home page again) nor "LoadingPage".
    const std::string launch = engine::SceneManager::NameOfBuildIndex(0);
    for (const std::string& s : {prevSceneName(), std::string("MapPage"), std::string("HomePage")}) {
        if (s.empty() || s == "LoadingPage" || s == launch) continue;
        if (std::find(failed.begin(), failed.end(), s) != failed.end()) continue;
        return s;
    }
    return "";
}

// Lays a transparent 2048 x 2048 image over the scene's own canvas to catch touches meant for the
// page below. Without a tagged canvas there is only a warning and loading goes on.
void Loading::AddCanvasBlock() {
    GameObject* canvasObject = GameObject::FindWithTag("Canvas");
    if (!canvasObject) {
        engine::Debug::LogWarning("Loading: no object tagged \"Canvas\" for the input block");
        return;
    }
    GameObject* go = GameObject::CreateWithTransform("___block", "RectTransform");
    auto* img = go->AddComponent<engine::Image>();
    img->color({0, 0, 0, 0});
    if (auto* rt = engine::ComponentCast<engine::RectTransform>(go->transform())) rt->sizeDelta({2048, 2048});
    go->transform()->SetParent(canvasObject->transform(), true);
    // SetParent kept the world placement, so scale and position are reset to fit the canvas.
    go->transform()->localScale({1, 1, 1});
    go->transform()->localPosition({0, 0, 0});
    m_canvasBlock = img;
}

void Loading::Remove() { StartCoroutine(RemoveAnim()); }

// Fades the block to opaque, drops the content while it is covered, then fades to clear, taking
// twice tweenTime in all. Nothing may wait after the overlay is destroyed: the routine belongs to
// it and might not resume, leaving the canvas block in place.
engine::Routine Loading::RemoveAnim() {
    if (block) co_await engine::tween::Fade(block.get(), 1.0f, tweenTime);
    if (content) engine::Object::Destroy(content.get());
    if (block) co_await engine::tween::Fade(block.get(), 0.0f, tweenTime);
    // Cleared before OnRemoved, so listeners already read no current overlay.
    S().current = nullptr;
    OnRemoved.Invoke(this);
    engine::Object::Destroy(gameObject());
    InputUtil::isOnUI() = false;
    if (m_canvasBlock) engine::Object::Destroy(m_canvasBlock->gameObject());
}

void Loading::Describe(engine::TypeInfo<Loading>& t) {
    t.Field("canvas", &Loading::canvas).Field("block", &Loading::block).Field("content", &Loading::content);
    t.Field("delay", &Loading::delay).Field("nextDelay", &Loading::nextDelay).Field("tweenTime", &Loading::tweenTime);
    t.Field("nextScene", &Loading::nextScene).Field("isLaunchLoading", &Loading::isLaunchLoading);
    t.Field("transitionAnim", &Loading::transitionAnim).Field("studioAnim", &Loading::studioAnim);
    t.Field("OnLoadStart", &Loading::OnLoadStart).Field("OnLoading", &Loading::OnLoading);
    t.Field("OnLoadEnd", &Loading::OnLoadEnd).Field("OnRemoved", &Loading::OnRemoved);
    t.Message("Remove", &Loading::Remove);
}

void LoadingRemover::Start() {
    // Null when the scene was opened without the overlay, as in the launch page's direct load;
    // then there is nothing to remove.
    if (Loading* l = Loading::current()) l->Remove();
}

REGISTER_COMPONENT(game::Loading, Behaviour);
REGISTER_COMPONENT(game::LoadingRemover, Behaviour);

}  // namespace game
