/*
 * Keeps one manager alive across scenes and connects the menu's controls to money, energy, ads,
 * links and scene changes. Awake settles which copy survives and seeds the saved values. ShowMenu
 * then draws the screen, from Start the first time and from Update after a later menu scene has
 * handed over its controls. A reward button raises a request flag, and the matching Get or Extra
 * method pays the reward and lowers the flag. Money lives in the saved preference, while energy is
 * held in totalEnergy and written back by SaveEnergy.
 */
#include "progression/MenuManager.h"

#include "core/Pref.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "progression/SceneNames.h"
#include "progression/UIManager.h"
#include "services/AdController.h"

using engine::SavedState;
using Prefs::Pref;

MenuManager* MenuManager::instance = nullptr;

namespace {

// Analytics go through the ad service; without one nothing is sent.
void SendEvent(const std::string& text) {
    if (AdController::instance) AdController::instance->CustomFirebaseEvent(text);
}

void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

void MenuManager::Awake() {
    if (instance && instance != this) {
        instance->TakeOverScene(*this);  // a menu scene opened again (from the ball toss)
        engine::Destroy(&gameObject());
        // Returning here keeps the copy from reloading or seeding anything, so the survivor's
        // totalEnergy stays as it is.
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    RegisterInvoke("HideNotice", &MenuManager::HideNotice);
    // The field's current value is the fallback, so a first launch with no saved entry keeps
    // kStartingEnergy.
    totalEnergy = SavedState::GetInt(TotalEnergyKey, totalEnergy);
    if (totalEnergy < 0) {
        engine::Debug::LogWarning("Saved TotalEnergy is " + std::to_string(totalEnergy) + "; starting from 0");
        totalEnergy = 0;
    }
    Pref::InisializePrefFloat(Pref::PREF_MONEY_COUNT, kStartingMoney);
    SaveEnergy();  // a first launch stores its energy before anything else happens
}

// A surplus copy draws nothing; the survivor redraws from its own Update once TakeOverScene has
// set showPending_.
void MenuManager::Start() {
    if (instance == this) ShowMenu();
}

// The menu's first frame: the numbers, the reward buttons' state, the exit question
// closed and the banner in place.
void MenuManager::ShowMenu() {
    showPending_ = false;
    UpdateMoneyText();
    UpdateEnergyText();
    // No ad service: the reward buttons are greyed, and a tap says why.
    GreyRewardButtons(!RewardedAdsAvailable());
    SetShown(exitPanel, false);
    if (AdController::instance) {
        AdController::instance->ShowBannerAd();
        AdController::instance->hideNativeBannerAd();
    }
    if (noticeText) noticeText->gameObject().SetActive(false);
}

// The surviving manager takes the new menu scene's screen: its texts, buttons and exit
// question, so the scene's controls (which call the live manager) work and show this
// manager's numbers; its first frame then runs again.
void MenuManager::TakeOverScene(MenuManager& copy) {
    exitPanel = copy.exitPanel;
    canvasTextMoney = copy.canvasTextMoney;
    canvasTextEnergy = copy.canvasTextEnergy;
    rewardButtons = copy.rewardButtons;
    noticeText = copy.noticeText;
    // The new scene's buttons arrive in their own colours, so the stored ones no longer apply. If
    // greyed_ stayed true, the next GreyRewardButtons(true) would return early and leave the new
    // buttons ungreyed.
    greyed_ = false;
    buttonColours_.clear();
    showPending_ = true;
}

// The ad service starts after the menu: the buttons light up once it can serve.
void MenuManager::Update() {
    if (instance != this) return;
    if (showPending_) ShowMenu();
    GreyRewardButtons(!RewardedAdsAvailable());
}

// Does work only when the state changes, so Update can call it every frame. Going grey stores each
// image's colour with its button's index, and going back restores by that index. With three
// buttons of which the second has no image, the stored indices are 0 and 2, and each colour still
// returns to its own button.
void MenuManager::GreyRewardButtons(bool grey) {
    if (grey == greyed_) return;
    greyed_ = grey;
    // Restoring leaves the old pairs in the list, so they are dropped before new colours are
    // recorded.
    if (grey) buttonColours_.clear();
    for (std::size_t i = 0; i < rewardButtons.size(); ++i) {
        auto* img = rewardButtons[i] ? rewardButtons[i]->GetComponent<engine::Image>() : nullptr;
        if (!img) continue;
        if (grey) {
            buttonColours_.emplace_back(i, img->color);
            img->color = {0.55f, 0.56f, 0.58f, 0.95f};
        }
    }
    if (!grey)
        for (const auto& [i, colour] : buttonColours_)
            if (auto* img = rewardButtons[i] ? rewardButtons[i]->GetComponent<engine::Image>() : nullptr) img->color = colour;
}

void MenuManager::OnDestroy() {
    // The destruction of a surplus copy must not clear the pointer to the survivor.
    if (instance == this) instance = nullptr;
}

bool MenuManager::RewardedAdsAvailable() { return AdController::instance && AdController::instance->RewardedAdReady(); }

void MenuManager::StartGame() {
    if (AdController::RemoteBool("Play_Btn_Ad_Active") && AdController::instance)
        AdController::instance->ShowAd(AdType::INTERSTITIAL);
    SendEvent("Play_Game_Clicked");
    engine::SceneManager::LoadScene(SceneNames::kLoadingIndex);
}

void MenuManager::PlayBallToss() {
    SendEvent("Ball_Toss_Clicked");
    engine::SceneManager::LoadScene(SceneNames::kBallToss);
}

// The flag is a reference to one of the three request members and is raised before the ad is asked
// for, so the request is already on record when the ad starts. The click event is sent whether or
// not an ad could play.
void MenuManager::RequestRewardedAd(bool& flag, const std::string& event) {
    flag = true;
    if (RewardedAdsAvailable()) {
        AdController::instance->ShowAd(AdType::REWARDED);
        AdController::instance->ShowRewardedAdWithOrWithoutConfirmatation(false);
    } else {
        ShowNotice(rewardUnavailableText);
    }
    SendEvent(event);
}

void MenuManager::RewardADScenario() { RequestRewardedAd(getReward, "Reward_Ad_200_Cash_MainMenu_Clicked"); }
void MenuManager::Reward10Coin() { RequestRewardedAd(getRewardTenCoin, "Reward_Ad_10_Cash_MainMenu_Clicked"); }
void MenuManager::Reward10Energy() { RequestRewardedAd(getRewardTenEnergy, "Reward_Ad_10_Energy_MainMenu_Clicked"); }

void MenuManager::GetRewardValue() {
    PurchaseCash(200);
    getReward = false;
}

void MenuManager::GetRewardTenCash() {
    PurchaseCash(10);
    getRewardTenCoin = false;
}

void MenuManager::ExtraVideoEnergy() {
    PurchaseEnergy(10);
    getRewardTenEnergy = false;
}

// The preference is changed first because UpdateMoneyText reads the total back from it.
void MenuManager::PurchaseCash(float amount) {
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, amount);
    UpdateMoneyText();
    SendEvent(engine::Format::General(amount) + "_Cash_MainMenu_IAP_Clicked");
}

// Rewards pass through here as well: ExtraVideoEnergy turns a total of 30 into 40 and sends
// "10_Energy_MainMenu_IAP_Clicked".
void MenuManager::PurchaseEnergy(int amount) {
    totalEnergy += amount;
    SaveEnergy();
    SendEvent(std::to_string(amount) + "_Energy_MainMenu_IAP_Clicked");
}

void MenuManager::UpdateMoneyText() {
    if (canvasTextMoney) canvasTextMoney->text = MoneyText(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT));
}

