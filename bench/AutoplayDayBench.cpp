// The scripted player's working day, headless, as the game plays it without a window:
// how many times faster than real time it runs, how it ended (DayOutcome.h), and the
// worst frame of the day (a probe in the scene times every frame the player drives).
#include <benchmark/benchmark.h>

#include <chrono>

#include "DayOutcome.h"
#include "FrameTimes.h"
#include "app/Autoplay.h"
#include "content/Tunables.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "scenes/Scenes.h"

namespace {

void BM_AutoplayDay(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    bench::DayOutcome day;
    bench::FrameTimes frames;
    for (auto _ : state) {
        frames.NextRun();
        auto store = engine::KeyValueStore::InMemory();
        engine::SavedState::SetStore(store.get());
        {
            engine::RuntimeConfig config;
            config.seed = 1;
            engine::Runtime rt(config);
            scenes::RegisterAll(rt);
            rt.LoadSceneNow("Gameplay");
            rt.Step();
            engine::GameObject* probe = rt.CreateObject("FrameProbe");
            rt.DontDestroyOnLoad(probe);
            probe->AddComponent<bench::FrameProbe>()->times = &frames;
            const double start = rt.time().realtimeSinceStartup;
            const double cpu0 = bench::ThreadSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            Autoplay(rt, content::WorkingDaySeconds());
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            day.Add(rt.time().realtimeSinceStartup - start, wall, bench::ThreadSeconds() - cpu0);
        }
        engine::SavedState::SetStore(nullptr);
    }
    day.Report(state);
    frames.Report(state);
}
BENCHMARK(BM_AutoplayDay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
