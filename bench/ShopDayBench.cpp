// A whole shop day, headless, kept busy (BusyShop.h): how many times faster than real
// time the day runs, and how long its frames take once the customers are in the shop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BusyShop.h"

namespace {

constexpr double kDaySeconds = 24 * 25.0;  // 24 clock hours of a little over 24 s

void BM_ShopDay(benchmark::State& state) {
    double simulated = 0, wall = 0;
    int served = 0;
    for (auto _ : state) {
        bench::BusyShop shop;
        engine::Runtime& rt = shop.rt();
        const auto t0 = std::chrono::steady_clock::now();
        while (rt.time().realtimeSinceStartup < kDaySeconds) shop.Frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += rt.time().realtimeSinceStartup;
        served += shop.gm().customersServedCount;
    }
    state.counters["realtime_factor"] = simulated / wall;
    state.counters["served_per_day"] = static_cast<double>(served) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShopDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration is one frame of the busy shop, after a minute for the customers to come
// in; the counters give the spread of frame times in microseconds and how many customers
// were out in the shop or the street, on average.
void BM_ShopFrame(benchmark::State& state) {
    bench::BusyShop shop;
    while (shop.rt().time().realtimeSinceStartup < 60.0) shop.Frame();
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t customers = 0, counts = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        shop.Frame();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (micros.size() % 60 != 0) continue;  // counted once a second, to leave the caches be
        ++counts;
        for (engine::GameObject* go : shop.rt().Objects())
            customers += go->activeInHierarchy() && go->GetComponent<NpcCustomer>();
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * double(micros.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["customers_out"] = double(customers) / double(std::max<std::size_t>(counts, 1));
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
