// Remote configuration from a local server: fetched switches, a cache that carries a
// later offline start, hostile documents refused with the good values kept, and the
// device profile that turns ad kinds off on a weak device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LocalServer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "sdk/EventLog.h"
#include "services/ConnectionManager.h"
#include "services/QeltAnalysisManager.h"
#include "services/ServicesStart.h"

namespace fs = std::filesystem;

// Runs the ad service against a local HTTP server and checks which source answers each switch: the
// fetched document, the cache file on disk or the built-in default. A run builds a new runtime and
// resets the static ad flags, so only the cache directory carries values from one run to the next.
// Tests therefore chain runs, first a good fetch and then a failing one, to see what survives. The
// last test starts all the services through their common entry point instead.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdConstants::Reset();
        // The address list is static, so one left by another test would carry over into this one.
        ConnectionManager::SetAddresses({});
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The runtime goes first, so its components are gone before the shared flags are reset and
        // their cache directory is deleted.
        rt.reset();
        AdConstants::Reset();
        fs::remove_all(dir);
    }
    // A fresh run of the ad service, fetching from `address`; plays until it is done.
    AdController& Run(const std::string& address) {
        // Ends the old runtime explicitly, because the assignment below would build the new one
        // while the old one was still alive.
        rt.reset();
        AdConstants::Reset();
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* go = rt->CreateObject("AdController");
        AdController* ads = go->AddComponent<AdController>();
        ads->remoteConfigAddress = address;
        ads->cacheFile = dir / "remote-config.json";
        ads->remoteDeviceSettings.device = strong;
        // Failed also ends the wait, so this expectation only catches a start that reaches neither
        // state. A test that cares which one it was checks startStep itself.
        EXPECT_TRUE(PumpUntil(*rt, [&] {
            return ads->startStep() == AdController::StartStep::Initialised ||
                   ads->startStep() == AdController::StartStep::Failed;
        }));
        return *ads;
    }

    // The process id keeps test processes running at the same time out of each other's cache.
    fs::path dir = fs::temp_directory_path() / ("remote-config-test-" + std::to_string(::getpid()));
    DeviceFigures strong{"Linux 6.1", 16000, 4096, 1.f};
    std::unique_ptr<engine::Runtime> rt;
    LocalServer server;
    engine::LogCapture log;
};

TEST_F(RemoteConfigTest, FetchedSwitchesApplyAndSurviveAnOfflineRestart) {
    server.SetDocument(R"({"Banner_Ad_Active": true, "Play_Btn_Ad_Active": false, "Timer_90_Second_Ad": true})");
    Run(server.Url("/doc"));
    EXPECT_TRUE(AdController::RemoteBool("Banner_Ad_Active"));
    EXPECT_FALSE(AdController::RemoteBool("Play_Btn_Ad_Active"));
    // A key missing from the fetched document reads as false, and its source is reported as
    // default, not fetch.
    EXPECT_FALSE(AdController::RemoteBool("AppOpen_Ad_Active"));
    EXPECT_STREQ(AdController::RemoteSource("Banner_Ad_Active"), "fetch");
    EXPECT_STREQ(AdController::RemoteSource("AppOpen_Ad_Active"), "default");

    Run(LocalServer::ClosedUrl());  // offline start: the cached document answers
    EXPECT_TRUE(AdController::RemoteBool("Banner_Ad_Active"));
    EXPECT_TRUE(AdController::RemoteBool("Timer_90_Second_Ad"));
    EXPECT_STREQ(AdController::RemoteSource("Banner_Ad_Active"), "cache");
}

TEST_F(RemoteConfigTest, HostileDocumentsAreRefusedAndTheGoodValuesStay) {
    server.SetDocument(R"({"Banner_Ad_Active": true})");
    // This good run fills the cache that every refused run below falls back on. Since each pass
    // still finds true there, a refused document has not overwritten it either.
    Run(server.Url("/doc"));
    ASSERT_TRUE(AdController::RemoteBool("Banner_Ad_Active"));
    // Several documents set the banner switch to false before their defect, so a value that stays
    // true shows the whole document is refused, not applied up to the error. The last one is
    // 10485760 bytes, forty times the limit of 262144.
    const struct {
        std::string document;
        std::string why;
    } cases[] = {
        {R"({"Banner_Ad_Active": "yes"})", "\"Banner_Ad_Active\" is not a boolean"},
        {R"({"Banner_Ad_Active": false, "Play_Btn)", "not valid JSON"},
        {R"([true, false])", "not a JSON object"},
        {R"({"Banner_Ad_Active": false, "deep": {"a": 1}})", "\"deep\" is not a boolean, text or number"},
        {std::string(10u << 20, '{'), "answer larger than 262144 bytes"},
    };
    for (const auto& c : cases) {
        server.SetDocument(c.document);
        // Without this, a warning logged by an earlier pass could satisfy the check.
        log.Clear();
        Run(server.Url("/doc"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "Remote configuration refused: " + c.why + "; the values held stay"))
            << c.why;
        EXPECT_TRUE(AdController::RemoteBool("Banner_Ad_Active")) << c.why;
        EXPECT_STREQ(AdController::RemoteSource("Banner_Ad_Active"), "cache") << c.why;
    }
}

