// Shared test entry point: the console log stays quiet unless SUPERMARKET_LOG is set,
// so failures show only what the tests print.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("SUPERMARKET_LOG")) engine::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
