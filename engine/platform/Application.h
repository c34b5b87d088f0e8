// Application: what the game asks of the device it runs on — the platform, the
// data folders, network reachability, the frame-rate target, opening a web page
// and quitting.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IOS, Desktop, Editor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    // From the engine's configuration: "android" (also the default when none is
    // set), "ios", "desktop" or "editor".
    static RuntimePlatform platform();
    static bool isEditor();
    static bool isMobilePlatform();  // Android or iOS
    static std::string PlatformName(RuntimePlatform p);

    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    // On the simulated device, the host settings' network; on the desktop, a LAN.
    static NetworkReachability internetReachability();

    static int targetFrameRate();
    static void targetFrameRate(int fps);

    // Opens a web page in the system browser. Only absolute http and https
    // addresses are accepted (anything else is refused with a warning and false).
    // The address is handed to xdg-open as one argument of an argument vector,
    // never through a shell; in a headless run it is only logged. Either way an
    // accepted address is kept in openedUrls().
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    // True for the addresses OpenURL accepts.
    static bool IsOpenableUrl(const std::string& url);

    // Asks the engine to stop after this frame.
    static void Quit();
};

}  // namespace engine
