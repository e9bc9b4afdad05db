// The main menu: the player's money and energy, Play, the rewarded-ad buttons, the
// links out (rate us, more games, privacy policy) and Exit with its confirmation.
// It seeds the first launch's money and energy, and lives from the first menu to the
// end of the app run (a second copy hands its scene's screen to the survivor and
// destroys itself).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Pref.h"
#include "engine/Component.h"
#include "engine/UI.h"

class MenuManager : public engine::Behaviour {
public:
    static MenuManager* instance;
    static inline const std::string TotalEnergyKey = Prefs::Pref::TOTAL_ENERGY;
    static constexpr int kStartingEnergy = Prefs::Pref::kFirstLaunchEnergy;  // a first launch's energy
    static constexpr float kStartingMoney = Prefs::Pref::kFirstLaunchMoney;  // and its money

    engine::Ref<engine::GameObject> exitPanel;    // the quit confirmation
    engine::Ref<engine::Text> canvasTextMoney;
    engine::Ref<engine::Text> canvasTextEnergy;
    int totalEnergy = kStartingEnergy;
    bool getReward = false, getRewardTenCoin = false, getRewardTenEnergy = false;

    // From the scene's content: where the links go, and what the reward buttons say
    // while no rewarded ad can play.
    std::string appStoreUrl, developerPageUrl, privacyPolicyUrl;
    std::vector<engine::Ref<engine::Button>> rewardButtons;
    engine::Ref<engine::Text> noticeText;
    std::string rewardUnavailableText;
    float noticeSeconds = 3.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame();
    // Opens the ball-toss mini-game.
    void PlayBallToss();
    void RewardADScenario();
    void Reward10Coin();
    void Reward10Energy();
    void GetRewardValue();
    void GetRewardTenCash();
    void ExtraVideoEnergy();
    void PurchaseCash(float amount);
    void PurchaseEnergy(int amount);
    void UpdateMoneyText();
    void UpdateEnergyText();
    void SaveEnergy();
    void RateUs();
    void MoreGames();
    void PrivacyPolicy();
    void OnClickExitBtn();
    void OnClickNoExit();
    void ExitGame();

    // Whether a rewarded ad can be asked for: an ad service is there and running.
    static bool RewardedAdsAvailable();
    // Drops the reward requests no ad will pay (the ad service found none to show).
    void ClearRewardRequests() { getReward = getRewardTenCoin = getRewardTenEnergy = false; }
    // A short note under the buttons, gone after `noticeSeconds`.
    void ShowNotice(const std::string& text);

private:
    void RequestRewardedAd(bool& flag, const std::string& event);
    void ShowMenu();
    void TakeOverScene(MenuManager& copy);
    void HideNotice();
    void GreyRewardButtons(bool grey);
    bool greyed_ = false;
    bool showPending_ = false;  // a new menu scene's first frame is still to run
    std::vector<std::pair<std::size_t, engine::Color>> buttonColours_;  // as they were before greying
};
