// Scenario scripts through the command line, and the script language itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Scenario.h"

namespace {

// The game's executable is run as a separate process on a script, and the tests judge it by its
// exit code and by the text it wrote to its two output streams. Scripts come from the scenarios
// directory or are written by the test into its own temporary directory, which also serves as the
// game's data directory. That directory is emptied around each test, so the first run starts as a
// fresh install, while later runs in the same test continue from the state saved before them.
struct PlayResult {
    int exitCode;
    std::string out, err;
};

// The directory must exist already, since the shell opens both output files in it before the game
// starts. A second run overwrites those files, but the earlier result keeps its own copy of the
// text.
PlayResult Play(const std::string& args, const std::filesystem::path& dir) {
    const auto out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = std::string(SUPERMARKET_EXE) + " " + args + " --data-dir " + dir.string() + " > " +
                            out.string() + " 2> " + err.string();
    const int status = std::system(cmd.c_str());
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // An exit code of -1 means that the command did not end by a normal exit, so it matches
    // neither the 0 nor the 1 the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
}

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's saved
        // state.
        dir = std::filesystem::temp_directory_path() / ("supermarket-scenario-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Plays a script of tests/scenarios on a fresh install and expects every check to pass.
    void ExpectPasses(const std::string& file, const std::string& args = "--scene Gameplay") {
        const PlayResult r = Play(args + " --script " + std::string(SUPERMARKET_SCENARIOS) + "/" + file, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The number of passed checks is left out of the search, so a script can gain checks
        // without a change here. The text "passed, 0 failed" does not match "passed, 10 failed",
        // and a run that prints no summary fails too.
        EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
    }
    std::filesystem::path dir;
};

TEST_F(ScenarioTest, ACustomerReachesTheDeskWithItsProducts) {
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/first_customer.scenario";
    const PlayResult r = Play("--scene Gameplay --script " + script + " --dump-state", dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
    // The closing quote is left out on purpose of the match, so any name that begins with Customer
    // will do.
    EXPECT_NE(r.out.find("\"serving\": \"Customer"), std::string::npos) << r.out;
}

TEST_F(ScenarioTest, TwoCustomersServedByCashAndByCardThroughTheCommandLine) {
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/checkout.scenario";
    const PlayResult r = Play("--scene Gameplay --seed 1 --script " + script, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
}

TEST_F(ScenarioTest, ABoughtFridgeIsStockedShoppedFromMovedAndComesBackWithAnExpansion) {
    ExpectPasses("grow_end_to_end.scenario");
}

TEST_F(ScenarioTest, AUnitIsMovedAndAnExpansionBoughtAndBothOutliveARestart) {
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/grow_shop.scenario";
    PlayResult r = Play("--scene Gameplay --script " + script, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
    // The next start on the same saved state: the area is still open, nothing charged again.
    const auto again = dir / "again.scenario";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the game reads it.
    std::ofstream(again) << "expect state /growth/expansions/0 true\n"
                            "expect active WallWest false\n"
                            "expect money 400.00\n";
    r = Play("--scene Gameplay --script " + again.string(), dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Here the count is part of the search: the script has three checks, and all of them must have
    // run.
    EXPECT_NE(r.err.find("3 checks passed, 0 failed"), std::string::npos) << r.err;
}

TEST_F(ScenarioTest, TheFirstBoxIsShelvedAndThrownAwayWithTheGuidesFlags) {
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/first_box.scenario";
    const PlayResult r = Play("--scene Gameplay --script " + script, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
}

TEST_F(ScenarioTest, TheFirstDayGuideRunsEveryStepInOrderAndIsOverOnASecondStart) {
    ExpectPasses("first_day_guide.scenario", "--scene Gameplay --seed 1");
}

TEST_F(ScenarioTest, TheLicenceObjectiveComesOncePerSceneAtLevelTwoAndTheRackOneAMinuteAfter) {
    ExpectPasses("objectives.scenario");
}

TEST_F(ScenarioTest, ShelfUnitsAreBoughtOneBoxASlotUnpackedAndStocked) {
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/shelf_units.scenario";
    const PlayResult r = Play("--scene Gameplay --script " + script, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
}

TEST_F(ScenarioTest, FailedChecksAndBadCommandsAreReportedWithTheirLine) {
    const auto script = dir / "bad.scenario";
    // A failed or unknown line does not end the script, so the fourth line is still reached. The
    // third one holds, with its trailing comment ignored, which gives 1 passed and 3 failed.
    std::ofstream(script) << "expect money 12\n"
                             "fly away\n"
                             "expect state /storeState closed   # this one holds\n"
                             "tap \"No Such Button\"\n";
    const PlayResult r = Play("--scene Gameplay --script " + script.string(), dir);
    EXPECT_EQ(r.exitCode, 1);
    // Failures start with the script's path as it was given on the command line, then the line
    // number.
    const std::string at = script.string() + ":";
    EXPECT_NE(r.err.find(at + "1: money is 40.00, expected 12.00"), std::string::npos) << r.err;  // a first start seeds 40
    EXPECT_NE(r.err.find(at + "2: unknown command fly"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(at + "4: could not tap No Such Button"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 checks passed, 3 failed"), std::string::npos) << r.err;
}

TEST_F(ScenarioTest, AWholeDayFromOrderingStockToTheDailyReport) {
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/whole_day.scenario";
    const PlayResult r = Play("--scene Gameplay --seed 1 --script " + script + " --dump-state", dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
    // The report of day 1: the licence is the day's purchase; stock orders are not counted.
    EXPECT_NE(r.out.find(R"("ReportText": "Day 1 Report:\nProfit: $)"), std::string::npos) << r.out;
    // The raw string matches a backslash followed by n, as the JSON dump escapes a line break. The
    // quote after 50 pins the end of the report, so an amount such as $500 would not match.
    EXPECT_NE(r.out.find(R"(\nSupply Costs: $50")"), std::string::npos) << r.out;
    // The dump is taken after the script has ended the first day, so the count already stands at
    // 2.
    EXPECT_NE(r.out.find(R"("daysPlayed": 2)"), std::string::npos) << r.out;
}

TEST_F(ScenarioTest, ADayWithAdsShowsTheSixthCustomersInterstitialPaysARewardOnceAndAMenuBanner) {
    ExpectPasses("ads_day.scenario", "--scene Gameplay --seed 1");
}

TEST(ScriptLineTest, QuotesEscapesAndComments) {
    std::string error;
    EXPECT_EQ(SplitScriptLine(R"(expect text ClockText "08:00"  # at opening)", &error),
              (std::vector<std::string>{"expect", "text", "ClockText", "08:00"}));
    // Inside quotes a # is plain text and an escaped quote does not end the argument.
    EXPECT_EQ(SplitScriptLine(R"(say "a \"quoted\" # word")"), (std::vector<std::string>{"say", "a \"quoted\" # word"}));
    // Empty quotes still make an argument, an empty one, and are not skipped like blank space.
    EXPECT_EQ(SplitScriptLine(R"(tap "")"), (std::vector<std::string>{"tap", ""}));
    // Lines that split well leave the error text untouched, so it is still empty before the bad
    // line below sets it.
    EXPECT_TRUE(error.empty());
    SplitScriptLine(R"(say "open)", &error);
    EXPECT_EQ(error, "unterminated quote");
}

// The hire and prop commands: a level set in one run brings the candidates in the next,
// and the cashier hired there serves a customer in the run after.
TEST_F(ScenarioTest, ALevelTwoShopHiresACashierWhoServesInTheNextRun) {
    const auto level = dir / "level.scenario";
    std::ofstream(level) << "set int ShopLevel 2\n";
    // The later runs depend on the level stored here, so the test stops if this run fails.
    ASSERT_EQ(Play("--scene Gameplay --script " + level.string(), dir).exitCode, 0);
    const std::string script = std::string(SUPERMARKET_SCENARIOS) + "/cashier_and_props.scenario";
    const PlayResult r = Play("--scene Gameplay --script " + script, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("checks passed, 0 failed"), std::string::npos) << r.err;
    const std::string serves = std::string(SUPERMARKET_SCENARIOS) + "/cashier_serves.scenario";
    // The third run shares the data directory with the one that hired, and that is how the cashier
    // is there to serve.
    const PlayResult next = Play("--scene Gameplay --script " + serves, dir);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find("checks passed, 0 failed"), std::string::npos) << next.err;
}

TEST_F(ScenarioTest, AHireIsRefusedWithItsReason) {
    // The order of the runs matters: the early hire must come before the level is raised in the
    // same saved state, or its refusal would have another reason.
    const auto early = dir / "early.scenario", level = dir / "level.scenario", far = dir / "far.scenario";
    std::ofstream(early) << "hire 0\n";
    std::ofstream(level) << "set int ShopLevel 2\n";
    std::ofstream(far) << "wait 20\nhire 2\nhire 3\n";
    const PlayResult fresh = Play("--scene Gameplay --script " + early.string(), dir);
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_NE(fresh.err.find("no cashier candidates are in the shop (they come at shop level 2)"), std::string::npos)
        << fresh.err;
    ASSERT_EQ(Play("--scene Gameplay --script " + level.string(), dir).exitCode, 0);
    const PlayResult r = Play("--scene Gameplay --script " + far.string(), dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(":2: candidate 2 is out of reach: stand within 3 m"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":3: hire needs a candidate"), std::string::npos) << r.err;
}

}  // namespace
