// The small platform services of the window: frame pacing targets and opening
// addresses through xdg-open without a shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// A stand-in xdg-open that writes each argument it gets on a line of its own into a
// named pipe. The opener runs detached, so the test reads the pipe until the stand-in
// closes it: the read ends when the child is done, not after a guessed delay.
class UrlOpenerTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("url-opener-" + std::to_string(::getpid()));
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    void SetUp() override {
        std::filesystem::create_directories(dir);
        ASSERT_EQ(::mkfifo((dir / "args").c_str(), 0600), 0);
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << (dir / "args").string() << "'\n";
        script.close();
        std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    // Everything the stand-in wrote. The poll's limit only turns a missing child into a
    // failure instead of a hang; a child that runs ends the read at once.
    std::string Args() {
        const int fd = ::open((dir / "args").c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return "(cannot open the pipe)";
        std::string out;
        char buf[256];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) break;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
            else if (n == 0) break;  // the stand-in closed the pipe
            else if (errno != EAGAIN) break;
        }
        ::close(fd);
        return out;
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
}

}  // namespace
