// The key-value settings store: a JSON file in the persistent data folder,
// written atomically at Save (and when the engine shuts down). A corrupt file is
// set aside as ".corrupt", logged, and the store starts empty. Temporary files
// that a killed save left beside the file are removed when the store is first read.
#pragma once

#include <string>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    static std::string FilePath();
};

}  // namespace engine
