// The executable's options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool help = false;
    std::string dataDir;          // empty: the user's data folder
    std::uint32_t seed = 1;
    std::string scene;            // empty: the first scene of the build
    std::optional<double> seconds;  // run length in game-clock seconds (headless)
    std::optional<long> frames;     // or in frames
    bool listScenes = false;
    std::vector<std::string> errors;
};

CommandLine ParseCommandLine(int argc, char** argv);
const char* CommandLineUsage();
