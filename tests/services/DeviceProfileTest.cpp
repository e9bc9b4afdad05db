// The device check on given device figures: which entry fires, the at-or-below and
// strictly-below comparisons of the two platforms, the order of the switch sets, the
// one-time low-memory path, and documents that do not read.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/DeviceSettingsManager.h"

namespace {

// Names all eight ad switches as false, for use as a complete switch set within a settings
// document.
constexpr const char* kAllOff =
    R"({"banner":false,"adaptiveBanner":false,"native":false,"staticAd":false,"interstitialAd":false,)"
    R"("RewardedAd":false,"RewardedInterstitialAd":false,"appOpenAd":false})";

// The name of the entry list follows the platform, and anything other than "Ios" gets the Android
// name. The extra text is appended right after the list, so it has to begin with its own comma.
std::string Doc(const std::string& platform, const std::string& entries, const std::string& extra = "") {
    return R"({"platform":")" + platform + R"(",")" + (platform == "Ios" ? "iosSettings" : "androidSettings") +
           R"(":[)" + entries + "]" + extra + "}";
}

// The graphics threshold is fixed at 0 and the battery threshold defaults to 0, so with a full
// battery only the memory figure can make an entry fire. The low-battery branch sets the low-end
// flag whatever the arguments say.
std::string Entry(const std::string& os, int ram, int battery = 0, bool lowEnd = true, bool limit = false) {
    return R"({"os":")" + os + R"(","threshold_BatteryLevel":)" + std::to_string(battery) +
           R"(,"deviceHardware":{"threshold_SystemMemory":)" + std::to_string(ram) +
           R"(,"threshold_GraphicsMemory":0,"onLowMemorySettings":{"lowEndDevice":)" + (lowEnd ? "true" : "false") +
           R"(,"limitAds":)" + (limit ? "true" : "false") +
           R"(},"onLowBatterySettings":{"lowEndDevice":true}}})";
}

}  // namespace

class DeviceProfile : public ::testing::Test {
protected:
    void SetUp() override { AdConstants::Reset(); }
    void TearDown() override { AdConstants::Reset(); }
    // Resets the switches itself so that several documents can be tried in one test without one
    // result leaking into the next. The return value tells whether the document was read, not
    // whether an entry fired.
    bool Check(const std::string& doc, DeviceFigures figures) {
        AdConstants::Reset();
        DeviceSettingsManager m;
        m.device = figures;
        return m.GetJson(doc);
    }
    engine::Runtime rt;
    engine::LogCapture log;
};

TEST_F(DeviceProfile, MemoryThresholdsPerPlatform) {
    // At a threshold of 3000, a device with exactly 3000 is low on Android but not on iOS, where
    // it takes 2999. An entry for another version leaves the device normal, and the check still
    // returns true.
    const struct {
        std::string doc;
        DeviceFigures device;
        bool low;
    } cases[] = {
        {Doc("Android", Entry("Android_10", 3000)), {"Android OS 10 / API-29", 3000, 1024, 1.f}, true},  // equal: low
        {Doc("Android", Entry("Android_10", 3000)), {"Android OS 10 / API-29", 3001, 1024, 1.f}, false},
        {Doc("Android", Entry("Android_10", 3000)), {"Android OS 11 / API-30", 1000, 1024, 1.f}, false},  // other version
        {Doc("Ios", Entry("IOS_14", 3000)), {"iPhone OS 14.2", 3000, 1024, 1.f}, false},  // equal: not low on iOS
        {Doc("Ios", Entry("IOS_14", 3000)), {"iPhone OS 14.2", 2999, 1024, 1.f}, true},
        {Doc("Ios", Entry("Any", 3000)), {"iPhone OS 15.0", 2000, 1024, 1.f}, true},  // Any matches in the first pass
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Check(c.doc, c.device)) << c.doc;
        EXPECT_EQ(AdConstants::isLowEndDevice, c.low) << c.doc << " on " << c.device.operatingSystem;
    }
}

// The Any entry stands first and would match both devices, yet the version entry is tried before
// it. 3000 is within 4000, so that entry fires; 5000 is not, and the fallback with its 99999 sets
// limited ads without the low-end flag.
TEST_F(DeviceProfile, AnyEntryIsOnlyTheFallbackOnAndroid) {
    const std::string doc = Doc("Android", Entry("Any", 99999, 0, false, true) + "," + Entry("Android_9_0", 4000));
    ASSERT_TRUE(Check(doc, {"Android OS 9.0", 3000, 1024, 1.f}));  // the version entry fires
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    EXPECT_FALSE(AdConstants::limitAds);
    ASSERT_TRUE(Check(doc, {"Android OS 9.0", 5000, 1024, 1.f}));  // it does not: the fallback does
    EXPECT_FALSE(AdConstants::isLowEndDevice);
    EXPECT_TRUE(AdConstants::limitAds);
}

