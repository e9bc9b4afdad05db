// Showing full-screen ads: the static and interstitial paths behind their countdown, the
// callbacks of a shown ad, the cover while it plays (the game's time and sound stand
// still and come back exactly as they were), and what the front end draws.
#include "content/Ads.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdNetwork.h"
#include "services/AdTexts.h"
#include "services/CrossPromoManager.h"
#include "services/QeltAnalysisManager.h"

namespace {

// The text table is indexed by the enum's numeric value, so its rows must keep the order of
// AdType.
const ads::KindTexts& Texts(AdType kind) { return ads::kKindTexts[static_cast<std::size_t>(kind)]; }

bool IsRewardedFamily(AdType kind) { return kind == AdType::REWARDED || kind == AdType::REWARDED_INTERSTITIAL; }

}  // namespace

// The kind is remembered even when no ad is ready, because OnAdLoadingComplete uses it to pick
// which show to repeat. Without a ready ad the cross promotion is shown instead and a load is
// requested for a later call.
void AdController::ShowStatic() {
    cur_AdType = AdType::STATIC;
    if (IsShowable(AdType::STATIC)) {
        adtypeToShow = "Static";
        EnableCounterBeforeAd();
        return;
    }
    if (showLogs) engine::Debug::Log("------ STATIC AD IS NOT READY YET -------");
    ShowCrossPromo(false);
    RequestStatic();
}

void AdController::ShowInterstitial() {
    cur_AdType = AdType::INTERSTITIAL;
    if (IsShowable(AdType::INTERSTITIAL)) {
        // This string is the key that ShowAdAfterTheCounter compares, so the two spellings must
        // stay identical or the countdown would end without an ad.
        adtypeToShow = "Interstial";
        EnableCounterBeforeAd();
        return;
    }
    ShowCrossPromo(false);
    RequestInterstitial();
    if (showLogs) engine::Debug::Log("------ INTERSTITIAL AD IS NOT READY YET -------");
}

void AdController::EnableCounterBeforeAd() {
    StartCountdown(adCountdownSeconds, [this] { ShowAdAfterTheCounter(); });
}

// There is room for one countdown: starting another replaces both the end time and the action, so
// the earlier action never runs. Started at second 100 with a length of 3, it ends at 103 on the
// real-time clock, which a stopped game time does not hold up.
void AdController::StartCountdown(double seconds, std::function<void()> done) {
    countdownEnds_ = engine::Time::realtimeSinceStartup() + seconds;
    countdownDone_ = std::move(done);
}

void AdController::ShowAdAfterTheCounter() {
    if (adtypeToShow == "Interstial") ShowInterstitialAfterCounter();
    else if (adtypeToShow == "Static") ShowStaticAdAfterCounter();
    else if (adtypeToShow == "Rewarded") ShowRewardedAdAfterCounter();
}

void AdController::ShowInterstitialAfterCounter() {
    slot(AdType::INTERSTITIAL).requested = false;
    // Set before the check for a held ad, so even if the ad vanished during the countdown, the
    // next ShowAdIfAvailable skips the app-open ad once and clears the flag.
    AdConstants::IsAdWasShowing = true;
    if (slot(AdType::INTERSTITIAL).ad) ShowHeld(AdType::INTERSTITIAL);
}

void AdController::ShowStaticAdAfterCounter() {
    slot(AdType::STATIC).requested = false;
    AdConstants::IsAdWasShowing = true;
    if (slot(AdType::STATIC).ad) ShowHeld(AdType::STATIC);
}

void AdController::ShowRewardedAdAfterCounter() {
    slot(AdType::REWARDED).requested = false;
    AdConstants::IsAdWasShowing = true;
    if (!slot(AdType::REWARDED).ad) return;
    engine::Debug::Log("Showing rewarded ad.");
    ShowHeld(AdType::REWARDED);
}

