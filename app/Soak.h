// The soak run: the scripted player plays whole days headless while the game's health is
// watched. After each day it checks that money is finite and never below zero, that no
// shelf section holds more than it has room for and that the store's and the clock's
// day counts agree; at the end it reports resident memory (peak, final, the second
// day's) and fails when the last day needs more than a tenth over the second.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {
class Runtime;
}

// Resident memory of this process now and at its peak, in bytes (0 where unknown).
struct ResidentMemory {
    std::size_t now = 0, peak = 0;
};
ResidentMemory ReadResidentMemory();

// Plays `days` whole days; the exit code: 0 when every day went as planned and every
// check held, 1 otherwise.
int RunSoak(engine::Runtime& rt, int days, const std::function<bool()>& stop);
