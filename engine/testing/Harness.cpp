/*
 * Runs an engine for a test under the test's control. The constructor makes a temporary folder and
 * builds a headless engine on it; frames then run through Step, with the fixed frame time from the
 * options. The tap, drag, hold and key press helpers feed an event to Input and step before
 * sending the next one. Log lines reach logs_ through a sink, and the log queries search that
 * list.
 */
#include "engine/testing/Harness.h"

#include "icepop_paths.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"

namespace engine::testing {

Harness::Harness() : Harness(HarnessOptions{}) {}

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "icepop-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp overwrites the X characters in place and needs a terminated, writable buffer, so the
    // path is copied out of the string.
    buf.push_back('\0');
    if (char* d = ::mkdtemp(buf.data())) dataDir_ = d;
    else dataDir_ = tmpl;
    EngineConfig cfg;
    cfg.headless = true;
    cfg.contentRoot = options_.contentRoot;
    cfg.dataDir = dataDir_;
    cfg.platform = options_.platform;
    cfg.randomSeed = options_.seed;
    cfg.quietLog = !options_.echoLog;
    engine_ = std::make_unique<Engine>(cfg);
    sink_ = engine_->AddLogSink([this](LogType t, const std::string& s) { logs_.push_back({t, s}); });
}

Harness::~Harness() {
    // The engine must end first: its sink writes to logs_, which is declared later and would
    // otherwise be destroyed before it, and its data folder is deleted next.
    engine_.reset();
    // With an error code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(options_.frameTime);
}

void Harness::RunFor(float seconds) {
    // Rounding keeps a quotient just under a whole number from losing a frame: 2 seconds at 1/60
    // give 120 frames.
    int frames = static_cast<int>(std::lround(seconds / options_.frameTime));
    Step(frames);
}

bool Harness::RunUntil(const std::function<bool()>& pred, float maxSeconds) {
    int frames = static_cast<int>(std::lround(maxSeconds / options_.frameTime));
    // Checks before the first frame and after each one, so a limit of 3 frames means up to four
    // checks here and three steps.
    for (int i = 0; i <= frames; ++i) {
        if (pred()) return true;
        if (i < frames) Step(1);
    }
    return pred();
}

Scene* Harness::LoadScene(const std::string& name) { return SceneManager::LoadSceneNow(name); }
Scene* Harness::LoadSceneFile(const std::string& path) { return SceneManager::LoadSceneFileNow(path); }

std::string Harness::FixturePath(const std::string& relative) {
#ifdef ICEPOP_FIXTURES_DIR
    return std::string(ICEPOP_FIXTURES_DIR) + "/" + relative;
#else
    return "tests/fixtures/" + relative;
#endif
}

bool Harness::HasLog(const std::string& s) const { return CountLogs(s) > 0; }

int Harness::CountLogs(const std::string& s) const {
    int n = 0;
    for (auto& l : logs_)
        if (l.text.find(s) != std::string::npos) ++n;
    return n;
}

int Harness::ErrorCount() const {
    int n = 0;
    for (auto& l : logs_)
        if (l.type == LogType::Error) ++n;
    return n;
}

void Harness::TouchDown(Vector2 p, int id) { Input::FeedPointer(id, Input::PointerEvent::Down, p); }
void Harness::TouchMove(Vector2 p, int id) { Input::FeedPointer(id, Input::PointerEvent::Move, p); }
void Harness::TouchUp(Vector2 p, int id) { Input::FeedPointer(id, Input::PointerEvent::Up, p); }

void Harness::TapScreen(Vector2 p, int id) {
    TouchDown(p, id);
    Step(1);
    TouchUp(p, id);
    Step(1);
}

void Harness::DragScreen(Vector2 from, Vector2 to, float seconds, int id) {
    TouchDown(from, id);
    Step(1);
    // At least one move is made, so even a drag of zero seconds reaches `to`. At 1/60, 0.05
    // seconds give three moves, at 1/3, 2/3 and the full way.
    int frames = std::max(1, static_cast<int>(std::lround(seconds / options_.frameTime)));
    for (int i = 1; i <= frames; ++i) {
        TouchMove(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / frames), id);
        Step(1);
    }
    TouchUp(to, id);
    Step(1);
}

void Harness::HoldScreen(Vector2 p, float seconds, int id) {
    TouchDown(p, id);
    Step(1);
    // The frame after the press comes on top: one second at 1/60 holds for 61 frames before the
    // release.
    RunFor(seconds);
    TouchUp(p, id);
    Step(1);
}

void Harness::KeyDown(KeyCode k) { Input::FeedKey(k, true); }
void Harness::KeyUp(KeyCode k) { Input::FeedKey(k, false); }
void Harness::KeyPress(KeyCode k) {
    KeyDown(k);
    Step(1);
    KeyUp(k);
    Step(1);
}

}  // namespace engine::testing
