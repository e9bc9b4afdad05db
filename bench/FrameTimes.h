// Frame times for the benchmarks: collected in microseconds, reported as the median, the
// 99th percentile and the worst, as counters; by the wall clock and by this thread's own
// time (the `cpu_` ones), which leaves out the time a shared machine gave to others.
// A day's frames are timed by laps (Lap): one read of the wall clock a frame, and one of
// the thread's clock a window of frames, since that read costs a call into the kernel.
// A FrameProbe also names the longest frames by thread time on stderr: which run and
// frame, the game time, what the log said during it, and the frame's span on the
// monotonic clock, so a profile taken with `perf record -k CLOCK_MONOTONIC` can be cut to
// that frame alone (`perf report --time START,END`).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace bench {

inline double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

// The steady clock is CLOCK_MONOTONIC, the clock perf can stamp its samples with.
inline double MonotonicSeconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// One frame as the probe saw it: enough to find it again in a profile or a replay.
struct FrameNote {
    int run = 0;                // which timed run of the benchmark, from 1 (NextRun)
    std::uint64_t frame = 0;    // the runtime's frame count at the frame's end
    double gameSeconds = 0;     // the runtime's clock then
    double wallMicros = 0, cpuMicros = 0;
    double monotonicStart = 0, monotonicEnd = 0;
    std::vector<std::string> log;  // what the log said during the frame
};

// Keeps what the log says during a frame; whoever times the frame takes it at its end.
// Frame-level lines are not asked for: making them would change what is measured.
class FrameLog : public engine::LogSink {
public:
    FrameLog() { engine::Log::AddSink(this); }
    ~FrameLog() override { engine::Log::RemoveSink(this); }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    void Write(const engine::LogLine& line) override { lines_.push_back(line.text); }
    bool WantsFrameLines() const override { return false; }
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }

private:
    std::vector<std::string> lines_;
};

class FrameTimes {
public:
    static constexpr std::size_t kNamedFrames = 8;
    static constexpr std::size_t kLapWindow = 16;

    // Keeps the note when the frame is among the longest by thread time so far.
    void Add(FrameNote note) {
        micros_.push_back(note.wallMicros);
        AddThreadTime(std::move(note));
    }
    // Marks the end of one frame and the start of the next. A window of laps whose thread
    // time matches its wall time had the core throughout, so each of its frames took its
    // wall time of this thread too; a window that the machine gave part of to others is
    // left out of the thread figures (its frames keep their wall figures).
    void Lap() {
        const auto now = std::chrono::steady_clock::now();
        if (!lapping_) {
            log_.Take();
            OpenWindow(now);
            lapping_ = true;
        } else {
            window_.push_back(Note(lapStart_, now, 0));
            micros_.push_back(window_.back().wallMicros);
            if (window_.size() == kLapWindow) CloseWindow(now);
        }
        lapStart_ = now;
    }
    // Times `frame()` and keeps the figures, naming the frame as the runtime counts it.
    template <typename F>
    void Time(F&& frame) {
        log_.Take();
        const double cpu0 = ThreadMicros();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = ThreadMicros();
        Add(Note(t0, t1, cpu1 - cpu0));
    }
    // A note of the frame from `start` to `end` that took `cpuMicros` of this thread,
    // with what the log said since the last note.
    FrameNote Note(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end,
                   double cpuMicros) {
        FrameNote note;
        note.run = runs_;
        note.frame = engine::Time::frameCount();
        note.gameSeconds = engine::Time::realtimeSinceStartup();
        note.wallMicros = std::chrono::duration<double, std::micro>(end - start).count();
        note.cpuMicros = cpuMicros;
        note.monotonicStart = MonotonicSeconds(start);
        note.monotonicEnd = MonotonicSeconds(end);
        note.log = log_.Take();
        return note;
    }
    // Starts the next timed run: the notes say which run a frame was in. Laps start anew;
    // the thread figures of a window left open are not known.
    int NextRun() {
        lapping_ = false;
        window_.clear();
        return ++runs_;
    }

    void Report(benchmark::State& state) {
        Report(state, micros_, "");
        Report(state, cpuMicros_, "cpu_");
        PrintWorst();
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

    void AddThreadTime(FrameNote note) {
        cpuMicros_.push_back(note.cpuMicros);
        if (worst_.size() == kNamedFrames && note.cpuMicros <= worst_.back().cpuMicros) return;
        const auto at = std::find_if(worst_.begin(), worst_.end(),
                                     [&](const FrameNote& kept) { return kept.cpuMicros < note.cpuMicros; });
        worst_.insert(at, std::move(note));
        if (worst_.size() > kNamedFrames) worst_.pop_back();
    }

    void OpenWindow(std::chrono::steady_clock::time_point now) {
        windowStart_ = now;
        windowCpu_ = ThreadMicros();
    }

    // Off the core for no more than a few microseconds and a hundredth of the window: the
    // clocks' own reads, not another program's turn.
    void CloseWindow(std::chrono::steady_clock::time_point now) {
        const double cpu = ThreadMicros() - windowCpu_;
        const double wall = std::chrono::duration<double, std::micro>(now - windowStart_).count();
        if (wall - cpu <= 5.0 + 0.01 * wall)
            for (FrameNote& note : window_) {
                note.cpuMicros = note.wallMicros;
                AddThreadTime(std::move(note));
            }
        window_.clear();
        OpenWindow(now);
    }

    void PrintWorst() const {
        if (worst_.empty()) return;
        std::fprintf(stderr, "Longest frames by thread time:\n");
        for (const FrameNote& n : worst_) {
            std::fprintf(stderr, "  run %d, frame %llu at %.2f s: %.0f us thread, %.0f us wall, monotonic %.6f,%.6f\n",
                         n.run, static_cast<unsigned long long>(n.frame), n.gameSeconds, n.cpuMicros, n.wallMicros,
                         n.monotonicStart, n.monotonicEnd);
            for (const std::string& line : n.log) std::fprintf(stderr, "      log: %s\n", line.c_str());
        }
    }

    std::vector<double> micros_, cpuMicros_;
    FrameLog log_;
    std::vector<FrameNote> worst_;  // longest first
    int runs_ = 0;
    // Laps: where the frame now running began, and the window's frames, start and
    // thread clock.
    bool lapping_ = false;
    std::chrono::steady_clock::time_point lapStart_, windowStart_;
    double windowCpu_ = 0;
    std::vector<FrameNote> window_;
};

// A component that marks every frame it sees: the time between two of its updates is one
// whole frame of whatever drives the runtime.
class FrameProbe : public engine::Behaviour {
public:
    FrameTimes* times = nullptr;

    void Update() override { times->Lap(); }
};

}  // namespace bench
