// App-open ads: on return to the game, a loaded and unexpired app-open ad covers the
// screen, unless another full-screen ad was just shown.
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdNetwork.h"
#include "services/RemoteKeys.h"

void AdController::OnApplicationFocus(bool focused) {
    if (instance != this) return;
    if (!focused) {
        engine::Debug::Log("=============== GAME PAUSED ===================");
        return;
    }
    engine::Debug::Log("=============== GAME UNPAUSED ===================");
    if (RemoteBool(RemoteKeys::kAppOpenAd)) ShowAd(AdType::OPEN_AD);
}

void AdController::ShowAdIfAvailable() {
    Slot& s = slot(AdType::OPEN_AD);
    const bool fresh = IsShowable(AdType::OPEN_AD) && engine::Time::realtimeSinceStartup() < openAdExpires_;
    if (!fresh || AdConstants::IsAdWasShowing || s.requested) {
        AdConstants::IsAdWasShowing = false;
        if (!fresh) RequestAndLoadOpenAd();
        return;
    }
    s.requested = true;  // on screen: blocks requests until it closes
    HideBannerAd(BannerAdTypes::BANNER);
    HideBannerAd(BannerAdTypes::NATIVE);
    engine::Debug::Log("Showing app open ad.");
    ShowHeld(AdType::OPEN_AD);
}

void AdController::OnOpenAdClosed(bool failed) {
    Slot& s = slot(AdType::OPEN_AD);
    if (!failed) {
        engine::Debug::Log("App open ad full screen content closed.");
        if (showLogs) engine::Debug::Log("------ CLOSED OPEN AD -------");
        AdConstants::IsAdWasShowing = false;
    }
    s.requested = false;
    RequestAndLoadOpenAd();
}
