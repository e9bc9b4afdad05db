// Scenario scripts: timed inputs and checks played against the running game, one
// command a line. The language is described in README.md ("Scenario scripts").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {
class Runtime;
}

// How the runner plays frames: headless by default, or through the window, which can
// also take screenshots.
struct ScenarioHost {
    std::function<void()> step;                              // one frame of 1/60 s
    std::function<bool(const std::string& png)> screenshot;  // null: no window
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

    // For command handlers: report a failure at the current line, or count a check.
    bool Fail(const std::string& message);
    bool Check(bool ok, const std::string& message);
    // Plays frames through the host (the window's, or headless ones).
    void Step(int frames = 1);
    void PlayFor(double seconds);
    bool PlayUntil(const std::function<bool()>& done, double maxSeconds);

private:
    bool RunLine(const std::vector<std::string>& words);

    engine::Runtime& rt_;
    ScenarioHost host_;
    engine::LogCapture log_;
    std::string source_;
    int line_ = 0;
    int passed_ = 0;
    std::vector<std::string> failures_;
};

// Commands of the ordering, time-of-day, level and licence features (ScenarioShop.cpp).
// Returns false when `words[0]` is none of them; otherwise sets `ok` to the outcome.
bool RunShopCommand(ScenarioRunner& runner, engine::Runtime& rt, const std::vector<std::string>& words, bool& ok);

// Splits a script line into words; "double quotes" keep spaces, \" and \\ escape,
// and # starts a comment outside quotes.
std::vector<std::string> SplitScriptLine(const std::string& line, std::string* error = nullptr);
