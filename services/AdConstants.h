// The services layer's static switch board: the connectivity flags, the per-kind ad
// switches the device check lowers, the rate-prompt switch and a rich-text helper.
#pragma once

#include <string>

struct AdConstants {
    enum class States { OnGameOver, OnPlaying, OnBecomeActive, OnPause, OnMainMenu, OnMoreGames, OnHalfSummaryMenu,
                        Default, OnRewarded, OnRewardedInterstitial };
    enum class RewardedAdsShowState { None, Rewarded, RewardedInterstitial };
    static States currentState;
    static RewardedAdsShowState previousRewardedAdShown;  // the rewarded kind that opened last
    static bool sawRewarded;
    static bool sawCompleteRewardedAd;
    static bool IsAdWasShowing;  // a full-screen ad was just shown: the next app-open ad waits

    static std::string packageName;  // subject of the installed-package probe
    static bool isInternetAvaialble;
    static bool isInternetBeingChecked;
    static bool isInternetWorking;
    static bool shouldShowRateMenu;
    static int maxTryForInternet;
    static int curTryForInternet;
    static bool isRewardedAdClosed;
    static bool isUiOverNgui;

    // Device classification (remote device profile).
    static bool isLowEndDevice;
    static bool limitAds;
    // The eight per-kind switches: all on at start, lowered by the device check.
    static bool showBannerAd;
    static bool showAdaptiveBannerAd;
    static bool showNativeBannerAd;
    static bool showStaticAd;
    static bool showInterstitialAd;
    static bool showRewardedAd;
    static bool showRewardedInterstitialAd;
    static bool showAppOpenAd;

    // isInternetAvaialble and a carrier or local-area connection.
    static bool GetInternetStatus();
    static bool isInternetReachable();
    // "RATE_KEY" is 1: the player has not rated the game yet.
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    // Nothing to collect here: memory is freed as it goes; kept for the low-memory path.
    static void EnableGC() {}
    static std::string Colorize(const std::string& text, const std::string& color, bool bold);
    // Back to the start values (a new run; tests).
    static void Reset();
};
