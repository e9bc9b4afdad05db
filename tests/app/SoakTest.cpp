// The soak run: whole days played headless, with the game's health checked each day.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>

#include "GameProcess.h"
#include "app/Soak.h"
#include "core/GameManager.h"
#include "scenes/ShopFixture.h"

namespace {

struct SoakDay {
    double residentMb = 0, money = 0;
    long stock = 0;
    int storeDays = 0, clockDays = 0;
};

// Collects one SoakDay for each report line the regex finds in the captured output, in the order
// printed. Text that doesn't match is passed over without an error, so callers have to check how
// many days came back. The money group also admits letters, so a balance printed as nan or inf is
// still parsed by stod and fails the finiteness check instead of dropping out of the list.
std::vector<SoakDay> SoakDays(const std::string& output) {
    static const std::regex line(
        R"(soak: day \d+ ended: resident ([0-9.]+) MB, money (-?[0-9.a-z]+), stock (-?\d+), days counted (\d+) by the store, (\d+) by the clock)");
    std::vector<SoakDay> days;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        days.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stol((*it)[3]), std::stoi((*it)[4]),
                        std::stoi((*it)[5])});
    return days;
}

TEST_F(ExecutableTest, TheSoakPlaysWholeDaysWithFlatMemoryAndSoundBooks) {
    const RunResult r = RunGame("--days 3 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<SoakDay> days = SoakDays(r.output);
    // Has to stop the test on failure: front(), back() and days[1] below are only valid when the
    // days were really parsed.
    ASSERT_EQ(days.size(), 3u) << r.output;
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        EXPECT_TRUE(std::isfinite(days[i].money) && days[i].money >= 0);
        EXPECT_GE(days[i].stock, 0);
        EXPECT_EQ(days[i].storeDays, static_cast<int>(i + 1));
        EXPECT_EQ(days[i].clockDays, days[i].storeDays);
    }
    EXPECT_GT(days.back().money, days.front().money) << "the shop sold the stock it ordered each morning";
#if !defined(__SANITIZE_ADDRESS__)  // its quarantine keeps freed memory resident
    // The baseline is the second day, so what the first day loads isn't counted as growth. With
    // 200 MB after day two, day three may end at up to 220 MB.
    EXPECT_LE(days.back().residentMb, days[1].residentMb * 1.10) << "memory grew from the second day to the last";
#endif
    EXPECT_NE(r.output.find("soak: 3 of 3 days; resident memory peak "), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, TheSoakPlaysOnlyTheShop) {
    const RunResult r = RunGame("--days 1 --scene Sandbox --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("supermarket: --days plays the shop (Gameplay), not Sandbox\n"), std::string::npos)
        << r.output;
}

class SoakCheckTest : public ShopTest {};

TEST_F(SoakCheckTest, DayCountersThatDriftApartFailTheSoak) {
    gm().dayCount = 5;  // as if the store had ended days the clock never saw
    // Capturing starts before RunSoak, since the mismatch is reported on stderr during the run.
    testing::internal::CaptureStderr();
    const int code = RunSoak(*rt, 1, {});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("soak: the store counted 5 days, the clock 1\n"), std::string::npos) << err;
}

TEST(ResidentMemoryTest, ReadsThisProcess) {
    const ResidentMemory mem = ReadResidentMemory();
    // The floor is 1,048,576, so a reading of zero fails here.
    EXPECT_GT(mem.now, 1u << 20);
    EXPECT_GE(mem.peak, mem.now);
}

}  // namespace
