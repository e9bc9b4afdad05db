// Scenario checks: the log, the wallet, HUD texts, shown objects, the state dump and
// saved values, and waiting for the state to change.
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "app/ScriptNumbers.h"
#include "app/StateDump.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"

namespace {

// A VALUE of `expect state` or `waitfor`: JSON, or a bare word that is a string. A word
// that opens like JSON and does not parse is a mistake in the script, not a string.
std::optional<nlohmann::json> ExpectedValue(ScenarioRunner& r, const std::string& word, std::string_view cmd) {
    // With exceptions off, a word that does not parse comes back as discarded. So 3 becomes a
    // number, true a boolean, and a plain word like open ends up as a string. The script's own
    // quotes are gone by now, so the string "3" has to be written as "\"3\"" in the script.
    nlohmann::json want = nlohmann::json::parse(word, nullptr, false);
    if (!want.is_discarded()) return want;
    // front() must not be called on an empty word; that one becomes the empty string.
    const char first = word.empty() ? '\0' : word.front();
    if (first == '{' || first == '[' || first == '"') {
        r.Fail(std::string(cmd) + " needs VALUE as JSON or a bare word; " + word + " is not valid JSON");
        return std::nullopt;
    }
    return nlohmann::json(word);
}

// Numbers match within 0.0001 whatever their JSON type, so 3 equals 3.0 and 2.50004 equals 2.5.
// The tolerance holds only when both values are plain numbers; arrays and objects are compared
// with the library's ==.
bool JsonEquals(const nlohmann::json& actual, const nlohmann::json& want) {
    if (actual.is_number() && want.is_number()) return std::abs(actual.get<double>() - want.get<double>()) <= 1e-4;
    return actual == want;
}

std::optional<nlohmann::json::json_pointer> Pointer(ScenarioRunner& r, const std::string& path) {
    // The json_pointer constructor throws on a malformed path, for instance one without the
    // leading slash. Catching it here turns a typing mistake into a failed line instead of ending
    // the run.
    try {
        return nlohmann::json::json_pointer(path);
    } catch (const std::exception&) {
        r.Fail("bad state path " + path + " (write it like /shelves/0/sections/1/count)");
        return std::nullopt;
    }
}

// Serves both `expect log` and `expect nolog`. The text was registered by the runner before the
// script's first line ran, so lines logged earlier in the run count as well.
bool ExpectLog(ScenarioRunner& r, const ScriptWords& w) {
    const ScriptLog::Seen seen = r.log().WasWritten(w[2]);
    // Fails both forms, since neither presence nor absence can be shown.
    if (seen == ScriptLog::Seen::Unknown)
        return r.Fail("cannot tell whether \"" + w[2] + "\" was logged: the log grew too long to remember every text");
    const bool want = w[1] == "log";
    if (want) return r.Check(seen == ScriptLog::Seen::Yes, "no log line \"" + w[2] + "\"");
    return r.Check(seen == ScriptLog::Seen::No, "unexpected log line \"" + w[2] + "\"");
}

bool ExpectMoney(ScenarioRunner& r, const ScriptWords& w) {
    const auto v = r.Real(w[2], -scriptnum::kMaxMoney, scriptnum::kMaxMoney, "expect money", "dollars");
    if (!v) return false;
    // Both amounts are compared as text with two decimals, which hides the noise of float storage:
    // 12.3 saved as 12.3000002 and the script's 12.3 both read "12.30".
    const std::string have = engine::Format::F2(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT));
    return r.Check(have == engine::Format::F2(*v), "money is " + have + ", expected " + engine::Format::F2(*v));
}

bool ExpectText(ScenarioRunner& r, const ScriptWords& w) {
    const engine::Text* t = engine::UI::FindText(w[2]);
    // When no text element has the name, it may belong to an object that holds the text in itself
    // or a child, such as a labelled button.
    if (!t)
        if (engine::GameObject* obj = FindScriptObject(r.rt(), w[2])) t = obj->GetComponentInChildren<engine::Text>(true);
    if (!t) return r.Fail("no text named " + w[2]);
    return r.Check(t->text == w[3], "text " + w[2] + " reads \"" + t->text + "\", expected \"" + w[3] + "\"");
}

bool ExpectActive(ScenarioRunner& r, const ScriptWords& w) {
    const bool want = w[3] == "true";
    // Anything but the two words is refused; otherwise a misspelt "true" would quietly test for
    // hidden.
    if (!want && w[3] != "false") return r.Fail("expect active needs true or false, not " + w[3]);
    // An active object wins over hidden ones of the same name, so `false` passes only when no
    // active one is found. An object that does not exist fails either way.
    engine::GameObject* obj = FindScriptObject(r.rt(), w[2]);
    if (!obj) return r.Fail("no object named " + w[2]);
    return r.Check(obj->activeInHierarchy() == want, w[2] + (want ? " is not shown" : " is still shown"));
}

