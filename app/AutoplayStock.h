// The scripted player's morning round of stock: it orders a box for every shelf section
// that runs low, on the computer as a player does, waits for the deliveries and shelves
// each box, leaving the empty boxes in the bin.
#pragma once

#include <functional>
#include <string>

class ScenarioRunner;

namespace autoplay {

// Plays script lines; false when one of them failed.
using RunLines = std::function<bool(const std::string& script)>;

// Orders what the wallet allows and shelves every box that came. False when a step
// the player took did not work.
bool Restock(ScenarioRunner& runner, const RunLines& run);

}  // namespace autoplay
