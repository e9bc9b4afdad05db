// The house ad network: seeded fills that repeat run after run, loads that finish on the
// game's clock after their latency, and callbacks made on the network's own thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/Runtime.h"
#include "services/AdController.h"
#include "services/HouseAdNetwork.h"

namespace {

struct Outcome {
    bool filled = false;
    std::string error;
    std::thread::id thread;
};

// Loads `count` static ads one after another; what each load answered.
std::vector<Outcome> LoadMany(engine::Runtime& rt, ads::HouseAdNetwork& net, int count) {
    std::vector<Outcome> out;
    for (int i = 0; i < count; ++i) {
        Outcome o;
        bool done = false;
        net.Load(AdType::STATIC, "unit", [&](std::shared_ptr<ads::FullScreenAdObject> ad, std::optional<std::string> e) {
            o = {ad != nullptr, e.value_or(""), std::this_thread::get_id()};
            done = true;
        });
        while (!done) {
            rt.Step();
            net.Update();
        }
        out.push_back(o);
    }
    return out;
}

}  // namespace

TEST(HouseAdNetwork, TheSameSeedFillsTheSameLoadsAndFailuresCarryTheirCode) {
    ads::NetworkOverrides half;
    half.all.fill = 0.5;
    half.all.latencySeconds = 0.0;
    engine::Runtime rt;
    ads::HouseAdNetwork a(half, 99), b(half, 99);
    const auto first = LoadMany(rt, a, 40), second = LoadMany(rt, b, 40);
    int filled = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].filled, second[i].filled) << i;
        filled += first[i].filled;
        if (!first[i].filled) {
            EXPECT_EQ(first[i].error, "Code 3: No fill.");
        }
        EXPECT_NE(first[i].thread, std::this_thread::get_id()) << "called back on the network's thread";
    }
    EXPECT_GT(filled, 5);
    EXPECT_LT(filled, 35);
}

TEST(HouseAdNetwork, ALoadFinishesAfterItsLatencyOnTheGamesClock) {
    ads::NetworkOverrides slow;
    slow.byKind[static_cast<int>(AdType::REWARDED)].latencySeconds = 2.0;
    engine::Runtime rt;
    ads::HouseAdNetwork net(slow);
    bool done = false;
    net.Load(AdType::REWARDED, "unit", [&](auto, auto) { done = true; });
    for (int i = 0; i < 115; ++i) {  // 1.92 s of frames
        rt.Step();
        net.Update();
    }
    EXPECT_FALSE(done);
    for (int i = 0; i < 10; ++i) {
        rt.Step();
        net.Update();
    }
    EXPECT_TRUE(done);
}
