// The real window under a virtual X server: the game opens it, draws the sandbox
// room and writes a screenshot, which must be the window's size and show a picture
// (many colours, none covering most of it). Also: where there is no display the game
// says so and plays headless.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "frontend/UrlOpener.h"

namespace {

struct ShellRun {
    int exitCode;
    std::string output;
};

class WindowTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("supermarket-window-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    ShellRun Shell(const std::string& command) {
        const std::string out = (dir / "output.txt").string();
        const int status = std::system((command + " > " + out + " 2>&1").c_str());
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
    }
    std::string Game(const std::string& args) {
        return std::string(SUPERMARKET_EXE) + " --scene Sandbox --data-dir " + (dir / "data").string() + " " + args;
    }
};

TEST_F(WindowTest, ScreenshotUnderXvfbShowsTheRoomAtTheWindowsSize) {
    if (frontend::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const std::string png = (dir / "out.png").string();
    // Under the sanitizers the leak check is off for this one child: the GL driver
    // module is unloaded at exit and leaves allocations no suppression can name.
    // Memory errors and undefined behaviour are still caught.
    const std::string env = "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
    const ShellRun r = Shell("xvfb-run -a " + env + " " + Game("--window --screenshot " + png + " --frames 30"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Screenshot: wrote " + png + " (1280x720)"), std::string::npos) << r.output;

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    std::unordered_map<std::uint32_t, int> counts;
    const int n = w * h;
    for (int i = 0; i < n; ++i)
        ++counts[(std::uint32_t(pixels[i * 3]) << 16) | (std::uint32_t(pixels[i * 3 + 1]) << 8) | pixels[i * 3 + 2]];
    int most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    // The top rows show the sky over the walls, the bottom rows the floor tiles.
    const auto band = [&](int y0, int y1) {
        std::array<double, 3> sum{0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += pixels[(y * w + x) * 3 + c];
        for (double& v : sum) v /= double(w) * (y1 - y0);
        return sum;
    };
    const auto top = band(0, 30), bottom = band(h - 30, h);
    stbi_image_free(pixels);
    EXPECT_GT(counts.size(), 500u) << "a lit, textured room has many shades";
    EXPECT_LT(most, n / 3) << "no single colour covers a third of the window";
    EXPECT_GT(top[2], top[0] + 10) << "blue sky at the top";
    EXPECT_GT(bottom[0] + bottom[1] + bottom[2], 150) << "a lit floor at the bottom, not black";
}

TEST_F(WindowTest, WithoutADisplayTheGameSaysSoAndPlaysHeadless) {
    const ShellRun plain = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + Game("--seconds 1"));
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.output.find("supermarket: no display found"), std::string::npos) << plain.output;
    EXPECT_NE(plain.output.find("running headless"), std::string::npos);
    EXPECT_NE(plain.output.find("Headless run ended after 60 frames"), std::string::npos) << plain.output;

    const ShellRun forced = Shell("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + Game("--window --frames 1"));
    EXPECT_EQ(forced.exitCode, 1) << forced.output;
    EXPECT_NE(forced.output.find("supermarket: cannot open a window"), std::string::npos) << forced.output;
}

}  // namespace
