// Runtime frame overhead: a whole frame (starts, fixed steps, updates, routines,
// late updates, tweens, end of frame) with many objects each carrying one behaviour.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

class Counter : public engine::Behaviour {
public:
    int frames = 0;
    void Update() override { ++frames; }
};

void BM_Frame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Runtime rt;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) rt.CreateObject("Counter")->AddComponent<Counter>();
    rt.Step(2);
    for (auto _ : state) rt.Tick(1.f / 60.f);
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_Frame)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
