// Scenario scripts: timed inputs and checks played against the running game, one
// command a line. The commands live in one table (ScenarioCommands.h), which also
// prints the language's help; README.md ("Scenario scripts") shows that help.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptLog.h"

namespace engine {
class GameObject;
class Runtime;
}

// How the runner plays frames: headless by default, or through the window, which can
// also take screenshots.
struct ScenarioHost {
    std::function<void()> step;                              // one frame of 1/60 s
    std::function<bool(const std::string& png)> screenshot;  // null: no window
    std::function<bool()> stop;                              // true: stop the run now (a signal)
    // The frame-level log lines are kept for `expect log`; a runner whose scripts never
    // ask about them spares the game making them every frame.
    bool frameLogLines = true;
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(engine::Runtime& rt, ScenarioHost host = {});

    // Runs every line; returns true when every check passed and every command worked.
    bool RunFile(const std::string& path);
    bool RunText(const std::string& text, const std::string& sourceName = "script");

    bool reportSummary = true;  // print "Scenario NAME: N checks passed, M failed" after a run

    int checksPassed() const { return passed_; }
    const std::vector<std::string>& failures() const { return failures_; }
    // The run was cut short: a stop request or the game quitting.
    bool stopped() const;

    // For command handlers: report a failure at the current line, or count a check.
    bool Fail(const std::string& message);
    bool Check(bool ok, const std::string& message);
    // Plays frames through the host (the window's, or headless ones); they stop early
    // when the run is stopped.
    void Step(long long frames = 1);
    void PlayFor(double seconds);
    bool PlayUntil(const std::function<bool()>& done, double maxSeconds);

    // Checked arguments: on a bad word, report "CMD needs WHAT RANGE, not WORD" and
    // give nullopt.
    std::optional<double> Real(const std::string& word, double lo, double hi, std::string_view cmd, std::string_view what);
    std::optional<long long> Whole(const std::string& word, long long lo, long long hi, std::string_view cmd,
                                   std::string_view what);
    std::optional<double> Seconds(const std::string& word, std::string_view cmd);

    engine::Runtime& rt() { return rt_; }
    const ScenarioHost& host() const { return host_; }
    const ScriptLog& log() const { return log_; }

private:
    bool RunLine(const std::vector<std::string>& words);
    void WatchLogChecks(const std::string& text);

    engine::Runtime& rt_;
    ScenarioHost host_;
    ScriptLog log_;
    std::string source_;
    int line_ = 0;
    int passed_ = 0;
    std::vector<std::string> failures_;
};

// The named object: an active one first, else any, shown or not.
engine::GameObject* FindScriptObject(engine::Runtime& rt, const std::string& name);

// Splits a script line into words; "double quotes" keep spaces, \" and \\ escape,
// and # starts a comment outside quotes.
std::vector<std::string> SplitScriptLine(const std::string& line, std::string* error = nullptr);
