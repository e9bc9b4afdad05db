/*
 * Defines the shared flags with their start values and answers the connectivity and rate-prompt
 * questions from them, from the engine and from the saved state; Reset has to repeat the start
 * values by hand.
 */
#include "services/AdConstants.h"

#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/Store.h"

AdConstants::States AdConstants::currentState = AdConstants::States::OnGameOver;
AdConstants::RewardedAdsShowState AdConstants::previousRewardedAdShown = AdConstants::RewardedAdsShowState::None;
bool AdConstants::sawRewarded = false;
bool AdConstants::sawCompleteRewardedAd = false;
bool AdConstants::IsAdWasShowing = false;
std::string AdConstants::packageName = "com.studio.ballrun";
bool AdConstants::isInternetAvaialble = false;
bool AdConstants::isInternetBeingChecked = false;
bool AdConstants::isInternetWorking = false;
bool AdConstants::shouldShowRateMenu = false;
int AdConstants::maxTryForInternet = 3;
int AdConstants::curTryForInternet = 0;
bool AdConstants::isRewardedAdClosed = false;
bool AdConstants::isUiOverNgui = false;
bool AdConstants::isLowEndDevice = false;
bool AdConstants::limitAds = false;
bool AdConstants::showBannerAd = true;
bool AdConstants::showAdaptiveBannerAd = true;
bool AdConstants::showNativeBannerAd = true;
bool AdConstants::showStaticAd = true;
bool AdConstants::showInterstitialAd = true;
bool AdConstants::showRewardedAd = true;
bool AdConstants::showRewardedInterstitialAd = true;
bool AdConstants::showAppOpenAd = true;

// Needs both: the flag records an earlier finding, while the engine call is asked afresh, so a
// lost connection turns the answer false even with the flag still set.
bool AdConstants::GetInternetStatus() { return isInternetAvaialble && isInternetReachable(); }

bool AdConstants::isInternetReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// A missing key reads as 1, so a new player counts as not having rated until userHasRatedApp
// stores 0.
bool AdConstants::shouldDisplayRateMenu() { return engine::SavedState::GetInt(SavedKeys::kRate, 1) == 1; }

void AdConstants::userHasRatedApp() {
    engine::SavedState::SetInt(SavedKeys::kRate, 0);
    engine::SavedState::Save();
}

// The bold tag goes inside the colour tag: "Hi", "Red" and true give <color=Red><b>Hi</b></color>.
// The text is inserted as it stands, including tags of its own.
std::string AdConstants::Colorize(const std::string& text, const std::string& color, bool bold) {
    std::string inner = bold ? "<b>" + text + "</b>" : text;
    return "<color=" + color + ">" + inner + "</color>";
}

// Keep these values equal to the definitions above. packageName, maxTryForInternet and the saved
// rating are left as they are.
void AdConstants::Reset() {
    currentState = States::OnGameOver;
    previousRewardedAdShown = RewardedAdsShowState::None;
    sawRewarded = sawCompleteRewardedAd = IsAdWasShowing = false;
    isInternetAvaialble = isInternetBeingChecked = isInternetWorking = shouldShowRateMenu = false;
    curTryForInternet = 0;
    isRewardedAdClosed = isUiOverNgui = false;
    isLowEndDevice = limitAds = false;
    showBannerAd = showAdaptiveBannerAd = showNativeBannerAd = showStaticAd = true;
    showInterstitialAd = showRewardedAd = showRewardedInterstitialAd = showAppOpenAd = true;
}
