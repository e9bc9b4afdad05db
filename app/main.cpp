// supermarket: the game. Opens the window where a display exists; otherwise, or with
// --headless, plays on the virtual clock and says so.
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    if (cl.help) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
    if (!cl.errors.empty()) {
        for (const auto& e : cl.errors) std::fprintf(stderr, "supermarket: %s\n", e.c_str());
        std::fputs(CommandLineUsage(), stderr);
        return 2;
    }
    InstallStopSignals();
    Game game(cl);
    if (cl.listScenes) {
        for (const auto& scene : game.runtime().sceneDefinitions())
            std::printf("%d %s\n", scene.buildIndex, scene.name.c_str());
        return 0;
    }
    if (!cl.headless) {
        std::fprintf(stderr, "supermarket: this build has no window yet; running headless\n");
    }
    if (!game.Boot()) return 1;
    const int code = game.RunHeadless();
    game.Shutdown();
    return code;
}
