// The scenario language as a table: each command's name, its arguments, its help text
// and the handler that runs it. The runner looks commands up here, checks the number of
// arguments from `args`, and prints the help from the same rows (--help-scenario).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class ScenarioRunner;

using ScriptWords = std::vector<std::string>;

struct ScriptCommand {
    // One word, or a word and its alternatives: "wait", "set money", "expect int|float|string".
    const char* name;
    // The arguments after the name, as the help shows them: [optional] ones last; a
    // word with '|' is one argument with alternatives.
    const char* args;
    // What it does; '\n' starts a continuation line.
    const char* help;
    // Runs the line; `w` holds every word, the name's included.
    bool (*run)(ScenarioRunner& runner, const ScriptWords& w);
};

struct ScriptCommandGroup {
    const char* heading;  // a line before the group in the help; empty for the first
    std::span<const ScriptCommand> commands;
};

// The groups in help order (the definitions are in the Scenario*.cpp files).
std::span<const ScriptCommandGroup> ScriptCommandGroups();
std::span<const ScriptCommand> BasicScriptCommands();
std::span<const ScriptCommand> CheckScriptCommands();
std::span<const ScriptCommand> ShopScriptCommands();
std::span<const ScriptCommand> FingerScriptCommands();
std::span<const ScriptCommand> StaffScriptCommands();
std::span<const ScriptCommand> GuideScriptCommands();
std::span<const ScriptCommand> AdScriptCommands();

// The command a line's words name; null when none. `nameWords` is 1 or 2.
const ScriptCommand* FindScriptCommand(const ScriptWords& w, std::size_t& nameWords);
// Whether some command's name begins with this word ("set", "expect", "wait").
bool IsScriptCommandWord(std::string_view word);
// How many arguments the command takes, at least and at most.
std::size_t MinArgs(const ScriptCommand& c);
std::size_t MaxArgs(const ScriptCommand& c);

// The language's help, one line a command as README.md shows it.
std::string ScenarioHelp();