void MenuManager::UpdateEnergyText() {
    if (canvasTextEnergy) canvasTextEnergy->text = std::to_string(totalEnergy);
}

// Writes, flushes and redraws in one go, so callers that change totalEnergy need no separate
// UpdateEnergyText.
void MenuManager::SaveEnergy() {
    SavedState::SetInt(TotalEnergyKey, totalEnergy);
    SavedState::Save();
    UpdateEnergyText();
}

void MenuManager::RateUs() {
    engine::Application::OpenURL(appStoreUrl);
    SendEvent("Rateus_MainMenu_Clicked");
}

void MenuManager::MoreGames() {
    engine::Application::OpenURL(developerPageUrl);
    SendEvent("MoreGames_MainMenu_Clicked");
}

void MenuManager::PrivacyPolicy() {
    engine::Application::OpenURL(privacyPolicyUrl);
    SendEvent("PrivacyPolicy_MainMenu_Clicked");
}

void MenuManager::OnClickExitBtn() {
    SendEvent("Exit_Button_Clicked");
    SetShown(exitPanel, true);
    if (AdController::instance) {  // the exit dialog carries the big banner
        AdController::instance->showNativeBannerAd();
        AdController::instance->HideBannerAd();
    }
}

// Undoes OnClickExitBtn step by step, so the small banner returns when the native one goes.
void MenuManager::OnClickNoExit() {
    SetShown(exitPanel, false);
    if (AdController::instance) {
        AdController::instance->hideNativeBannerAd();
        AdController::instance->ShowBannerAd();
    }
}

void MenuManager::ExitGame() { engine::Application::Quit(); }

void MenuManager::ShowNotice(const std::string& text) {
    if (!noticeText || text.empty()) return;
    noticeText->text = text;
    noticeText->gameObject().SetActive(true);
    // Restarts the countdown for a newer notice. With 3 seconds set, a notice at 0 s and another
    // at 2 s, the text hides at 5 s; the first call's timer would have cut the second notice off
    // at 3 s.
    CancelInvoke("HideNotice");
    Invoke("HideNotice", noticeSeconds);
}

void MenuManager::HideNotice() {
    if (noticeText) noticeText->gameObject().SetActive(false);
}
