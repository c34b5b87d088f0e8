#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/io/Scene.h"
#include "engine/io/PlayerPrefs.h"

namespace icepop {

namespace {
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/icepop";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/icepop";
    return ".icepop-data";
}
}  // namespace

int Run(const Options& opt) {
    engine::EngineConfig cfg;
    cfg.headless = true;
    cfg.contentRoot = opt.contentDir;
    cfg.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    cfg.platform = opt.platform;
    cfg.randomSeed = opt.seed;
    engine::Engine eng(cfg);

    engine::SceneManager::LoadScene(0);
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    while (!eng.quitRequested()) {
        if (opt.frames >= 0 && frame >= opt.frames) break;
        if (opt.seconds >= 0 && frame * dt >= opt.seconds) break;
        eng.Frame(dt);
        ++frame;
        if (opt.frames < 0 && opt.seconds < 0 && frame >= 60 * 60 * 10) break;  // headless safety stop
    }
    engine::PlayerPrefs::Save();
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    std::printf("scene: %s\n", s ? s->name().c_str() : "");
    return 0;
}

}  // namespace icepop
