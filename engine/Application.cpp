/*
 * Answers the game's questions about its host and passes its requests on. Apart from
 * DetectSystemInfo, which asks the operating system directly, the functions read or change the
 * state of the current Runtime, so one must exist before they are called. OpenURL is the only one
 * that checks its input first.
 */
#include "engine/Application.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

// A source that cannot be read does not fail the call: the name and processor count have
// fallbacks, and the memory size keeps the value SystemInfo starts with.
SystemInfo DetectSystemInfo() {
    SystemInfo info;
    utsname u{};
    if (uname(&u) == 0) {
        info.operatingSystem = std::string(u.sysname) + " " + u.release;
        info.deviceModel = u.machine;
    } else {
        info.operatingSystem = "Linux";
        info.deviceModel = "unknown";
    }
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long kb = 0;
    // Reads a label and a number, then skips the rest of the line with its unit. "MemTotal:
    // 16384000 kB" gives 16000 megabytes.
    while (meminfo >> key >> kb) {
        if (key == "MemTotal:") {
            info.systemMemorySize = static_cast<int>(kb / 1024);
            break;
        }
        meminfo.ignore(256, '\n');
    }
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell; the count is then 1, so it is never below one.
    info.processorCount = cpus > 0 ? static_cast<int>(cpus) : 1;
    info.graphicsMemorySize = 512;  // the front end replaces it with what the driver reports
    return info;
}

namespace {
ApplicationState& app() { return Runtime::Current().app(); }

bool IsOpenableAddress(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && url.rfind("mailto:", 0) != 0)
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ') return false;
    return true;
}
}  // namespace

// Only raises a flag; the code after the call still runs.
void Application::Quit() { app().quitRequested = true; }
bool Application::quitRequested() { return app().quitRequested; }

void Application::OpenURL(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        Debug::LogWarning("OpenURL refused an address that is not http, https or mailto: " + url);
        return;
    }
    ApplicationState& a = app();
    // Recorded before the opener runs, and also when no opener is set, in which case nothing is
    // opened.
    a.openedUrls.push_back(url);
    if (a.urlOpener) a.urlOpener(url);
}

const std::vector<std::string>& Application::openedUrls() { return app().openedUrls; }
bool Application::isFocused() { return app().focused; }
NetworkReachability Application::internetReachability() { return app().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { app().reachability = r; }
RuntimePlatform Application::platform() { return app().platform; }
const std::string& Application::version() { return app().version; }
const std::string& Application::identifier() { return app().identifier; }
const std::string& Application::persistentDataPath() { return app().dataPath; }
int Application::targetFrameRate() { return app().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { app().targetFrameRate = fps; }
const SystemInfo& Application::systemInfo() { return app().system; }
void Application::AddLowMemoryListener(std::function<void()> listener) {
    Runtime::Current().AddLowMemoryListener(std::move(listener));
}

}  // namespace engine
