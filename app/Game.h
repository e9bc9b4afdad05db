// Start-up and shutdown of one game run: the saved state, the log file, the runtime
// with the build's scenes, the run itself and a clean quit that flushes the store.
#pragma once

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/Scenario.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"

class Game {
public:
    explicit Game(const CommandLine& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads the first scene (the splash in a window, the shop headless, or --scene);
    // false when it does not exist.
    bool Boot(bool windowed = false);
    // Plays headless for the requested length; returns the process exit code.
    int RunHeadless();
    // Plays the --script file through `host` (the window's frames); the exit code.
    int RunScript(ScenarioHost host);
    // Tells every behaviour the app quits and writes the saved state.
    void Shutdown();

    engine::Runtime& runtime() { return *runtime_; }
    engine::KeyValueStore& store() { return *store_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    void StartServices();
    void PrintSaves();

    CommandLine options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::FileLogSink> logFile_;
    std::unique_ptr<engine::Runtime> runtime_;
    bool shutDown_ = false;
};

// Set by SIGINT and SIGTERM; the run loops stop and quit cleanly (the saved state is
// flushed), and the process exits with 128 + the signal's number: 130 or 143.
void InstallStopSignals();
bool StopRequested();
int StopExitCode();  // 0 while no stop was asked for
