// Frame times for the benchmarks: collected in microseconds, reported as the median, the
// 99th percentile and the worst, as counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Runtime.h"

namespace bench {

class FrameTimes {
public:
    void Add(double micros) { micros_.push_back(micros); }
    // Times `frame()` and keeps the figure.
    template <typename F>
    void Time(F&& frame) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        Add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    void Report(benchmark::State& state) {
        if (micros_.empty()) return;
        std::sort(micros_.begin(), micros_.end());
        auto at = [&](double q) { return micros_[std::min(micros_.size() - 1, std::size_t(q * double(micros_.size())))]; };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = micros_.back();
    }

private:
    std::vector<double> micros_;
};

// A component that marks every frame it sees: the wall time between two of its updates
// is one whole frame of whatever drives the runtime.
class FrameProbe : public engine::Behaviour {
public:
    FrameTimes* times = nullptr;
    void Update() override {
        const auto now = std::chrono::steady_clock::now();
        if (seen_) times->Add(std::chrono::duration<double, std::micro>(now - last_).count());
        last_ = now;
        seen_ = true;
    }

private:
    std::chrono::steady_clock::time_point last_;
    bool seen_ = false;
};

}  // namespace bench
