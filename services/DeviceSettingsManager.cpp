/*
 * Turns a JSON profile into the ad switches in AdConstants, according to how the device's figures
 * compare with its thresholds. GetJson builds the whole profile before storing it, then
 * CheckDevice picks the platform's list and RunPasses walks it, handing each matching entry to
 * TestEntry. A threshold that is met goes through SetAdsControl to ApplyAdsControl, and is
 * reported to analytics. ApplyLowMemorySettings is a separate way in that does nothing until a
 * profile is stored.
 */
#include "services/DeviceSettingsManager.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/AdConstants.h"
#include "services/QeltAnalysisManager.h"

namespace {

using json = nlohmann::json;

// Indexed by the AndroidOS value, so this table, the names below it and the enum must keep the
// same order and length. These spellings are the ones the document uses and the analytics texts
// carry.
constexpr std::array<const char*, 12> kAndroidEnum = {"Any", "Android_5_0", "Android_5_1", "Android_6_0",
                                                      "Android_7_0", "Android_7_1", "Android_8_0", "Android_8_1",
                                                      "Android_9_0", "Android_10", "Android_11", "Android_12"};
// Searched for inside the operating-system string, so Android OS 10 is found in a longer text such
// as Android OS 10 / API-29. The empty name of Any would be found in every string, which is why
// RunPasses rules it out.
constexpr std::array<const char*, 12> kAndroidNames = {"", "Android OS 5.0", "Android OS 5.1", "Android OS 6.0",
                                                       "Android OS 7.0", "Android OS 7.1", "Android OS 8.0",
                                                       "Android OS 8.1", "Android OS 9.0", "Android OS 10",
                                                       "Android OS 11", "Android OS 12"};
constexpr std::array<const char*, 6> kIosEnum = {"Any", "IOS_11", "IOS_12", "IOS_13", "IOS_14", "IOS_15"};
constexpr std::array<const char*, 6> kIosNames = {"", "iPhone OS 11", "iPhone OS 12", "iPhone OS 13",
                                                  "iPhone OS 14", "iPhone OS 15"};

// Exact, case-sensitive search whose position doubles as the enum value: Android_6_0 gives 3. An
// unknown name throws, and GetJson turns that into a logged refusal.
template <std::size_t N>
int EnumIndex(const std::array<const char*, N>& names, const std::string& name, const char* what) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    throw std::runtime_error(std::string("unknown ") + what + " \"" + name + "\"");
}

// A missing key keeps the default; a present one must have the right kind.
template <class T>
void Read(const json& j, const char* key, T& field) {
    if (!j.is_object() || !j.contains(key)) return;
    field = j.at(key).get<T>();
}

DeviceLowMemorySettings ReadLow(const json& j) {
    DeviceLowMemorySettings s;
    Read(j, "lowEndDevice", s.lowEndDevice);
    Read(j, "limitAds", s.limitAds);
    return s;
}

// A kind left out of the block stays false, and so is switched off when the block is applied.
AdsControl ReadAds(const json& j) {
    AdsControl c;
    Read(j, "banner", c.banner);
    Read(j, "adaptiveBanner", c.adaptiveBanner);
    Read(j, "native", c.native);
    Read(j, "staticAd", c.staticAd);
    Read(j, "interstitialAd", c.interstitialAd);
    Read(j, "RewardedAd", c.RewardedAd);
    Read(j, "RewardedInterstitialAd", c.RewardedInterstitialAd);
    Read(j, "appOpenAd", c.appOpenAd);
    return c;
}

DeviceHardwareSettings ReadEntryHardware(const json& entry) {
    DeviceHardwareSettings h;
    if (entry.contains("deviceHardware")) {
        const json& d = entry.at("deviceHardware");
        Read(d, "threshold_SystemMemory", h.threshold_SystemMemory);
        Read(d, "threshold_GraphicsMemory", h.threshold_GraphicsMemory);
        if (d.contains("onLowMemorySettings")) h.onLowMemorySettings = ReadLow(d.at("onLowMemorySettings"));
        if (d.contains("onlowGraphicsMemorySettings"))
            h.onlowGraphicsMemorySettings = ReadLow(d.at("onlowGraphicsMemorySettings"));
        if (d.contains("onLowBatterySettings")) h.onLowBatterySettings = ReadLow(d.at("onLowBatterySettings"));
    }
    // The battery threshold sits beside deviceHardware in the entry, not inside it, so it is read
    // even when that block is absent.
    Read(entry, "threshold_BatteryLevel", h.threshold_BatteryLevel);
    return h;
}

