/*
 * Holds settings in three maps, one for each value type, backed by one JSON file. The accessors go
 * through P(), which loads the file on first use. Setters and deletions change only memory and set
 * dirty; the disk is written by Save, or by the store's destructor if changes are still pending.
 */
#include "engine/io/PlayerPrefs.h"

#include "engine/core/JsonNumber.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

struct PrefsStore {
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;

    // Write takes its path from FilePath, which asks Engine::Current(), so the engine must still
    // be current here for the file to land in its dataDir.
    ~PrefsStore() {
        // Shutting the engine down is quitting: unsaved writes are kept then.
        if (dirty) Write();
    }

    void Load() {
        if (loaded) return;
        // Set before reading, so a failed load is not tried again on every access.
        loaded = true;
        std::string path = PlayerPrefs::FilePath();
        // A save cut off by a kill leaves its temporary file; the settings file
        // itself is still the last whole one.
        for (const std::string& stale : RemoveStaleTempFiles(path))
            Debug::Log("Settings: removed " + stale + " left by an unfinished save");
        std::string text;
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
            // Left where it is: whatever it holds is not ours to move or remove.
            Debug::LogError("Settings file " + path + " is not a file; starting with empty settings");
            return;
        }
        if (!ReadFileBytes(path, text)) return;  // no file yet: empty store
        try {
            nlohmann::json j = nlohmann::json::parse(text);
            if (!j.is_object()) throw std::runtime_error("not an object");
            // A missing section counts as empty, so a file holding just {} loads as an empty
            // store.
            const nlohmann::json ji = j.value("int", nlohmann::json::object());
            const nlohmann::json jf = j.value("float", nlohmann::json::object());
            const nlohmann::json js = j.value("string", nlohmann::json::object());
            // A stored number that does not fit its kind means the file is not ours.
            auto number = [](const std::string& key, const nlohmann::json& v, auto& out) {
                std::string note;
                if (!v.is_number() || !ReadNumber(v, out, &note) || !note.empty())
                    throw std::runtime_error("value of \"" + key + "\" is not a number of its kind");
            };
            // The map entry is created before its number is checked, so a bad value leaves the
            // maps half filled; the handler below clears all three.
            for (auto& [k, v] : ji.items()) number(k, v, ints[k]);
            for (auto& [k, v] : jf.items()) number(k, v, floats[k]);
            for (auto& [k, v] : js.items()) strings[k] = v.get<std::string>();
        } catch (const std::exception& e) {
            ints.clear();
            floats.clear();
            strings.clear();
            std::string aside = path + ".corrupt";
            std::error_code ec;
            // Moving the bad file aside keeps the next save from overwriting it.
            std::filesystem::rename(path, aside, ec);
            Debug::LogError("Settings file " + path + " is corrupt (" + e.what() + "); kept as " + aside +
                            " and starting with empty settings");
        }
    }

    void Write() {
        nlohmann::json j;
        j["int"] = ints;
        j["float"] = floats;
        j["string"] = strings;
        std::string path = PlayerPrefs::FilePath();
        // After a failed write dirty keeps its value, so pending changes get another try at
        // shutdown.
        if (WriteFileAtomic(path, j.dump(2) + "\n")) dirty = false;
        else Debug::LogError("Settings could not be saved to " + path);
    }

    void EraseKey(const std::string& k) {
        ints.erase(k);
        floats.erase(k);
        strings.erase(k);
    }
};

PrefsStore& P() {
    PrefsStore& p = PerEngine<PrefsStore>();
    p.Load();
    return p;
}

}  // namespace

// Without an engine or a dataDir the file is ./settings.json in the working directory.
std::string PlayerPrefs::FilePath() {
    Engine* e = Engine::Current();
    const bool hasDir = e && !e->config().dataDir.empty();
    return (hasDir ? e->config().dataDir : std::string(".")) + "/settings.json";
}

// Looks only among the ints: a key stored with SetFloat gives the default, not a converted value.
int PlayerPrefs::GetInt(const std::string& key, int d) {
    auto& m = P().ints;
    auto it = m.find(key);
    return it == m.end() ? d : it->second;
}
// The key is erased from all three maps first, so it changes type instead of holding two values.
// After SetFloat("volume", 0.5f), SetInt("volume", 3) leaves only the int, and GetFloat("volume")
// returns its default.
void PlayerPrefs::SetInt(const std::string& key, int v) {
    PrefsStore& p = P();
    p.EraseKey(key);
    p.ints[key] = v;
    p.dirty = true;
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    auto& m = P().floats;
    auto it = m.find(key);
    return it == m.end() ? d : it->second;
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    PrefsStore& p = P();
    p.EraseKey(key);
    p.floats[key] = v;
    p.dirty = true;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    auto& m = P().strings;
    auto it = m.find(key);
    return it == m.end() ? d : it->second;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    PrefsStore& p = P();
    p.EraseKey(key);
    p.strings[key] = v;
    p.dirty = true;
}
bool PlayerPrefs::HasKey(const std::string& key) {
    PrefsStore& p = P();
    return p.ints.count(key) || p.floats.count(key) || p.strings.count(key);
}
// Marks the store dirty even when the key was absent, which costs one write at shutdown.
void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsStore& p = P();
    p.EraseKey(key);
    p.dirty = true;
}
// The file keeps the old values until the next write.
void PlayerPrefs::DeleteAll() {
    PrefsStore& p = P();
    p.ints.clear();
    p.floats.clear();
    p.strings.clear();
    p.dirty = true;
}
// Writes even when nothing has changed, unlike the destructor.
void PlayerPrefs::Save() { P().Write(); }

}  // namespace engine
