// The cost of a save: most writers of the game flush right after a change. The counters
// give the spread of single flushes in microseconds, by the wall clock and by this
// thread's own time (`cpu_`), how many flushes waited on something (the thread gave up
// the processor: a lock, the disk) and how long those waits took at worst, and how long
// the write-ahead log had grown by the end. The log is folded into the file on a worker,
// so the tail should be the commit alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FrameTimes.h"
#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;

long VoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

void Percentiles(benchmark::State& state, std::vector<double>& micros, const std::string& prefix) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
    state.counters[prefix + "p50_us"] = at(0.5);
    state.counters[prefix + "p99_us"] = at(0.99);
    state.counters[prefix + "p999_us"] = at(0.999);
    state.counters[prefix + "max_us"] = micros.back();
}

// Ten changed keys of all three types, flushed to a real file in one transaction, again
// and again; with `pauseEvery`, the saves stop for a moment after that many, untimed, as
// the game's saves (seconds apart) do: the worker folds the log in during the pauses.
void FlushTenChangedKeys(benchmark::State& state, int pauseEvery) {
    std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path dir = pattern;
    const fs::path file = dir / engine::kStoreFileName;
    engine::Log::SetConsoleEnabled(false);
    {
        auto store = engine::KeyValueStore::Open(file);
        if (!store->IsPersistent()) state.SkipWithError("store is not on disk");
        std::array<std::string, 10> keys;
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = "BenchKey" + std::to_string(i);
        std::int32_t round = 0;
        std::vector<double> wall, cpu;
        std::size_t waited = 0;
        double longestWait = 0;
        for (auto _ : state) {
            if (pauseEvery > 0 && round > 0 && round % pauseEvery == 0) {
                state.PauseTiming();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                state.ResumeTiming();
            }
            ++round;
            for (std::size_t i = 0; i < 4; ++i) store->SetInt(keys[i], round);
            for (std::size_t i = 4; i < 7; ++i) store->SetFloat(keys[i], static_cast<float>(round) * 0.25f);
            for (std::size_t i = 7; i < 10; ++i) store->SetString(keys[i], std::to_string(round));
            const long switches = VoluntarySwitches();
            const double cpu0 = bench::ThreadMicros();
            const auto t0 = std::chrono::steady_clock::now();
            if (!store->Flush()) state.SkipWithError("flush failed");
            const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            cpu.push_back(bench::ThreadMicros() - cpu0);
            wall.push_back(micros);
            if (VoluntarySwitches() != switches) {
                ++waited;
                longestWait = std::max(longestWait, micros);
            }
        }
        std::error_code ec;
        const auto log = fs::file_size(fs::path(file) += "-wal", ec);
        state.counters["wal_mb"] = ec ? 0.0 : double(log) / double(1 << 20);
        state.counters["waited"] = double(waited);
        state.counters["waited_max_us"] = longestWait;
        Percentiles(state, wall, "");
        Percentiles(state, cpu, "cpu_");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
void BM_FlushTenChangedKeys(benchmark::State& state) { FlushTenChangedKeys(state, 0); }
BENCHMARK(BM_FlushTenChangedKeys)->Iterations(100000);
void BM_FlushTenChangedKeysPausing(benchmark::State& state) { FlushTenChangedKeys(state, 1000); }
BENCHMARK(BM_FlushTenChangedKeysPausing)->Iterations(100000);

// Reads as the HUD and the price tags make them every frame, each checked against the
// game's key table: the wallet (first in the table), a product's price (a pattern,
// matched after every exact name) and a key the game does not save.
void BM_CheckedReads(benchmark::State& state) {
    SavedKeys::InstallRules();
    auto store = engine::KeyValueStore::InMemory();
    store->SetFloat("PREF_MONEY_COUNT", 40.f);
    store->SetFloat("Apple JuicePREF_PICKED_PRICE", 1.25f);
    store->SetFloat("BenchScratch", 2.f);
    float sum = 0;
    for (auto _ : state) {
        sum += store->GetFloat("PREF_MONEY_COUNT");
        sum += store->GetFloat("Apple JuicePREF_PICKED_PRICE");
        sum += store->GetFloat("BenchScratch");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_CheckedReads);

}  // namespace
