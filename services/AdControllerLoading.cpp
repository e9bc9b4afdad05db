// Requesting and loading the five full-screen kinds: the preconditions, the two families
// (static and interstitial against the rewarded kinds) never loading at once through the
// pending list, the chain of the first pass, and the load results.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdNetwork.h"
#include "services/AdTexts.h"
#include "services/QeltAnalysisManager.h"
#include "content/Ads.h"

namespace {

const ads::KindTexts& Texts(AdType kind) { return ads::kKindTexts[static_cast<std::size_t>(kind)]; }

// Off blocks new requests through Preconditions; an ad already held stays showable, because
// IsShowable does not look at these flags.
bool Switch(AdType kind) {
    switch (kind) {
        case AdType::STATIC: return AdConstants::showStaticAd;
        case AdType::INTERSTITIAL: return AdConstants::showInterstitialAd;
        case AdType::REWARDED: return AdConstants::showRewardedAd;
        case AdType::REWARDED_INTERSTITIAL: return AdConstants::showRewardedInterstitialAd;
        case AdType::OPEN_AD: return AdConstants::showAppOpenAd;
    }
    return false;
}

bool IsRewardedFamily(AdType kind) { return kind == AdType::REWARDED || kind == AdType::REWARDED_INTERSTITIAL; }

// App-open ads have no load events, hence the null result, which callers must test before raising.
ads::AdEvent* LoadEvent(AdType kind, bool ok) {
    switch (kind) {
        case AdType::STATIC: return ok ? &AdEvents::staticAdLoadMethod : &AdEvents::staticAdLoadFailedMethod;
        case AdType::INTERSTITIAL: return ok ? &AdEvents::videoAdLoadMethod : &AdEvents::videoAdLoadFailedMethod;
        case AdType::REWARDED: return ok ? &AdEvents::rewardedAdLoadMethod : &AdEvents::rewardedAdLoadFailedMethod;
        case AdType::REWARDED_INTERSTITIAL:
            return ok ? &AdEvents::rewardedInterstitialAdLoadMethod : &AdEvents::rewardedInterstitialAdLoadFailedMethod;
        case AdType::OPEN_AD: return nullptr;
    }
    return nullptr;
}

void Remove(std::vector<AdType>& list, AdType kind) { list.erase(std::remove(list.begin(), list.end(), kind), list.end()); }
bool Contains(const std::vector<AdType>& list, AdType kind) {
    return std::find(list.begin(), list.end(), kind) != list.end();
}

}  // namespace

void AdController::LoadAd(AdType type) { Request(type); }
void AdController::RequestStatic() { Request(AdType::STATIC); }
void AdController::RequestInterstitial() { Request(AdType::INTERSTITIAL); }
void AdController::RequestRewarded() { Request(AdType::REWARDED); }
void AdController::RequestRewardedInterstitial() { Request(AdType::REWARDED_INTERSTITIAL); }
void AdController::RequestAndLoadOpenAd() { Request(AdType::OPEN_AD); }

// The initialisation answer is optional, and one that has not come yet counts as no. For the
// app-open kind, requested means the ad is on screen, so a new load cannot destroy it there.
bool AdController::Preconditions(AdType kind) const {
    return !adUnits[static_cast<std::size_t>(kind)].empty() && InternetUsable() && !slot(kind).requested &&
           Switch(kind) && network_ && _isInitialized.value_or(false);
}

// Keeps the first pass going when a request is refused, since no load result will arrive to
// continue it. With no rewarded unit, for instance, Request(REWARDED) moves straight on to static,
// and a refused static moves on to interstitial. A refused rewarded interstitial ends the pass.
void AdController::PassOnBeforeFirstPass(AdType kind) {
    if (isFirstAdsFlowdone) return;
    switch (kind) {
        case AdType::REWARDED:
            canShowAds = true;
            RequestStatic();
            break;
        case AdType::STATIC: RequestInterstitial(); break;
        case AdType::REWARDED_INTERSTITIAL: isFirstAdsFlowdone = canShowAds = true; break;
        default: break;
    }
}

