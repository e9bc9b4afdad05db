/*
 * Checks the engine's random source for repeatability, range limits and evenness. All draws come
 * from one shared generator, so reseeding restarts the sequence and the order of calls decides
 * which output each call gets. The fixture seeds it before each test, which makes even the
 * statistical checks repeat exactly; tests that need a particular sequence seed again themselves.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Each test starts from a known state, whatever ran before it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(20240601u); }
};

// Reseeds first, so the result depends on the seed alone. Mixing the three kinds of draw in one
// loop also shows that they advance the same sequence repeatably.
std::vector<float> Draws(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 40; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::value());
    }
    return out;
}

TEST_F(RandomTest, SameSeedGivesSameSequence) {
    const std::vector<float> first = Draws(42u);
    EXPECT_EQ(Draws(42u), first);
    EXPECT_NE(Draws(43u), first);
}

// The mapping is pinned to mt19937's standard outputs for seed 5489
// (3499211612, 581869302, 3890346734, 3586334585), so seeded runs match on
// every platform and standard library.
TEST_F(RandomTest, MappingIsPinnedToTheGeneratorBits) {
    // Each call below uses up one output in turn, so reordering them breaks the expected values:
    // 581869302 % 1000 is 302, and 3890346734 % 10 is 4, giving -5 + 4 = -1.
    Random::InitState(5489u);
    EXPECT_EQ(Random::value(), static_cast<float>(3499211612u >> 8) / 16777215.0f);
    EXPECT_EQ(Random::Range(0, 1000), 302);
    EXPECT_EQ(Random::Range(-5, 5), -1);
    EXPECT_EQ(Random::Range(10, 13), 12);  // 3586334585 % 3 == 2
}

TEST_F(RandomTest, IntRangeCoversEveryValueButMax) {
    std::array<int, 7> counts{};
    const int draws = 70000;
    for (int i = 0; i < draws; ++i) {
        const int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // Shifts -3..3 to the indexes 0..6. The asserts above leave the test before a bad value
        // could index outside the array.
        ++counts[static_cast<std::size_t>(v + 3)];
    }
    for (int count : counts) {
        EXPECT_NEAR(count, draws / 7, draws / 70);  // within 10% of even
    }
}

TEST_F(RandomTest, IntRangeEdges) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed int range yields its first argument, unlike the float overload, which
    // accepts its ends in either order.
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(7, 8), 7);

    // The widest span does not overflow and still never returns max.
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, FloatRangeStaysWithinAndReachesBothEnds) {
    const struct {
        float a;
        float b;
    } ranges[] = {{2.0f, 3.0f}, {3.0f, 2.0f}, {-1.5f, 0.25f}, {-FLT_MAX, FLT_MAX}};
    for (const auto& r : ranges) {
        const float lo = std::fmin(r.a, r.b);
        const float hi = std::fmax(r.a, r.b);
        const float span = hi / 2 - lo / 2;  // halved so -FLT_MAX..FLT_MAX fits
        // Starting each extreme at the opposite end means the first draw replaces both.
        float seenLo = hi;
        float seenHi = lo;
        double sum = 0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const float v = Random::Range(r.a, r.b);
            ASSERT_TRUE(v >= lo && v <= hi) << v << " outside " << r.a << ".." << r.b;
            seenLo = std::fmin(seenLo, v);
            seenHi = std::fmax(seenHi, v);
            sum += v / 2.0;
        }
        // For 2..3 the span is 0.5, so the lowest draw must fall below 2.001.
        EXPECT_LT(seenLo / 2 - lo / 2, span * 0.001f) << r.a << ".." << r.b;
        EXPECT_LT(hi / 2 - seenHi / 2, span * 0.001f) << r.a << ".." << r.b;
        // Halved draws average (lo + hi) / 4, which is 1.25 for 2..3.
        EXPECT_NEAR(sum / draws, lo / 4.0 + hi / 4.0, span * 0.02);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST_F(RandomTest, ValueIsWithinUnitInterval) {
    double sum = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

}  // namespace
}  // namespace engine
