// The guide's voice-over: one clip per step, each audible and each its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "player/GuideClips.h"

namespace {

TEST(GuideClipsTest, EveryStepHasAnAudibleClipOfItsOwn) {
    const auto clips = MakeGuideClips(kGuideClipPrefix, kGuideClipCount);
    ASSERT_EQ(clips.size(), static_cast<std::size_t>(kGuideClipCount));
    // Clips are compared only with the ones before them, which covers every pair once; for clip 0
    // the inner loop runs zero times. The two peak bounds rule out near silence on one side and
    // samples beyond full scale on the other.
    for (std::size_t k = 0; k < clips.size(); ++k) {
        const std::vector<float>& pcm = clips[k]->pcm();
        ASSERT_FALSE(pcm.empty());
        float peak = 0;
        for (float s : pcm) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << "clip " << k;
        EXPECT_LE(peak, 1.f) << "clip " << k;  // no clipping
        for (std::size_t j = 0; j < k; ++j) EXPECT_NE(pcm, clips[j]->pcm()) << "clips " << j << " and " << k;
    }
    EXPECT_EQ(clips[0]->name, "GuideVoice0");
}

}  // namespace
