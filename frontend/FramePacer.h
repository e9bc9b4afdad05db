// Holds the frame rate the game asks for: 30 or 60 frames a second, or with -1 the
// platform's own pace (the display's refresh through vsync, at most 60 when vsync
// does not hold the frames back, as on a virtual X server).
#pragma once

#include <chrono>

namespace frontend {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Seconds a frame should last for a target rate; -1 (or anything below 1) means the
    // platform default, given as the display's refresh rate (0 when unknown).
    static double FrameInterval(int targetFrameRate, int displayHz);
    // Whether to ask the driver for vsync at this target.
    static bool WantsVsync(int targetFrameRate) { return targetFrameRate < 1; }

    // Sleeps until the frame that began at `frameStart` has lasted `interval`, and
    // returns the time it then is.
    static Clock::time_point Wait(Clock::time_point frameStart, double interval);
};

}  // namespace frontend
