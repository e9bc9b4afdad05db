// Shared test entry point: the console log stays quiet unless SUPERMARKET_LOG is set,
// so failures show only what the tests print; the game contacts no address of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"

int main(int argc, char** argv) {
    // No test reaches past this machine: the game's runs started by tests contact no default address.
    setenv("SUPERMARKET_OFFLINE", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("SUPERMARKET_LOG")) engine::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
