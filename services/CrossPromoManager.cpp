/*
 * Shows one promotional card at a time in place of an ad and reports its end to the ad's owner.
 * ShowCrossPromo copies the next card into shown_ and starts its countdown, Update lowers the
 * count in real time, and controlsEnabled holds back both Get and DestroyCrossPromotion until it
 * reaches zero. A rewarded card therefore becomes closable only if Update keeps running.
 */
#include "services/CrossPromoManager.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "services/QeltAnalysisManager.h"

CrossPromoManager* CrossPromoManager::instance = nullptr;
int CrossPromoManager::seq_CrossPromo = 0;

void CrossPromoManager::Awake() {
    if (!instance) instance = this;
    if (crossPromos.empty()) FetchCrossPromos();
}

void CrossPromoManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CrossPromoManager::FetchCrossPromos() {
    crossPromos.clear();
    for (const content::CrossPromoCard& card : content::CrossPromoCards()) crossPromos.push_back(CrossPromoCreater{card});
}

void CrossPromoManager::ShowCrossPromo(bool isRewarded) {
    if (shown_ || crossPromos.empty()) return;
    if (QeltAnalysisManager::Instance) QeltAnalysisManager::Instance->AdAnalysis(isRewarded ? "CP_REWARD" : "CP_INTERSTITIAL");
    if (seq_CrossPromo < 0 || seq_CrossPromo >= static_cast<int>(crossPromos.size())) seq_CrossPromo = 0;
    std::optional<CrossPromoCreater>& slot = crossPromos[static_cast<std::size_t>(seq_CrossPromo)];
    // The turn moves on before the slot is looked at, so the next request gets past an empty slot;
    // with three cards, 2 wraps to 0.
    seq_CrossPromo = (seq_CrossPromo + 1) % static_cast<int>(crossPromos.size());
    if (!slot) return;  // a missing card is skipped for this request
    slot->isRewarded = isRewarded;
    shown_ = *slot;
    countdown_ = isRewarded ? content::kCrossPromoRewardSeconds : 0;
    nextTick_ = engine::Time::realtimeSinceStartup() + 1.0;
}

void CrossPromoManager::Update() {
    if (!shown_ || countdown_ <= 0) return;
    if (engine::Time::realtimeSinceStartup() >= nextTick_) {
        --countdown_;
        // Stepping from the planned tick, not from now, keeps late frames from stretching the
        // countdown.
        nextTick_ += 1.0;
    }
}

std::string CrossPromoManager::countdownText() const {
    if (!shown_ || countdown_ <= 0) return {};
    return "REWARD IN " + std::to_string(countdown_) + "s";
}

bool CrossPromoManager::Get() {
    if (!controlsEnabled()) return false;
    engine::Application::OpenURL(content::kCrossPromoStorePrefix + shown_->card.storeId);
    return true;
}

void CrossPromoManager::DestroyCrossPromotion() {
    if (!controlsEnabled()) return;  // the close control is unavailable during the countdown
    const bool rewarded = shown_->isRewarded;
    // Cleared before the callback, so a handler can show the next card at once; the flag is copied
    // first because the reset discards it.
    shown_.reset();
    if (rewarded) {
        if (onReward) onReward();
    } else if (onAdClosed) {
        onAdClosed();
    }
}
