#include "frontend/FramePacer.h"

#include <algorithm>
#include <thread>

namespace frontend {

double FramePacer::FrameInterval(int targetFrameRate, int displayHz) {
    if (targetFrameRate >= 1) return 1.0 / std::min(targetFrameRate, 1000);
    const int hz = displayHz >= 30 && displayHz <= 360 ? displayHz : 60;
    return 1.0 / hz;
}

FramePacer::Clock::time_point FramePacer::Wait(Clock::time_point frameStart, double interval) {
    const auto deadline = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    // Sleep most of the way, then yield the last stretch: sleeps overshoot by a millisecond or so.
    auto now = Clock::now();
    if (deadline - now > std::chrono::milliseconds(2)) std::this_thread::sleep_until(deadline - std::chrono::milliseconds(1));
    while ((now = Clock::now()) < deadline) std::this_thread::yield();
    return now;
}

}  // namespace frontend
