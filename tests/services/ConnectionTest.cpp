// The connectivity probe against a local server: one callback per probe, whatever the
// mix of answering, failing and stalled test addresses, and a frame loop that never waits.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "LocalServer.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/AdConstants.h"
#include "services/ConnectionManager.h"

using QeltInternetAvailability::Network;

// The probe's state and its address list are static and outlive a test, so they are cleared around
// each one. The runtime is destroyed before that.
class Probe : public ::testing::Test {
protected:
    void SetUp() override { AdConstants::Reset(); }
    void TearDown() override {
        rt.reset();
        AdConstants::Reset();
        ConnectionManager::SetAddresses({});
    }
    // Records the codes in order of arrival: 0 for a probe that found a working address, 1 for an
    // answer given at once without a new probe, 2 when every address failed.
    void Ask() {
        Network::IsAvailable([this](int r) { results.push_back(r); });
    }
    // Plays on a little after the first answer so a second callback would show.
    void AwaitAnswer(double wallSeconds = 10.0) {
        // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(PumpUntil(*rt, [&] { return !results.empty(); }, wallSeconds));
        rt->Step(300);
    }

    std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>();
    LocalServer server;
    std::vector<int> results;
    engine::LogCapture log;
};

TEST_F(Probe, FirstFailingSecondAnsweringGivesOneWorkingCallback) {
    ConnectionManager::SetAddresses({LocalServer::ClosedUrl(), server.Url("/ok")});
    Ask();
    AwaitAnswer();
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_TRUE(AdConstants::isInternetAvaialble);
    EXPECT_FALSE(AdConstants::isInternetBeingChecked);
    EXPECT_TRUE(log.Contains("=============== Working Internet at " + server.Url("/ok") + " ==============="));
}

// The second request gets 1 while the first is still waiting, so 1 comes before the probe's 0.
// Once the connection is known to work, the third request gets 1 again.
TEST_F(Probe, AskingDuringAProbeAnswersOneAtOnce) {
    ConnectionManager::SetAddresses({server.Url("/ok")});
    Ask();
    Ask();
    EXPECT_EQ(results, std::vector<int>{1});
    ASSERT_TRUE(PumpUntil(*rt, [&] { return results.size() == 2; }));
    rt->Step(300);
    EXPECT_EQ(results, (std::vector<int>{1, 0}));
    Ask();  // known to work: at once, no new probe
    EXPECT_EQ(results, (std::vector<int>{1, 0, 1}));
}

// A failed probe must clear the being-checked flag; otherwise the second Ask would get 1 at once
// instead of probing the new address and ending in 0.
TEST_F(Probe, EveryAddressFailingGivesOneUnreachableCallbackAndALaterProbeStartsAfresh) {
    ConnectionManager::SetAddresses({LocalServer::ClosedUrl(), server.Url("/fail")});
    Ask();
    ASSERT_TRUE(PumpUntil(*rt, [&] { return !results.empty(); }));
    rt->Step(300);
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_FALSE(AdConstants::isInternetAvaialble);
    EXPECT_FALSE(AdConstants::isInternetBeingChecked);
    ConnectionManager::SetAddresses({server.Url("/ok")});
    Ask();
    ASSERT_TRUE(PumpUntil(*rt, [&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), 0);
}

TEST_F(Probe, StalledServerTimesOutWithoutStallingFrames) {
    // The server holds this route for up to 30 seconds, so the 0.5 s limit has to end the request.
    ConnectionManager::SetAddresses({server.Url("/stall")});
    ConnectionManager::Get().requestTimeoutSeconds = 0.5;  // the game's is 7 s
    Ask();
    double worstFrame = 0;
    // The predicate plays a frame of its own in order to time it; the frames PumpUntil plays
    // between calls are not measured.
    ASSERT_TRUE(PumpUntil(*rt, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        rt->Step();
        worstFrame = std::max(worstFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        return !results.empty();
    }));
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_TRUE(log.Contains("=============== Failed Internet at " + server.Url("/stall") + " ==============="));
    // The bound is a tenth of the request's time limit, so a frame that waited for the request
    // would exceed it.
    EXPECT_LT(worstFrame, 0.05);  // frames went on while the request hung
}

// With an empty list the caller hears nothing at all, not even code 2, so it cannot count on a
// callback.
TEST_F(Probe, NoAddressesMeansNoProbeAndNoCallback) {
    ConnectionManager::SetAddresses({});
    Ask();
    rt->Step(200);
    EXPECT_TRUE(results.empty());
}
