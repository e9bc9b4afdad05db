// The network addresses and limits of the services layer. Only the connectivity probe's
// addresses are set by default: the remote configuration and the analytics collector
// are contacted only when the player (or a command-line option) names an address.
#pragma once

#include <string>
#include <vector>

namespace content {

struct ServiceAddresses {
    std::vector<std::string> probeAddresses;  // tried in parallel; one answer is enough
    std::string remoteConfigAddress;          // a JSON document of remote values; empty: none
    std::string analyticsCollector;           // takes batches of events as POSTed JSON; empty: none
};

inline ServiceAddresses DefaultServiceAddresses() {
    return {{"https://www.google.com", "https://www.baidu.com"}, "", ""};
}

// Connectivity probe: each address's request time-out, and the wait after it ends.
inline constexpr double kProbeTimeoutSeconds = 7.0;
inline constexpr double kProbeSettleSeconds = 2.0;
// Remote configuration: the request time-out and the largest document accepted.
inline constexpr double kRemoteConfigTimeoutSeconds = 10.0;
inline constexpr std::size_t kRemoteConfigMaxBytes = 256u << 10;
// Analytics: a day's event file is capped; older day files beyond the count are removed.
inline constexpr std::size_t kEventFileMaxBytes = 8u << 20;
inline constexpr int kEventFilesKept = 14;
// Analytics upload: events per batch, the first retry wait and its ceiling (doubling).
inline constexpr int kUploadBatchEvents = 500;
inline constexpr double kUploadRetrySeconds = 5.0;
inline constexpr double kUploadRetryMaxSeconds = 300.0;
inline constexpr double kUploadTimeoutSeconds = 15.0;

}  // namespace content

namespace content {

// The remote key whose text replaces the built-in device profile.
inline constexpr const char* kDeviceProfileKey = "Device_Settings_Json";

// The built-in device profile: devices with little memory see fewer ad kinds.
inline constexpr const char* kBuiltInDeviceProfile = R"({
  "platform": "Android",
  "androidSettings": [
    {"os": "Any", "threshold_BatteryLevel": 0,
     "deviceHardware": {"threshold_SystemMemory": 1024, "threshold_GraphicsMemory": 0,
                        "onLowMemorySettings": {"lowEndDevice": true, "limitAds": false}}}
  ],
  "lowEndDeviceSettings": {"banner": true, "adaptiveBanner": false, "native": false, "staticAd": true,
                           "interstitialAd": false, "RewardedAd": true, "RewardedInterstitialAd": false,
                           "appOpenAd": false},
  "limitadsettings": {"banner": true, "adaptiveBanner": false, "native": false, "staticAd": false,
                      "interstitialAd": false, "RewardedAd": true, "RewardedInterstitialAd": false,
                      "appOpenAd": false},
  "lowMemorySettings": {"banner": true, "adaptiveBanner": false, "native": false, "staticAd": false,
                        "interstitialAd": false, "RewardedAd": true, "RewardedInterstitialAd": false,
                        "appOpenAd": false}
})";

}  // namespace content

namespace content {

// A game the studio promotes in place of an ad when none is available. The icon is drawn
// by the game from `iconColour`; `storeId` is the promoted game's identifier in the store.
struct CrossPromoCard {
    std::string title;
    std::string description;
    unsigned iconColour;  // 0xRRGGBB
    std::string storeId;
};

inline std::vector<CrossPromoCard> CrossPromoCards() {
    return {
        {"Burger Stand", "Grill, serve and grow a street-corner burger stand.", 0xE0702Cu, "com.studio.burgerstand"},
        {"Fuel Stop", "Run a roadside fuel station through day and night.", 0x2C8FE0u, "com.studio.fuelstop"},
        {"Toy Workshop", "Build toys at the bench and sell them in your own shop.", 0x7B4FD0u, "com.studio.toyworkshop"},
    };
}

// The store page of a promoted game: this prefix and its store identifier.
inline constexpr const char* kCrossPromoStorePrefix = "https://store.studio.example/details?id=";
// A rewarded promotion keeps its close and get controls unavailable this long.
inline constexpr int kCrossPromoRewardSeconds = 5;

}  // namespace content