// Shares the single countdown with the ad shows, so calling it while an ad is counting down
// replaces that show with the loading event.
void AdController::ShowAdsLoadingUI() { StartCountdown(adCountdownSeconds, [this] { DestroyAdsLoadingUI(); }); }

void AdController::DestroyAdsLoadingUI() { AdEvents::adsLoadingUIMethod.Raise(); }

// Repeats the show last asked for. If the ad is showable now, its countdown starts; if not, the
// cross promotion and the request happen again. Other kinds are ignored.
void AdController::OnAdLoadingComplete() {
    if (cur_AdType == AdType::INTERSTITIAL) {
        if (showLogs) engine::Debug::Log("------ Loading Complete For INTERSTITIAL AD -------");
        ShowInterstitial();
    } else if (cur_AdType == AdType::STATIC) {
        if (showLogs) engine::Debug::Log("------ Loading Complete For STATIC AD -------");
        ShowStatic();
    }
}

// One show of a held ad; its callbacks carry the show's id, so a late or repeated
// callback of an earlier show never touches a later one.
void AdController::ShowHeld(AdType kind) {
    // This local pointer keeps the ad alive through Show, even if a callback empties the slot
    // meanwhile.
    std::shared_ptr<ads::FullScreenAdObject> ad = slot(kind).ad;
    if (!ad) return;
    // An id must not be 0, because coverShowId_ uses 0 for "no cover".
    const int showId = ++lastShowId_;
    // The record has to exist before Show, so that the close callback can find it under this id.
    if (IsRewardedFamily(kind)) rewards_[showId] = RewardRecord{kind};
    Subscribe(kind, ad, showId);
    ad->Show();
}

// Overwrites the ad's callbacks with ones bound to this show. It must run before Show, or the
// opening could go unnoticed and the game would keep running under the ad.
void AdController::Subscribe(AdType kind, const std::shared_ptr<ads::FullScreenAdObject>& ad, int showId) {
    const ads::KindTexts& t = Texts(kind);
    // The ad owns these callbacks, so they hold it weakly; a shared pointer would form a cycle and
    // the ad would never be freed.
    std::weak_ptr<ads::FullScreenAdObject> weak = ad;
    ads::AdCallbacks& c = ad->callbacks;
    // Callbacks with arguments make their main-thread step when they arrive.
    auto post = MainPoster();
    c.paid = [this, post, kind, weak](const AdValue& v) { post([this, kind, weak, v] { OnPaid(kind, weak.lock(), v); }); };
    c.impression = OnMain([&t] { engine::Debug::Log(t.impression); });
    c.clicked = OnMain([&t] { engine::Debug::Log(t.clicked); });
    c.opened = OnMain([this, kind, showId, weak] {
        // The cover starts before OnOpened raises its events, so their handlers already find game
        // time and sound stopped.
        if (auto a = weak.lock()) BeginCover(kind, showId, a);
        OnOpened(kind, showId);
    });
    c.closed = OnMain([this, kind, showId] { OnClosed(kind, showId); });
    c.failedToOpen = [this, post, kind, showId](const std::string& error) {
        post([this, kind, showId, error] { OnFailedToOpen(kind, showId, error); });
    };
    c.earnedReward = [this, post, kind, showId](const ads::Reward& r) {
        post([this, kind, showId, r] {
            if (kind == AdType::REWARDED) {
                // The cast cuts the fraction from the logged amount, so 2.5 appears as 2. The
                // reward itself is settled by show id in OnEarned.
                engine::Debug::Log("Rewarded ad granted a reward: " + std::to_string(static_cast<long long>(r.amount)) +
                                   " " + r.type);
                if (showLogs) engine::Debug::Log("------ WATCHED REWARDED AD ------");
            } else {
                engine::Debug::Log("Rewarded interstitial ad rewarded : " +
                                   std::to_string(static_cast<long long>(r.amount)));
                if (showLogs) engine::Debug::Log("------ WATCHED REWARDED INTERSTITIAL AD ------");
            }
            OnEarned(showId);
        });
    };
}