bool ExpectState(ScenarioRunner& r, const ScriptWords& w) {
    const auto ptr = Pointer(r, w[2]);
    // Skipped after a bad path, so one line gives one message; the test of `want` below then
    // covers both words.
    const auto want = ptr ? ExpectedValue(r, w[3], "expect state") : std::nullopt;
    if (!want) return false;
    const nlohmann::json state = DumpState(r.rt());
    // Has to come before at(), which throws for a path that is not there.
    if (!state.contains(*ptr)) return r.Fail("the state has nothing at " + w[2]);
    const nlohmann::json& have = state.at(*ptr);
    return r.Check(JsonEquals(have, *want), "state " + w[2] + " is " + have.dump() + ", expected " + w[3]);
}

// Picks the type from w[1], as `set int|float|string` does when writing; what is neither "int" nor
// "float" is compared as an exact string.
bool ExpectSaved(ScenarioRunner& r, const ScriptWords& w) {
    const std::string& kind = w[1];
    if (kind == "int") {
        const auto v = r.Whole(w[3], INT_MIN, INT_MAX, "expect int", "a whole number");
        if (!v) return false;
        const int have = engine::SavedState::GetInt(w[2]);
        return r.Check(have == *v, "saved " + w[2] + " is " + std::to_string(have) + ", expected " + w[3]);
    }
    if (kind == "float") {
        const auto v = r.Real(w[3], -FLT_MAX, FLT_MAX, "expect float", "a number");
        if (!v) return false;
        const float have = engine::SavedState::GetFloat(w[2]);
        // A saved float is rarely the decimal in the script: 0.1 is stored as about 0.1000000015,
        // so equality is tested within 0.0001.
        return r.Check(std::abs(have - *v) <= 1e-4,
                       "saved " + w[2] + " is " + engine::Format::General(have) + ", expected " + w[3]);
    }
    const std::string have = engine::SavedState::GetString(w[2]);
    return r.Check(have == w[3], "saved " + w[2] + " is \"" + have + "\", expected \"" + w[3] + "\"");
}

// Plays until the value at PATH matches or S seconds run out: `waitfor /shelves/0/sections/1/count
// 3 10` gives the count up to 600 frames of 1/60 s to reach 3. The result counts as one check,
// passed or failed.
bool WaitFor(ScenarioRunner& r, const ScriptWords& w) {
    const auto ptr = Pointer(r, w[1]);
    const bool any = w[2] == "*";
    // For "*" a null value stands in, only so that `want` is filled and the limit gets read; it is
    // never compared.
    const auto want = !ptr ? std::nullopt : any ? std::optional<nlohmann::json>(nullptr) : ExpectedValue(r, w[2], "waitfor");
    const auto limit = want ? r.Seconds(w[3], "waitfor") : std::nullopt;
    if (!limit) return false;
    const bool ok = r.PlayUntil([&] {
        // The state is built anew before each frame, so a long wait costs one full dump per frame.
        const nlohmann::json state = DumpState(r.rt());
        // A path that is not there yet is no error, unlike in `expect state`, because it may
        // appear as the game goes on.
        if (!state.contains(*ptr)) return false;
        const nlohmann::json& have = state.at(*ptr);
        return any ? !have.is_null() : JsonEquals(have, *want);
    }, *limit);
    return r.Check(ok, "state " + w[1] + " did not become " + w[2] + " within " + w[3] + " s");
}

// The PATH and VALUE of `expect state` and `waitfor` go through the same Pointer, ExpectedValue
// and JsonEquals, so a change to one of those alters both commands.
const std::array kCommands{
    ScriptCommand{"expect log", "\"TEXT\"", "a log line with exactly this text was written", ExpectLog},
    ScriptCommand{"expect nolog", "\"TEXT\"", "no such log line was written", ExpectLog},
    ScriptCommand{"expect money", "V", "the wallet reads V (two decimals)", ExpectMoney},
    ScriptCommand{"expect text", "NAME \"TEXT\"", "the text element NAME reads exactly TEXT", ExpectText},
    ScriptCommand{"expect active", "NAME true|false", "the named object is shown or hidden", ExpectActive},
    ScriptCommand{"expect state", "PATH VALUE",
                  "the state dump has VALUE at PATH (a JSON pointer such as\n"
                  "/shelves/0/sections/1/count or /storeState; VALUE is JSON\n"
                  "or a bare word)",
                  ExpectState},
    ScriptCommand{"expect int|float|string", "KEY V", "a saved value", ExpectSaved},
    ScriptCommand{"waitfor", "PATH VALUE S",
                  "play until the state has VALUE at PATH (\"*\": anything but\n"
                  "null), failing after S seconds",
                  WaitFor},
};

}  // namespace

std::span<const ScriptCommand> CheckScriptCommands() { return kCommands; }
