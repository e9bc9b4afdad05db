// supermarket: the game. Opens the window where a display exists; otherwise, or with
// --headless, plays on the virtual clock and says so.
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "frontend/FrontEnd.h"

namespace {

// A scenario played in the window: every frame drawn, on the virtual clock.
int RunScriptInWindow(Game& game, const CommandLine& cl) {
    frontend::FrontEnd fe(game.runtime());
    frontend::WindowOptions window;
    window.fullscreen = cl.fullscreen;
    if (!fe.Open(window)) return 1;
    ScenarioHost host;
    // The lambdas hold fe by reference, so host must not be used after this function returns.
    host.step = [&] { fe.Frame(1.f / 60.f); };
    // Taking a screenshot runs a frame of its own, so it moves the game on by 1/60 s just as a
    // step does.
    host.screenshot = [&](const std::string& png) {
        fe.Frame(1.f / 60.f, &png);
        return !fe.screenshotFailed();
    };
    return game.RunScript(host);
}

// A script that cannot be read is a mistake on the command line: it is reported before
// the game starts, not as a script that ran no check.
std::string ScriptFileProblem(const std::string& path) {
    // With an error_code, status reports failure through its result and does not throw. It follows
    // symbolic links, so a link to a regular file is accepted.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "--script " + path + ": no such file";
    if (std::filesystem::is_directory(status)) return "--script " + path + ": is a folder, not a script";
    if (!std::filesystem::is_regular_file(status)) return "--script " + path + ": is not a regular file";
    // An empty string means no problem; main relies on this when it decides whether to add an
    // error.
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    if (cl.help) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
    if (cl.helpScenario) {
        std::fputs(ScenarioHelp().c_str(), stdout);
        return 0;
    }
    // Copied because cl is const and the script's problem joins the parser's errors, so that all
    // of them are printed in one go.
    std::vector<std::string> errors = cl.errors;
    if (!cl.script.empty())
        if (std::string problem = ScriptFileProblem(cl.script); !problem.empty()) errors.push_back(problem);
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "supermarket: %s\n", e.c_str());
        std::fputs(CommandLineUsage(), stderr);
        return 2;
    }
    InstallStopSignals();
    Game game(cl);
    // The list needs the Game for its scene definitions but not Boot, so it is printed and the
    // program ends before any window is tried.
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
        // Falling back to headless is allowed only if neither a window nor a screenshot was asked
        // for. With no display, a plain start goes on headless, while a requested screenshot ends
        // with code 1.
        if (!windowed && (cl.window || !cl.screenshot.empty())) {
            std::fprintf(stderr, "supermarket: cannot open a window: %s\n", why.c_str());
            return 1;
        }
        if (!windowed) std::fprintf(stderr, "supermarket: %s; running headless\n", why.c_str());
    }
    if (!game.Boot(windowed)) return 1;
    int code = 0;
    // A script takes precedence over the plain windowed run, and the frames, seconds and
    // screenshot settings are not passed on to it.
    if (windowed && !cl.script.empty()) {
        code = RunScriptInWindow(game, cl);
    } else if (windowed) {
        frontend::WindowOptions window;
        window.fullscreen = cl.fullscreen;
        frontend::WindowRun run;
        run.frames = cl.frames;
        run.seconds = cl.seconds;
        run.screenshot = cl.screenshot;
        // Passes the function itself, so the run can ask again and again whether a stop was
        // requested.
        run.stop = StopRequested;
        code = frontend::RunWindowed(game.runtime(), window, run);
    } else {
        code = game.RunHeadless();
    }
    game.Shutdown();
    // Checked after Shutdown, and it replaces whatever code the run returned, so a stopped run is
    // reported as stopped even if it had failed.
    if (StopRequested()) {
        std::fprintf(stderr, "supermarket: stopped by a signal; the saved state is kept\n");
        code = StopExitCode();
    }
    return code;
}
