// The quality ladder's choice from the measured time of the first frames (timings
// made up here): the best rung that fits the frame budget, never below a readable
// image, capped by the settings' resolution level, and chosen once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frontend/QualityLadder.h"

namespace {

using frontend::ChooseQuality;
using frontend::LadderInput;
using frontend::Quality;
using frontend::QualityProbe;
using frontend::ShadowLevel;

const Quality kTop = frontend::QualityRungs().front();

TEST(QualityLadder, TheMeasuredFrameChoosesTheRung) {
    struct Case {
        double probeMs;
        float scale;
        ShadowLevel shadows;
        bool ao;
        Quality probe = kTop;
    };
    const Quality scaled{0.7f, ShadowLevel::Low, true};
    const Case cases[] = {
        {3.0, 1.0f, ShadowLevel::High, true},     // a GPU: everything
        {8.0, 1.0f, ShadowLevel::High, true},     // exactly the budget
        {8.4, 0.85f, ShadowLevel::High, true},    // a little slow: a smaller image first
        {9.5, 0.75f, ShadowLevel::High, true},    // a smaller picture pays for its way to the window
        {12.0, 0.6f, ShadowLevel::Low, false},    // slow: coarse shadows, no occlusion
        {60.0, 400.f / 720.f, ShadowLevel::Low, false},  // hopeless: the readable floor, not below
        // Measured on a scaled picture: the full-size one saves the upscale.
        {5.0, 1.0f, ShadowLevel::High, true, scaled},
        {9.0, 0.6f, ShadowLevel::Low, false, scaled},
    };
    for (const Case& c : cases) {
        LadderInput in;
        in.probeMs = c.probeMs;
        in.probe = c.probe;
        const Quality q = ChooseQuality(in);
        EXPECT_NEAR(q.renderScale, c.scale, 1e-4) << c.probeMs << " ms";
        EXPECT_EQ(q.shadows, c.shadows) << c.probeMs << " ms";
        EXPECT_EQ(q.ambientOcclusion, c.ao) << c.probeMs << " ms";
    }
}

TEST(QualityLadder, TheResolutionLevelCapsTheScaleAndABadMeasurementKeepsTheProbe) {
    LadderInput in;
    in.probeMs = 2.0;
    in.probe = kTop;
    in.drawableHeight = 1080;
    in.requestedHeight = 720;
    EXPECT_NEAR(ChooseQuality(in).renderScale, 720.f / 1080.f, 1e-4);
    in.requestedHeight = 100;  // below readable: held at the floor
    EXPECT_NEAR(ChooseQuality(in).renderScale, 400.f / 1080.f, 1e-4);

    in.requestedHeight.reset();
    in.probe = {0.75f, ShadowLevel::High, true};
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0, 0.0}) {
        in.probeMs = bad;
        EXPECT_EQ(ChooseQuality(in), in.probe) << bad;
    }
}

TEST(QualityLadder, TheProbeSkipsWarmUpAndScreensWithoutAWorldAndChoosesOnce) {
    QualityProbe probe;
    LadderInput in;
    in.probe = kTop;
    // A splash screen at 1 ms a frame says nothing about the shop.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(probe.AddFrame(1.0, false, in));
    // The first world frames upload and compile: slow, and left out.
    for (int i = 0; i < QualityProbe::kSkipped; ++i) EXPECT_FALSE(probe.AddFrame(500.0, true, in));
    std::optional<Quality> chosen;
    for (int i = 0; i < QualityProbe::kMeasured; ++i) {
        EXPECT_FALSE(chosen);
        chosen = probe.AddFrame(i == 3 ? 90.0 : 20.0, true, in);  // one stall does not move the median
    }
    ASSERT_TRUE(chosen);
    EXPECT_DOUBLE_EQ(probe.medianMs(), 20.0);
    EXPECT_EQ(chosen->shadows, ShadowLevel::Low);
    EXPECT_FALSE(probe.AddFrame(1.0, true, in)) << "chosen once";
    EXPECT_TRUE(probe.done());
}

}  // namespace