// A refused request is not queued; only one held back by the other family goes on the pending
// list. An accepted one gives up the ad held so far, so requesting a kind that is ready makes it
// unavailable until the new load succeeds.
void AdController::Request(AdType kind) {
    if (!Preconditions(kind)) {
        PassOnBeforeFirstPass(kind);
        return;
    }
    // During the first pass the chain itself sets the order, so the families are not checked
    // against each other. App-open ads stay outside this rule and may load beside either family.
    if (isFirstAdsFlowdone && kind != AdType::OPEN_AD) {
        const bool otherFamilyBusy =
            IsRewardedFamily(kind) ? (slot(AdType::STATIC).requested || slot(AdType::INTERSTITIAL).requested)
                                   : (slot(AdType::REWARDED).requested || slot(AdType::REWARDED_INTERSTITIAL).requested);
        if (otherFamilyBusy) {
            // The check keeps a kind from being queued twice, however often it is asked for.
            if (!Contains(methodstobeloaded, kind)) methodstobeloaded.push_back(kind);
            return;
        }
        // This load satisfies the queued wish too; if the entry stayed, PendingListStep could
        // request the same kind a second time.
        Remove(methodstobeloaded, kind);
    }
    const ads::KindTexts& t = Texts(kind);
    if (showLogs) engine::Debug::Log(t.request);
    Slot& s = slot(kind);
    if (s.ad) {
        s.ad->Destroy();
        s.ad.reset();
    }
    if (kind != AdType::OPEN_AD) s.requested = true;  // the app-open flag means "on screen"
    engine::Debug::Log(t.loading);
    // Numbers the loads of a kind. If load 4 starts while 3 is still open, the result of 3 no
    // longer matches in LoadResult and its ad is destroyed. This matters for app-open ads, whose
    // loads do not set requested and so can overlap.
    const int generation = ++s.generation;
    // The main-thread step takes no arguments and is made before the load starts, so this shared
    // pair carries the ad and the error to it.
    auto result = std::make_shared<std::pair<std::shared_ptr<ads::FullScreenAdObject>, std::optional<std::string>>>();
    auto onMain = OnMain([this, kind, generation, result] { LoadResult(kind, generation, result->first, result->second); });
    network_->Load(kind, adUnits[static_cast<std::size_t>(kind)],
                   [result, onMain](std::shared_ptr<ads::FullScreenAdObject> ad, std::optional<std::string> error) {
                       *result = {std::move(ad), std::move(error)};
                       // Must follow the assignment, since the posted step reads the pair.
                       onMain();
                   });
}

void AdController::LoadResult(AdType kind, int generation, std::shared_ptr<ads::FullScreenAdObject> ad,
                              std::optional<std::string> error) {
    if (generation != slot(kind).generation) {  // a newer load of this kind replaced it
        if (ad) ad->Destroy();
        return;
    }
    const ads::KindTexts& t = Texts(kind);
    if (error) {
        engine::Debug::LogError(t.loadError + *error);
        LoadFailed(kind);
        return;
    }
    if (!ad) {
        engine::Debug::LogError(t.nullLoad);
        LoadFailed(kind);
        return;
    }
    engine::Debug::Log(t.loaded + ad->ResponseInfo());
    // Rewarded kinds enter their slot after LoadSucceeded, the others before it. While
    // LoadSucceeded runs, IsShowable is therefore still false for a rewarded kind that has just
    // loaded.
    const bool storeAfter = IsRewardedFamily(kind);
    if (!storeAfter) slot(kind).ad = ad;
    // ShowAdIfAvailable compares this time with the same real-time clock and requests a new ad
    // once it has passed.
    if (kind == AdType::OPEN_AD) openAdExpires_ = engine::Time::realtimeSinceStartup() + content::kAppOpenLifetimeSeconds;
    LoadSucceeded(kind);
    if (storeAfter) slot(kind).ad = ad;
}

void AdController::LoadSucceeded(AdType kind) {
    const ads::KindTexts& t = Texts(kind);
    if (kind == AdType::OPEN_AD) {
        if (showLogs) engine::Debug::Log(t.success);
        return;
    }
    engine::Debug::Log(t.success);
    Slot& s = slot(kind);
    s.loaded = true;
    // Must be cleared before PendingListStep. If a finished rewarded load still counted as busy,
    // the static request started there would go straight back on the pending list.
    s.requested = false;
    if (IsRewardedFamily(kind)) canShowAds = true;
    if (ads::AdEvent* e = LoadEvent(kind, true)) e->Raise();
    PendingListStep(kind);
}

