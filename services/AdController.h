// The ad service as the game calls it. This is the game-facing surface only: the
// service proper (network, pacing, rewards) lives behind it. With no ad service in
// the scene, `instance` is null and callers skip their ad and analytics calls.
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

class QeltAnalysisManager;

enum class AdType { STATIC, INTERSTITIAL, REWARDED, REWARDED_INTERSTITIAL, OPEN_AD };

class AdController : public engine::Behaviour {
public:
    static AdController* instance;
    QeltAnalysisManager* fbhandler = nullptr;  // analytics target of the game's events

    void Awake() override;
    void OnDestroy() override;

    // Shows an ad of that kind when the rules allow; never reports an error.
    void ShowAd(AdType type);
    void ShowRewardedAdWithOrWithoutConfirmatation(bool withConfirmation);
    // Whether a rewarded ad could play now and pay its reward.
    bool RewardedAdReady() const;
    // Forwards a game event to analytics.
    void CustomFirebaseEvent(const std::string& text);

    // A remote switch; keys the remote configuration does not hold read false.
    static bool RemoteBool(std::string_view key);
};

const char* ToString(AdType type);
