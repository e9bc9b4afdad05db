// The command line and whole runs of the executable.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"
#include "app/CommandLine.h"
#include "engine/Store.h"

namespace {

// Builds an argv as the system would, with the program's name in slot 0. The arguments are taken
// by value because argv needs writable strings, and those must stay alive until the parser
// returns.
CommandLine Parse(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("supermarket")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, ReadsEveryOption) {
    const CommandLine cl = Parse({"--headless", "--scene", "Gameplay", "--seed", "42", "--data-dir", "/tmp/x",
                                  "--seconds", "2.5"});
    EXPECT_TRUE(cl.errors.empty());
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.scene, "Gameplay");
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.dataDir, "/tmp/x");
    EXPECT_EQ(cl.seconds, 2.5);
}

// A repeated --probe-url adds to the list in the order given. Without the option the list is
// absent and not merely empty, which lets the caller tell "use the defaults" from a list of its
// own. --offline is recorded next to the addresses and does not erase them here.
TEST(CommandLineTest, ServiceAddressesReplaceTheDefaults) {
    const CommandLine cl = Parse({"--probe-url", "http://127.0.0.1:1/a", "--probe-url", "https://127.0.0.1:2/b",
                                  "--remote-config", "http://127.0.0.1:3/c", "--analytics-url", "http://127.0.0.1:4/d",
                                  "--offline"});
    EXPECT_TRUE(cl.errors.empty());
    ASSERT_TRUE(cl.probeUrls);
    EXPECT_EQ(*cl.probeUrls, (std::vector<std::string>{"http://127.0.0.1:1/a", "https://127.0.0.1:2/b"}));
    EXPECT_EQ(cl.remoteConfigUrl, "http://127.0.0.1:3/c");
    EXPECT_EQ(cl.analyticsUrl, "http://127.0.0.1:4/d");
    EXPECT_TRUE(cl.offline);
    EXPECT_FALSE(Parse({}).probeUrls);
}

// A bare value goes to the settings for all units, and a "kind=" prefix to one entry of byKind.
// The entries follow the order static, interstitial, rewarded, rewarded-interstitial, app-open, so
// "rewarded=4" lands at index 2 and "app-open=2" at index 4. The latency given for rewarded must
// leave the common latency unset.
TEST(CommandLineTest, AdNetworkOptionsChangeEveryUnitOrOneKind) {
    const CommandLine cl = Parse({"--ad-fill", "0.25", "--ad-latency", "rewarded=4", "--ad-fail", "app-open=2"});
    EXPECT_TRUE(cl.errors.empty());
    EXPECT_EQ(cl.adNetwork.all.fill, 0.25);
    EXPECT_EQ(cl.adNetwork.byKind[2].latencySeconds, 4.0);
    EXPECT_FALSE(cl.adNetwork.all.latencySeconds);
    EXPECT_EQ(cl.adNetwork.byKind[4].failCode, 2);
    EXPECT_EQ(cl.adNetwork.byKind[4].fill, 0.0) << "a failure code is an outage of the unit";
}

// Each case must give exactly one error, with its full text. "inf" and "nan" are listed because
// common number parsers accept them, and "nan" also slips through a plain range check, since its
// comparisons are false. In the last case both values are good by themselves and only the
// combination is refused.
TEST(CommandLineTest, RejectsBadValues) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--seed", "abc"}, "--seed needs a whole number from 0 to 4294967295, not abc"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not -1"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds, not inf"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds, not nan"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not -1"},
        {{"--frames", "1.5"}, "--frames needs a whole number, not 1.5"},
        {{"--scene"}, "--scene needs a value"},
        {{"--fly"}, "unknown option --fly"},
        {{"--remote-config", "ftp://host/x"}, "--remote-config needs an http or https address, not ftp://host/x"},
        {{"--probe-url", "http://a b"}, "--probe-url needs an http or https address, not http://a b"},
        {{"--analytics-url", ""}, "--analytics-url needs an http or https address, not "},
        {{"--days", "0"}, "--days needs a whole number from 1 to 100000, not 0"},
        {{"--days", "2.5"}, "--days needs a whole number from 1 to 100000, not 2.5"},
        {{"--ad-fill", "1.5"}, "--ad-fill needs a fill rate from 0 to 1, not 1.5"},
        {{"--ad-fill", "nan"}, "--ad-fill needs a fill rate from 0 to 1, not nan"},
        {{"--ad-fill", "banner=0"},
         "--ad-fill: unknown ad kind banner (static, interstitial, rewarded, rewarded-interstitial or app-open)"},
        {{"--ad-latency", "-2"}, "--ad-latency needs a latency from 0 to 600 seconds, not -2"},
        {{"--ad-fail", "x"}, "--ad-fail needs an error code from 0 to 99, not x"},
        {{"--days", "3", "--frames", "9"},
         "--days plays whole days headless: it goes with no --window, --script, --frames, --seconds or --screenshot"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        // An assertion and not an expectation, since the next line reads errors[0] and must not
        // run on an empty list.
        ASSERT_EQ(cl.errors.size(), 1u) << c.error;
        EXPECT_EQ(cl.errors[0], c.error);
    }
}

// A headless run steps 60 frames to the second, so 21 seconds are 1260 frames. The length goes one
// second past the scene's report at 20 s, so that line is printed before the run ends.
TEST_F(ExecutableTest, HeadlessRunPlaysTheSceneForItsLengthAndKeepsItsDataWhereAsked) {
    const RunResult r = RunGame("--headless --scene Sandbox --seconds 21 --seed 7 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[info] Sandbox: 20 s,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[info] Headless run ended after 1260 frames, 21.00 s"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / engine::kStoreFileName));
    EXPECT_TRUE(std::filesystem::exists(dir / "supermarket.log"));
}

