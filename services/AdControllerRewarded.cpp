// Rewarded ads: asking for the two rewarded kinds, choosing which one plays, deciding
// after the close whether the reward was earned, paying the screen that asked exactly
// once per show, and the no-ad handling (a rewarded promotion, or a note saying why).
#include "content/Ads.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "progression/MenuManager.h"
#include "progression/SceneNames.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/CrossPromoManager.h"
#include "services/QeltAnalysisManager.h"

void AdController::ShowRewarded() {
    if (InternetUsable()) RequestRewardedPath(AdType::REWARDED);
    else showNoRewardedAdDialog();
}

void AdController::ShowRewardedInterstitial() {
    if (InternetUsable()) RequestRewardedPath(AdType::REWARDED_INTERSTITIAL);
    else showNoRewardedAdDialog();
}

void AdController::RequestRewardedPath(AdType kind) {
    // Set before the reachability check and read again only when the countdown ends, so a request
    // made meanwhile changes which kind is preferred.
    RewardedAdTypeToShow = kind == AdType::REWARDED ? "Rewarded" : "RewardedInterstitial";
    if (!AdConstants::isInternetReachable()) {
        ShowDialogue(content::kInternetNotAvailableText);
        return;
    }
    Request(kind);
    StartCountdown(rewardedCountdownSeconds, [this] { CheckWhichAdToShow(); });
}

// Lets the two kinds take turns. A kind has its turn when it is showable and the other is not, or
// when both are and it was not the last one shown. With both ready and prev Rewarded, a request
// for Rewarded fails rewardedTurn, passes interTurn and plays the rewarded interstitial. With prev
// None both turns hold, so the kind asked for wins.
void AdController::CheckWhichAdToShow() {
    using R = AdConstants::RewardedAdsShowState;
    const R prev = AdConstants::previousRewardedAdShown;
    const bool rewarded = IsShowable(AdType::REWARDED);
    const bool inter = IsShowable(AdType::REWARDED_INTERSTITIAL);
    const auto showRewarded = [&](bool setLoadAll) {
        slot(AdType::REWARDED).requested = false;
        AdConstants::IsAdWasShowing = true;
        if (setLoadAll) loadAllRewardedAds = true;
        engine::Debug::Log("Showing rewarded ad.");
        ShowHeld(AdType::REWARDED);
    };
    const auto showInter = [&](bool setLoadAll) {
        slot(AdType::REWARDED_INTERSTITIAL).requested = false;
        if (setLoadAll) loadAllRewardedAds = true;
        AdConstants::IsAdWasShowing = true;
        ShowHeld(AdType::REWARDED_INTERSTITIAL);
    };
    const bool rewardedTurn = rewarded && (!inter || prev == R::RewardedInterstitial || prev == R::None);
    const bool interTurn = inter && (!rewarded || prev == R::Rewarded || prev == R::None);
    if (RewardedAdTypeToShow == "Rewarded") {
        if (rewardedTurn) return showRewarded(false);
        if (interTurn) return showInter(true);
    } else if (RewardedAdTypeToShow == "RewardedInterstitial") {
        if (interTurn) return showInter(false);
        if (rewardedTurn) return showRewarded(true);
    } else {
        return;  // nothing was asked for yet
    }
    // With no turn left, the last kind is forgotten, so the next time both are ready the kind
    // asked for plays.
    AdConstants::previousRewardedAdShown = R::None;
    showNoAdAvailable = false;
    showNoRewardedAdDialog();
}

// Marks the show as earned but does not pay here. The rewarded kind schedules its own decision; a
// rewarded interstitial schedules one only if its close was already decided, and otherwise waits
// for the decision that follows the close.
void AdController::OnEarned(int showId) {
    AdConstants::sawRewarded = AdConstants::sawCompleteRewardedAd = true;
    auto it = rewards_.find(showId);
    if (it == rewards_.end()) return;  // a show already paid and settled
    RewardRecord& r = it->second;
    r.earned = true;
    // A reward that comes after its close was decided is still paid, once.
    if (r.decided || r.kind == AdType::REWARDED) After(delayForGaveReward, [this, showId] { DecideForReward(showId); });
}

// Runs after the earned callback and after the close: whichever comes first with the
// reward earned pays it; a show closed without it is cancelled once.
void AdController::DecideForReward(int showId) {
    auto it = rewards_.find(showId);
    if (it == rewards_.end()) return;
    RewardRecord& r = it->second;
    // Already paid: a later call for the same show, such as the one after its close, raises the
    // cancel event instead of paying again.
    if (r.granted) {
        CancelRewardedAd();
    } else if (r.earned) {
        // Both flags are set before the event goes out, so a listener that leads back here for
        // this show cannot be paid twice.
        r.granted = r.decided = true;
        ++rewardsGranted_;
        GaveReward();
    } else if (r.closed && !r.decided) {
        r.decided = true;
        CancelRewardedAd();
    }
    AdConstants::sawRewarded = false;
    // A paid show that is still open keeps its record until it is closed, and a cancelled one
    // keeps it for a late reward until PruneRewards drops it.
    if (r.granted && r.closed) rewards_.erase(it);
}

