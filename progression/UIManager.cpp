/*
 * Turns saved values, checkout calls and player taps into what the HUD shows. Awake and Start
 * restore the guide and the readouts from SavedState; after that Update follows the money by
 * itself, while the other texts change when a setter is called. productName ties the price panel
 * together: it is set first, ShowPricePanel and UpdatePricePanelValue read the catalog by it,
 * confirming saves under it, and hiding clears it. Energy lives in totalEnergy and reaches storage
 * through SaveEnergy. The reward buttons raise a flag that the matching payout, or
 * ClearRewardRequests, lowers again.
 */
#include "progression/UIManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/Pref.h"
#include "core/ProductLIst.h"
#include "core/Product.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "player/PlayerInteract.h"
#include "progression/CartManager.h"
#include "progression/Toast.h"
#include "services/AdController.h"
#include "services/AdTimer.h"

using engine::SavedState;
using Prefs::Pref;

UIManager* UIManager::instance = nullptr;

// For example 12.5 becomes "12.50$".
std::string MoneyText(float value) { return engine::Format::F2(value) + "$"; }

namespace {

// An unassigned reference is skipped, so the show and hide methods built on this also work in a
// scene that lacks the element.
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void SetAllShown(const std::vector<engine::Ref<engine::GameObject>>& list, bool shown) {
    for (const auto& o : list) SetShown(o, shown);
}

// Without an ad controller the event is dropped.
void SendEvent(const std::string& text) {
    if (AdController::instance) AdController::instance->CustomFirebaseEvent(text);
}

}  // namespace

// The newest HUD takes over `instance`. OnDestroy clears it only if it still points to the dying
// object, so an old HUD destroyed late does not wipe out its successor.
void UIManager::Awake() {
    instance = this;
    // The value 1 comes from DontShowWelcomeElements. With the guide behind the player, its
    // pointers go away and the three interactables it held back accept touches from the start.
    if (SavedState::GetInt("First_Elements") == 1) {
        SetAllShown(Arrows, false);
        SetAllShown(tutorialHands, false);
        SetShown(LeaveGesture, false);
        for (const auto* gated : {&shopOpenCanvas, &cashCounters, &pcProducts})
            if (*gated) SetCollidersEnabled(**gated, true);
    }
}

void UIManager::Start() {
    // Stored by DontShowWelcomePanel. The joystick is turned on here because no welcome panel will
    // come up first.
    if (SavedState::GetInt("StartNewGameWelcome") == 1) {
        SetShown(WelcomeToBusiness, false);
        SetAllShown(Arrows, false);
        SetShown(_joyStick, true);
        SetShown(LeaveGesture, false);
    }
    if (SavedState::GetInt("ShopBtnPref") == 1) SetShown(ShopBtn, true);
    // The arrow returns on each start until EndDayPrefs has stored 1.
    SetShown(arrowEndDay, SavedState::GetInt("NavEndDay") == 0);
    if (SavedState::GetInt("PlacedBoxFirst") == 0) {
        SetShown(boxObj, true);
    } else {
        SetShown(boxObj, false);
        SetShown(arowBox, false);
    }
    totalEnergy = SavedState::GetInt(Pref::TOTAL_ENERGY, 0);
    // A negative balance would make even a free price fail the `totalEnergy < required` check in
    // ConfirmPriceAndDeductEnergy, so a saved -3 is logged and becomes 0.
    if (totalEnergy < 0) {
        engine::Debug::LogWarning("Saved " + Pref::TOTAL_ENERGY + " " + std::to_string(totalEnergy) + " is negative; using 0");
        totalEnergy = 0;
    }
    HideButtonInterract();
    HideButtonLeaveDesk();
    HideButtonThrow();
    // Added only when the object has none, so a timer placed in the scene is kept and not doubled.
    if (!GetComponent<AdTimer>()) gameObject().AddComponent<AdTimer>();  // the shop's timed interstitial
    if (AdController::instance) {  // the shop shows the standard banner, never the exit dialog's
        AdController::instance->ShowBannerAd();
        AdController::instance->hideNativeBannerAd();
    }
    UpdateTotalEnergyDisplay();
    SetTextValueRecieved(0);
    SetTextValueTotal(0);
    SetTextValueChange(0);
    SetTextValueGive(0);
}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Reads the balance from the preferences each frame, so code that changes the money need not tell
// the HUD.
void UIManager::Update() {
    shownMoney_.Show(canvasTextMoney.get(), Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), MoneyText);
}

