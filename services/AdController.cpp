#include "services/AdController.h"

#include "engine/Log.h"
#include "services/QeltAnalysisManager.h"

AdController* AdController::instance = nullptr;

void AdController::Awake() {
    if (!instance) instance = this;
}

void AdController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdController::ShowAd(AdType type) { engine::Debug::Log(std::string("Ad requested: ") + ToString(type)); }

void AdController::ShowRewardedAdWithOrWithoutConfirmatation(bool) {}

bool AdController::RewardedAdReady() const { return false; }  // no ad network is wired in yet

void AdController::CustomFirebaseEvent(const std::string& text) {
    if (fbhandler) fbhandler->CustomEvent(text);
}

bool AdController::RemoteBool(std::string_view) { return false; }

const char* ToString(AdType type) {
    switch (type) {
        case AdType::STATIC: return "STATIC";
        case AdType::INTERSTITIAL: return "INTERSTITIAL";
        case AdType::REWARDED: return "REWARDED";
        case AdType::REWARDED_INTERSTITIAL: return "REWARDED_INTERSTITIAL";
        case AdType::OPEN_AD: return "OPEN_AD";
    }
    return "?";
}
