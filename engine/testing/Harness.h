// The test harness: a fresh headless engine with a temporary data folder, fixed
// 1/60 s frames, input injection and records of log lines, sounds, host calls
// and advert calls.
//
//   engine::testing::Harness h;
//   h.LoadScene("Level1");
//   h.Tap(someObject);
//   h.RunFor(2.0f);
//   EXPECT_TRUE(h.HasLog("Level done"));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/testing/Records.h"

namespace engine {
class GameObject;
class Scene;
namespace platform {
class SimulatedAndroidHost;
class SimulatedAdNetworks;
}  // namespace platform
}  // namespace engine

namespace engine::testing {

struct LogLine {
    LogType type;
    std::string text;
};

struct HarnessOptions {
    std::string contentRoot;        // default: the project's content/
    std::string platform = "android";
    uint32_t seed = 12345;
    float frameTime = 1.0f / 60.0f;
    bool echoLog = false;           // also print log lines to stderr
};

class Harness {
public:
    Harness();
    explicit Harness(HarnessOptions options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }
    float frameTime() const { return options_.frameTime; }

    // ---- running ----
    void Step(int frames = 1);
    void RunFor(float seconds);
    // Steps until pred() holds; false when maxSeconds pass first.
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds);

    // ---- scenes ----
    // A build-list scene, loaded at once (its objects awake, Start on the next step).
    Scene* LoadScene(const std::string& name);
    // A scene file by path (fixtures under tests/fixtures).
    Scene* LoadSceneFile(const std::string& path);
    static std::string FixturePath(const std::string& relative);

    // ---- log ----
    const std::vector<LogLine>& logs() const { return logs_; }
    bool HasLog(const std::string& substring) const;
    int CountLogs(const std::string& substring) const;
    int ErrorCount() const;
    void ClearLogs() { logs_.clear(); }

    // ---- input, in screen pixels (origin bottom left) ----
    void TouchDown(Vector2 screen, int id = 0);
    void TouchMove(Vector2 screen, int id = 0);
    void TouchUp(Vector2 screen, int id = 0);
    // Press, one frame, release, one frame.
    void TapScreen(Vector2 screen, int id = 0);
    // Press, move in steps over `seconds`, release.
    void DragScreen(Vector2 from, Vector2 to, float seconds, int id = 0);
    void HoldScreen(Vector2 screen, float seconds, int id = 0);
    void KeyDown(KeyCode k);
    void KeyUp(KeyCode k);
    void KeyPress(KeyCode k);  // down, one frame, up, one frame

    // ---- input at world points or objects, through the main camera ----
    Vector2 WorldToScreen(Vector3 world) const;
    Vector2 ScreenPointOf(const GameObject* obj) const;  // centre of its renderer, collider or rect
    void Tap(Vector3 world);
    void Tap(const GameObject* obj);
    void Drag(Vector3 from, Vector3 to, float seconds);
    void Drag(const GameObject* obj, Vector3 to, float seconds);
    void Hold(Vector3 world, float seconds);
    void Hold(const GameObject* obj, float seconds);
    // Modules that know where an object lies on the screen (colliders, rect
    // transforms) add a resolver from a static initialiser; ScreenPointOf asks
    // the object's own renderer first, then the resolvers in order of `order`.
    using ScreenPointResolver = std::function<bool(const GameObject* obj, Vector2& screen)>;
    static void AddScreenPointResolver(int order, ScreenPointResolver resolver);

    // ---- audio ----
    // A placeholder clip of that length at a resource path, for game tests.
    void AddClip(const std::string& path, float seconds);
    const std::vector<SoundRecord>& sounds() const { return Records::Get().sounds; }
    bool Heard(const std::string& name) const;

    // ---- host and advert networks ----
    platform::SimulatedAndroidHost& host();
    platform::SimulatedAdNetworks& adverts();
    const std::vector<CallRecord>& hostCalls() const { return Records::Get().hostCalls; }
    const std::vector<CallRecord>& advertCalls() const { return Records::Get().advertCalls; }

private:
    HarnessOptions options_;
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
    std::vector<LogLine> logs_;
    int sink_ = 0;
};

}  // namespace engine::testing
