/*
 * Turns argv into a filled CommandLine and holds the usage text that goes with it. One loop walks
 * the arguments; an option that needs a value pulls in the argument after it. Nothing is printed
 * and a bad option does not end the loop: each problem becomes a line of text in errors, which the
 * caller must look at before using the other fields. After the loop, options that clash are
 * reported, and those that imply a headless run switch it on.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// The whole text has to be the number: for "12x" the parse stops at the x, ptr falls short of end
// and the answer is false, though out already holds 12. Empty text, a leading space or plus sign,
// and a number too big for T fail too.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "[KIND=]VALUE" for one of the house ad network's options; empty when it is good.
std::string ParseAdOverride(std::string_view arg, std::string_view text, ads::NetworkOverrides& out) {
    // A name's place here is its index in out.byKind, so the two orders must stay in step.
    static constexpr const char* kKinds[] = {"static", "interstitial", "rewarded", "rewarded-interstitial", "app-open"};
    ads::UnitOverride* target = &out.all;
    std::string_view number = text;
    // Only the first = splits: "rewarded=0.5" sets 0.5 for the rewarded kind alone, while a plain
    // "0.5" leaves target on out.all.
    if (const auto eq = text.find('='); eq != std::string_view::npos) {
        const std::string_view kind = text.substr(0, eq);
        number = text.substr(eq + 1);
        // Cleared so that a name matching no kind shows up as null after the loop.
        target = nullptr;
        for (std::size_t k = 0; k < std::size(kKinds); ++k)
            if (kind == kKinds[k]) target = &out.byKind[k];
        if (!target)
            return std::string(arg) + ": unknown ad kind " + std::string(kind) +
                   " (static, interstitial, rewarded, rewarded-interstitial or app-open)";
    }
    const std::string bad = std::string(arg) + " needs ";
    if (arg == "--ad-fail") {
        int code = 0;
        if (!ParseNumber(number, code) || code < 0 || code > 99) return bad + "an error code from 0 to 99, not " + std::string(text);
        target->failCode = code;
        target->fill = 0.0;  // an outage: every load of the unit fails with the code
        return {};
    }
    double x = 0;
    const bool fill = arg == "--ad-fill";
    // from_chars also reads "inf" and "nan", and a NaN would slip through the range comparisons,
    // as they all come out false for it; hence isfinite. The limits themselves are accepted: fill
    // 1 and latency 600 pass.
    if (!ParseNumber(number, x) || !std::isfinite(x) || x < 0 || (fill && x > 1) || (!fill && x > 600))
        return bad + (fill ? "a fill rate from 0 to 1" : "a latency from 0 to 600 seconds") + ", not " + std::string(text);
    (fill ? target->fill : target->latencySeconds) = x;
    return {};
}

bool IsWebAddress(std::string_view url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return url.size() > 8;
}

// The soak's longest run, far past any day a test or a person would wait for.
constexpr int kMaxSoakDays = 100000;

}  // namespace

// One string literal, so the caller has nothing to free. The parser does not read it: a new option
// or a changed limit, such as kMaxSoakDays, has to be written here as well.
const char* CommandLineUsage() {
    return "usage: supermarket [options]\n"
           "  --headless          run without a window (the default where there is no display)\n"
           "  --script FILE       play a scenario script and report its checks (headless unless --window)\n"
           "  --dump-state        print the game's state as JSON when the run ends\n"
           "  --autoplay          headless: a scripted player stocks a shelf, opens the shop and serves\n"
           "                      customers (the default for a headless run of the shop)\n"
           "  --days N            headless soak: the scripted player plays N whole days (1 to 100000),\n"
           "                      then reports memory, money, stock and the days counted\n"
           "  --print-saves       print each write of the saved state on stdout, before and after it\n"
           "                      reaches the file (for the kill test)\n"
           "  --window            open the window even where no display is named\n"
           "  --fullscreen        start full screen (F11 switches in the window)\n"
           "  --screenshot FILE   window: write a PNG of frame N (see --frames, default 30), then quit\n"
           "  --scene NAME        start in this scene (default: the splash in a window, the shop headless)\n"
           "  --seconds S         stop after S seconds of game clock\n"
           "  --frames N          stop after N frames\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --data-dir DIR      keep the saved state in DIR instead of the user's data folder\n"
           "  --probe-url URL     a connectivity probe address (repeat for more; replaces the defaults)\n"
           "  --remote-config URL fetch the remote configuration from this address at start\n"
           "  --analytics-url URL upload the analytics event files to this collector\n"
           "  --offline           contact no address at all (the probe's defaults included)\n"
           "  --ad-fill [KIND=]F  the house ad network fills loads with chance F (0 to 1); KIND is\n"
           "                      static, interstitial, rewarded, rewarded-interstitial or app-open\n"
           "  --ad-latency [KIND=]S  house ad loads take S seconds (0 to 600)\n"
           "  --ad-fail [KIND=]CODE  house ad loads fail with error CODE (0 to 99): an outage\n"
           "  --list-scenes       print the scenes of the build and exit\n"
           "  --help-scenario     print the scenario language's commands and exit\n"
           "  --help              show this text\n";
}

// A repeated option overwrites its earlier value, except --probe-url, which adds to a list, and
// the ad options, which are kept per kind.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like, so "--seconds -5" reaches the range
        // check as -5 and is refused there. Moving i on keeps the loop from reading the value as
        // an option. When argv has run out the error is recorded here, so callers only skip their
        // work.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                cl.errors.push_back(std::string(arg) + " needs a value");
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") cl.headless = true;
        else if (arg == "--dump-state") cl.dumpState = true;
        else if (arg == "--autoplay") cl.autoplay = true;
        else if (arg == "--print-saves") cl.printSaves = true;
        else if (arg == "--script") {
            if (value(v)) cl.script = v;
        } else if (arg == "--window") cl.window = true;
        else if (arg == "--fullscreen") cl.fullscreen = true;
        else if (arg == "--screenshot") {
            if (value(v)) cl.screenshot = v;
        }
        else if (arg == "--help" || arg == "-h") cl.help = true;
        else if (arg == "--help-scenario") cl.helpScenario = true;
        else if (arg == "--list-scenes") cl.listScenes = true;
        else if (arg == "--data-dir") {
            if (value(v)) {
                // An empty folder name would fall back on the user's own saved game.
                if (v.empty()) cl.errors.push_back("--data-dir needs a folder, not an empty name");
                else cl.dataDir = v;
            }
        } else if (arg == "--scene") {
            if (value(v)) cl.scene = v;
        } else if (arg == "--seed") {
            // The type of cl.seed sets the range: from_chars takes no minus sign for an unsigned
            // type, and 4294967296 no longer fits.
            if (value(v) && !ParseNumber(v, cl.seed))
                cl.errors.push_back("--seed needs a whole number from 0 to 4294967295, not " + std::string(v));
        } else if (arg == "--seconds") {
            double s = 0;
            if (value(v)) {
                // Zero is accepted and differs from leaving the option out, as seconds is an
                // optional. The local s keeps a refused value out of cl.
                if (ParseNumber(v, s) && std::isfinite(s) && s >= 0) cl.seconds = s;
                else cl.errors.push_back("--seconds needs a number of seconds, not " + std::string(v));
            }
        } else if (arg == "--days") {
            int n = 0;
            if (value(v)) {
                // 0 is refused because cl.days at 0 means that no soak was asked for.
                if (ParseNumber(v, n) && n >= 1 && n <= kMaxSoakDays) cl.days = n;
                else cl.errors.push_back("--days needs a whole number from 1 to 100000, not " + std::string(v));
            }
        } else if (arg == "--frames") {
            long n = 0;
            if (value(v)) {
                if (ParseNumber(v, n) && n >= 0) cl.frames = n;
                else cl.errors.push_back("--frames needs a whole number, not " + std::string(v));
            }
        } else if (arg == "--probe-url" || arg == "--remote-config" || arg == "--analytics-url") {
            if (!value(v)) continue;
            if (!IsWebAddress(v)) {
                cl.errors.push_back(std::string(arg) + " needs an http or https address, not " + std::string(v));
                continue;
            }
            if (arg == "--probe-url") {
                // The list exists only once the option was given; from then on it replaces the
                // default addresses as a whole.
                if (!cl.probeUrls) cl.probeUrls.emplace();
                cl.probeUrls->emplace_back(v);
            } else if (arg == "--remote-config") {
                cl.remoteConfigUrl = std::string(v);
            } else {
                cl.analyticsUrl = std::string(v);
            }
        } else if (arg == "--ad-fill" || arg == "--ad-latency" || arg == "--ad-fail") {
            if (!value(v)) continue;
            // All three options write into one adNetwork, so their order matters: --ad-fail sets
            // the fill to 0, and a later --ad-fill for the same kind sets it again.
            if (std::string why = ParseAdOverride(arg, v, cl.adNetwork); !why.empty()) cl.errors.push_back(why);
        } else if (arg == "--offline") {
            cl.offline = true;
        } else {
            cl.errors.push_back("unknown option " + std::string(arg));
        }
    }
    // frames and seconds are optionals tested for presence, so even --frames 0 clashes with
    // --days.
    if (cl.days && (cl.window || !cl.script.empty() || cl.frames || cl.seconds || !cl.screenshot.empty()))
        cl.errors.push_back("--days plays whole days headless: it goes with no --window, --script, --frames, "
                            "--seconds or --screenshot");
    if (cl.days) cl.headless = true;
    if (cl.headless && cl.window) cl.errors.push_back("--headless and --window cannot go together");
    if (!cl.script.empty() && !cl.screenshot.empty())
        cl.errors.push_back("--script takes its screenshots with its own screenshot command");
    // A script is played on the virtual clock, in the window only when asked for.
    if (!cl.script.empty() && !cl.window) cl.headless = true;
    // Has to stay below the lines that switch headless on, so that it also catches runs made
    // headless by --days or --script.
    if (cl.headless && !cl.screenshot.empty()) cl.errors.push_back("--screenshot needs the window, not --headless");
    return cl;
}
