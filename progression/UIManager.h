// The gameplay HUD: money, clock and energy readouts, the context buttons, the cash
// and card panels of the checkout, the price panel, the daily report, the guide's
// elements and the reward buttons. Other components reach it through `instance`;
// most parameterless operations are bound to controls in the scene.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/UI.h"

class ProductLIst;
class CameraLook;

class UIManager : public engine::Behaviour {
public:
    static UIManager* instance;
    static inline const std::string NameStore = "storeName";
    // Why the reward buttons are greyed out while no ad service can pay for a watched ad.
    static inline const char* const kAdsUnavailable = "Ads are not available yet";

    // Context buttons.
    engine::Ref<engine::GameObject> _interractButton, _throwButton, _leaveButton, priceButton;
    // Controls.
    engine::Ref<engine::GameObject> _joyStick, JoystickGameObj;
    engine::Ref<engine::Behaviour> cameraLook;  // the look component; switched with the controls
    // Checkout panels and payment marks.
    engine::Ref<engine::GameObject> _cashierChange, _cashierCard, cashierCard, cashierCash;
    engine::Ref<engine::GameObject> askCardButton;  // on the cash panel: pay by card when the till is short
    // Checkout texts.
    engine::Ref<engine::Text> textReceivedMoeny, textTotalMoeny, textChangeMoeny, textGiveMoeny, textCardTotal,
        textTotalCashierCard;
    // Readouts.
    engine::Ref<engine::Text> canvasTextMoney, clock, textTotalEnergy;
    // Daily report.
    engine::Ref<engine::GameObject> _dailyReportPanel;
    engine::Ref<engine::Text> _reportText;
    // Price panel.
    engine::Ref<engine::GameObject> pricePanel;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> textCost, textPrice, textMarketPrice, textProfit, textEnergyRequired;
    engine::Ref<engine::Slider> sliderPrice;
    std::shared_ptr<::ProductLIst> ProductLIst;  // the catalog
    std::string productName;  // the product whose price is being set; empty when none
    // Energy.
    int totalEnergy = 0;
    // New-player guide.
    engine::Ref<engine::GameObject> WelcomeToBusiness;
    std::vector<engine::Ref<engine::GameObject>> Arrows, tutorialHands;
    engine::Ref<engine::GameObject> objectiveBox;
    engine::Ref<engine::Text> objectiveText;
    engine::Ref<engine::AudioSource> objectiveAudioSc;
    std::vector<std::shared_ptr<engine::AudioClip>> objectiveAudioClips;
    engine::Ref<engine::GameObject> LeaveGesture, arrowEndDay, boxObj, arowBox, ShopBtn;
    // Interactables the guide unlocks step by step.
    engine::Ref<engine::GameObject> shopOpenCanvas, cashCounters, pcProducts;
    // Sounds.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;
    // Reward requests.
    bool getRewardVideoCash = false, getRewardVideoEnergy = false, getRewardInstantSpawn = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Text setters.
    static void UpdateTextValue(engine::Text* t, float value);
    static void UpdateTextValue(engine::Text* t, int value);
    static void UpdateTextValue(engine::Text* t, const std::string& value);
    void SetTextValueRecieved(float value);
    void SetTextValueTotal(float value);
    void SetTextValueTotalCard(float value);
    void SetTextValueChange(float value);
    void SetTextValueGive(float value);
    void SetTextValueMoneyCanvas(float value);
    void SetTextValueClockCanvas(const std::string& value);
    void SetTextValueProductCost(const std::string& value);
    void SetTextValueProductProfit(const std::string& value);
    void SetTextValueProductMarketPrice(const std::string& value);
    void SetTextValueProductPrice(const std::string& value);
    void SetProductName(const std::string& name) { productName = name; }

    // Show and hide.
    void ShowButtonInterract();  // not while a payment panel is open
    bool PaymentPanelOpen() const;
    void HideButtonInterract();
    void ShowButtonThrow();
    void HideButtonThrow();
    void ShowButtonLeaveDesk();
    void HideButtonLeaveDesk();
    void ShowPetPriceButton();
    void HidePetPriceButton();
    void ShowChnagePanel();
    void HideChnagePanel();
    void ShowCardPanel();
    void HideCardPanel();
    void SetMethodPayementCard();
    void SetMethodPayementCash();
    void ShowAskCardButton(bool shown);
    void EnableController();
    void DisableController();
    void TurnJoystickOn();
    void TurnJoystickOff();

    // Card keypad.
    void AddNumber(const std::string& num);
    void ResetCardTotal();
    std::string GetCardTotal() const;
    std::string GetCashierTotal() const;
    // The typed amount rounded to cents; none when empty or not a number.
    std::optional<float> GetCardTotalFloat() const;
    void GiveColor(float change, float give);

    // Daily report. While it is shown the game is paused (time scale 0): the next day
    // waits for the player's choice, and either way of closing it resumes the game.
    void ShowReport(const std::string& reportContent);
    void ShowDailyReportPanel();
    void EndOfDay();
    void HideDailyReport();
    void HideDailyReportPanel();

    // Price panel.
    void ShowPricePanel();
    void UpdatePricePanelValue();
    void ConfirmPriceAndDeductEnergy();
    void ConfermEnterPrice();
    void HidePricePanel();
    // Moves the slider by whole cents from the cent it stands nearest to (the - and + keys).
    void StepPrice(int cents);
    // The slider's price, to the nearest cent.
    int SliderPriceCents() const;
    // 0 up to a profit of 1.00, then one per started dollar above it, at most 6; the
    // profit is judged to the cent.
    static int EnergyRequiredForProfit(float profit);
    static int EnergyRequiredForProfitCents(long profitCents);

    // Energy and rewards.
    // Whether a rewarded ad can be asked for now: an ad service is there and running, so
    // a tap ends in an ad, a rewarded promotion or a note saying why not.
    static bool RewardedAdsAvailable();
    void UpdateTotalEnergyDisplay();
    void SaveEnergy();
    void WatchRewardedVideoAdForCash();
    void WatchRewardedVideoAdForEnergy();
    void RewardInstantSpawn();
    void ExtraVideoCash();
    void ExtraVideoEnergy();
    void InstantSpawnPlz();
    // Drops the reward requests no ad will pay (the ad service found none to show).
    void ClearRewardRequests();
    void SettingBtnAds();
    void KeepPlayingBtnAds();

    // Guide.
    void DontShowWelcomeElements();
    void AfterBoxPickSetPref();
    void SetPrefsForShopBtn();
    void EndDayPrefs();
    void DontShowWelcomePanel();
    void ObjectiveLetStock();

    void PlayClickSound();
    void PlayProductClickSound();

private:
    void RequestRewardedAd(bool& flag, const std::string& event);
    void SaveSliderPrice();

    engine::ShownText<float> shownMoney_;
};

// The HUD's money format: two decimals, then a dollar sign.
std::string MoneyText(float value);