// Confirming a price changes only the energy in memory. Pause, loss of focus and quit each write
// it out, since a mobile system may end a paused app without a quit call.
void UIManager::OnApplicationPause(bool paused) {
    if (paused) SaveEnergy();
}

void UIManager::OnApplicationFocus(bool focused) {
    if (!focused) SaveEnergy();
}

void UIManager::OnApplicationQuit() { SaveEnergy(); }

// ---------------------------------------------------------------- texts

void UIManager::UpdateTextValue(engine::Text* t, float value) {
    if (t) t->text = MoneyText(value);
}

void UIManager::UpdateTextValue(engine::Text* t, int value) {
    if (t) t->text = engine::Format::F2(value) + "$";
}

void UIManager::UpdateTextValue(engine::Text* t, const std::string& value) {
    if (t) t->text = value;
}

void UIManager::SetTextValueRecieved(float value) { UpdateTextValue(textReceivedMoeny.get(), value); }
void UIManager::SetTextValueTotal(float value) { UpdateTextValue(textTotalMoeny.get(), value); }
void UIManager::SetTextValueTotalCard(float value) { UpdateTextValue(textTotalCashierCard.get(), value); }
void UIManager::SetTextValueChange(float value) { UpdateTextValue(textChangeMoeny.get(), value); }
void UIManager::SetTextValueGive(float value) { UpdateTextValue(textGiveMoeny.get(), value); }
void UIManager::SetTextValueMoneyCanvas(float value) { UpdateTextValue(canvasTextMoney.get(), value); }
void UIManager::SetTextValueClockCanvas(const std::string& value) { UpdateTextValue(clock.get(), value); }
void UIManager::SetTextValueProductCost(const std::string& value) { UpdateTextValue(textCost.get(), value); }
void UIManager::SetTextValueProductProfit(const std::string& value) { UpdateTextValue(textProfit.get(), value); }
void UIManager::SetTextValueProductMarketPrice(const std::string& value) { UpdateTextValue(textMarketPrice.get(), value); }
void UIManager::SetTextValueProductPrice(const std::string& value) { UpdateTextValue(textPrice.get(), value); }

// ---------------------------------------------------------------- show and hide

// While a payment panel is open the desk is worked through the panel; the USE button
// would only peek out beside it.
bool UIManager::PaymentPanelOpen() const {
    return (_cashierChange && _cashierChange->activeSelf()) || (_cashierCard && _cashierCard->activeSelf());
}

void UIManager::ShowButtonInterract() {
    if (!PaymentPanelOpen()) SetShown(_interractButton, true);
}
void UIManager::HideButtonInterract() { SetShown(_interractButton, false); }
void UIManager::ShowButtonThrow() { SetShown(_throwButton, true); }
void UIManager::HideButtonThrow() { SetShown(_throwButton, false); }
void UIManager::ShowButtonLeaveDesk() { SetShown(_leaveButton, true); }
void UIManager::HideButtonLeaveDesk() { SetShown(_leaveButton, false); }
void UIManager::ShowPetPriceButton() { SetShown(priceButton, true); }

// Clearing the name also disarms the price methods: UpdatePricePanelValue returns early and
// SaveSliderPrice stores nothing until a new name is set.
void UIManager::HidePetPriceButton() {
    SetShown(priceButton, false);
    productName.clear();
}

// The panel is shown first, so from here on ShowButtonInterract refuses to bring back the button
// hidden below.
void UIManager::ShowChnagePanel() {
    SetShown(_cashierChange, true);
    HideButtonInterract();
    HideButtonLeaveDesk();
}

// Only the leave button returns, as the player is still at the desk; the interact button waits for
// its next ShowButtonInterract call.
void UIManager::HideChnagePanel() {
    SetShown(_cashierChange, false);
    ShowButtonLeaveDesk();
}

void UIManager::ShowCardPanel() {
    SetShown(_cashierCard, true);
    HideButtonInterract();
    HideButtonLeaveDesk();
}

void UIManager::HideCardPanel() {
    SetShown(_cashierCard, false);
    ShowButtonLeaveDesk();
}

// The two payment marks exclude each other, so each setter switches both.
void UIManager::SetMethodPayementCard() {
    SetShown(cashierCard, true);
    SetShown(cashierCash, false);
}

void UIManager::SetMethodPayementCash() {
    SetShown(cashierCard, false);
    SetShown(cashierCash, true);
}

