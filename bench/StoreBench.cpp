// The cost of a save: most writers of the game flush right after a change.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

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
        for (auto _ : state) {
            ++round;
            for (std::size_t i = 0; i < 4; ++i) store->SetInt(keys[i], round);
            for (std::size_t i = 4; i < 7; ++i) store->SetFloat(keys[i], static_cast<float>(round) * 0.25f);
            for (std::size_t i = 7; i < 10; ++i) store->SetString(keys[i], std::to_string(round));
            if (!store->Flush()) state.SkipWithError("flush failed");
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_FlushTenChangedKeys);

}  // namespace
