// What a benchmarked day ended with, so a faster engine can be checked against an older
// one for the same seed: customers served, the wallet in cents and the shop level. And
// the day's speed against the clock of this thread alone, which other work on a shared
// machine sways less than the wall clock.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>

#include "FrameTimes.h"

#include "core/GameManager.h"
#include "core/Pref.h"
#include "progression/ShopLevelManager.h"

namespace bench {

inline double ThreadSeconds() { return ThreadMicros() * 1e-6; }

class DayOutcome {
public:
    // Called at the end of each day, with the runtime still up.
    void Add(double simulatedSeconds, double wallSeconds, double cpuSeconds) {
        simulated_ += simulatedSeconds;
        wall_ += wallSeconds;
        cpu_ += cpuSeconds;
        ++days_;
        if (GameManager::instance) served_ += GameManager::instance->customersServedCount;
        walletCents_ = std::lround(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT) * 100.0);
        level_ = ShopLevelManager::instance ? ShopLevelManager::instance->shopLevel : 0;
    }
    void Report(benchmark::State& state) const {
        if (days_ == 0) return;
        state.counters["realtime_factor"] = simulated_ / wall_;
        state.counters["realtime_factor_cpu"] = simulated_ / cpu_;
        ReportOutcome(state);
    }
    // How the days ended, without their speed.
    void ReportOutcome(benchmark::State& state) const {
        if (days_ == 0) return;
        state.counters["served_per_day"] = double(served_) / double(days_);
        state.counters["wallet_cents"] = double(walletCents_);  // of the last day: each starts afresh
        state.counters["level"] = level_;
    }

private:
    double simulated_ = 0, wall_ = 0, cpu_ = 0;
    int days_ = 0, served_ = 0, level_ = 0;
    long walletCents_ = 0;
};

}  // namespace bench
