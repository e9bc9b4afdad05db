// A whole shop day, headless, kept busy (BusyShop.h): how many times faster than real
// time the day runs, how it ended and its worst frame; and how long its frames take once the
// customers are in the shop, with the shop's own pool and with a pool of 50.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "BusyShop.h"
#include "engine/Navigation.h"
#include "DayOutcome.h"
#include "FrameTimes.h"
#include "content/Tunables.h"

namespace {

void BM_ShopDay(benchmark::State& state) {
    bench::DayOutcome day;
    bench::FrameTimes frames;
    for (auto _ : state) {
        frames.NextRun();
        bench::BusyShop shop;
        engine::Runtime& rt = shop.rt();
        if (const char* q = std::getenv("BENCH_AVOIDANCE")) engine::NavigationWorld::Of(rt).settings.avoidanceQuality = std::atoi(q);
        const double cpu0 = bench::ThreadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        frames.Lap();
        while (rt.time().realtimeSinceStartup < content::WorkingDaySeconds()) {
            shop.Frame();
            frames.Lap();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        day.Add(rt.time().realtimeSinceStartup, wall, bench::ThreadSeconds() - cpu0);
    }
    day.Report(state);
    frames.Report(state);
}
BENCHMARK(BM_ShopDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration is one frame of the busy shop with a pool of range(0), after a minute
// for the customers to come in; the counters give the spread of frame times in
// microseconds and how many customers were out in the shop or the street, on average.
void BM_ShopFrame(benchmark::State& state) {
    bench::BusyShop shop(static_cast<int>(state.range(0)));
    while (shop.rt().time().realtimeSinceStartup < 60.0) shop.Frame();
    bench::FrameTimes frames;
    std::size_t customers = 0, counts = 0, frameCount = 0;
    for (auto _ : state) {
        frames.Time([&] { shop.Frame(); });
        if (++frameCount % 60 != 0) continue;  // counted once a second, to leave the caches be
        ++counts;
        for (engine::GameObject* go : shop.rt().Objects())
            customers += go->activeInHierarchy() && go->GetComponent<NpcCustomer>();
    }
    frames.Report(state);
    state.counters["customers_out"] = double(customers) / double(std::max<std::size_t>(counts, 1));
}
BENCHMARK(BM_ShopFrame)->Arg(8)->Arg(50)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
