// A scripted player for headless runs of the shop: it stocks a shelf from the first
// box, opens the shop and serves customers at the desk for the rest of the run.
#pragma once

#include <string>

namespace engine {
class Runtime;
}

// Plays for `seconds` of game clock; returns false when a step of the player failed.
bool Autoplay(engine::Runtime& rt, double seconds);