void UIManager::ShowAskCardButton(bool shown) { SetShown(askCardButton, shown); }

void UIManager::EnableController() {
    SetShown(_joyStick, true);
    if (cameraLook) cameraLook->SetEnabled(true);
}

void UIManager::DisableController() {
    SetShown(_joyStick, false);
    if (cameraLook) cameraLook->SetEnabled(false);
}

void UIManager::TurnJoystickOn() { SetShown(JoystickGameObj, true); }

void UIManager::TurnJoystickOff() {
    if (JoystickGameObj) JoystickGameObj->transform().SetLocalPosition({0, 0, 0});
}

// ---------------------------------------------------------------- card keypad

void UIManager::AddNumber(const std::string& num) {
    // The label itself holds the typed amount: "1", "2", "." and "5" build "12.5". Nothing is
    // checked here; GetCardTotalFloat judges the whole text later.
    if (textCardTotal) textCardTotal->text += num;
}

void UIManager::ResetCardTotal() {
    if (textCardTotal) textCardTotal->text.clear();
}

std::string UIManager::GetCardTotal() const { return textCardTotal ? textCardTotal->text : std::string(); }
std::string UIManager::GetCashierTotal() const {
    return textTotalCashierCard ? textTotalCashierCard->text : std::string();
}

std::optional<float> UIManager::GetCardTotalFloat() const {
    const auto typed = engine::Format::ParseDouble(GetCardTotal());
    // The parser's result may be absent or not finite; both count as no amount, so callers must
    // test the optional before using it. "12.5" yields 12.50 and an empty label yields none.
    if (!typed || !std::isfinite(*typed)) return std::nullopt;
    return engine::Format::RoundToCentsF(static_cast<float>(*typed));
}

void UIManager::GiveColor(float change, float give) {
    // Exact change counts as enough: 3.25 due and 3.25 given is green, while 3.00 given is red.
    if (textGiveMoeny) textGiveMoeny->color = change <= give ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1);
}

// ---------------------------------------------------------------- daily report

void UIManager::ShowReport(const std::string& reportContent) {
    ShowDailyReportPanel();
    UpdateTextValue(_reportText.get(), reportContent);
}

void UIManager::ShowDailyReportPanel() {
    SetShown(_dailyReportPanel, true);
    DisableController();
    // Stops everything that runs on scaled game time. Whatever closes the panel must set the scale
    // back to 1, as both hide methods below do.
    engine::Time::SetTimeScale(0.f);
}

void UIManager::EndOfDay() { ShowDailyReportPanel(); }

// Closes the report and starts a new tally by zeroing the day's spending and customer count.
// HideDailyReportPanel closes it the same way but keeps both figures.
void UIManager::HideDailyReport() {
    engine::Time::SetTimeScale(1.f);
    if (GameManager::instance) {
        GameManager::instance->totalSpent = 0;
        GameManager::instance->customersServedCount = 0;
    }
    SetShown(_dailyReportPanel, false);
    EnableController();
}

void UIManager::HideDailyReportPanel() {
    engine::Time::SetTimeScale(1.f);
    SetShown(_dailyReportPanel, false);
    EnableController();
}

// ---------------------------------------------------------------- price panel

namespace {

// Rounds to the nearest cent instead of cutting off: a float 2.30 is really a little below 2.30,
// and truncation would turn it into 229 instead of 230.
long ToCents(double dollars) { return std::lround(dollars * 100.0); }

}  // namespace

int UIManager::EnergyRequiredForProfitCents(long profitCents) {
    // Covers losses too, so selling at or below cost needs no energy.
    if (profitCents <= 100) return 0;
    // The ceiling of (profit - 1) x 6 / 6, in whole cents so 4.00 above cost is 3, not 4.
    const long started = (profitCents - 100 + 99) / 100;
    // A profit of 101 cents gives 200 / 100... that is (101 - 100 + 99) / 100 = 1, 400 gives 3,
    // 401 gives 4, and 1250 gives 12, which is cut to 6.
    return static_cast<int>(std::clamp(started, 1L, 6L));
}

int UIManager::EnergyRequiredForProfit(float profit) {
    // NaN and infinity have no meaningful value in cents, since lround leaves their result
    // unspecified, so they cost 0.
    return std::isfinite(profit) ? EnergyRequiredForProfitCents(ToCents(profit)) : 0;
}

int UIManager::SliderPriceCents() const { return sliderPrice ? static_cast<int>(ToCents(sliderPrice->value())) : 0; }

