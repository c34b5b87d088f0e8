#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Options.h"
#include "app/Window.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"

namespace icepop {

namespace {

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/icepop";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/icepop";
    return ".icepop-data";
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

constexpr float kFrame = 1.0f / 60.0f;
// Headless without --frames or --seconds: ten minutes of game, then stop.
constexpr int kHeadlessFrameLimit = 60 * 60 * 10;

// Whether the frame about to run (0-based `frame`) is the last one asked for.
bool IsLastFrame(const Options& opt, int frame, double elapsed, float dt) {
    if (opt.frames >= 0 && frame + 1 >= opt.frames) return true;
    if (opt.seconds >= 0 && elapsed + dt >= opt.seconds) return true;
    return false;
}

bool Finished(const Options& opt, int frame, double elapsed) {
    if (opt.frames >= 0 && frame >= opt.frames) return true;
    if (opt.seconds >= 0 && elapsed >= opt.seconds) return true;
    return false;
}

void LogSceneLoaded(engine::Scene* s, engine::LoadSceneMode) {
    if (s) engine::Debug::Log("scene loaded: " + s->name());
}

}  // namespace

int Run(const Options& opt) {
    const bool windowed = !opt.headless && HasDisplay();
    engine::EngineConfig cfg;
    cfg.headless = !windowed;
    cfg.contentRoot = opt.contentDir;
    cfg.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    cfg.platform = opt.platform;
    cfg.randomSeed = opt.seed;

    // The window opens before the engine so that a failure can still fall back to headless.
    Window window;
    bool open = false;
    if (windowed) {
        std::string error;
        open = window.Open(opt.width, opt.height, "Ice Pop Kitchen", error);
        if (!open) std::fprintf(stderr, "icepop: no window (%s); running headless\n", error.c_str());
    }
    cfg.headless = !open;
    engine::Engine eng(cfg);
    if (open) {
        engine::Screen::SetSize(window.width(), window.height());
        engine::RenderSystem::presentEveryFrame(true);
    } else {
        engine::Screen::SetSize(opt.width, opt.height);
    }

    // Each page reached is a line of the log (the window test follows the game by it).
    engine::SceneManager::sceneLoaded().AddListener(&LogSceneLoaded);
    engine::SceneManager::LoadScene(0);
    int frame = 0;
    double elapsed = 0;
    if (open) {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!eng.quitRequested() && !Finished(opt, frame, elapsed)) {
            if (!window.Pump()) break;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            dt = std::min(std::max(dt, 0.0f), 0.1f);
            if (frame == 0) dt = kFrame;
            eng.Frame(dt);
            const bool presented = window.Present();
            ++frame;
            elapsed += dt;
            // Keep to the target frame rate (vsync may already hold us back; a
            // frame that presented nothing waited for no vsync).
            int fps = engine::Time::targetFrameRate();
            if (fps <= 0 && !presented) fps = 60;
            if (fps > 0) {
                auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
                if (Clock::now() < due) std::this_thread::sleep_until(due);
            }
        }
    } else {
        while (!eng.quitRequested() && !Finished(opt, frame, elapsed)) {
            // The screenshot shows the last frame as drawn at its render step.
            if (!opt.screenshot.empty() && IsLastFrame(opt, frame, elapsed, kFrame))
                engine::RenderSystem::RequestFrame();
            eng.Frame(kFrame);
            ++frame;
            elapsed += kFrame;
            if (opt.frames < 0 && opt.seconds < 0 && frame >= kHeadlessFrameLimit) break;
        }
    }
    int rc = 0;
    if (!opt.screenshot.empty()) {
        if (engine::RenderSystem::SaveScreenshot(opt.screenshot)) {
            std::printf("screenshot: %s\n", opt.screenshot.c_str());
        } else {
            std::fprintf(stderr, "icepop: could not write the screenshot %s\n", opt.screenshot.c_str());
            rc = 1;
        }
    }
    engine::PlayerPrefs::Save();
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    std::printf("scene: %s\n", s ? s->name().c_str() : "");
    return rc;
}

}  // namespace icepop
