// What the aim's line costs each frame: written as an ordinary line (made, locked and
// handed to every sink, the console's repeat check included), and as a frame line with
// no sink that takes frame lines (nothing made), and with a memory capture listening.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Log.h"

namespace {

const std::string kTarget = "Shelf1Section2";

void BM_AimLine(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(true);
    engine::Log::SetClock(0.0);  // the console holds the repeats back, as in the game
    std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
    for (auto _ : state) engine::Debug::Log("Object Ray Casted Tag :" + kTarget);
    engine::Log::ClearClock();
    if (!quiet) state.SkipWithError("stderr could not be silenced");
}
BENCHMARK(BM_AimLine);

void BM_AimFrameLineUnheard(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(true);
    for (auto _ : state) engine::Debug::LogFrame([] { return "Object Ray Casted Tag :" + kTarget; });
}
BENCHMARK(BM_AimFrameLineUnheard);

void BM_AimFrameLineCaptured(benchmark::State& state) {
    engine::LogCapture capture;
    int kept = 0;
    for (auto _ : state) {
        engine::Debug::LogFrame([] { return "Object Ray Casted Tag :" + kTarget; });
        if (++kept % 4096 == 0) capture.Clear();
    }
}
BENCHMARK(BM_AimFrameLineCaptured);

}  // namespace
