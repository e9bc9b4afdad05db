// The device profile: a JSON document of memory and battery thresholds per platform and
// operating-system version, and the ad kinds to switch off on a device found weak. The
// check runs once a run, at the ad service's initialisation, on the device's own figures.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

enum class DeviceType { Android, Ios };
enum class AndroidOS { Any, Android_5_0, Android_5_1, Android_6_0, Android_7_0, Android_7_1, Android_8_0,
                       Android_8_1, Android_9_0, Android_10, Android_11, Android_12 };
enum class IOSOS { Any, IOS_11, IOS_12, IOS_13, IOS_14, IOS_15 };

struct DeviceLowMemorySettings {
    bool lowEndDevice = false;
    bool limitAds = false;
};

struct DeviceHardwareSettings {
    int threshold_SystemMemory = 2048;
    DeviceLowMemorySettings onLowMemorySettings;
    int threshold_GraphicsMemory = 512;
    DeviceLowMemorySettings onlowGraphicsMemorySettings;
    int threshold_BatteryLevel = 20;
    DeviceLowMemorySettings onLowBatterySettings;
};

struct AdsControl {
    bool banner = false, adaptiveBanner = false, native = false, staticAd = false, interstitialAd = false,
         RewardedAd = false, RewardedInterstitialAd = false, appOpenAd = false;
};

struct AndroidDevice {
    AndroidOS os = AndroidOS::Any;
    DeviceHardwareSettings deviceHardware;
};
struct IOSDevice {
    IOSOS os = IOSOS::Any;
    DeviceHardwareSettings deviceHardware;
};

struct DeviceSettings {
    DeviceType platform = DeviceType::Android;
    std::vector<AndroidDevice> androidSettings;
    std::vector<IOSDevice> iosSettings;
    AdsControl lowEndDeviceSettings, limitadsettings, lowMemorySettings;
};

// The running device as the check sees it.
struct DeviceFigures {
    std::string operatingSystem;
    int systemMemoryMB = 0;
    int graphicsMemoryMB = 0;
    float batteryLevel = -1.f;  // 0..1, -1 when unknown
    static DeviceFigures FromApplication();
};

class DeviceSettingsManager {
public:
    std::optional<DeviceSettings> deviceSettings;
    std::optional<AndroidDevice> currentAndroidDevice;
    std::optional<IOSDevice> currentIosDevice;
    DeviceFigures device = DeviceFigures::FromApplication();

    // Parses and applies the document; false (the reason logged) when it does not read
    // or names an unknown platform or version: the switches keep their values then.
    bool GetJson(const std::string& json);
    void CheckDevice();
    void SetAdsControl(const DeviceLowMemorySettings& s);
    void ApplyLowMemorySettings();

    static std::string GetAndroidOSName(const AndroidDevice& d);
    static std::string GetIOSOSName(const IOSDevice& d);

private:
    template <class Entry, class Os, std::size_t N>
    void RunPasses(const std::vector<Entry>& entries, std::optional<Entry>& current,
                   const std::array<const char*, N>& enumNames, const std::array<const char*, N>& osNames,
                   bool iosRules);
    template <class Entry>
    bool TestEntry(const Entry& e, const std::string& name, const std::string& osName, bool strictMemory);
};

// The eight per-kind switches of the ad constants, set from a switch set.
void ApplyAdsControl(const AdsControl& c);