void AdController::LoadFailed(AdType kind) {
    const ads::KindTexts& t = Texts(kind);
    if (kind == AdType::OPEN_AD) {
        if (showLogs) engine::Debug::Log(t.failure);
        return;
    }
    engine::Debug::Log(t.failure);
    Slot& s = slot(kind);
    if (s.ad) {
        s.ad->Destroy();
        s.ad.reset();
    }
    // Set on failure as well, so this flag tells that a load has finished, not that an ad is held;
    // use IsShowable for that.
    s.loaded = true;
    s.requested = false;
    if (IsRewardedFamily(kind)) canShowAds = true;
    if (ads::AdEvent* e = LoadEvent(kind, false)) e->Raise();
    PendingListStep(kind);
}

// Runs after a load has finished, whether it succeeded or failed. In the first pass it starts the
// next kind: rewarded, then static, then interstitial. Afterwards it deals with the pending list,
// but only once the partner kind of the same family is idle too.
void AdController::PendingListStep(AdType kind) {
    if (!isFirstAdsFlowdone) {
        if (kind == AdType::REWARDED) RequestStatic();
        else if (kind == AdType::STATIC) RequestInterstitial();
        else if (kind == AdType::REWARDED_INTERSTITIAL) isFirstAdsFlowdone = canShowAds = true;
        return;
    }
    switch (kind) {
        case AdType::STATIC:
        case AdType::INTERSTITIAL: {
            const AdType partner = kind == AdType::STATIC ? AdType::INTERSTITIAL : AdType::STATIC;
            if (slot(partner).requested) return;
            Remove(methodstobeloaded, AdType::REWARDED);  // dropped, not requested
            Remove(methodstobeloaded, AdType::REWARDED_INTERSTITIAL);
            return;
        }
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL: {
            const AdType partner = kind == AdType::REWARDED ? AdType::REWARDED_INTERSTITIAL : AdType::REWARDED;
            if (slot(partner).requested) return;
            if (Contains(methodstobeloaded, AdType::STATIC)) {
                // The entry is removed before the request, so one refused by its preconditions
                // does not linger. With static and interstitial both queued and the rewarded kinds
                // idle, both get requested here: they belong to one family and do not block each
                // other.
                Remove(methodstobeloaded, AdType::STATIC);
                RequestStatic();
            }
            if (Contains(methodstobeloaded, AdType::INTERSTITIAL)) {
                Remove(methodstobeloaded, AdType::INTERSTITIAL);
                RequestInterstitial();
            }
            return;
        }
        case AdType::OPEN_AD: return;
    }
}

// Holding an ad is not enough: the object must also agree that it can still be shown.
bool AdController::IsShowable(AdType type) const {
    const Slot& s = slot(type);
    return s.ad && s.ad->CanShowAd();
}

// Leaves requested and the generation untouched, so a load already running can still fill the slot
// afterwards.
void AdController::Forget(AdType kind) {
    Slot& s = slot(kind);
    if (s.ad) s.ad->Destroy();
    s.ad.reset();
}

// With sendAdPaidEvents off, the log lines are dropped along with the report. The ad may be null
// if it was freed before this step ran; the payment is then reported with empty response info.
void AdController::OnPaid(AdType kind, const std::shared_ptr<ads::FullScreenAdObject>& ad, const AdValue& value) {
    if (!sendAdPaidEvents) return;
    const ads::KindTexts& t = Texts(kind);
    std::string line = t.paid;
    // The paid text of each kind must contain both markers, as replace throws when find returns no
    // position.
    line.replace(line.find("{0}"), 3, std::to_string(value.valueMicros));
    line.replace(line.find("{1}"), 3, value.currencyCode);
    engine::Debug::Log(line);
    engine::Debug::Log(t.paid2);
    if (fbhandler) fbhandler->PaidAdAnalytics(ToString(kind), ad ? ad->ResponseInfo() : std::string(), value);
}