// Rounds to a cent before stepping, so repeated steps do not pile up float error: from 2.304 a
// step of 5 goes to 230 + 5 = 235, which is 2.35.
void UIManager::StepPrice(int cents) {
    if (sliderPrice) sliderPrice->SetValue(static_cast<float>(SliderPriceCents() + cents) / 100.f);
}

void UIManager::ShowPricePanel() {
    // productName must be set before this call. The slider starts at the price in force and is
    // placed before UpdatePricePanelValue, which works out profit and energy from it.
    if (sliderPrice && ProductLIst) sliderPrice->SetValue(ProductLIst->GetProductPickedPrice(productName));
    SetShown(pricePanel, true);
    if (icon && ProductLIst) icon->sprite = ProductLIst->GetProductSprite(productName);
    UpdatePricePanelValue();
    DisableController();
}

void UIManager::UpdatePricePanelValue() {
    // With no product, catalog or slider the texts keep their earlier values.
    if (productName.empty() || !ProductLIst || !sliderPrice) return;
    // The slider shows a proposal; the price in force changes only when it is confirmed.
    SetTextValueProductPrice(engine::Format::F2(ProductLIst->GetProductPickedPrice(productName)));
    // Cost and price are subtracted as whole cents, so the profit shown and the energy asked
    // agree. A slider at 5.50 over a cost of 2.00 gives 350 cents: "3.50" and 3 energy.
    const long costCents = ToCents(ProductLIst->GetProductOriginalPrice(productName));
    SetTextValueProductCost(engine::Format::F2(static_cast<double>(costCents) / 100.0));
    // Negative when the slider stands below cost.
    const long profitCents = SliderPriceCents() - costCents;
    SetTextValueProductProfit(engine::Format::F2(static_cast<double>(profitCents) / 100.0));
    SetTextValueProductMarketPrice(engine::Format::F2(ProductLIst->GetProductMarketPrice(productName)));
    UpdateTextValue(textEnergyRequired.get(), std::to_string(EnergyRequiredForProfitCents(profitCents)));
}

void UIManager::ConfirmPriceAndDeductEnergy() {
    int required = 0;
    // The charge is the number on the label, so the player pays what is displayed.
    // UpdatePricePanelValue therefore has to run after each slider change.
    if (textEnergyRequired) required = std::atoi(textEnergyRequired->text.c_str());
    // A refusal leaves the panel, the slider and productName as they are, so the player can pick a
    // lower price and confirm again.
    if (totalEnergy < required) {
        Toast::Refuse("Not enough energy to set this profit.");
    } else {
        totalEnergy -= required;
        UpdateTotalEnergyDisplay();
        // The save must come before HidePricePanel, which clears the productName it saves under.
        // UpdatePrice is raised last, so its listeners find the new price in the catalog.
        SaveSliderPrice();
        HidePricePanel();
        if (GameManager::instance) GameManager::instance->UpdatePrice.Invoke();
    }
    if (SavedState::GetInt("FirstTime") == 0) PlayerInteract::OnSetPrice();
}

// Applies the slider's price without asking for energy or deducting any; the order of steps
// matters as above.
void UIManager::ConfermEnterPrice() {
    SaveSliderPrice();
    HidePricePanel();
    if (GameManager::instance) GameManager::instance->UpdatePrice.Invoke();
}

void UIManager::SaveSliderPrice() {
    // Stores the price rounded to the cent, the same value the panel used for the profit. Without
    // a product name nothing is written.
    if (ProductLIst && sliderPrice && !productName.empty())
        ProductLIst->SaveProProductPickedPrice(productName, static_cast<float>(SliderPriceCents()) / 100.f);
}

void UIManager::HidePricePanel() {
    EnableController();
    productName.clear();
    SetShown(pricePanel, false);
}

// ---------------------------------------------------------------- energy and rewards

void UIManager::UpdateTotalEnergyDisplay() { UpdateTextValue(textTotalEnergy.get(), std::to_string(totalEnergy)); }

void UIManager::SaveEnergy() {
    SavedState::SetInt(Pref::TOTAL_ENERGY, totalEnergy);
    SavedState::Save();
}

bool UIManager::RewardedAdsAvailable() { return AdController::instance && AdController::instance->RewardedAdReady(); }