// Drops paid and closed records, and unpaid decided ones once more than kLateRewardSeconds has
// passed since closedAt. A show not yet decided is kept however old it is.
void AdController::PruneRewards() {
    const double now = engine::Time::realtimeSinceStartup();
    for (auto it = rewards_.begin(); it != rewards_.end();) {
        const RewardRecord& r = it->second;
        const bool settled = r.granted && r.closed;
        const bool expired = r.decided && !r.granted && now > r.closedAt + content::kLateRewardSeconds;
        it = (settled || expired) ? rewards_.erase(it) : std::next(it);
    }
}

void AdController::GaveReward() { AdEvents::gaveRewardMethod.Raise(); }
void AdController::CancelRewardedAd() { AdEvents::cancelRewardedAdMethod.Raise(); }

void AdController::NoReward() {
    // Nothing will pay the requests that led here: the screens drop them, so a later
    // ad pays only what was asked for then.
    if (UIManager::instance) UIManager::instance->ClearRewardRequests();
    if (MenuManager::instance) MenuManager::instance->ClearRewardRequests();
    // Raised last, so a request that a listener makes now is not wiped by the clearing above.
    AdEvents::noRewardedVideoMethod.Raise();
}

// Pays by the active scene and by the flags its screen holds. The checks are independent, so two
// set flags pay two rewards in one call; in another scene nothing is paid.
void AdController::RewardUser() {
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene == SceneNames::kMenu) {
        MenuManager* m = MenuManager::instance;
        if (!m) return;
        if (m->getReward) m->GetRewardValue();
        if (m->getRewardTenCoin) m->GetRewardTenCash();
        if (m->getRewardTenEnergy) m->ExtraVideoEnergy();
    } else if (scene == SceneNames::kGameplay || scene == SceneNames::kGameplayOtherSpelling) {
        UIManager* u = UIManager::instance;
        if (!u) return;
        if (u->getRewardVideoCash) u->ExtraVideoCash();
        if (u->getRewardVideoEnergy) u->ExtraVideoEnergy();
        if (u->getRewardInstantSpawn) u->InstantSpawnPlz();
    }
}

void AdController::showNoRewardedAdDialog() {
    if (noAdPending_) return;  // the game's pair of requests ends in one answer
    noAdPending_ = true;
    After(delayForNoReward, [this] {
        // Cleared first, so a request made while the answer below runs can queue its own.
        noAdPending_ = false;
        showNoAdAvailable = false;
        NoRewardedAdAvailable();
        showNoAdAvailable = true;
    });
}

void AdController::NoRewardedAdAvailable() {
    // The promotion takes the place of NoReward here, so the screens' requests are not cleared on
    // this path.
    if (CanShowCrossPromotions()) {
        ShowCrossPromo(true);
        return;
    }
    if (fbhandler) fbhandler->AdAnalysis("NO_REWARD");
    if (showLogs) engine::Debug::Log("------ NO REWARDED AD AVAILABLE -------");
    NoReward();
}

void AdController::RewardedAdNotAvailable() {
    if (AdConstants::isInternetReachable()) {
        engine::Debug::Log("Ad Not Available");
        ShowDialogue(content::kAdNotAvailableText);
    } else {
        engine::Debug::Log("Internet Not Available");
        ShowDialogue(content::kInternetNotAvailableText);
    }
}

void AdController::ShowDialogue(const std::string& text) {
    dialogue_ = text;
    dialogueUntil_ = engine::Time::realtimeSinceStartup() + content::kAdDialogSeconds;
    Toast::Show(text);
    if (MenuManager::instance) MenuManager::instance->ShowNotice(text);
}

bool AdController::CanShowCrossPromotions() const {
    return showCrossPromotions && crossPromoManager && InternetUsable();
}

void AdController::ShowCrossPromo(bool isRewarded) {
    if (crossPromoManager && CanShowCrossPromotions()) crossPromoManager->ShowCrossPromo(isRewarded);
}

// The argument is not used. The native banner is removed before the review dialog is announced.
void AdController::PromptRateMenu(bool) {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    DestroyBannerAd(BannerAdTypes::NATIVE);
    AdEvents::reviewDialogMethod.Raise();
}
