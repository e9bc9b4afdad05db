/*
 * Plays a scenario script line by line against the running game. RunFile reads the text and passes
 * it to RunText, which splits lines into words; RunLine then looks up the command and calls its
 * handler. Handlers get the runner back and use it to check arguments, play frames through
 * host_.step and count results, so failures gather in failures_ under the current source_ and
 * line_. A failed line does not end the run, but a stop does.
 */
#include "app/Scenario.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ScenarioCommands.h"
#include "app/ScriptNumbers.h"
#include "engine/Runtime.h"

engine::GameObject* FindScriptObject(engine::Runtime& rt, const std::string& name) {
    if (engine::GameObject* active = rt.Find(name)) return active;
    for (engine::GameObject* obj : rt.Objects())
        if (obj->name == name) return obj;
    return nullptr;
}

// Inside quotes a backslash takes the next character as it is, so `say "a \"b\""` gives say and a
// "b". An unterminated quote still returns the partial word, and `error` is written only then, so
// pass it in empty.
std::vector<std::string> SplitScriptLine(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    std::string cur;
    // inWord is kept apart from cur so that "" yields an empty word instead of vanishing.
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (c == '"') quoted = false;
            else cur += c;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::exchange(cur, {}));
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted && error) *error = "unterminated quote";
    if (inWord) words.push_back(cur);
    return words;
}

// log_ reads host_, not the parameter, which has been moved from by then; this relies on host_
// being declared before log_. The default step captures `this`, so a copied runner would still
// step through the original.
ScenarioRunner::ScenarioRunner(engine::Runtime& rt, ScenarioHost host)
    : rt_(rt), host_(std::move(host)), log_(host_.frameLogLines) {
    if (!host_.step) host_.step = [this] { rt_.Step(); };
}

bool ScenarioRunner::stopped() const { return rt_.app().quitRequested || (host_.stop && host_.stop()); }

void ScenarioRunner::Step(long long frames) {
    for (long long i = 0; i < frames && !stopped(); ++i) host_.step();
}

void ScenarioRunner::PlayFor(double seconds) {
    // The small margin absorbs rounding: if sixty frames of 1/60 s add up to just under 1, `wait
    // 1` would otherwise play a 61st.
    const double end = rt_.time().realtimeSinceStartup + seconds - 1e-9;
    while (rt_.time().realtimeSinceStartup < end && !stopped()) host_.step();
}

// The condition is tested before the clock, so one that already holds succeeds without playing a
// frame, and one met on the last frame still counts.
bool ScenarioRunner::PlayUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = rt_.time().realtimeSinceStartup + maxSeconds;
    while (!done()) {
        if (rt_.time().realtimeSinceStartup >= end || stopped()) return false;
        host_.step();
    }
    return true;
}

std::optional<double> ScenarioRunner::Real(const std::string& word, double lo, double hi, std::string_view cmd,
                                           std::string_view what) {
    if (auto v = scriptnum::Real(word, lo, hi)) return v;
    Fail(std::string(cmd) + " needs " + std::string(what) + " " + scriptnum::Range(lo, hi) + ", not " + word);
    return std::nullopt;
}

std::optional<long long> ScenarioRunner::Whole(const std::string& word, long long lo, long long hi,
                                               std::string_view cmd, std::string_view what) {
    if (auto v = scriptnum::Whole(word, lo, hi)) return v;
    Fail(std::string(cmd) + " needs " + std::string(what) + " " +
         scriptnum::Range(static_cast<double>(lo), static_cast<double>(hi)) + ", not " + word);
    return std::nullopt;
}

std::optional<double> ScenarioRunner::Seconds(const std::string& word, std::string_view cmd) {
    return Real(word, 0, scriptnum::kMaxSeconds, cmd, "seconds");
}

bool ScenarioRunner::RunFile(const std::string& path) {
    source_ = path;
    std::error_code ec;
    // Tested first because on some systems a folder opens like a file and only fails when read.
    if (std::filesystem::is_directory(path, ec)) return Fail("the script " + path + " is a folder, not a file");
    std::ifstream in(path);
    if (!in) return Fail("cannot open the script " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Fail("cannot read the script " + path);
    return RunText(ss.str(), path);
}

// The texts this script's log checks ask about, so the log keeps exactly those.
void ScenarioRunner::WatchLogChecks(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto w = SplitScriptLine(line);
        if (w.size() >= 3 && w[0] == "expect" && (w[1] == "log" || w[1] == "nolog")) log_.Watch(w[2]);
    }
}

bool ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
    source_ = sourceName;
    // Must come before the first frame below, or a text logged in that frame might not be kept for
    // a later `expect log`.
    WatchLogChecks(text);
    // Commands act on a started scene: play its first frame if it has not had one.
    if (rt_.time().frameCount == 0) Step();
    std::istringstream in(text);
    std::string line;
    line_ = 0;
    bool ok = true;
    while (std::getline(in, line) && !stopped()) {
        ++line_;
        std::string error;
        const auto words = SplitScriptLine(line, &error);
        if (!error.empty()) {
            // Fail stands left of && so that it still runs, and reports, after an earlier line has
            // failed.
            ok = Fail(error) && ok;
            continue;
        }
        if (words.empty()) continue;
        ok = RunLine(words) && ok;
    }
    if (reportSummary)
        std::fprintf(stderr, "Scenario %s: %d checks passed, %zu failed\n", source_.c_str(), passed_, failures_.size());
    // failures_ is not cleared between runs, so a runner that failed once returns false for later
    // texts too.
    return ok && failures_.empty();
}

bool ScenarioRunner::Fail(const std::string& message) {
    // A line cut short by a stop did not fail; the exit code tells of the stop.
    if (stopped()) return false;
    const std::string full = source_ + ":" + std::to_string(line_) + ": " + message;
    failures_.push_back(full);
    std::fprintf(stderr, "%s\n", full.c_str());
    return false;
}

bool ScenarioRunner::Check(bool ok, const std::string& message) {
    if (!ok) return Fail(message);
    ++passed_;
    return true;
}

// `w` must not be empty; RunText skips blank lines. The argument count is checked here, so
// handlers index `w` without testing its size, except for optional words. They receive the name
// words too: in `expect money 5` nameWords is 2 and the value is w[2].
bool ScenarioRunner::RunLine(const std::vector<std::string>& w) {
    std::size_t nameWords = 1;
    const ScriptCommand* cmd = FindScriptCommand(w, nameWords);
    if (!cmd) {
        if (!IsScriptCommandWord(w[0])) return Fail("unknown command " + w[0]);
        return Fail(w.size() > 1 ? "cannot " + w[0] + " " + w[1] : w[0] + " needs more words");
    }
    const std::size_t args = w.size() - nameWords;
    if (args < MinArgs(*cmd) || args > MaxArgs(*cmd)) {
        const std::string usage = std::string(cmd->name) + (*cmd->args ? " " : "") + cmd->args;
        return Fail("usage: " + usage + " (" + std::to_string(args) + " argument" + (args == 1 ? "" : "s") + " given)");
    }
    return cmd->run(*this, w);
}
