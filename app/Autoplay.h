// A scripted player for headless runs of the shop. Each day it does what the save still
// needs (the welcome panel, shelving the guide's first box), orders and shelves the
// morning's stock, opens the shop, serves customers at the desk, and at the day's end
// taps the end-of-day button and opens again the next morning.
#pragma once

#include <functional>

namespace engine {
class Runtime;
}

struct AutoplayRun {
    double seconds = 0;  // game clock the run may take
    int days = 0;        // above 0: the run ends once this many days were ended
    // Called after each end of the day, once the report is closed and the night passed.
    std::function<void()> dayEnded;
    std::function<bool()> stop;  // true: stop now (a signal)
};

// True only when every day went as planned: every step of the player worked and every
// customer who came to the desk was served. Running out of the run's time while
// waiting for a customer is not a failure.
bool Autoplay(engine::Runtime& rt, const AutoplayRun& run);
inline bool Autoplay(engine::Runtime& rt, double seconds, const std::function<bool()>& stop = {}) {
    return Autoplay(rt, AutoplayRun{seconds, 0, {}, stop});
}
