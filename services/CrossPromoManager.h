// Cross promotion: when no ad can be shown, a card of another of the studio's games
// takes its place. Cards come from content/ and are shown in turn. A rewarded card keeps
// its close and get controls unavailable for a countdown first; closing it then grants
// the reward, closing a non-rewarded one raises the closed event of the ad it replaced.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/Services.h"
#include "engine/Component.h"

struct CrossPromoCreater {
    content::CrossPromoCard card;
    bool isRewarded = false;
};

class CrossPromoManager : public engine::Behaviour {
public:
    static CrossPromoManager* instance;
    static int seq_CrossPromo;  // the next card; kept for the run
    std::vector<std::optional<CrossPromoCreater>> crossPromos;  // an empty slot is a missing card

    std::function<void()> onReward;       // a rewarded card was closed
    std::function<void()> onAdClosed;     // a non-rewarded card was closed

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void FetchCrossPromos();
    void ShowCrossPromotion(bool isRewarded) { ShowCrossPromo(isRewarded); }
    void ShowCrossPromo(bool isRewarded);
    void DestroyCrossPromotion();
    // The get button: the promoted game's store page (only once the countdown is over).
    bool Get();

    // The dialog on screen, if any.
    const CrossPromoCreater* CPObbject() const { return shown_ ? &*shown_ : nullptr; }
    bool controlsEnabled() const { return shown_ && countdown_ <= 0; }
    // "REWARD IN 5s" ... "REWARD IN 0s"; empty once the controls are usable.
    std::string countdownText() const;

private:
    std::optional<CrossPromoCreater> shown_;
    int countdown_ = 0;
    double nextTick_ = 0;
};
