// The log: exact-text capture for tests; repeats held back on the console and in files
// by the log's clock, never by the wall clock; the file rotated at its size cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh folder for one test's log files.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("logtest-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(LogTest, RepeatsAreHeldBackForASecondOfTheGivenClock) {
    engine::RepeatLimiter limiter;
    const std::string text = "Object Ray Casted Tag :Shelf";
    struct Step {
        std::optional<double> now;
        bool admitted;
        const char* note;
    };
    const Step steps[] = {
        {10.0, true, ""},
        {10.5, false, ""},
        {10.99, false, ""},
        {11.0, true, " (repeated 2 more times)"},
        {11.2, false, ""},
        {3.0, true, " (repeated 1 more time)"},  // the clock went back: a new run
        {std::nullopt, true, ""},                 // no clock: nothing is held back
        {std::nullopt, true, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now ? *s.now : -1.0);
        std::string note;
        EXPECT_EQ(limiter.Admit(text, s.now, note), s.admitted);
        if (s.admitted) {
            EXPECT_EQ(note, s.note);
        }
    }
    std::string note;
    EXPECT_TRUE(limiter.Admit("Customer is leaving.", 3.1, note)) << "other texts pass";

    engine::LogCapture capture;
    for (int i = 0; i < 3; ++i) engine::Debug::Log("Interact se Else aa Raha ha...");
    EXPECT_EQ(capture.Count("Interact se Else aa Raha ha..."), 3u) << "captures see every line";
}

// A day's report line a game day after the last one is printed, however little wall time
// passed between them; the same line twice in one frame is held back.
TEST(LogTest, TheConsoleAndTheFileFollowTheLogsClock) {
    TempDir dir;
    const fs::path file = dir.path / "game.log";
    const bool console = engine::Log::ConsoleEnabled();
    {
        engine::FileLogSink sink(file.string());
        engine::Log::AddSink(&sink);
        engine::Log::SetConsoleEnabled(true);
        ::testing::internal::CaptureStderr();
        engine::Log::SetClock(100.0);
        engine::Debug::Log("Total customers served: 1");
        engine::Debug::Log("Total customers served: 1");
        engine::Log::SetClock(100.0 + 576.0);
        engine::Debug::Log("Total customers served: 1");
        const std::string err = ::testing::internal::GetCapturedStderr();
        engine::Log::SetConsoleEnabled(console);
        engine::Log::ClearClock();
        engine::Log::RemoveSink(&sink);
        const std::string expected = "[info] Total customers served: 1\n[info] Total customers served: 1 (repeated 1 more time)\n";
        EXPECT_EQ(err, expected);
        EXPECT_EQ(ReadFile(file), expected);
    }
}

// The runtime sets the log's clock from its own, virtual when headless: a second of the
// game's clock lets a repeat through however fast the frames run.
TEST(LogTest, TheRuntimeClocksTheLog) {
    const bool console = engine::Log::ConsoleEnabled();
    engine::Log::SetConsoleEnabled(true);
    ::testing::internal::CaptureStderr();
    {
        engine::Runtime rt;
        rt.Step();
        engine::Debug::Log("Customer is leaving.");
        engine::Debug::Log("Customer is leaving.");
        rt.RunFor(1.0);
        engine::Debug::Log("Customer is leaving.");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    engine::Log::SetConsoleEnabled(console);
    EXPECT_EQ(err, "[info] Customer is leaving.\n[info] Customer is leaving. (repeated 1 more time)\n");
}

TEST(LogTest, TheFileIsRotatedAtItsCapKeepingTwoOlderFiles) {
    TempDir dir;
    const fs::path file = dir.path / "game.log";
    constexpr std::size_t kCap = 200;
    {
        std::ofstream(file) << "[info] from the last run\n";
        engine::FileLogSink sink(file.string(), kCap, 2);
        for (int i = 0; i < 40; ++i) sink.Write({engine::LogLevel::Info, "line " + std::to_string(i) + " of forty", std::nullopt});
        sink.Write({engine::LogLevel::Error, std::string(1000, 'x'), std::nullopt});
        sink.Write({engine::LogLevel::Info, "after the long one", std::nullopt});
    }
    for (const char* name : {"game.log", "game.log.1", "game.log.2"}) {
        ASSERT_TRUE(fs::exists(dir.path / name)) << name;
        EXPECT_LE(fs::file_size(dir.path / name), kCap) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path / "game.log.3"));
    EXPECT_EQ(ReadFile(file), "[info] after the long one\n");
    const std::string cut = ReadFile(dir.path / "game.log.1");
    EXPECT_EQ(cut.size(), kCap);
    EXPECT_EQ(cut.substr(0, 10), "[error] xx");
    EXPECT_EQ(cut.back(), '\n');
    const std::string older = ReadFile(dir.path / "game.log.2");
    EXPECT_NE(older.find("[info] line 39 of forty\n"), std::string::npos) << "lines keep their order across files";
}

}  // namespace

namespace {

// Per-frame lines are made only for a sink that takes them: never for the console or a
// file, always for a memory capture.
TEST(LogTest, FrameLinesAreMadeOnlyWhenASinkTakesThem) {
    TempDir dir;
    int made = 0;
    auto aim = [&] {
        ++made;
        return std::string("Object Ray Casted Tag :Shelf");
    };
    {
        engine::FileLogSink file((dir.path / "game.log").string());
        engine::Log::AddSink(&file);
        engine::Debug::LogFrame(aim);
        EXPECT_EQ(made, 0) << "the console and the file do not want frame lines";
        {
            engine::LogCapture capture;
            engine::Debug::LogFrame(aim);
            EXPECT_EQ(made, 1);
            EXPECT_TRUE(capture.Contains(engine::LogLevel::Frame, "Object Ray Casted Tag :Shelf"));
        }
        engine::Debug::LogFrame(aim);
        EXPECT_EQ(made, 1) << "the capture is gone";
        engine::Log::RemoveSink(&file);
    }
    EXPECT_EQ(ReadFile(dir.path / "game.log"), "");
}

}  // namespace
