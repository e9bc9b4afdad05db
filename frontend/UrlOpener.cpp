/*
 * Hands a web or mail address to xdg-open in a detached process. OpenUrlWithDesktop checks the
 * scheme, looks for the program with FindOnPath so that a missing one gets a warning, then forks
 * and runs it.
 */
#include "frontend/UrlOpener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "engine/Log.h"

namespace frontend {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry, as in "/bin::/usr/bin", means the current directory to a shell; here it
        // is skipped.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool OpenUrlWithDesktop(const std::string& url) {
    const bool allowed = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    // A NUL would end the argument early at c_str(), so xdg-open would get less than what was
    // checked.
    if (!allowed || url.find('\0') != std::string::npos) {
        engine::Debug::LogWarning("Not opening " + url + ": only http, https and mailto addresses are opened");
        return false;
    }
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        engine::Debug::LogWarning("Cannot open " + url + ": xdg-open is not installed");
        return false;
    }
    // Fork twice so the browser is nobody's zombie: the middle child exits at once and
    // the grandchild is adopted by init.
    const pid_t child = fork();
    if (child < 0) {
        engine::Debug::LogWarning("Cannot open " + url + ": fork failed");
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
            // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers
            // copied from the parent.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

}  // namespace frontend
