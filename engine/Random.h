// The game's shared random source. Seeded runs give the same numbers on every
// platform: the bits come from std::mt19937, whose output the standard fixes,
// and the mapping to ranges is our own (the std distributions differ between
// standard libraries). Not thread-safe; draw from the simulation thread.
#pragma once

#include <cstdint>

namespace engine {

struct Random {
    // Used until the first InitState.
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    static void InitState(std::uint32_t seed);
    // An int in [min, max): max is never returned. Gives min when max <= min.
    static int Range(int min, int max);
    // A float between the two ends, both included; the ends may come in either order.
    static float Range(float min, float max);
    // A float in [0, 1], both included.
    static float value();
};

}  // namespace engine
