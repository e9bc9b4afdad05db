// The cost of a save: most writers of the game flush right after a change. The counters
// give the spread of single flushes in microseconds: the log is folded into the file on
// a worker, so the tail is the commit alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;

// Ten changed keys of all three types, flushed to a real file in one transaction.
void BM_FlushTenChangedKeys(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path dir = pattern;
    engine::Log::SetConsoleEnabled(false);
    {
        auto store = engine::KeyValueStore::Open(dir / engine::kStoreFileName);
        if (!store->IsPersistent()) state.SkipWithError("store is not on disk");
        std::array<std::string, 10> keys;
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = "BenchKey" + std::to_string(i);
        std::int32_t round = 0;
        std::vector<double> micros;
        for (auto _ : state) {
            ++round;
            for (std::size_t i = 0; i < 4; ++i) store->SetInt(keys[i], round);
            for (std::size_t i = 4; i < 7; ++i) store->SetFloat(keys[i], static_cast<float>(round) * 0.25f);
            for (std::size_t i = 7; i < 10; ++i) store->SetString(keys[i], std::to_string(round));
            const auto t0 = std::chrono::steady_clock::now();
            if (!store->Flush()) state.SkipWithError("flush failed");
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(micros.begin(), micros.end());
        auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
        if (!micros.empty()) {
            state.counters["p50_us"] = at(0.5);
            state.counters["p99_us"] = at(0.99);
            state.counters["p999_us"] = at(0.999);
            state.counters["max_us"] = micros.back();
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_FlushTenChangedKeys)->Iterations(20000);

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