DeviceSettings ParseDocument(const json& doc) {
    if (!doc.is_object()) throw std::runtime_error("the document is not a JSON object");
    DeviceSettings s;
    std::string platform = "Android";
    Read(doc, "platform", platform);
    s.platform = static_cast<DeviceType>(EnumIndex(std::array<const char*, 2>{"Android", "Ios"}, platform, "platform"));
    // Both lists are read whatever the platform, so an unknown iOS version rejects an Android
    // profile too.
    if (doc.contains("androidSettings"))
        for (const json& e : doc.at("androidSettings")) {
            std::string os = "Any";
            Read(e, "os", os);
            s.androidSettings.push_back({static_cast<AndroidOS>(EnumIndex(kAndroidEnum, os, "Android version")),
                                         ReadEntryHardware(e)});
        }
    if (doc.contains("iosSettings"))
        for (const json& e : doc.at("iosSettings")) {
            std::string os = "Any";
            Read(e, "os", os);
            s.iosSettings.push_back({static_cast<IOSOS>(EnumIndex(kIosEnum, os, "iOS version")), ReadEntryHardware(e)});
        }
    if (doc.contains("lowEndDeviceSettings")) s.lowEndDeviceSettings = ReadAds(doc.at("lowEndDeviceSettings"));
    if (doc.contains("limitadsettings")) s.limitadsettings = ReadAds(doc.at("limitadsettings"));
    if (doc.contains("lowMemorySettings")) s.lowMemorySettings = ReadAds(doc.at("lowMemorySettings"));
    return s;
}

void DeviceHook(const std::string& text) {
    if (QeltAnalysisManager::Instance) QeltAnalysisManager::Instance->sendRemoteConfigDeviceAnalytics(text);
}

std::string Line(const std::string& name, const char* what) {
    return "========== " + name + " " + what + " =============";
}

}  // namespace

DeviceFigures DeviceFigures::FromApplication() {
    DeviceFigures f;
    if (!engine::Runtime::TryCurrent()) return f;
    const engine::SystemInfo& info = engine::Application::systemInfo();
    f.operatingSystem = info.operatingSystem;
    f.systemMemoryMB = info.systemMemorySize;
    f.graphicsMemoryMB = info.graphicsMemorySize;
    f.batteryLevel = info.batteryLevel;
    return f;
}

// Overwrites all eight switches, so the last set applied wins outright and nothing is merged.
void ApplyAdsControl(const AdsControl& c) {
    AdConstants::showBannerAd = c.banner;
    AdConstants::showAdaptiveBannerAd = c.adaptiveBanner;
    AdConstants::showNativeBannerAd = c.native;
    AdConstants::showStaticAd = c.staticAd;
    AdConstants::showInterstitialAd = c.interstitialAd;
    AdConstants::showRewardedAd = c.RewardedAd;
    AdConstants::showRewardedInterstitialAd = c.RewardedInterstitialAd;
    AdConstants::showAppOpenAd = c.appOpenAd;
}

std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& d) {
    return kAndroidNames[static_cast<std::size_t>(d.os)];
}

std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& d) { return kIosNames[static_cast<std::size_t>(d.os)]; }

bool DeviceSettingsManager::GetJson(const std::string& text) {
    // With exceptions turned off the parser returns a discarded value for bad syntax, which is
    // tested next; wrong content throws from ParseDocument instead.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        engine::Debug::LogError("Device settings: the document is not valid JSON");
        return false;
    }
    try {
        // Assigned after the parse has succeeded, so a refused document leaves the previous
        // profile in place.
        deviceSettings = ParseDocument(doc);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Device settings: ") + e.what());
        return false;
    }
    CheckDevice();
    return true;
}