void AdController::OnOpened(AdType kind, int showId) {
    (void)showId;
    const ads::KindTexts& t = Texts(kind);
    engine::Debug::Log(t.opened);
    if (kind != AdType::OPEN_AD || showLogs) engine::Debug::Log(t.opened2);
    if (fbhandler) fbhandler->AdAnalysis(t.analytics);
    switch (kind) {
        case AdType::STATIC:
            slot(kind).requested = false;
            AdEvents::staticAdShowingMethod.Raise();
            break;
        case AdType::INTERSTITIAL:
            slot(kind).requested = false;
            AdEvents::videoAdShowingMethod.Raise();
            break;
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL: {
            using R = AdConstants::RewardedAdsShowState;
            const bool rewarded = kind == AdType::REWARDED;
            // A rewarded interstitial always records itself as the last one shown. A rewarded ad
            // does so only when a rewarded interstitial unit is configured; otherwise the earlier
            // value stays.
            if (!rewarded) AdConstants::previousRewardedAdShown = R::RewardedInterstitial;
            else if (!adUnits[static_cast<std::size_t>(AdType::REWARDED_INTERSTITIAL)].empty())
                AdConstants::previousRewardedAdShown = R::Rewarded;
            (rewarded ? AdEvents::rewardedAdShowingMethod : AdEvents::rewardedInterstitialAdShowingMethod).Raise();
            slot(kind).requested = false;
            break;
        }
        // The app-open flag is left set here because for this kind it means "on screen";
        // OnOpenAdClosed clears it.
        case AdType::OPEN_AD: break;
    }
}

void AdController::OnClosed(AdType kind, int showId) {
    const ads::KindTexts& t = Texts(kind);
    // Time and sound come back before any closed event is raised, so handlers see the game's own
    // values, and a show started by one of them saves the right ones.
    EndCover(showId);
    switch (kind) {
        case AdType::STATIC:
            engine::Debug::Log(t.closed);
            engine::Debug::Log(t.closed2);
            slot(kind).requested = false;
            AdConstants::IsAdWasShowing = true;
            // The static request goes out before the closed event, while the interstitial case
            // below raises its event first. The request also destroys the ad just shown, if its
            // preconditions hold.
            RequestStatic();
            AdEvents::staticAdClosedMethod.Raise();
            break;
        case AdType::INTERSTITIAL:
            engine::Debug::Log(t.closed);
            engine::Debug::Log(t.closed2);
            slot(kind).requested = false;
            AdConstants::IsAdWasShowing = true;
            AdEvents::videoAdClosedMethod.Raise();
            RequestInterstitial();
            break;
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL:
            engine::Debug::Log(t.closed);
            engine::Debug::Log(t.closed2);
            slot(kind).requested = false;
            if (kind == AdType::REWARDED_INTERSTITIAL) AdConstants::IsAdWasShowing = true;
            if (auto it = rewards_.find(showId); it != rewards_.end()) {
                it->second.closed = true;
                it->second.closedAt = engine::Time::realtimeSinceStartup();
            }
            // The decision waits for delayForGaveReward, which leaves time for a reward callback
            // arriving after the close. The id is captured, so another show started in between
            // does not confuse the two.
            After(delayForGaveReward, [this, showId] { DecideForReward(showId); });
            if (kind == AdType::REWARDED_INTERSTITIAL) slot(kind).ad.reset();
            break;
        case AdType::OPEN_AD: OnOpenAdClosed(false); break;
    }
}

