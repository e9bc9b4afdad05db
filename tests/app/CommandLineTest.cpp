// The command line and whole runs of the executable.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/Store.h"

namespace {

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

TEST(CommandLineTest, RejectsBadValues) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--seed", "abc"}, "--seed needs a whole number, not abc"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not -1"},
        {{"--frames", "1.5"}, "--frames needs a whole number, not 1.5"},
        {{"--scene"}, "--scene needs a value"},
        {{"--fly"}, "unknown option --fly"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        ASSERT_EQ(cl.errors.size(), 1u) << c.error;
        EXPECT_EQ(cl.errors[0], c.error);
    }
}

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult RunGame(const std::string& args) {
    const std::string out = std::filesystem::temp_directory_path() / ("supermarket-run-" + std::to_string(::getpid()));
    const std::string cmd = std::string(SUPERMARKET_EXE) + " " + args + " > " + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("supermarket-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ExecutableTest, HeadlessRunPlaysTheSceneForItsLengthAndKeepsItsDataWhereAsked) {
    const RunResult r = RunGame("--headless --scene Sandbox --seconds 21 --seed 7 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[info] Sandbox: 20 s,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[info] Headless run ended after 1260 frames, 21.00 s"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / engine::kStoreFileName));
    EXPECT_TRUE(std::filesystem::exists(dir / "supermarket.log"));
}

TEST_F(ExecutableTest, AHeadlessRunOfTheShopIsPlayedByTheScriptedPlayer) {
    const RunResult r = RunGame("--headless --scene Gameplay --seconds 150 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[info] Autoplay: a scripted player runs the shop"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[info] Total customers served: 1"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Scenario autoplay"), std::string::npos) << "the player's steps report no summaries";
    // The player finishes the customer at the till, so the run may go a little over.
    EXPECT_NE(r.output.find("[info] Headless run ended after"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, AHeadlessRunWithoutASceneStartsInTheShopAndTheBuildListsTheFlow) {
    const RunResult r = RunGame("--headless --frames 2 --dump-state --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"scene\": \"Gameplay\""), std::string::npos) << r.output;
    const RunResult list = RunGame("--list-scenes --data-dir " + dir.string());
    EXPECT_NE(list.output.find("0 splash\n1 menu\n2 loading\n3 Gameplay\n"), std::string::npos) << list.output;
}

TEST_F(ExecutableTest, SameSeedPlaysTheSameRun) {
    const std::string args = "--headless --scene Sandbox --seconds 31 --data-dir " + dir.string();
    const RunResult a = RunGame(args + " --seed 3");
    const RunResult b = RunGame(args + " --seed 3");
    EXPECT_EQ(a.output, b.output);
}

TEST_F(ExecutableTest, UnknownSceneAndBadOptionsFailClearly) {
    const RunResult scene = RunGame("--headless --scene Nowhere --data-dir " + dir.string());
    EXPECT_EQ(scene.exitCode, 1);
    EXPECT_NE(scene.output.find("Scene 'Nowhere' couldn't be loaded"), std::string::npos) << scene.output;
    const RunResult bad = RunGame("--frames many");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frames needs a whole number, not many"), std::string::npos);
}

}  // namespace
