// The log: exact-text capture for tests, repeats held back on the console and in files.
#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

TEST(LogTest, RepeatsAreHeldBackAndCountedButCapturesSeeEveryLine) {
    engine::RepeatLimiter limiter;
    std::string note;
    EXPECT_TRUE(limiter.Admit("Object Ray Casted Tag :Shelf", note));
    EXPECT_TRUE(note.empty());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(limiter.Admit("Object Ray Casted Tag :Shelf", note));
    EXPECT_TRUE(limiter.Admit("Customer is leaving.", note)) << "other texts pass";

    engine::LogCapture capture;
    for (int i = 0; i < 3; ++i) engine::Debug::Log("Interact se Else aa Raha ha...");
    EXPECT_EQ(capture.Count("Interact se Else aa Raha ha..."), 3u);
}

}  // namespace
