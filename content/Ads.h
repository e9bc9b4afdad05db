// The house ad network's data: the ad units with how each one fills, how long a load
// takes, how it fails and what an impression earns; the in-game offers it serves beside
// the promoted games; and the lengths and sizes of what the player sees around an ad.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/Services.h"

namespace content {

// One ad unit of the house network. `fill` is the chance (0..1) a load returns an ad;
// a load that does not fill fails with `failCode`. Revenue is in micro-units.
struct AdUnit {
    const char* id;
    double fill;
    double latencySeconds;
    int failCode;
    double showSeconds;  // until the close control may be used
    long long revenueMicros;
    const char* currency;
};

// Error codes a failed house load reports: the network turns each into the error text the
// ad service logs with the failure.
inline constexpr int kAdErrorInternal = 0;
inline constexpr int kAdErrorInvalidRequest = 1;
inline constexpr int kAdErrorNetwork = 2;
inline constexpr int kAdErrorNoFill = 3;

// By AdType: static, interstitial, rewarded, rewarded interstitial, app open.
inline constexpr std::array<AdUnit, 5> kFullScreenUnits = {{
    {"house-static", 1.0, 0.6, kAdErrorNoFill, 5.0, 1200, "USD"},
    {"house-interstitial", 1.0, 0.8, kAdErrorNoFill, 5.0, 2500, "USD"},
    {"house-rewarded", 1.0, 1.0, kAdErrorNoFill, 15.0, 9000, "USD"},
    {"house-rewarded-interstitial", 1.0, 1.0, kAdErrorNoFill, 10.0, 7000, "USD"},
    {"house-app-open", 1.0, 0.5, kAdErrorNoFill, 3.0, 1500, "USD"},
}};
// The standard and adaptive banners share a unit; the native banner has its own.
inline constexpr AdUnit kBannerUnit = {"house-banner", 1.0, 0.4, kAdErrorNoFill, 0.0, 150, "USD"};
inline constexpr AdUnit kNativeBannerUnit = {"house-native", 1.0, 0.5, kAdErrorNoFill, 0.0, 400, "USD"};
// Same seed, same fills and failures: headless runs repeat exactly.
inline constexpr unsigned kAdNetworkSeed = 20240611u;

// The game's own offers an ad may show beside the promoted games.
inline std::vector<CrossPromoCard> HouseOffers() {
    return {
        {"Room to Grow", "Expansions open new floor for more shelves: see the EXPAND page on the computer.", 0x3FB37Fu, "offer.expand"},
        {"Grow Your Shop", "New licences bring new products: check the shop screen.", 0xF2B134u, "offer.licences"},
        {"Energy Boost", "Short of energy? The +10 button beside it gives you 10 more.", 0x4A90E2u, "offer.energy"},
    };
}

// The countdown before a static or interstitial ad, and the one before a rewarded ad
// (long enough for the rewarded load to arrive).
inline constexpr double kAdLoadingCountdownSeconds = 2.0;
inline constexpr double kRewardedCountdownSeconds = 3.0;
// The first loading pass waits this long (real time) between its requests.
inline constexpr double kFirstPassGapSeconds = 2.0;
// The reward decision and the no-ad handling wait this long (real time).
inline constexpr double kRewardDecisionSeconds = 0.25;
// A reward whose earned callback comes after its close is still paid within this window.
inline constexpr double kLateRewardSeconds = 5.0;
// The "ad not available" and "no internet" notes stay this long.
inline constexpr double kAdDialogSeconds = 10.0;
// A loaded app-open ad may be shown for this long.
inline constexpr double kAppOpenLifetimeSeconds = 4 * 3600.0;
// The ad timer's periods.
inline constexpr double kAdTimerShortSeconds = 90.0;
inline constexpr double kAdTimerLongSeconds = 120.0;

// Banner backdrop sizes in dp (0 width: the full safe width), by BannerAdTypes.
struct BannerBackdrop {
    float widthDp, heightDp;
};
inline constexpr std::array<BannerBackdrop, 3> kBannerBackdrops = {{{290, 30}, {0, 20}, {270, 230}}};
// The views' sizes in dp: the fixed banner, the adaptive strip, the medium rectangle.
inline constexpr std::array<BannerBackdrop, 3> kBannerViewSizes = {{{320, 50}, {0, 50}, {300, 250}}};

// The notes the player reads when no rewarded ad can be shown.
inline constexpr const char* kAdNotAvailableText = "No ad is available right now. Try again in a moment.";
inline constexpr const char* kInternetNotAvailableText = "No internet connection: ads cannot be shown.";

}  // namespace content

namespace content {
// The screen density banner pixel sizes are worked out for (dp × dpi / 160).
inline constexpr float kScreenDpi = 320.f;
}  // namespace content
