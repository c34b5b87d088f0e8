/*
 * Answers the game's questions about its device from the current engine's configuration, and hands
 * accepted web addresses to the desktop's opener. Most answers go through platform(), which reads
 * the configuration afresh on each call, so nothing here caches it. OpenURL runs in a fixed order:
 * check the address, record it in the engine's own state, then either log it or start a child
 * process. Calls made while no engine is current mostly fall back to a default, such as Android
 * for the platform or an empty data path.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/time/Time.h"

extern char** environ;

namespace engine {

namespace {

struct ApplicationState {
    std::vector<std::string> opened;
};

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes above 0x7f.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A printable form of an address for the log (control characters escaped).
std::string Printable(const std::string& s) {
    std::string out;
    // The cut to 300 bytes comes before escaping, so the result can be longer than that: a newline
    // turns into the four characters \x0a. Bytes of 0x80 and above pass through unchanged.
    for (unsigned char c : s.substr(0, 300)) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > 300) out += "...";
    return out;
}

// Starts `xdg-open url` with an argument vector through posix_spawnp: no shell
// ever sees the address. The launcher's output goes to /dev/null and it runs in
// a session of its own; a detached thread reaps it so it never lingers as a
// zombie of the game. False when it could not be started.
bool SpawnOpener(const std::string& url) {
    // The argument vector needs writable char pointers, so both strings are local copies that must
    // outlive the spawn call.
    std::string argv0 = "xdg-open";
    std::string arg1 = url;
    char* argv[] = {argv0.data(), arg1.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // These opens happen in the child before the program starts, so the game's own three standard
    // descriptors stay as they are. Descriptor 0 is opened for reading, 1 and 2 for writing.
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
#ifdef POSIX_SPAWN_SETSID
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
#endif
    pid_t pid = -1;
    // posix_spawnp returns the error number itself instead of setting errno, so rc is what has to
    // be tested. The actions and attributes can be destroyed straight after, whatever the outcome.
    int rc = posix_spawnp(&pid, argv0.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    // pid is captured by value because the detached thread outlives this call. The loop repeats
    // waitpid only when a signal interrupted it; any other failure ends the thread.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

RuntimePlatform Application::platform() {
    Engine* e = Engine::Current();
    // With no engine the name is empty and falls through to Android, as does any name not matched
    // below. Case is ignored, so "Linux" gives Desktop.
    std::string p = e ? Lower(e->config().platform) : std::string();
    if (p == "desktop" || p == "linux" || p == "standalone") return RuntimePlatform::Desktop;
    if (p == "ios" || p == "iphone") return RuntimePlatform::IOS;
    if (p == "editor") return RuntimePlatform::Editor;
    return RuntimePlatform::Android;
}

bool Application::isEditor() { return platform() == RuntimePlatform::Editor; }

bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IOS;
}

std::string Application::PlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IOS: return "IPhonePlayer";
        case RuntimePlatform::Desktop: return "Desktop";
        case RuntimePlatform::Editor: return "Editor";
    }
    return "Desktop";
}

std::string Application::persistentDataPath() {
    Engine* e = Engine::Current();
    return e ? e->config().dataDir : std::string();
}

std::string Application::streamingAssetsPath() { return Resources::StreamingAssetsPath(); }

NetworkReachability Application::internetReachability() {
    if (platform() == RuntimePlatform::Android && Engine::Current()) {
        // Only "none", "carrier" and "mobile" change the answer; any other network name drops to
        // the local-area result below, which also serves the other platforms.
        const std::string& n = PerEngine<platform::SimulatedAndroidHost>().settings().network;
        if (n == "none") return NetworkReachability::NotReachable;
        if (n == "carrier" || n == "mobile") return NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

int Application::targetFrameRate() { return Time::targetFrameRate(); }
void Application::targetFrameRate(int fps) { Time::targetFrameRate(fps); }

bool Application::IsOpenableUrl(const std::string& url) {
    if (url.empty() || url.size() > 4096) return false;
    std::string low = Lower(url.substr(0, 8));
    size_t rest;
    if (low.rfind("http://", 0) == 0) rest = 7;
    else if (low.rfind("https://", 0) == 0) rest = 8;
    else return false;
    // A host part must follow, and nothing may be blank or a control character.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogWarning("Application.OpenURL refused (only http and https addresses open): " + Printable(url));
        return false;
    }
    Engine* e = Engine::Current();
    // Recorded before any attempt to open, so the list also holds addresses whose launcher failed
    // to start. Refused addresses never get here.
    if (e) PerEngine<ApplicationState>().opened.push_back(url);
    if (!e || e->config().headless) {
        Debug::Log("Application.OpenURL: " + url);
        return true;
    }
    if (!SpawnOpener(url)) Debug::LogWarning("Application.OpenURL: could not start xdg-open for " + url);
    else Debug::Log("Application.OpenURL: " + url);
    // True means the address was accepted; a launcher that could not be started only leaves the
    // warning above.
    return true;
}

const std::vector<std::string>& Application::openedUrls() { return PerEngine<ApplicationState>().opened; }

void Application::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

}  // namespace engine
