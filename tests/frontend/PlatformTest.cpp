// The small platform services of the window: frame pacing targets and opening
// addresses through xdg-open without a shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "frontend/FramePacer.h"
#include "frontend/UrlOpener.h"

namespace {

TEST(FramePacerTest, TargetsBecomeFrameIntervals) {
    struct Case {
        int target, displayHz;
        double interval;
    };
    const Case cases[] = {
        {30, 60, 1.0 / 30}, {60, 144, 1.0 / 60}, {-1, 0, 1.0 / 60},  // default, refresh unknown
        {-1, 144, 1.0 / 144}, {-1, 7, 1.0 / 60},                     // a nonsense refresh rate
        {0, 75, 1.0 / 75},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(frontend::FramePacer::FrameInterval(c.target, c.displayHz), c.interval) << c.target;
    EXPECT_TRUE(frontend::FramePacer::WantsVsync(-1));
    EXPECT_FALSE(frontend::FramePacer::WantsVsync(30));

    const auto start = frontend::FramePacer::Clock::now();
    const auto end = frontend::FramePacer::Wait(start, 0.02);
    EXPECT_GE(end - start, std::chrono::milliseconds(20));
}

// A stand-in xdg-open that writes each argument it gets on a line of its own.
class UrlOpenerTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("url-opener-" + std::to_string(::getpid()));
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (dir / "args").string() << "'; done\n";
        script.close();
        std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    std::string Args() {
        // The opener runs detached; give it a moment to write.
        for (int i = 0; i < 200 && !std::filesystem::exists(dir / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(dir / "args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(UrlOpenerTest, AddressesReachXdgOpenAsOneArgumentNeverThroughAShell) {
    const std::string url = "https://example.org/a?b=1&c=$(touch " + (dir / "pwned").string() + ");x";
    EXPECT_TRUE(frontend::OpenUrlWithDesktop(url));
    EXPECT_EQ(Args(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(UrlOpenerTest, OtherSchemesAndAMissingOpenerAreRefusedWithAWarning) {
    engine::LogCapture log;
    EXPECT_FALSE(frontend::OpenUrlWithDesktop("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Not opening file:///etc/passwd: only http, https and mailto addresses are opened"));
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(frontend::OpenUrlWithDesktop("mailto:shop@example.org"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot open mailto:shop@example.org: xdg-open is not installed"));
    EXPECT_FALSE(std::filesystem::exists(dir / "args"));
}

}  // namespace
