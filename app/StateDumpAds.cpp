// The ad service in the state dump: each full-screen kind's request, load and held ad,
// the pending list, the first pass, consent, the banners, the rewards paid and what the
// front end is told to draw.
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "engine/Time.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdDisplay.h"
#include "services/CrossPromoManager.h"
#include "services/AdTimer.h"
#include "services/QeltSessionTimeManager.h"
#include "engine/Runtime.h"

using nlohmann::json;

namespace {

// The kinds reported under "kinds", in a hand-kept list: a kind added to AdType shows up in the
// dump only once it is added here as well.
constexpr AdType kKinds[] = {AdType::STATIC, AdType::INTERSTITIAL, AdType::REWARDED, AdType::REWARDED_INTERSTITIAL,
                             AdType::OPEN_AD};
// Looked up by index in two places, by the slot number in AdDisplay's banners and by the
// BannerAdTypes value in DumpAdsState. The order must agree with both, and there must be a name
// for each slot.
constexpr const char* kBannerNames[] = {"BANNER", "ADAPTIVE", "NATIVE"};

json Card(const ads::AdCard& c) { return {{"title", c.title}, {"text", c.text}, {"storeId", c.storeId}}; }

// Reports what the display data holds for the front end, apart from the controller's own view in
// DumpAdsState. Only "kind" is blanked while no full-screen ad shows; the other fields are copied
// as they stand, so check "showing" before relying on them.
json Display() {
    const ads::AdDisplay& d = ads::Display();
    const ads::FullScreenAd& f = d.fullScreen;
    json banners = json::object();
    for (std::size_t i = 0; i < d.banners.size(); ++i) {
        const ads::BannerSlot& b = d.banners[i];
        banners[kBannerNames[i]] = {{"visible", b.visible}, {"placeholder", b.placeholder}, {"widthDp", b.widthDp},
                                    {"heightDp", b.heightDp}, {"card", b.card.title}};
    }
    return {{"fullScreen",
             {{"showing", f.showing}, {"showId", f.showId}, {"kind", f.showing ? ToString(f.kind) : ""},
              {"card", Card(f.card)}, {"secondsLeft", f.secondsLeft}, {"closable", f.closable}, {"rewarded", f.rewarded}}},
            {"loading", {{"showing", d.loading.showing}, {"secondsLeft", d.loading.secondsLeft}}},
            {"banners", banners},
            {"consentNeeded", d.consentNeeded}};
}

const char* PreviousRewarded() {
    switch (AdConstants::previousRewardedAdShown) {
        case AdConstants::RewardedAdsShowState::None: return "None";
        case AdConstants::RewardedAdsShowState::Rewarded: return "Rewarded";
        case AdConstants::RewardedAdsShowState::RewardedInterstitial: return "RewardedInterstitial";
    }
    // Reached only if the value is none of the enumerators above. With no default case, a compiler
    // can warn when a new enumerator is not handled.
    return "?";
}

}  // namespace

void DumpAdsState(engine::Runtime& rt, json& state) {
    AdController* ads = AdController::instance;
    // Without a controller the "ads" key is never made, and the timer and session milestones are
    // left out with it.
    if (!ads) return;
    json kinds = json::object();
    for (AdType k : kKinds)
        kinds[ToString(k)] = {{"requested", ads->IsBeingRequested(k)},
                              {"loaded", ads->IsLoaded(k)},
                              {"showable", ads->IsShowable(k)}};
    json pending = json::array();
    for (AdType k : ads->methodstobeloaded) pending.push_back(ToString(k));
    // The controller's view of each banner; "display" holds the slots as drawn, so the two can be
    // compared when a banner is requested but not seen.
    json banners = json::object();
    for (std::size_t i = 0; i < 3; ++i) {
        const auto t = static_cast<BannerAdTypes>(i);
        banners[kBannerNames[i]] = {{"view", ads->IsBannerAvailable(t)},
                                    {"requested", ads->IsBannerBeingRequested(t)},
                                    {"shown", ads->IsBannerShown(t)}};
    }
    const CrossPromoManager* cp = ads->crossPromoManager;
    // A promo can be found only through cp, so a non-null promo also means cp is non-null, and the
    // crossPromo entry below relies on that when it calls cp->controlsEnabled().
    const CrossPromoCreater* promo = cp ? cp->CPObbject() : nullptr;
    // An _isInitialized that has not been set yet reads as false, the same as one set to false.
    state["ads"] = {{"initialised", ads->_isInitialized.value_or(false)},
                    {"consent", AdController::ConsentAnswer()},
                    {"canShowAds", ads->canShowAds},
                    {"firstPassDone", ads->isFirstAdsFlowdone},
                    {"kinds", kinds},
                    {"pending", pending},
                    {"rewardedToShow", ads->RewardedAdTypeToShow},
                    {"previousRewarded", PreviousRewarded()},
                    {"adWasShowing", AdConstants::IsAdWasShowing},
                    {"showsStarted", ads->showsStarted()},
                    {"timeScale", engine::Time::timeScale()},
                    {"rewardsGranted", ads->rewardsGranted()},
                    {"pendingRewards", ads->pendingRewards()},
                    {"dialogue", ads->dialogue()},
                    {"crossPromo", promo ? json{{"title", promo->card.title}, {"rewarded", promo->isRewarded},
                                                {"closable", cp->controlsEnabled()}}
                                         : json(nullptr)},
                    {"banners", banners},
                    {"display", Display()}};
    // The timer and the milestones must be added after the assignment above, which replaces the
    // whole "ads" object. Each key is present only if its object is found in the running game.
    if (const AdTimer* timer = rt.FindObjectOfType<AdTimer>())
        state["ads"]["timer"] = {{"countdown", timer->countdown}, {"adShown", timer->adShown}, {"label", timer->label}};
    if (const QeltSessionTimeManager* session = rt.FindObjectOfType<QeltSessionTimeManager>())
        state["ads"]["sessionMilestones"] = session->currentThresholdIndex;
}
