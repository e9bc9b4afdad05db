// The executable's options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/AdUnitOverrides.h"

struct CommandLine {
    bool headless = false;
    bool window = false;          // open a window even where no display is named
    bool fullscreen = false;
    std::string screenshot;       // window: write a PNG after --frames frames, then quit
    bool help = false;
    bool helpScenario = false;    // print the scenario language and exit
    std::string dataDir;          // empty: the user's data folder
    std::uint32_t seed = 1;
    std::string scene;            // empty: the first scene of the build
    std::optional<double> seconds;  // run length in game-clock seconds (headless)
    std::optional<long> frames;     // or in frames
    std::string script;           // headless: a scenario script to play
    bool dumpState = false;       // print the state JSON when the run ends
    bool autoplay = false;        // headless: a scripted player plays the shop
    bool printSaves = false;      // print every write of the saved state on stdout
    int days = 0;                 // above 0: the soak run plays this many whole days
    bool listScenes = false;
    // Service addresses (http or https); each replaces the content/ default.
    std::optional<std::vector<std::string>> probeUrls;  // --probe-url, repeatable
    std::optional<std::string> remoteConfigUrl;          // --remote-config
    std::optional<std::string> analyticsUrl;             // --analytics-url
    bool offline = false;                                // contact no address at all
    // The house ad network: --ad-fill, --ad-latency, --ad-fail, each [KIND=]VALUE.
    ads::NetworkOverrides adNetwork;
    std::vector<std::string> errors;
};

CommandLine ParseCommandLine(int argc, char** argv);
const char* CommandLineUsage();