TEST_F(ExecutableTest, AHeadlessRunOfTheShopIsPlayedByTheScriptedPlayer) {
    const RunResult r = RunGame("--headless --scene Gameplay --seconds 200 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[info] Autoplay: a scripted player runs the shop"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[info] Total customers served: 1"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Scenario autoplay"), std::string::npos) << "the player's steps report no summaries";
    // The player finishes the customer at the till, so the run may go a little over.
    EXPECT_NE(r.output.find("[info] Headless run ended after"), std::string::npos) << r.output;
}

// Two frames are enough, as only the starting scene is read from the dump. The scene list is
// matched as one block, so a change in the order or numbering of these four fails the test.
TEST_F(ExecutableTest, AHeadlessRunWithoutASceneStartsInTheShopAndTheBuildListsTheFlow) {
    const RunResult r = RunGame("--headless --frames 2 --dump-state --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"scene\": \"Gameplay\""), std::string::npos) << r.output;
    const RunResult list = RunGame("--list-scenes --data-dir " + dir.string());
    EXPECT_NE(list.output.find("0 splash\n1 menu\n2 loading\n3 Gameplay\n"), std::string::npos) << list.output;
}

// The whole output is compared, so anything printed that depends on wall-clock time or on an
// unseeded random draw breaks this. Both runs get the same folder, which keeps a printed path from
// making them differ.
TEST_F(ExecutableTest, SameSeedPlaysTheSameRun) {
    const std::string args = "--headless --scene Sandbox --seconds 31 --data-dir " + dir.string();
    const RunResult a = RunGame(args + " --seed 3");
    const RunResult b = RunGame(args + " --seed 3");
    EXPECT_EQ(a.output, b.output);
}

// Two exit codes are told apart: 1 when the game starts but the scene cannot be loaded, and 2 when
// the command line itself is wrong.
TEST_F(ExecutableTest, UnknownSceneAndBadOptionsFailClearly) {
    const RunResult scene = RunGame("--headless --scene Nowhere --data-dir " + dir.string());
    EXPECT_EQ(scene.exitCode, 1);
    EXPECT_NE(scene.output.find("Scene 'Nowhere' couldn't be loaded"), std::string::npos) << scene.output;
    const RunResult bad = RunGame("--frames many");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frames needs a whole number, not many"), std::string::npos);
    // A folder or a missing file is no script: a usage error before the game starts.
    std::filesystem::create_directories(dir);
    // The folder is a path that exists, so a check for existence alone would let it through as a
    // script.
    const RunResult folder = RunGame("--script " + dir.string() + " --data-dir " + dir.string());
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_NE(folder.output.find("supermarket: --script " + dir.string() + ": is a folder, not a script"),
              std::string::npos) << folder.output;
    // Nothing creates none.scenario, so this covers the missing file.
    EXPECT_EQ(RunGame("--script " + (dir / "none.scenario").string() + " --data-dir " + dir.string()).exitCode, 2);
}

TEST_F(ExecutableTest, HelpScenarioPrintsTheLanguage) {
    const RunResult r = RunGame("--help-scenario");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("    finger down ID X Y "), std::string::npos) << r.output;
}

// Opens the store file directly, after the game's process has ended, to see what reached the disk.
// The fallback of -1 shows a missing key as a value that neither expected amount can match.
float SavedMoney(const std::filesystem::path& dir) {
    auto store = engine::KeyValueStore::Open(dir / engine::kStoreFileName);
    return store->GetFloat("PREF_MONEY_COUNT", -1.f);
}

// The script's third line keeps the run waiting, so the signal arrives in the middle of a step. A
// stop there must not be reported as that step failing, and the money set by the first line must
// still be saved.
TEST_F(ExecutableTest, SigtermStopsAScriptCleanlyAndKeepsWhatItChanged) {
    std::filesystem::create_directories(dir);
    const auto script = dir / "long.scenario";
    std::ofstream(script) << "set money 77\nsay ready\nwaitfor /money 1 900000\n";
    Child run({"--scene", "Gameplay", "--script", script.string(), "--data-dir", dir.string()});
    // The script runs in order, so once "ready" is printed the money has been set; a signal sent
    // earlier could arrive before there was anything to keep.
    ASSERT_TRUE(run.WaitForLine("ready"));
    std::string rest;
    // 143 is 128 plus 15, the number of SIGTERM, as shells report a process ended by a signal.
    EXPECT_EQ(run.Stop(SIGTERM, &rest), 143);
    EXPECT_EQ(rest.find("long.scenario:3:"), std::string::npos) << "the wait the stop cut short is no failure\n" << rest;
    EXPECT_EQ(SavedMoney(dir), 77.f) << "the clean stop flushes the store";
}

// The same clean stop with the scripted player in charge and no script file. The requested length
// is far longer than the test needs, so it is the signal that ends the run.
TEST_F(ExecutableTest, SigintStopsTheScriptedPlayerCleanly) {
    Child run({"--headless", "--scene", "Gameplay", "--seconds", "200000", "--data-dir", dir.string()});
    ASSERT_TRUE(run.WaitForLine("Autoplay: a scripted player runs the shop"));
    std::string rest;
    // 130 is 128 plus 2, the number of SIGINT.
    EXPECT_EQ(run.Stop(SIGINT, &rest), 130);
    EXPECT_NE(rest.find("supermarket: stopped by a signal; the saved state is kept"), std::string::npos) << rest;
    // A lower bound, because how far the shop gets before the signal arrives depends on the
    // machine's speed.
    EXPECT_GE(SavedMoney(dir), 40.f) << "the till's first 40, and what came in since, was flushed";
}

}  // namespace
