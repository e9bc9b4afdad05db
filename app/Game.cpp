/*
 * Carries a run of the game from its data folder to its exit code. The constructor opens the log
 * and the saved state and builds the runtime; Boot then starts the services and loads a scene, and
 * RunHeadless or RunScript plays it. A stop signal only sets a flag, which the runs poll. Shutdown
 * announces the quit and flushes the store, and the destructor calls it before taking anything
 * down.
 */
#include "app/Game.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/Autoplay.h"
#include "app/Scenario.h"
#include "app/Soak.h"
#include "app/StateDump.h"
#include "content/Tunables.h"
#include "engine/Format.h"
#include "content/Sounds.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "services/ServicesStart.h"

namespace {

// Holds the signal's number, 0 for none, so it tells both whether to stop and which exit code to
// give.
std::atomic<int> stopSignal{0};

void OnStopSignal(int sig) { stopSignal = sig; }

// Headless runs stop here when no length was asked for.
constexpr double kDefaultHeadlessSeconds = 60.0;
// The scripted player's default run: the shop's working day, 8:00 to 21:00.
constexpr double kAutoplaySeconds = content::WorkingDaySeconds();

}  // namespace

// Replaces the default action, which would end the process before Shutdown could flush the store.
// Afterwards a run ends early only where the flag is polled.
void InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested() { return stopSignal != 0; }

// The shell convention: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
int StopExitCode() { return stopSignal != 0 ? 128 + stopSignal : 0; }

Game::Game(const CommandLine& options) : options_(options) {
    dataDir_ = options_.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options_.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) engine::Debug::LogError("Cannot create the data folder " + dataDir_.string() + ": " + ec.message());
    logFile_ = std::make_unique<engine::FileLogSink>((dataDir_ / "supermarket.log").string());
    // The log is handed a raw pointer, so the destructor must remove the sink before it is freed;
    // a null logFile_ tells it there is nothing to remove.
    if (!logFile_->IsOpen()) logFile_.reset();
    else engine::Log::AddSink(logFile_.get());

    store_ = engine::KeyValueStore::Open(dataDir_ / engine::kStoreFileName);
    engine::SavedState::SetStore(store_.get());
    if (options_.printSaves) PrintSaves();

    engine::RuntimeConfig config;
    config.seed = options_.seed;
    runtime_ = std::make_unique<engine::Runtime>(config);
    runtime_->app().dataPath = dataDir_.string();
    scenes::RegisterAll(*runtime_);
    content::RegisterSounds();
}

// The runtime goes while the store is set and the log attached, so whatever its teardown saves or
// logs still has somewhere to go. The store is detached before it is freed, or SavedState would
// keep a dangling pointer.
Game::~Game() {
    Shutdown();
    runtime_.reset();
    engine::SavedState::SetStore(nullptr);
    store_.reset();
    if (logFile_) engine::Log::RemoveSink(logFile_.get());
}

// "save: frame F {KEY: VALUE, ...}" before each write and "saved: frame F" once it is
// on disk, each flushed at once so a process killed right after still told it.
void Game::PrintSaves() {
    store_->WatchFlushes([this](const std::vector<std::pair<std::string, engine::StoreValue>>& values, bool committed) {
        // The watcher is set before the runtime is built; a write that early counts as frame 0.
        const long frame = runtime_ ? static_cast<long>(runtime_->time().frameCount) : 0;
        if (committed) {
            std::printf("saved: frame %ld\n", frame);
        } else {
            nlohmann::json batch = nlohmann::json::object();
            for (const auto& entry : values) {
                nlohmann::json& slot = batch[entry.first];  // a named binding cannot be captured in C++20 by every compiler
                std::visit([&slot](const auto& v) { slot = v; }, entry.second);
            }
            std::printf("save: frame %ld %s\n", frame, batch.dump().c_str());
        }
        std::fflush(stdout);
    });
}

