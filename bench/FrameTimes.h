// Frame times for the benchmarks: collected in microseconds, reported as the median, the
// 99th percentile and the worst, as counters; by the wall clock and by this thread's own
// time (the `cpu_` ones), which leaves out the time a shared machine gave to others.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace bench {

inline double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

class FrameTimes {
public:
    void Add(double micros, double cpuMicros) {
        micros_.push_back(micros);
        cpuMicros_.push_back(cpuMicros);
    }
    // Times `frame()` and keeps the figures.
    template <typename F>
    void Time(F&& frame) {
        const double cpu0 = ThreadMicros();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        Add(wall, ThreadMicros() - cpu0);
    }
    void Report(benchmark::State& state) {
        Report(state, micros_, "");
        Report(state, cpuMicros_, "cpu_");
    }

private:
    static void Report(benchmark::State& state, std::vector<double>& v, const std::string& prefix) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        auto at = [&](double q) { return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))]; };
        state.counters[prefix + "p50_us"] = at(0.50);
        state.counters[prefix + "p99_us"] = at(0.99);
        state.counters[prefix + "max_us"] = v.back();
    }

    std::vector<double> micros_, cpuMicros_;
};

// A component that marks every frame it sees: the wall time between two of its updates
// is one whole frame of whatever drives the runtime.
class FrameProbe : public engine::Behaviour {
public:
    FrameTimes* times = nullptr;
    void Update() override {
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ThreadMicros();
        if (seen_) times->Add(std::chrono::duration<double, std::micro>(now - last_).count(), cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
        seen_ = true;
    }

private:
    std::chrono::steady_clock::time_point last_;
    double lastCpu_ = 0;
    bool seen_ = false;
};

}  // namespace bench
