// supermarket: the game. Opens the window where a display exists; otherwise, or with
// --headless, plays on the virtual clock and says so.
#include <cstdio>
#include <cstdlib>

#include <string>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Scenario.h"
#include "frontend/FrontEnd.h"

namespace {

// A scenario played in the window: every frame drawn, on the virtual clock.
int RunScriptInWindow(Game& game, const CommandLine& cl) {
    frontend::FrontEnd fe(game.runtime());
    frontend::WindowOptions window;
    window.fullscreen = cl.fullscreen;
    if (!fe.Open(window)) return 1;
    ScenarioHost host;
    host.step = [&] { fe.Frame(1.f / 60.f); };
    host.screenshot = [&](const std::string& png) {
        fe.Frame(1.f / 60.f, &png);
        return !fe.screenshotFailed();
    };
    return game.RunScript(host);
}

}  // namespace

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
    bool windowed = false;
    if (cl.headless) {
        std::fprintf(stderr, "supermarket: running headless\n");
    } else {
        std::string why;
        windowed = frontend::CanOpenWindow(cl.window, &why);
        if (!windowed && (cl.window || !cl.screenshot.empty())) {
            std::fprintf(stderr, "supermarket: cannot open a window: %s\n", why.c_str());
            return 1;
        }
        if (!windowed) std::fprintf(stderr, "supermarket: %s; running headless\n", why.c_str());
    }
    if (!game.Boot(windowed)) return 1;
    int code = 0;
    if (windowed && !cl.script.empty()) {
        code = RunScriptInWindow(game, cl);
    } else if (windowed) {
        frontend::WindowOptions window;
        window.fullscreen = cl.fullscreen;
        frontend::WindowRun run;
        run.frames = cl.frames;
        run.seconds = cl.seconds;
        run.screenshot = cl.screenshot;
        run.stop = StopRequested;
        code = frontend::RunWindowed(game.runtime(), window, run);
    } else {
        code = game.RunHeadless();
    }
    game.Shutdown();
    return code;
}
