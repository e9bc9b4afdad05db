// Pacing: the ad timer's period from the remote switches and its label, and the session
// milestones passed one a sample.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "services/AdController.h"
#include "services/AdTimer.h"
#include "services/QeltAnalysisManager.h"
#include "services/QeltSessionTimeManager.h"

// Runs the ad timer and the session milestones on simulated time and reads the results from their
// fields, the log and the analytics component's list of sent events. Each test adds just the
// components it needs to a bare runtime, without loading a scene. Remote overrides are static, so
// teardown clears them for the next test.
class Pacing : public ::testing::Test {
protected:
    void SetUp() override { engine::SavedState::SetStore(store.get()); }
    void TearDown() override {
        AdController::ClearRemoteOverrides();
        engine::SavedState::SetStore(nullptr);
    }
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    engine::Runtime rt;
    engine::LogCapture log;
};

TEST_F(Pacing, TheTimersPeriodComesFromTheRemoteSwitches) {
    // The 90-second switch wins when both are on; with neither on the period is also 90, but a
    // warning is logged.
    const struct {
        bool t90, t120;
        float period;
        bool warned;
    } cases[] = {{true, true, 90, false}, {false, true, 120, false}, {true, false, 90, false}, {false, false, 90, true}};
    for (const auto& c : cases) {
        AdController::SetRemoteOverride("Timer_90_Second_Ad", c.t90);
        AdController::SetRemoteOverride("Timer_120_Second_Ad", c.t120);
        // Cleared each round so a warning can only come from the timer about to be created.
        log.Clear();
        auto* timer = rt.CreateObject("Hud")->AddComponent<AdTimer>();
        rt.Step();
        // One frame has already been counted off: a period of 90 reads about 89.983 after the
        // first step.
        EXPECT_NEAR(timer->countdown, c.period - 1.f / 60, 0.02) << c.t90 << c.t120;
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "No valid timer configuration found. Defaulting to 90 seconds."),
                  c.warned);
        // The old timer is destroyed and given a frame to go before the next round creates its
        // own.
        rt.Destroy(&timer->gameObject());
        rt.Step();
    }
}

TEST_F(Pacing, TheLabelNeverShowsZeroAndTheTimerAsksOncePerPeriod) {
    AdController::SetRemoteOverride("Timer_90_Second_Ad", true);
    auto* analytics = rt.CreateObject("Analytics")->AddComponent<QeltAnalysisManager>();
    auto* ads = rt.CreateObject("Ads")->AddComponent<AdController>();
    // Connects the controller to the analytics component whose events are counted at the end.
    ads->fbhandler = analytics;
    auto* timer = rt.CreateObject("Hud")->AddComponent<AdTimer>();
    rt.RunFor(89.5);
    // About 0.5 s is left, and the label rounds it up to 1.
    EXPECT_EQ(timer->label, "Ad in: 1s");
    rt.RunFor(0.6);
    EXPECT_TRUE(timer->adShown);
    EXPECT_EQ(timer->label, "Ad in: 1s") << "kept until the reset";
    EXPECT_TRUE(log.Contains("Ad requested: INTERSTITIAL"));
    // This brings the total to 91.2 s, past the reset; less than a second of the new period has
    // gone, so the label still rounds up to 90.
    rt.RunFor(1.1);
    EXPECT_FALSE(timer->adShown);
    EXPECT_EQ(timer->label, "Ad in: 90s");
    int asked = 0;
    for (const auto& e : analytics->sentEvents) asked += e == "Showing_Ad_After___Completed Timer";
    EXPECT_EQ(asked, 1);
}

TEST_F(Pacing, TwelveMinutesReportThreeMilestonesOneASample) {
    auto* analytics = rt.CreateObject("Analytics")->AddComponent<QeltAnalysisManager>();
    auto* session = rt.CreateObject("Session")->AddComponent<QeltSessionTimeManager>();
    ASSERT_EQ(session->sessionThresholds.size(), 11u);
    EXPECT_EQ(session->sessionThresholds.back().SessionThreshold, 50);
    // 725 seconds pass the 2, 5 and 10 minute marks and no later one.
    rt.RunFor(12 * 60.0 + 5);
    std::vector<std::string> milestones;
    // Other events may be in the list too, so only names starting with the prefix are kept.
    for (const auto& e : analytics->sentEvents)
        if (e.rfind("Session_", 0) == 0) milestones.push_back(e);
    EXPECT_EQ(milestones, (std::vector<std::string>{"Session_2_Minutes", "Session_5_Minutes", "Session_10_Minutes"}));
    // What is saved is how many milestones have been passed, not the minutes.
    EXPECT_EQ(engine::SavedState::GetInt(SavedKeys::kSessionMilestones), 3);
}
