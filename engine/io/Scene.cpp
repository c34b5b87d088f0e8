/*
 * Queues scene loads and carries them out at one point of the frame, the SceneActivation phase. A
 * request is checked against the project's build list and put in a pending list; the hook later
 * drains that list through DoLoad, which reads the JSON, unloads the old scenes for a Single load,
 * adds the new scene and has its objects built. Asynchronous requests take the same path but carry
 * an operation that reports progress and outcome. The two immediate loads skip the queue and call
 * DoLoad directly, so scenes change in the middle of the caller's work.
 */
#include "engine/io/Scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Project.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"

namespace engine {

// A root that is already listed is not added twice and keeps its place; the hierarchy change is
// signalled either way.
void Scene::AddRoot(GameObject* go) {
    if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
    detail::HierarchyChanged();
}

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(roots_.begin(), roots_.end(), go);
    if (it != roots_.end()) roots_.erase(it);
    detail::HierarchyChanged();
}

namespace {

class SceneLoadOperation : public AsyncOperation {
public:
    void Progress(float p) { progress_ = p; }
    // Ends a failed load as well: progress goes to 1 and the operation is done whatever `error`
    // holds, so a waiter has to look at error() to tell success from failure.
    void Finish(std::string error) {
        progress_ = 1.0f;
        error_ = std::move(error);
        done_ = true;
    }
};

struct PendingLoad {
    std::string name;
    std::string path;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<SceneLoadOperation> op;  // null for a synchronous load
    int framesWaited = 0;
};

struct SceneState {
    std::vector<PendingLoad> pending;
    Event<Scene*, LoadSceneMode> loaded;
    Event<Scene*> unloaded;
    int hook = 0;

    // The hook captures `this`, so the state must stay at its address for as long as the hook can
    // run.
    SceneState() {
        hook = Engine::Current()->AddHook(Phase::SceneActivation, 0, [this] { Activate(); });
    }

    void Activate();
};

SceneState& SS() { return PerEngine<SceneState>(); }

std::string ScenePath(const std::string& name) { return Resources::ContentRoot() + "/scenes/" + name + ".scene.json"; }

// Loads a scene file; on failure the loaded scenes stay as they are, and the
// reason (logged once) is returned in `error` when given.
Scene* DoLoad(const std::string& name, const std::string& path, int buildIndex, LoadSceneMode mode,
              std::string* error = nullptr) {
    Engine* e = Engine::Current();
    std::string why;
    // Read before any scene is touched, which is what keeps the old scenes on failure. Passing
    // `why` stops ReadJsonFile from logging by itself. A file holding just `null` parses without a
    // reason, hence the fallback text.
    Json j = ReadJsonFile(path, &why);
    if (j.is_null()) {
        why = "Scene '" + name + "' could not be read: " + (why.empty() ? "the file holds no scene" : why);
        Debug::LogError(why);
        if (error) *error = why;
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // A copy, so that unloading cannot change the list being walked. Handlers of the unloaded
        // event run before UnloadScene and still get a live scene.
        std::vector<Scene*> old = e->loadedScenes();
        for (Scene* s : old) {
            SS().unloaded.Invoke(s);
            e->UnloadScene(s);
        }
    }
    Scene* s = e->AddScene(name, path, buildIndex);
    // An additive load becomes the active scene only when there is none. This comes before
    // BuildObjects, so objects woken there already see the right active scene.
    if (mode == LoadSceneMode::Single || !e->activeScene()) e->SetActiveScene(s);
    BuildObjects(j, s, nullptr, path);
    SS().loaded.Invoke(s, mode);
    return s;
}

void SceneState::Activate() {
    if (pending.empty()) return;
    std::vector<PendingLoad> now;
    std::vector<PendingLoad> later;
    for (auto& p : pending) {
        // On the first pass 0 < 1 holds the load back and the count becomes 1; on the second 1 < 1
        // fails, so only allowSceneActivation can still delay it. The entry is copied into `later`
        // after the increment, so the count survives.
        if (p.op) {
            // An asynchronous load reads on the frame after it was asked for, and
            // activates when allowed.
            if (p.framesWaited++ < 1 || !p.op->allowSceneActivation) {
                p.op->Progress(0.9f);
                later.push_back(p);
                continue;
            }
        }
        now.push_back(p);
    }
    // Replaced before any load runs: a scene handler may request another load, which then lands in
    // `pending` for the next pass instead of disturbing this loop.
    pending = later;
    for (auto& p : now) {
        std::string error;
        DoLoad(p.name, p.path, p.buildIndex, p.mode, &error);
        if (p.op) p.op->Finish(error);
    }
}

// The first match wins when a name is listed twice. The disk is not checked here; an unreadable
// file only shows up in DoLoad.
bool Lookup(const std::string& name, int& index, std::string& path) {
    const auto& scenes = ProjectSettings::Get().scenes;
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] == name) {
            index = static_cast<int>(i);
            path = ScenePath(name);
            return true;
        }
    }
    Debug::LogError("Scene '" + name +
                    "' couldn't be loaded because it has not been added to the build list or the scene file is missing.");
    return false;
}

bool LookupIndex(int buildIndex, std::string& name, std::string& path) {
    const auto& scenes = ProjectSettings::Get().scenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
        Debug::LogError("Cannot load scene: invalid scene build index " + std::to_string(buildIndex));
        return false;
    }
    name = scenes[buildIndex];
    path = ScenePath(name);
    return true;
}

}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    int idx;
    std::string path;
    if (!Lookup(name, idx, path)) return;
    SS().pending.push_back({name, path, idx, mode, nullptr});
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name, path;
    if (!LookupIndex(buildIndex, name, path)) return;
    SS().pending.push_back({name, path, buildIndex, mode, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int idx;
    std::string path;
    if (!Lookup(name, idx, path)) return nullptr;
    auto op = std::make_shared<SceneLoadOperation>();
    SS().pending.push_back({name, path, idx, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name, path;
    if (!LookupIndex(buildIndex, name, path)) return nullptr;
    auto op = std::make_shared<SceneLoadOperation>();
    SS().pending.push_back({name, path, buildIndex, mode, op});
    return op;
}

Scene* SceneManager::GetActiveScene() {
    Engine* e = Engine::Current();
    return e ? e->activeScene() : nullptr;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(ProjectSettings::Get().scenes.size()); }
int SceneManager::sceneCount() { return static_cast<int>(Engine::Current()->loadedScenes().size()); }
Scene* SceneManager::GetSceneAt(int i) {
    auto& v = Engine::Current()->loadedScenes();
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : nullptr;
}
std::string SceneManager::NameOfBuildIndex(int index) {
    const auto& scenes = ProjectSettings::Get().scenes;
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index] : std::string();
}

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return SS().loaded; }
Event<Scene*>& SceneManager::sceneUnloaded() { return SS().unloaded; }

Scene* SceneManager::LoadSceneFileNow(const std::string& path, LoadSceneMode mode) {
    // "maps/Cave.scene.json" gives the scene name "Cave"; a file without that ending keeps its
    // full file name. The build index is -1 because the build list is not consulted.
    std::string name = std::filesystem::path(path).filename().string();
    if (auto p = name.find(".scene.json"); p != std::string::npos) name = name.substr(0, p);
    return DoLoad(name, path, -1, mode);
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    int idx;
    std::string path;
    if (!Lookup(name, idx, path)) return nullptr;
    return DoLoad(name, path, idx, mode);
}

}  // namespace engine
