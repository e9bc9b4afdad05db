// Application services: quitting, opening addresses, focus and pause, the
// low-memory notice, device information and network reachability. The front end
// reports the platform's events to the runtime; headless, tests set them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct SystemInfo {
    std::string operatingSystem;
    std::string deviceModel;
    int systemMemorySize = 0;    // MB
    int graphicsMemorySize = 0;  // MB
    int processorCount = 1;
    float batteryLevel = -1.f;   // 0..1, -1 when unknown
};

struct ApplicationState {
    SystemInfo system;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string version = "1.0";
    std::string identifier = "com.studio.supermarket";
    std::string dataPath;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    int targetFrameRate = -1;  // -1: the platform default
    std::vector<std::string> openedUrls;
    std::function<void(const std::string&)> urlOpener;  // installed by the front end
};

// Reads the host's operating system and memory.
SystemInfo DetectSystemInfo();

struct Application {
    // Asks the app to stop after this frame; behaviours get OnApplicationQuit.
    static void Quit();
    static bool quitRequested();
    // Opens http(s) and mailto addresses only; anything else is refused with a warning.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static bool isFocused();
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static RuntimePlatform platform();
    static const std::string& version();
    static const std::string& identifier();
    static const std::string& persistentDataPath();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static const SystemInfo& systemInfo();
    static void AddLowMemoryListener(std::function<void()> listener);
};

}  // namespace engine
