// What the ad screens say and how big a density-independent unit is on this screen: the
// full-screen ad, the countdown before it, the banners, the consent dialog, the rating
// dialog and the promotion of the studio's other games.
#pragma once

namespace content {

// A phone's short side is about this many density-independent units (dp) whatever its
// pixels, so a banner's dp size turns into pixels as dp x (short side / this); that is
// dp x dpi / 160 with the dpi the screen's short side implies.
inline constexpr float kScreenShortSideDp = 360.f;

// A banner at most this share of the screen's height is a strip: the HUD and the menu
// lay themselves out beside it. A taller one (the medium rectangle) belongs to a dialog,
// which keeps its card clear of it.
inline constexpr float kBannerStripShare = 1.f / 3.f;

inline constexpr const char* kAdMark = "AD";
inline constexpr const char* kAdGet = "GET";
inline constexpr const char* kAdRewardIn = "Reward in ";
inline constexpr const char* kAdCloseIn = "Close in ";
inline constexpr const char* kAdLoadingIn = "Ad starts in ";

inline constexpr const char* kConsentTitle = "Ads in this game";
inline constexpr const char* kConsentText =
    "The ads in this game are for the studio's own games only. Personalised ads are picked "
    "by what you play here; without them the ads simply come in turn. "
    "You can change this later in Settings.";
inline constexpr const char* kConsentAccept = "ACCEPT";
inline constexpr const char* kConsentDecline = "DECLINE";
inline constexpr const char* kPersonalisedAds = "Personalised ads";
inline constexpr const char* kAdsNotRunning = "Ads are not running in this game yet";

inline constexpr const char* kRatingHint = "Tap a star to rate";
inline constexpr const char* kRatingChooseFirst = "Choose a star first";
inline constexpr const char* kRatingRate = "RATE";
inline constexpr const char* kRatingLater = "LATER";

inline constexpr const char* kPromoWait = "Wait for the countdown";

}  // namespace content
