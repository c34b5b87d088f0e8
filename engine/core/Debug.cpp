/*
 * Sends each log line to stderr, unless quiet, and to the sinks of the current engine, and turns
 * numbers and the local time into text. Without a current engine only stderr is left.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::atomic<bool> g_quiet{false};
}

void Debug::SetQuiet(bool quiet) { g_quiet = quiet; }
void Debug::Log(const std::string& text) { Write(LogType::Log, text); }
void Debug::LogWarning(const std::string& text) { Write(LogType::Warning, text); }
void Debug::LogError(const std::string& text) { Write(LogType::Error, text); }

void Debug::Write(LogType type, const std::string& text) {
    Engine* e = Engine::Current();
    bool quiet = g_quiet || (e && e->config().quietLog);
    if (!quiet) {
        const char* prefix = type == LogType::Error ? "[error] " : type == LogType::Warning ? "[warning] " : "";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    // Quiet silences stderr only; the sinks still get the line.
    if (e) e->EmitLog(type, text);
}

std::string ToString(float v) { return ToString(static_cast<double>(v)); }

std::string ToString(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s = buf;
    // For 0.00001 snprintf gives "1e-05", which becomes "1E-05" here. Negative zero prints as "-0"
    // and is folded into "0", so both zeros give the same text.
    for (char& c : s)
        if (c == 'e') c = 'E';
    if (s == "-0") s = "0";
    return s;
}

std::string ToString(int v) { return std::to_string(v); }

std::string LocalTimeStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the local tm rather than a buffer shared by the whole process.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

}  // namespace engine