void AdController::OnFailedToOpen(AdType kind, int showId, const std::string& error) {
    const ads::KindTexts& t = Texts(kind);
    // Does nothing if this show never opened, since its id is then not the covering one.
    EndCover(showId);
    engine::Debug::LogError(t.failedOpen + error);
    if (kind == AdType::OPEN_AD) {
        if (showLogs) engine::Debug::Log(t.failedOpen2);
        OnOpenAdClosed(true);
        return;
    }
    engine::Debug::Log(t.failedOpen2);
    switch (kind) {
        case AdType::STATIC: AdEvents::staticAdShowingFailedMethod.Raise(); break;
        case AdType::INTERSTITIAL: AdEvents::videoAdShowingFailedMethod.Raise(); break;
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL:
            // Without its record, this show can no longer be marked as closed.
            rewards_.erase(showId);
            NoRewardedAdAvailable();
            (kind == AdType::REWARDED ? AdEvents::rewardedAdShowingFailedMethod
                                      : AdEvents::rewardedInterstitialAdShowingFailedMethod)
                .Raise();
            if (kind == AdType::REWARDED_INTERSTITIAL) slot(kind).ad.reset();
            break;
        default: break;
    }
    slot(kind).requested = false;
}

// While a full-screen ad covers the game, game time and sound stand still.
void AdController::BeginCover(AdType kind, int showId, const std::shared_ptr<ads::FullScreenAdObject>& ad) {
    // The values are saved for the first cover only. If a second ad opens over the first, the time
    // scale is already 0; saving that would leave the game frozen after the close. With a scale of
    // 1, the first cover saves 1 and the second leaves it alone.
    if (coverShowId_ == 0) {
        savedTimeScale_ = engine::Time::timeScale();
        savedAudioPause_ = engine::AudioListener::pause();
        engine::Time::SetTimeScale(0);
        engine::AudioListener::SetPause(true);
    }
    coverShowId_ = showId;
    coverAd_ = ad;
    ads::FullScreenAd& f = ads::Display().fullScreen;
    f = {};
    f.showing = true;
    f.showId = showId;
    f.kind = kind;
    f.card = ad->Creative();
    f.secondsLeft = ad->SecondsUntilClosable();
    f.closable = f.secondsLeft <= 0;
    f.rewarded = IsRewardedFamily(kind);
}

// Only the show that currently covers the game may end the cover. If show 5 opened over show 4,
// the close of 4 is ignored and the close of 5 restores time and sound. A repeated close finds the
// id at 0 and returns.
void AdController::EndCover(int showId) {
    if (coverShowId_ == 0 || showId != coverShowId_) return;
    coverShowId_ = 0;
    coverAd_.reset();
    engine::Time::SetTimeScale(savedTimeScale_);
    engine::AudioListener::SetPause(savedAudioPause_);
    ads::Display().fullScreen.showing = false;
    ads::Display().fullScreen.closable = false;
}

void AdController::UpdateDisplay() {
    ads::AdDisplay& d = ads::Display();
    if (coverAd_) {
        d.fullScreen.secondsLeft = coverAd_->SecondsUntilClosable();
        d.fullScreen.closable = d.fullScreen.secondsLeft <= 0;
    }
    // A negative end time means that no countdown is running.
    d.loading.showing = countdownEnds_ >= 0;
    d.loading.secondsLeft = countdownEnds_ >= 0 ? countdownEnds_ - engine::Time::realtimeSinceStartup() : 0;
    WriteBanners();
}

// The actions capture this controller, so they may be called only while it exists.
void AdController::InstallActions() {
    ads::AdActions& a = ads::Actions();
    a.close = [this] {
        // The remaining time is asked from the ad again, since the displayed value dates from the
        // last UpdateDisplay. The cover is not removed here; that happens in OnClosed.
        if (coverAd_ && coverAd_->SecondsUntilClosable() <= 0) coverAd_->Close();
    };
    a.click = [this] {
        if (coverAd_) coverAd_->Click();
    };
    a.consent = [this](bool personalised) { SetConsent(personalised); };
    ads::Display().personalisedAds = ConsentAnswer() == 1;  // the settings toggle shows it
    a.bannerClick = [this](BannerAdTypes type) {
        if (auto& v = banner(type).view) v->Click();
    };
}
