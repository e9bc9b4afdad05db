// A whole shop day, headless, kept busy (BusyShop.h): how many times faster than real
// time the day runs, how it ended and its worst frame; and how long its frames take once the
// customers are in the shop, with the shop's own pool and with a pool of 50.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "BusyShop.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "core/NpcCustomer.h"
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

// How well the crowd walked through a day, watched once a frame: customer-seconds spent
// held up (short of where it is going and getting on at under 0.25 m/s, for over 3 s on
// end), times one standing on its spot was pushed off it while still meant to stand there,
// and pairs of customers touching or overlapping by more than a third of their width,
// summed over the frames.
class CrowdWatch {
public:
    void Frame(engine::Runtime& rt) {
        const float dt = rt.time().deltaTime;
        at_.clear();
        for (const auto& ref : GameManager::instance->customers) {
            engine::GameObject* go = ref.get();
            NpcCustomer* c = go && go->activeInHierarchy() ? go->GetComponent<NpcCustomer>() : nullptr;
            engine::NavMeshAgent* agent = c ? c->navMeshAgent.get() : nullptr;
            if (!agent) continue;
            const engine::Vector3 p = go->transform().position();
            at_.push_back({p, agent->radius});
            Seen& seen = seen_[go];
            const bool onSpot = std::hypot(p.x - c->target.x, p.z - c->target.z) <= NpcCustomer::kArrivalTolerance;
            pushedOff_ += seen.onSpot && seen.target == c->target && !onSpot;
            const bool slow = std::hypot(p.x - seen.at.x, p.z - seen.at.z) < 0.25f * dt;
            seen.heldUp = !c->IsArrived() && slow ? seen.heldUp + dt : 0.f;
            if (seen.heldUp > 3.f) heldUpSeconds_ += dt;
            seen.target = c->target;
            seen.at = p;
            seen.onSpot = onSpot;
        }
        for (std::size_t i = 0; i < at_.size(); ++i)
            for (std::size_t j = i + 1; j < at_.size(); ++j) {
                const engine::Vector3 d = at_[i].first - at_[j].first;
                const float apart = std::hypot(d.x, d.z), touching = at_[i].second + at_[j].second;
                touches_ += apart < touching;
                overlaps_ += apart < touching * (2.f / 3.f);
            }
    }
    void Report(benchmark::State& state) const {
        state.counters["held_up_seconds"] = heldUpSeconds_;
        state.counters["pushed_off"] = double(pushedOff_);
        state.counters["touch_frames"] = double(touches_);
        state.counters["overlap_frames"] = double(overlaps_);
    }

private:
    struct Seen {
        engine::Vector3 target{0.f}, at{0.f};
        bool onSpot = false;
        float heldUp = 0.f;
    };
    std::map<engine::GameObject*, Seen> seen_;
    std::vector<std::pair<engine::Vector3, float>> at_;
    double heldUpSeconds_ = 0;
    long pushedOff_ = 0, touches_ = 0, overlaps_ = 0;
};

// One busy day for each crowd setting and seed, watched as above: what the crowd's
// settings do to the day, measured across seeds, since one seed's served count moves by a
// few customers with any change in how they walk. The arguments: the avoidance quality,
// the look-ahead in radii, whether the held up push through (1) or not (0), and the seed.
void BM_ShopDayCrowd(benchmark::State& state) {
    for (auto _ : state) {
        bench::BusyShop shop(content::kDefaultCustomerPoolSize, std::uint32_t(state.range(3)));
        engine::Runtime& rt = shop.rt();
        engine::NavMeshBuildSettings& settings = engine::NavigationWorld::Of(rt).settings;
        settings.avoidanceQuality = int(state.range(0));
        settings.lookAheadRadii = float(state.range(1));
        if (state.range(2) == 0) settings.pushThroughAfter = 0.f;
        CrowdWatch watch;
        while (rt.time().realtimeSinceStartup < content::WorkingDaySeconds()) {
            shop.Frame();
            watch.Frame(rt);
        }
        bench::DayOutcome day;
        day.Add(rt.time().realtimeSinceStartup, 0, 0);
        day.ReportOutcome(state);
        watch.Report(state);
    }
}
void CrowdSettings(benchmark::internal::Benchmark* b) {
    // The settings before they were measured, each change alone, and the game's own.
    const int settings[][3] = {{3, 14, 0}, {3, 14, 1}, {2, 14, 1}, {2, 12, 1}, {2, 10, 1}, {2, 7, 1}};
    for (const auto& s : settings)
        for (int seed = 1; seed <= 21; ++seed) b->Args({s[0], s[1], s[2], seed});
}
BENCHMARK(BM_ShopDayCrowd)->Apply(CrowdSettings)->Iterations(1)->Unit(benchmark::kMillisecond);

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
