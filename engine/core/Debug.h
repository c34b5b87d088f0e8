// Logging: the engine's and the game's log lines, to stderr and to whatever
// sinks are attached (the test harness records them).
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogType { Log, Warning, Error };

class Debug {
public:
    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogError(const std::string& text);
    static void Write(LogType type, const std::string& text);
    // Lines reach stderr unless quiet (tests keep stderr for failures).
    static void SetQuiet(bool quiet);
};

// Numbers as the original runtime printed them: floats in general format with up
// to 7 significant digits ("0.1", "1E-05", "3"), used as dictionary keys too.
std::string ToString(float v);
std::string ToString(double v);
std::string ToString(int v);
inline std::string ToString(const std::string& s) { return s; }
// Local time as "yyyyMMddHHmmss".
std::string LocalTimeStamp();

}  // namespace engine
