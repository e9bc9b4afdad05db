// The HUD as the window draws it, under a virtual X server: the welcome panel of a new
// game over the dimmed shop, then the shop once the panel is closed. The dim darkens
// the view around the panel by its alpha, the panel's inside shows its own colour
// (the view behind it through both layers, faintly), and its title is lettered.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "frontend/UrlOpener.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[static_cast<std::size_t>((y * w + x) * 3)]; }
    // The mean of each channel over a box of pixels.
    std::array<double, 3> Mean(int x0, int y0, int x1, int y1) const {
        std::array<double, 3> sum{0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += At(x, y)[c];
        for (double& v : sum) v /= double(x1 - x0) * (y1 - y0);
        return sum;
    }
};

Picture Load(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* px = stbi_load(path.c_str(), &p.w, &p.h, &channels, 3);
    if (px) p.rgb.assign(px, px + static_cast<std::size_t>(p.w) * p.h * 3);
    stbi_image_free(px);
    return p;
}

// Runs the game's window at 1280x720 through `script`, with these variables set (its
// screenshots named by the given names, in its folder) and loads the pictures; empty
// ones when it failed.
std::vector<Picture> RunWindow(const std::string& script, const std::vector<std::string>& shots, std::string& output,
                               const std::string& environment = "") {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("supermarket-hud-picture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "hud.scenario") << script;
    // The leak check is off for the child, as in the other window tests: the GL driver
    // leaves allocations at exit that no suppression can name.
    const std::string cmd = "cd " + dir.string() +
                            " && xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "
                            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + environment +
                            std::string(SUPERMARKET_EXE) + " --window --offline --seed 1 --scene Gameplay --data-dir " +
                            (dir / "data").string() + " --script hud.scenario > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(dir / "out.txt").rdbuf();
    output = out.str();
    std::vector<Picture> pictures;
    for (const std::string& shot : shots) pictures.push_back(Load((dir / shot).string()));
    std::filesystem::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) pictures.assign(shots.size(), Picture{});
    return pictures;
}

// The welcome panel and the open shop, as the game draws them with these variables set.
void CheckWelcomePanel(const std::string& environment) {
    SCOPED_TRACE(environment.empty() ? "the scene at full size" : environment);
    std::string output;
    const std::vector<Picture> shots =
        RunWindow("frames 5\nscreenshot welcome.png\ntap WelcomeStartButton\nframes 1\nscreenshot open.png\n",
            {"welcome.png", "open.png"}, output, environment);
    const Picture &withPanel = shots[0], &without = shots[1];
    ASSERT_EQ(withPanel.w, 1280) << output;
    ASSERT_EQ(without.w, 1280);

    // The panel is 980 x 560 of the canvas's 1080 lines, in the middle: x 313-967, y 173-547.
    // Below it the floor, dimmed by 110/255 while the panel shows.
    const auto dimmed = withPanel.Mean(400, 600, 880, 700), plain = without.Mean(400, 600, 880, 700);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(dimmed[c], plain[c] * (1.0 - 110.0 / 255.0), 2.0) << "channel " << c;

    // The panel's left margin, clear of its words: its colour (247, 247, 242) at 0.97,
    // over the dimmed view at 0.03.
    for (int y = 250; y < 440; ++y)
        for (int x = 322; x < 345; ++x) {
            const unsigned char* p = withPanel.At(x, y);
            const unsigned char* behind = without.At(x, y);
            const double keep = 0.03 * (1.0 - 110.0 / 255.0);
            const double want[3] = {247 * 0.97 + behind[0] * keep, 247 * 0.97 + behind[1] * keep, 242 * 0.97 + behind[2] * keep};
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[c], want[c], 3.0) << "at " << x << "," << y;
        }

    // The title's letters, dark on the light panel.
    int ink = 0;
    for (int y = 195; y < 245; ++y)
        for (int x = 420; x < 860; ++x) ink += withPanel.At(x, y)[0] < 80 && withPanel.At(x, y)[1] < 80 ? 1 : 0;
    EXPECT_GT(ink, 1500) << "the title \"Welcome to your shop!\" in dark letters";
}

TEST(HudPicture, TheWelcomePanelOverTheDimmedShopLooksAsItsLayersSay) {
    if (frontend::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    CheckWelcomePanel("");
    // Drawn smaller, the view takes the dim on its way to the window: the same picture.
    CheckWelcomePanel("SUPERMARKET_RENDER_SCALE=0.7 ");
}

// The main menu's title, big and bold, is lettered from glyphs made at about its size:
// its white letters meet the background in a thin edge, not the wide soft one of small
// glyphs scaled up.
TEST(HudPicture, TheMenusTitleIsLetteredSharp) {
    if (frontend::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    std::string output;
    const std::vector<Picture> shots =
        RunWindow("scene menu\nframes 30\ntap ConsentAcceptButton\nscene menu\nframes 150\nscreenshot menu.png\n",
            {"menu.png"}, output);
    const Picture& menu = shots[0];
    ASSERT_EQ(menu.w, 1280) << output;
    // "Supermarket" stands in x 300-980, y 140-270, white on the teal background.
    int white = 0, edge = 0;
    for (int y = 140; y < 270; ++y)
        for (int x = 300; x < 980; ++x) {
            const int red = menu.At(x, y)[0];
            white += red > 235 ? 1 : 0;
            edge += red > 60 && red <= 235 ? 1 : 0;
        }
    EXPECT_GT(white, 8000) << "the title is there";
    EXPECT_LT(edge, white * 3 / 10) << "a soft edge of " << edge << " pixels round " << white << " white ones";
}

}  // namespace
