// The remote switches: every key the game reads as a boolean. A key the remote
// configuration does not hold reads false.
#pragma once

#include <array>
#include <string_view>

namespace RemoteKeys {

inline constexpr std::string_view kAppOpenAd = "AppOpen_Ad_Active";
inline constexpr std::string_view kAfterSixCustomersAd = "After_Six_Customers_Ad_Active";
inline constexpr std::string_view kPlayButtonAd = "Play_Btn_Ad_Active";
inline constexpr std::string_view kSettingButtonAd = "Setting_Btn_Ad_Active";
inline constexpr std::string_view kLevelUpButtonAd = "Level_Up_Btn_Ad_Active";
inline constexpr std::string_view kTimer90 = "Timer_90_Second_Ad";
inline constexpr std::string_view kTimer120 = "Timer_120_Second_Ad";
inline constexpr std::string_view kBannerAd = "Banner_Ad_Active";
inline constexpr std::string_view kBigBannerAd = "BigBanner_Ad_Active";

inline constexpr std::array<std::string_view, 9> kSwitches = {
    kAppOpenAd, kAfterSixCustomersAd, kPlayButtonAd, kSettingButtonAd, kLevelUpButtonAd,
    kTimer90,   kTimer120,            kBannerAd,     kBigBannerAd};

}  // namespace RemoteKeys
