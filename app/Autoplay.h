// A scripted player for headless runs of the shop. Each day it does what the save still
// needs (the welcome panel, shelving the guide's first box), opens the shop, serves
// customers at the desk, and at the day's end taps the end-of-day button and opens
// again the next morning.
#pragma once

#include <functional>

namespace engine {
class Runtime;
}

// Plays for `seconds` of game clock, or until `stop` says so. True only when every day
// went as planned: every step of the player worked and every customer who came to the
// desk was served. Running out of the run's time while waiting for a customer is not a
// failure.
bool Autoplay(engine::Runtime& rt, double seconds, const std::function<bool()>& stop = {});