TEST_F(RemoteConfigTest, NoAddressAndNoCacheLeaveEverySwitchAtItsDefault) {
    // An empty address is a valid setup, so the start must end as Initialised and not as Failed.
    AdController& ads = Run("");
    EXPECT_EQ(ads.startStep(), AdController::StartStep::Initialised);
    EXPECT_FALSE(AdController::RemoteBool("Banner_Ad_Active"));
    EXPECT_TRUE(log.Contains("<color=Red><b>Firebase Local Json Activated</b></color>"));
}

TEST_F(RemoteConfigTest, CorruptCacheIsIgnoredWithAWarning) {
    // The temporary stream closes at the end of this statement, so the cut-off document is on disk
    // before the run reads it.
    std::ofstream(dir / "remote-config.json") << "{\"Banner_Ad_Active\": tr";
    Run("");
    EXPECT_FALSE(AdController::RemoteBool("Banner_Ad_Active"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Remote configuration cache " +
                                                            (dir / "remote-config.json").string() +
                                                            " refused: not valid JSON"));
}

// The memory threshold of 20000 lies above the 16000 in the fixture's device figures, so even that
// device counts as low-end. Banner and rewarded ads are listed as true and stay on, while
// interstitial and app-open ads are not listed and end up off.
TEST_F(RemoteConfigTest, RemoteDeviceProfileTurnsAdKindsOffOnAWeakDevice) {
    // The profile travels as text under the device-profile key.
    const std::string profile =
        R"({"platform":"Android","androidSettings":[{"os":"Any","threshold_BatteryLevel":0,)"
        R"("deviceHardware":{"threshold_SystemMemory":20000,"onLowMemorySettings":{"lowEndDevice":true}}}],)"
        R"("lowEndDeviceSettings":{"banner":true,"RewardedAd":true}})";
    std::string escaped;
    // The profile is embedded as a JSON string, so its quotes need a backslash: "os" becomes
    // \"os\". It holds no backslashes or control characters, so nothing else needs escaping.
    for (char ch : profile) escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    server.SetDocument("{\"Device_Settings_Json\": \"" + escaped + "\"}");
    Run(server.Url("/doc"));
    EXPECT_TRUE(log.Contains("<color=Green><b>Firebase Online Json Activated</b></color>"));
    EXPECT_TRUE(log.Contains("========== Any Has low Ram than threshold ============="));
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    EXPECT_TRUE(AdConstants::showBannerAd);
    EXPECT_TRUE(AdConstants::showRewardedAd);
    EXPECT_FALSE(AdConstants::showInterstitialAd);
    EXPECT_FALSE(AdConstants::showAppOpenAd);
}

TEST(ServicesStartTest, OfflineStartContactsNothingAndStillWritesEvents) {
    const fs::path dir = fs::temp_directory_path() / ("services-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        engine::Runtime rt;
        // Every address is filled in, so finding them empty after the start shows that the offline
        // flag dropped them.
        content::ServiceAddresses addresses{{"http://127.0.0.1:9/probe"}, "http://127.0.0.1:9/config", "http://127.0.0.1:9/c"};
        AdController& ads = services::Start(rt, addresses, dir, true);
        rt.Step(5);
        EXPECT_TRUE(ConnectionManager::addresses().empty());
        EXPECT_TRUE(ads.remoteConfigAddress.empty());
        EXPECT_EQ(QeltAnalysisManager::Instance->uploader(), nullptr);
        EXPECT_EQ(ads.startStep(), AdController::StartStep::Initialised);
        ads.CustomFirebaseEvent("Play_Game_Clicked");
    }
    // The inner block has destroyed the runtime by now, so a separate log object opened on the
    // same directory sees what was left on disk.
    ASSERT_EQ(sdk::EventLog(dir / "analytics", 1u << 20, 14).Files().size(), 1u);
    fs::remove_all(dir);
    // There is no fixture here to reset the static flags for the tests that follow.
    AdConstants::Reset();
}
