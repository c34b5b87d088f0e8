// Scenes: the build list of content/project.json, scene files under
// content/scenes, synchronous and asynchronous loads that replace every loaded
// scene, and the scene-loaded event.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include <memory>

#include "engine/time/Routine.h"

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);

private:
    friend class Engine;
    friend class SceneManager;
    std::string name_, path_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous operation polled each frame (scene loads, file requests).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Why the operation failed once it is done ("" when it succeeded): a scene
    // whose file cannot be read ends done, with nothing loaded and the old scenes kept.
    const std::string& error() const { return error_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;
    // Awaitable inside a routine: resumes in the frame after it is done.
    auto operator co_await() const { return Until([this] { return done_; }); }

protected:
    friend class SceneManager;
    bool done_ = false;
    float progress_ = 0;
    std::string error_;
};

class SceneManager {
public:
    // Loads by build-list name or by index; takes effect at the end of this frame.
    // A scene file that cannot be read logs one error line and changes nothing.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over the following frames; progress stops at 0.9 until activation is allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* GetActiveScene();
    static int sceneCountInBuildSettings();
    static int sceneCount();
    static Scene* GetSceneAt(int i);
    static std::string NameOfBuildIndex(int index);

    // Fired after a scene has loaded and its objects have woken.
    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();

    // Loads a scene file at once, outside the build list (tests, tools). Returns
    // the scene, or null with a logged error.
    static Scene* LoadSceneFileNow(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // The whole load of a build-list scene at once (the harness uses this).
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
};

}  // namespace engine
