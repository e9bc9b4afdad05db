#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(Random::kDefaultSeed);
    return generator;
}

std::uint32_t NextBits() { return static_cast<std::uint32_t>(Generator()()); }

}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Skip the 2^32 mod span lowest draws so the rest split evenly into span values.
    const std::uint32_t skip = (0u - span) % span;
    std::uint32_t bits = NextBits();
    while (bits < skip) bits = NextBits();
    return static_cast<int>(static_cast<std::int64_t>(min) + bits % span);
}

float Random::Range(float min, float max) {
    // In double so that wide ranges (say -FLT_MAX..FLT_MAX) do not overflow;
    // the clamp keeps rounding from stepping past an end.
    const double t = value();
    const double v = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    return std::clamp(static_cast<float>(v), std::min(min, max), std::max(min, max));
}

float Random::value() {
    // 24 bits: every step of the grid is exact in a float, and the top one is 1.
    return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

}  // namespace engine
