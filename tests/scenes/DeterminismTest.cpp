// A headless shop day played twice with one seed ends in the same state: the wallet, the
// customers served, where every customer stands (to the millimetre) and what lies on
// every shelf section.
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/StateDump.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kWorkingDay = 13 * 24.0;  // as long as a headless run of the shop plays

long Millimetres(const nlohmann::json& metres) { return std::lround(metres.get<double>() * 1000.0); }

// The parts of the state a faster engine must not change, as one line of text.
std::string Fingerprint(const nlohmann::json& s) {
    std::ostringstream out;
    out << "money " << std::lround(s["money"].get<double>() * 100.0) << " served " << s["customersServed"]
        << " level " << s["level"]["level"] << " customers";
    for (const auto& c : s["customers"])
        out << ' ' << c["name"].get<std::string>() << '@' << Millimetres(c["position"][0]) << ','
            << Millimetres(c["position"][1]) << ',' << Millimetres(c["position"][2]) << ':' << c["state"];
    out << " stock";
    for (const auto& shelf : s["shelves"])
        for (const auto& section : shelf["sections"]) out << ' ' << section["name"].get<std::string>() << '=' << section["count"];
    return out.str();
}

using CrowdSwitch = std::function<void(engine::NavMeshBuildSettings&)>;

// With `frameLines`, a log capture asks for the frame-level lines the scripted player
// otherwise spares the game from making.
std::string PlayDay(std::uint32_t seed, int& served, const CrowdSwitch& crowd = {}, bool frameLines = false) {
    auto store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    std::string print;
    {
        std::optional<engine::LogCapture> capture;
        if (frameLines) capture.emplace();
        engine::RuntimeConfig config;
        config.seed = seed;
        engine::Runtime rt(config);
        if (crowd) crowd(engine::NavigationWorld::Of(rt).settings);
        scenes::RegisterAll(rt);
        EXPECT_TRUE(rt.LoadSceneNow("Gameplay"));
        rt.Step();
        Autoplay(rt, kWorkingDay);
        const nlohmann::json state = DumpState(rt);
        served = state["customersServed"].get<int>();
        print = Fingerprint(state);
    }
    engine::SavedState::SetStore(nullptr);
    return print;
}

TEST(DeterminismTest, AShopDayWithTheSameSeedEndsTheSameEveryRun) {
    int servedFirst = 0, servedSecond = 0;
    const std::string first = PlayDay(1, servedFirst);
    const std::string second = PlayDay(1, servedSecond);
    EXPECT_GT(servedFirst, 0) << "the day served nobody, so it proves little: " << first;
    EXPECT_EQ(first, second);
    int servedLogged = 0;
    EXPECT_EQ(PlayDay(1, servedLogged, {}, true), first) << "with the frame log lines made";
}

}  // namespace

// The crowd's savings only leave out work: a day with each of them switched off ends the
// same, to the millimetre.
TEST(DeterminismTest, TheCrowdsSavingsLeaveTheDayAsItWas) {
    struct Case {
        const char* name;
        CrowdSwitch set;
    };
    const Case cases[] = {
        {"one who stands looks as far as one who walks", [](auto& s) { s.nearQueryWhileStanding = false; }},
        {"a thick crowd samples at the full quality", [](auto& s) { s.thickCrowdWalkers = INT_MAX; }},
        {"one who stands alone still takes part in every step", [](auto& s) { s.loneStandersSitOut = false; }},
    };
    int served = 0;
    const std::string reference = PlayDay(1, served);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayDay(1, served, c.set), reference);
    }
}
