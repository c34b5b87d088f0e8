// The settings store's file, read by a fresh engine as at start-up.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/fuzz/FuzzEngine.h"

// Overwrites the preferences file with the input bytes, then looks up an int, a float and a
// string. One data folder, made on the first call, serves the whole process, but the engine is new
// each time, so no settings held in memory carry over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        std::string d = (fs::temp_directory_path() / "icepop-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(d.data())) std::abort();
        return d;
    }();
    engine::EngineConfig cfg;
    cfg.headless = true;
    cfg.quietLog = true;
    cfg.dataDir = dir;
    engine::Engine e(cfg);
    {
        // The inner block closes the stream, so the bytes are on disk before the first lookup.
        std::ofstream f(engine::PlayerPrefs::FilePath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)engine::PlayerPrefs::GetInt("audio", 1);
    (void)engine::PlayerPrefs::GetFloat("volume", 1.0f);
    (void)engine::PlayerPrefs::GetString("name", "");
    // Since the folder is shared, a leftover .corrupt copy would still be there for the next
    // input.
    fs::remove(engine::PlayerPrefs::FilePath() + ".corrupt");
    return 0;
}