// Tests memory, graphics and battery in that order without stopping at the first hit, so several
// can fire for one entry. Each hit rewrites both flags in AdConstants, which leaves those of the
// last one standing, while switches set by an earlier hit stay unless a later one applies its own
// set.
template <class Entry>
bool DeviceSettingsManager::TestEntry(const Entry& e, const std::string& name, const std::string& osName,
                                      bool strictMemory) {
    const DeviceHardwareSettings& h = e.deviceHardware;
    bool fired = false;
    // The limit itself counts as low on Android but not on iOS: with a threshold of 2048, a device
    // of exactly 2048 MB fires on Android and passes on iOS.
    const auto low = [&](int have, int threshold) { return strictMemory ? have < threshold : have <= threshold; };
    if (low(device.systemMemoryMB, h.threshold_SystemMemory)) {
        engine::Debug::Log(Line(name, "Has low Ram than threshold"));
        SetAdsControl(h.onLowMemorySettings);
        DeviceHook("LOW_RAM_OS_" + osName + "_RAM_" + std::to_string(device.systemMemoryMB));
        fired = true;
    }
    if (low(device.graphicsMemoryMB, h.threshold_GraphicsMemory)) {
        engine::Debug::Log(Line(name, "Has low Graphics than threshold"));
        SetAdsControl(h.onlowGraphicsMemorySettings);
        DeviceHook("LOW_GRAPHICS_OS_" + osName + "_GRAPHICS_MEMORY_" + std::to_string(device.graphicsMemoryMB));
        fired = true;
    }
    // A threshold of 20 becomes 0.2f, and a reported 0.2f meets it; compared in double precision,
    // that float would lie slightly above 0.2 and miss.
    if (device.batteryLevel <= static_cast<float>(h.threshold_BatteryLevel) / 100.f) {  // in the level's own precision
        engine::Debug::Log(Line(name, "Has low Battery than threshold"));
        DeviceHook("LOW_BATTERY_OS_" + osName + "_BATTERY_" + std::to_string(device.batteryLevel));
        SetAdsControl(h.onLowBatterySettings);
        fired = true;
    }
    return fired;
}

// Entries naming the device's version come first, and entries for Any serve as a fallback when no
// test fired. current ends on the last entry visited, so a matching entry that fired nothing gives
// way to an Any entry if the list has one.
template <class Entry, class Os, std::size_t N>
void DeviceSettingsManager::RunPasses(const std::vector<Entry>& entries, std::optional<Entry>& current,
                                      const std::array<const char*, N>& enumNames,
                                      const std::array<const char*, N>& osNames, bool iosRules) {
    bool fired = false;
    for (const Entry& e : entries) {
        const std::string name = osNames[static_cast<std::size_t>(e.os)];
        // On iOS an entry for any version matches in the first pass too.
        const bool matches = iosRules && e.os == Os::Any
                                 ? true
                                 : !name.empty() && device.operatingSystem.find(name) != std::string::npos;
        if (!matches) continue;
        engine::Debug::Log(Line(name, "Detected"));
        current = e;
        // TestEntry stands left of the or, so it runs for later matches even after one has fired.
        fired = TestEntry(e, name, enumNames[static_cast<std::size_t>(e.os)], iosRules) || fired;
    }
    if (fired) return;
    for (const Entry& e : entries) {
        if (e.os != Os::Any) continue;
        current = e;
        TestEntry(e, "Any", "Any", iosRules);
    }
}

void DeviceSettingsManager::CheckDevice() {
    if (!deviceSettings) return;
    // The list is chosen by the platform written in the document, not by the running device.
    if (deviceSettings->platform == DeviceType::Android)
        RunPasses<AndroidDevice, AndroidOS>(deviceSettings->androidSettings, currentAndroidDevice, kAndroidEnum,
                                            kAndroidNames, false);
    else
        RunPasses<IOSDevice, IOSOS>(deviceSettings->iosSettings, currentIosDevice, kIosEnum, kIosNames, true);
}

void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& s) {
    AdConstants::isLowEndDevice = s.lowEndDevice;
    AdConstants::limitAds = s.limitAds;
    if (!deviceSettings) return;
    // Order decides when both flags are set: the limited set is applied second and replaces the
    // low-end one. With neither set, the switches keep their values.
    if (s.lowEndDevice) ApplyAdsControl(deviceSettings->lowEndDeviceSettings);
    if (AdConstants::limitAds) ApplyAdsControl(deviceSettings->limitadsettings);
}

void DeviceSettingsManager::ApplyLowMemorySettings() {
    if (!deviceSettings) return;
    ApplyAdsControl(deviceSettings->lowMemorySettings);
    // The report needs a current Android entry; without one the switches above are still applied.
    if (currentAndroidDevice)
        DeviceHook(std::string("LOW_MEMORY_OS_") + kAndroidEnum[static_cast<std::size_t>(currentAndroidDevice->os)]);
}
