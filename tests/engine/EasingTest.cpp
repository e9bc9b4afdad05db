/*
 * Checks the values that Evaluate returns for a curve and a progress t. The table kCurves feeds
 * three of the tests, which check the ends and middle of each listed curve, its answer to input
 * outside 0 to 1, and its course over a hundred steps. The mirror test has a table of its own,
 * because it needs the In, Out and InOut forms of a family side by side.
 */
#include "engine/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Curve {
    Ease ease;
    const char* name;
    float half;  // value at t = 0.5
};

// A curve missing from this table is skipped by the tests that loop over it. The midpoints are
// worked out from the formulas, not read back from Evaluate: OutCubic at 0.5 is 1 - 0.5^3 = 0.875.
const Curve kCurves[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InSine, "InSine", 0.29289322f},   // 1 - cos(pi/4)
    {Ease::OutSine, "OutSine", 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::OutBack, "OutBack", 1.0876975f},  // 1 - 2.70158/8 + 1.70158/4
};

TEST(EasingTest, EndsAreExactAndMidpointsMatch) {
    for (const Curve& c : kCurves) {
        // The ends are compared exactly, so an animation finishes on its target and not a rounding
        // error away from it.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f) << c.name;
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-6f) << c.name;
    }
}

TEST(EasingTest, InputIsClamped) {
    for (const Curve& c : kCurves) {
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(c.ease, 3.0f), 1.0f) << c.name;
        // NaN fails every ordered comparison, so a clamp made only of "below 0" and "above 1"
        // tests would let it through; it has to come out as 0.
        EXPECT_EQ(Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f) << c.name;
    }
}

// Off-centre points check the branches the midpoints do not reach: each Out
// curve mirrors its In curve, each InOut curve is point-symmetric about the middle
// and follows the In curve, squeezed, on its first half.
TEST(EasingTest, CurvesMirrorEachOther) {
    const struct {
        Ease in, out, inOut;
        const char* name;
    } families[] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, "Quad"},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, "Sine"},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, "Cubic"},
    };
    for (const auto& f : families) {
        // Samples 0.05, 0.15 and so on to about 0.95, which keeps clear of the ends and of the
        // middle.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For Quad at t = 0.15 both sides give 0.2775, as 1 - 0.85^2.
            EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-6f) << f.name << " " << t;
            EXPECT_NEAR(Evaluate(f.inOut, t) + Evaluate(f.inOut, 1.0f - t), 1.0f, 1e-6f)
                << f.name << " " << t;
            if (t < 0.5f) {
                // For Quad at t = 0.15 this is 0.3^2 / 2 = 0.045.
                EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2.0f * t) / 2.0f, 1e-6f)
                    << f.name << " " << t;
            }
        }
    }
}

TEST(EasingTest, OnlyOutBackLeavesTheUnitRange) {
    for (const Curve& c : kCurves) {
        float previous = 0.0f;
        float highest = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = Evaluate(c.ease, static_cast<float>(i) / 100.0f);
            highest = std::fmax(highest, v);
            // OutBack passes 1 and then comes back down to it, so neither the rising check nor the
            // upper limit can apply to it.
            if (c.ease != Ease::OutBack) {
                EXPECT_GE(v, previous) << c.name << " falls at " << i;
                EXPECT_LE(v, 1.0f) << c.name;
            }
            previous = v;
        }
        if (c.ease == Ease::OutBack) {
            EXPECT_NEAR(highest, 1.1f, 0.01f);  // the overshoot peaks near 10%
        }
    }
}

}  // namespace
}  // namespace engine
