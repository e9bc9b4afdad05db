// Looking commands up in the table, counting their arguments and printing the help.
#include <algorithm>
#include <array>
#include <sstream>

#include "app/ScenarioCommands.h"

namespace {

// The help's columns: four spaces, the usage, then the text from this column on.
constexpr std::size_t kUsageWidth = 27;

// Empty pieces are dropped, so repeated, leading or trailing separators add nothing: "a  b" split
// at a space gives "a" and "b". The pieces are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const std::size_t at = text.find(sep);
        if (at != 0) parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

// Matches a line's words against a table name of one word, or of two where '|' separates the
// choices for the second. For the name "a b|c", the words "a c 5" match and nameWords becomes 2.
// It is written only on a match.
bool Names(const ScriptCommand& c, const ScriptWords& w, std::size_t& nameWords) {
    const auto parts = Split(c.name, ' ');
    if (parts.empty() || w.empty() || w[0] != parts[0]) return false;
    // A one-word name matches whatever follows it.
    if (parts.size() == 1) return nameWords = 1, true;
    if (w.size() < 2) return false;
    const auto alternatives = Split(parts[1], '|');
    if (std::find(alternatives.begin(), alternatives.end(), w[1]) == alternatives.end()) return false;
    nameWords = 2;
    return true;
}

}  // namespace

std::span<const ScriptCommandGroup> ScriptCommandGroups() {
    // Static, so the returned span stays valid after the call. The order matters twice: the help
    // prints in it, and FindScriptCommand returns the first match in it.
    static const std::array<ScriptCommandGroup, 7> groups{{
        {"", BasicScriptCommands()},
        {"Checks:", CheckScriptCommands()},
        {"Ordering, the time of day and the shop level:", ShopScriptCommands()},
        {"Fingers on the screen, fed to the game's input as the window feeds real touches (X and Y\n"
         "are fractions of the screen's width and height from its bottom-left corner, so 0.5 0.5\n"
         "is the middle; a finger command changes the input and the next frame played sees it):",
         FingerScriptCommands()},
        {"The cashier candidates and the props:", StaffScriptCommands()},
        {"Scenes, the screen and the shop level:", GuideScriptCommands()},
        {"Ads (KIND is static, interstitial, rewarded, rewarded-interstitial or app-open; waits are\n"
         "on the game's real-time clock, virtual when headless):",
         AdScriptCommands()},
    }};
    return groups;
}

const ScriptCommand* FindScriptCommand(const ScriptWords& w, std::size_t& nameWords) {
    for (const ScriptCommandGroup& g : ScriptCommandGroups())
        for (const ScriptCommand& c : g.commands)
            if (Names(c, w, nameWords)) return &c;
    return nullptr;
}

// Compares the first word only, so it can be true where FindScriptCommand finds nothing because
// the second word is missing or wrong.
bool IsScriptCommandWord(std::string_view word) {
    for (const ScriptCommandGroup& g : ScriptCommandGroups())
        for (const ScriptCommand& c : g.commands)
            if (Split(c.name, ' ').front() == word) return true;
    return false;
}

std::size_t MaxArgs(const ScriptCommand& c) { return Split(c.args, ' ').size(); }

std::size_t MinArgs(const ScriptCommand& c) {
    // An argument is required unless it opens with '[': "X [Y]" gives 1 here and 2 from MaxArgs.
    // Brackets must not hold a space, since "[X Y]" would count "Y]" as required.
    const auto args = Split(c.args, ' ');
    return static_cast<std::size_t>(
        std::count_if(args.begin(), args.end(), [](std::string_view a) { return a.front() != '['; }));
}

std::string ScenarioHelp() {
    std::ostringstream out;
    for (const ScriptCommandGroup& g : ScriptCommandGroups()) {
        if (*g.heading) out << "\n" << g.heading << "\n\n";
        for (const ScriptCommand& c : g.commands) {
            std::string usage = std::string(c.name) + (*c.args ? " " : "") + c.args;
            // A usage of 10 characters is padded to 27; one of 30 overruns the column and becomes
            // 32, which keeps two spaces before the text.
            usage.resize(std::max(kUsageWidth, usage.size() + 2), ' ');
            std::string_view help = c.help;
            bool first = true;
            for (;;) {
                const std::size_t nl = help.find('\n');
                out << "    " << (first ? usage : std::string(kUsageWidth, ' ')) << help.substr(0, nl) << "\n";
                if (nl == std::string_view::npos) break;
                help.remove_prefix(nl + 1);
                first = false;
            }
        }
    }
    return out.str();
}