void UIManager::RequestRewardedAd(bool& flag, const std::string& event) {
    // Raised before the controller is called, so anything that call sets off already sees the
    // request, and a clear made during it is not overwritten afterwards.
    flag = true;
    if (AdController::instance) {
        AdController::instance->ShowAd(AdType::REWARDED);
        AdController::instance->ShowRewardedAdWithOrWithoutConfirmatation(false);
    } else {
        Toast::Show("No reward video can be shown right now");
    }
    SendEvent(event);
}

void UIManager::WatchRewardedVideoAdForCash() { RequestRewardedAd(getRewardVideoCash, "Reward_Ad_10_Cash_Gameplay_Clicked"); }
void UIManager::WatchRewardedVideoAdForEnergy() {
    RequestRewardedAd(getRewardVideoEnergy, "Reward_Ad_10_Energy_Gameplay_Clicked");
}
void UIManager::RewardInstantSpawn() {
    RequestRewardedAd(getRewardInstantSpawn, "Reward_Ad_InstantSpawn_Products_Clicked");
}

void UIManager::ExtraVideoCash() {
    // No text is set here, because Update picks up the new balance.
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, 10.f);
    getRewardVideoCash = false;
}

void UIManager::ExtraVideoEnergy() {
    totalEnergy += 10;
    UpdateTotalEnergyDisplay();
    // Earned energy is saved at once instead of waiting for a pause or quit.
    SaveEnergy();
    getRewardVideoEnergy = false;
}

void UIManager::ClearRewardRequests() { getRewardVideoCash = getRewardVideoEnergy = getRewardInstantSpawn = false; }

void UIManager::InstantSpawnPlz() {
    // The request is lowered even when there is no cart manager to serve it.
    getRewardInstantSpawn = false;
    if (CartManager::Instance) CartManager::Instance->HandleInstantSpawn();
}

void UIManager::SettingBtnAds() {
    // The interstitial needs both the remote switch and a controller; the click event below is
    // sent whatever the switch says.
    if (AdController::RemoteBool("Setting_Btn_Ad_Active") && AdController::instance)
        AdController::instance->ShowAd(AdType::INTERSTITIAL);
    SendEvent("Setting_Btn_Clicked");
}

void UIManager::KeepPlayingBtnAds() {
    if (AdController::RemoteBool("Level_Up_Btn_Ad_Active") && AdController::instance)
        AdController::instance->ShowAd(AdType::INTERSTITIAL);
    SendEvent("Level_Up_Keep_Playing_Btn_Clicked");
}

// ---------------------------------------------------------------- guide

void UIManager::DontShowWelcomeElements() {
    // The stored value matters at the next Awake, which also hides the hands and unlocks the
    // interactables. In the running scene only the arrows and the objective box go now.
    SavedState::SetInt("First_Elements", 1);
    SetAllShown(Arrows, false);
    SetShown(objectiveBox, false);
}

void UIManager::AfterBoxPickSetPref() {
    // Until the welcome elements are dismissed, picking up a box leaves the arrows and hands in
    // place.
    if (SavedState::GetInt("First_Elements") != 1) return;
    SetAllShown(Arrows, false);
    SetAllShown(tutorialHands, false);
}

// These three only store a flag that Start reads, so nothing on screen changes until the scene
// starts again.
void UIManager::SetPrefsForShopBtn() { SavedState::SetInt("ShopBtnPref", 1); }
void UIManager::EndDayPrefs() { SavedState::SetInt("NavEndDay", 1); }
void UIManager::DontShowWelcomePanel() { SavedState::SetInt("StartNewGameWelcome", 1); }

void UIManager::ObjectiveLetStock() {
    if (SavedState::GetInt("First_Elements") != 0) return;
    SetShown(objectiveBox, true);
    UpdateTextValue(objectiveText.get(), std::string("Let's Stock these items as well"));
    // Index 7 is the eighth arrow; a scene with fewer simply shows none.
    if (Arrows.size() > 7) SetShown(Arrows[7], true);
    if (objectiveAudioSc && !objectiveAudioClips.empty() && objectiveAudioClips[0])
        objectiveAudioSc->PlayOneShot(objectiveAudioClips[0]);
}

void UIManager::PlayClickSound() {
    if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
}

void UIManager::PlayProductClickSound() {
    // Clip 1 is the product click and clip 0 the objective's voice or sound, so the order of the
    // list in the scene matters.
    if (objectiveAudioSc && objectiveAudioClips.size() >= 2 && objectiveAudioClips[1])
        objectiveAudioSc->PlayOneShot(objectiveAudioClips[1]);
}