// The memory threshold of 0 keeps 8000 from firing, so only the battery decides. The threshold is
// in percent and the level is a fraction: 0.15 and 0.2 count as low against 20, 0.5 does not, and
// the unknown level -1 does.
TEST_F(DeviceProfile, BatteryAtOrBelowTheThresholdAndUnknownBatteryCountsLow) {
    for (float level : {0.15f, 0.2f, -1.f}) {
        ASSERT_TRUE(Check(Doc("Android", Entry("Any", 0, 20)), {"Linux", 8000, 1024, level}));
        EXPECT_TRUE(AdConstants::isLowEndDevice) << level;
    }
    ASSERT_TRUE(Check(Doc("Android", Entry("Any", 0, 20)), {"Linux", 8000, 1024, 0.5f}));
    EXPECT_FALSE(AdConstants::isLowEndDevice);
}

// 8000 is within 9000, so the entry sets both flags and both switch sets apply. The banner is on
// in the low-end set and off in the limited one, which shows that the limited set wins.
TEST_F(DeviceProfile, LimitedAdsOverrideTheLowEndSet) {
    const std::string extra = std::string(R"(,"lowEndDeviceSettings":{"banner":true,"staticAd":true},)") +
                              R"("limitadsettings":{"banner":false,"staticAd":true})";
    ASSERT_TRUE(Check(Doc("Android", Entry("Any", 9000, 0, true, true), extra), {"Linux", 8000, 1024, 1.f}));
    EXPECT_FALSE(AdConstants::showBannerAd);
    EXPECT_TRUE(AdConstants::showStaticAd);
    // Neither set names this switch; a key left out of an applied set turns its ad off.
    EXPECT_FALSE(AdConstants::showInterstitialAd);
}

TEST_F(DeviceProfile, DocumentsThatDoNotReadChangeNothing) {
    const struct {
        std::string doc;
        std::string error;
    } cases[] = {
        {"{\"platform\":\"Android\"", "Device settings: the document is not valid JSON"},
        {Doc("Windows", ""), "Device settings: unknown platform \"Windows\""},
        {Doc("Android", Entry("android_10", 9000)), "Device settings: unknown Android version \"android_10\""},
        {R"({"platform":"Android","androidSettings":[{"os":"Any","threshold_BatteryLevel":"low"}]})", ""},
    };
    // The device figures are very low on purpose: had any entry been applied, the low-end flag
    // would be set. The log is cleared for each case so that an earlier message cannot satisfy a
    // later check.
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_FALSE(Check(c.doc, {"Linux", 100, 10, 0.f})) << c.doc;
        EXPECT_TRUE(AdConstants::showBannerAd && !AdConstants::isLowEndDevice) << c.doc;
        if (!c.error.empty()) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.doc;
        }
    }
}

TEST_F(DeviceProfile, FirstLowMemoryNoticeLowersTheSwitchesOnce) {
    AdController ads;
    // Plenty of memory and a full battery keep the start-up check from lowering anything, so the
    // change seen later comes from the low-memory notice alone.
    ads.remoteDeviceSettings.device = {"Linux", 16000, 4096, 1.f};
    ads.jsonDefaultValue = Doc("Android", Entry("Any", 0), std::string(",\"lowMemorySettings\":") + kAllOff);
    ads.InitializeAdmob();
    ASSERT_EQ(ads.startStep(), AdController::StartStep::Initialised);
    EXPECT_TRUE(AdConstants::showBannerAd);
    ads.OnLowMemory();
    EXPECT_EQ(ads.deviceSettingMode, AdController::DeviceSetting::TrimMemory);
    EXPECT_FALSE(AdConstants::showBannerAd);
    // Switched back on by hand so that a second lowering would be visible; without this the
    // repeated notice could not be told from one that did nothing.
    AdConstants::showBannerAd = true;
    ads.OnLowMemory();  // once a run
    EXPECT_TRUE(AdConstants::showBannerAd);
    EXPECT_EQ(log.Count("---------Device is on Low Memory Settings---------"), 1u);
}

TEST(AdConstantsText, Colorize) {
    EXPECT_EQ(AdConstants::Colorize("Hi", "Red", true), "<color=Red><b>Hi</b></color>");
    EXPECT_EQ(AdConstants::Colorize("Hi", "Green", false), "<color=Green>Hi</color>");
}