bool Game::Boot(bool windowed) {
    const std::string scene = !options_.scene.empty() ? options_.scene
                              : windowed              ? scenes::FirstSceneName()
                                                      : scenes::HeadlessFirstSceneName();
    StartServices();
    return runtime_->LoadSceneNow(scene);
}

void Game::StartServices() {
    content::ServiceAddresses addresses = content::DefaultServiceAddresses();
    if (options_.probeUrls) addresses.probeAddresses = *options_.probeUrls;
    if (options_.remoteConfigUrl) addresses.remoteConfigAddress = *options_.remoteConfigUrl;
    if (options_.analyticsUrl) addresses.analyticsCollector = *options_.analyticsUrl;
    // The test suites set SUPERMARKET_OFFLINE so that no run of theirs reaches past this machine.
    const char* offlineEnv = std::getenv("SUPERMARKET_OFFLINE");
    // Unset, empty and "0" leave the network on; any other value, even "false", turns it off. The
    // null test must come before the string is built.
    const bool offline = options_.offline || (offlineEnv && *offlineEnv && std::string(offlineEnv) != "0");
    services::Start(*runtime_, addresses, dataDir_, offline, options_.adNetwork);
}

// The first match decides: script, soak, scripted player, frame count, then plain seconds. A
// failed script or autoplay gives 1, --days outside the shop gives 2, and a stop signal overrides
// whatever the run returned.
int Game::RunHeadless() {
    engine::Runtime& rt = *runtime_;
    const auto keepGoing = [&] { return !StopRequested() && !rt.app().quitRequested; };
    int code = 0;
    if (!options_.script.empty()) {
        code = RunScript({});
    } else if (options_.days > 0 && rt.activeScene().name != scenes::kGameplayScene) {
        std::fprintf(stderr, "supermarket: --days plays the shop (%s), not %s\n", scenes::kGameplayScene,
                     rt.activeScene().name.c_str());
        code = 2;
    } else if (options_.days > 0) {
        engine::Debug::Log("Soak: the scripted player plays " + std::to_string(options_.days) + " days");
        code = RunSoak(rt, options_.days, StopRequested);
    } else if (options_.autoplay || (!options_.frames && rt.activeScene().name == scenes::kGameplayScene)) {
        // Nobody is at the controls: a scripted player plays the shop, a working day long.
        engine::Debug::Log("Autoplay: a scripted player runs the shop");
        code = Autoplay(rt, options_.seconds.value_or(kAutoplaySeconds), StopRequested) ? 0 : 1;
    } else if (options_.frames) {
        for (long i = 0; i < *options_.frames && keepGoing(); ++i) rt.Step();
    } else {
        const double seconds = options_.seconds.value_or(kDefaultHeadlessSeconds);
        // A clock summed from frame times can land a hair under the target; without this allowance
        // that would cost an extra frame.
        const double end = rt.time().realtimeSinceStartup + seconds - 1e-9;
        while (rt.time().realtimeSinceStartup < end && keepGoing()) rt.Step();
    }
    if (StopRequested()) code = StopExitCode();
    engine::Debug::Log("Headless run ended after " + std::to_string(rt.time().frameCount) + " frames, " +
                       engine::Format::F2(rt.time().realtimeSinceStartup) + " s");
    if (options_.dumpState) std::printf("%s\n", DumpState(rt).dump(2).c_str());
    return code;
}

int Game::RunScript(ScenarioHost host) {
    host.stop = StopRequested;
    ScenarioRunner runner(*runtime_, host);
    int code = runner.RunFile(options_.script) ? 0 : 1;
    if (StopRequested()) code = StopExitCode();
    // RunHeadless passes an empty host and prints the state itself, so without a screenshot
    // handler nothing is printed here, or the JSON would come out twice.
    if (options_.dumpState && host.screenshot) std::printf("%s\n", DumpState(*runtime_).dump(2).c_str());
    return code;
}

// A second call does nothing, so it can run early and again from the destructor. NotifyQuit comes
// before Flush so that values saved on quitting still reach the disk.
void Game::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    runtime_->NotifyQuit();
    store_->Flush();
}
