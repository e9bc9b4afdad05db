/*
 * Runs the shop's loop: each frame advances the spawn timer, the clock and the sky, and a due
 * timer moves a random character from the pool into the shop until CustomersPush takes it back. At
 * the desk, SetTotal builds the bill, SetReceied derives the cash and the change due, SetGive
 * gathers what the player hands back, and ConfermChange or ConfermCard settles the sale.
 * AskForCard switches an open cash payment to card. The four amounts are shared state for one sale
 * at a time and return to zero on settlement, while the wallet is kept in Prefs.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>

#include "core/NpcCustomer.h"
#include "core/Pref.h"
#include "engine/FirstPersonController.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "player/ShelfManager.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "services/AdController.h"

using engine::Debug;

// Null before Awake and after OnDestroy, so callers have to test it.
GameManager* GameManager::instance = nullptr;

namespace {

// Without an AdController the event is dropped silently, so gameplay code can call this
// unconditionally.
void SendEvent(const std::string& text) {
    if (AdController::instance) AdController::instance->CustomFirebaseEvent(text);
}

// Why a payment at the desk was refused, on the HUD's toast.
const std::string kTillShortOfChange = "Not enough cash in the till for change: ask for card";
const std::string kTillShortOfGive = "Not enough cash in the till: give only the change due";
const std::string kShortChange = "Not enough change given";
const std::string kWrongCardAmount = "The amount typed is not the total";

// A money sum that stays on whole cents, so the day's figures read as the HUD shows them.
float AddCents(float sum, float amount) {
    // The addition is done in double and rounded once, so tiny float errors cannot pile up over a
    // long day of sales.
    return static_cast<float>(engine::Format::RoundToCents(static_cast<double>(sum) + amount));
}

}  // namespace

// EndDay schedules StartNewDay by this string, so the two spellings must stay equal.
GameManager::GameManager() { RegisterInvoke("StartNewDay", &GameManager::StartNewDay); }

// LoadShelves needs ShelfSpawner::instance to be set by now; without it, each unpacked unit in the
// save is skipped with a warning.
void GameManager::Awake() {
    if (!instance) instance = this;
    LoadShelves();
}

void GameManager::OnDestroy() {
    // The test keeps a second manager, which never became the instance, from clearing the pointer
    // to the first.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    clockHours = startingTime;
    StartNewDay();
}

void GameManager::Update() {
    customerSpawnTimer += engine::Time::deltaTime();
    // The timer also runs while the store is closed, where CustomersPull does nothing, so the
    // first customer after opening can come at any point of the interval. Resetting to zero drops
    // the overshoot, and a long frame still brings at most one customer.
    if (spawnInterval <= customerSpawnTimer) {
        customerSpawnTimer = 0;
        CustomersPull();
    }
    CloclCycle();
    SkyBoxCycle();
}

std::string GameManager::ClockText() const {
    return engine::Format::D2(static_cast<int>(clockHours)) + ":" + engine::Format::D2(static_cast<int>(clockTimer));
}

void GameManager::CloclCycle() {
    // clockTimer counts real seconds within the hour. With clockHourCycle at 24, an hour lasts
    // just over 24 seconds and a full day roughly 24 x 24 = 576 seconds.
    if (clockHourCycle >= clockTimer) {
        clockTimer += engine::Time::deltaTime();
    } else {
        clockTimer = 0;
        clockHours += 1;
    }
    if (clockHours >= 24) clockHours = 0;
    if (UIManager::instance) UIManager::instance->SetTextValueClockCanvas(ClockText());
}

void GameManager::SkyBoxCycle() {
    if (!skyMaterial) return;
    engine::TextureRef sky;
    // The hour moves in whole steps, so night covers 22 to 6, sunrise 7 and 8, day 9 to 20, and
    // sunset is what remains: 21.
    if (clockHours < 7 || clockHours >= 22) sky = night;
    else if (clockHours <= 8) sky = sunRise;
    else if (clockHours <= 20) sky = day;
    else sky = sunSet;
    skyMaterial->SetTexture("_Tex", sky);
}

void GameManager::CustomersPull() {
    if (storeState != enums::StoreState::open) return;
    if (customersObjectPooling.empty()) return;
    const int poolIndex = engine::Random::Range(0, static_cast<int>(customersObjectPooling.size()));
    const int spawnIndex = engine::Random::Range(0, static_cast<int>(customerSpawnPose.size()));
    engine::GameObject* customer = customersObjectPooling[static_cast<std::size_t>(poolIndex)].get();
    if (!customer) {
        // A pooled character that was destroyed is dropped from the pool.
        customersObjectPooling.erase(customersObjectPooling.begin() + poolIndex);
        // This spawn is given up; the next try comes when the timer is due again.
        return;
    }
    if (auto* npc = customer->GetComponent<NpcCustomer>()) {
        if (shelfes.empty()) {
            Debug::LogWarning("No shelves available for customers. Cannot assign a shelf.");
            npc->ShelfIndex = -1;
        } else {
            npc->ShelfIndex = engine::Random::Range(0, static_cast<int>(shelfes.size()));
        }
        // Pooled characters are reused, so what an earlier visit left behind is overwritten before
        // SetActive wakes the character.
        npc->customerState = enums::CustomerState::Shoping;
        npc->_money = 10;
        npc->ResetDistination();
    }
    // Guards an empty spawn list, for which no index is valid; the customer then appears where it
    // last stood.
    if (spawnIndex < static_cast<int>(customerSpawnPose.size()))
        if (engine::Transform* spawn = customerSpawnPose[static_cast<std::size_t>(spawnIndex)].get())
            customer->transform().SetPosition(spawn->position());
    customersObjectPooling.erase(customersObjectPooling.begin() + poolIndex);
    customers.emplace_back(customer);
    customer->SetActive(true);
}

// The reverse of CustomersPull. Returning the same customer twice is harmless to the lists: the
// pool is searched first, so one character never takes two places in it.
void GameManager::CustomersPush(engine::GameObject* customer) {
    if (!customer) return;
    customer->SetActive(false);
    std::erase_if(customers, [&](const auto& c) { return c.get() == customer; });
    const bool pooled = std::any_of(customersObjectPooling.begin(), customersObjectPooling.end(),
                                    [&](const auto& c) { return c.get() == customer; });
    if (!pooled) customersObjectPooling.emplace_back(customer);
}

void GameManager::OnStoreClosed() {
    const auto out = customers;  // Leave may change the lists
    for (const auto& c : out) {
        if (!c) continue;
        auto* npc = c->GetComponent<NpcCustomer>();
        // Customers who already hold products are not sent away and can still be checked out.
        if (npc && npc->boughtProducts.empty()) npc->Leave();
    }
}

void GameManager::EndDay() {
    if (storeState == enums::StoreState::open && InteractableObjects::instance)
        InteractableObjects::instance->CloseTheStore();
    storeState = enums::StoreState::closed;
    OnStoreClosed();
    clockHours = startingTime;
    // The report has to come before StartNewDay, which zeroes dailyProfit; the ten-second delay
    // keeps that order.
    ShowDailyReport();
    Invoke("StartNewDay", 10.f);
}

void GameManager::StartNewDay() {
    clockHours = 0;
    // dayCount begins at 0, so the call from Start makes the first day number 1.
    dayCount += 1;
    dailyProfit = 0;
    SendEvent("Day Ended =" + std::to_string(dayCount));
}

void GameManager::ShowDailyReport() {
    Debug::Log("Displaying Daily Report.");
    const float wallet = Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT);
    const std::string report = "Day " + std::to_string(dayCount) + " Report:\nProfit: $" +
                               engine::Format::General(dailyProfit) + "\nTotal Balance: $" +
                               engine::Format::General(wallet) + "\nCustomers Served: " +
                               std::to_string(customersServedCount) + "\nSupply Costs: $" +
                               engine::Format::General(totalSpent);
    if (UIManager::instance) UIManager::instance->ShowReport(report);
}

void GameManager::IncrementCustomersServed() {
    customersServedCount += 1;
    Debug::Log("Total customers served: " + std::to_string(customersServedCount));
    // An equality test, so the notice goes out once as the count passes 2, not for each later
    // customer.
    if (customersServedCount == 2) PlayerInteract::customerServed();
    SendEvent("Customers Served =" + std::to_string(customersServedCount));
    // True at 6, 12, 18 and so on; the count was raised above, so 0 never gets here.
    if (customersServedCount % 6 == 0) {
        if (AdController::RemoteBool("After_Six_Customers_Ad_Active") && AdController::instance)
            AdController::instance->ShowAd(AdType::INTERSTITIAL);
        SendEvent("Showing_Ad_Six_Customers");
    }
}

void GameManager::AddToTotalSpent(float amount) {
    totalSpent = AddCents(totalSpent, amount);
    Debug::Log("Total spent on purchases: " + engine::Format::General(totalSpent));
}

void GameManager::DisableControl() {
    if (fps) fps->IsIdle = false;
}

void GameManager::EnableControl() {
    if (fps) fps->IsIdle = true;
}

engine::Vector3 GameManager::KillNPC() const { return killNPC ? killNPC->position() : engine::Vector3(0); }

void GameManager::RemoveProduct(engine::GameObject* p) {
    InteractableObjects* desk = cashierInteractableScript.get();
    if (!desk || !desk->targetCustomer) return;
    // Matches by object identity, so another item of the same product stays in the list.
    // OnStoreClosed reads this list to decide who leaves.
    if (auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>())
        std::erase_if(npc->boughtProducts, [&](const auto& b) { return b.get() == p; });
}

engine::Vector3 GameManager::CheckOutPos() const {
    InteractableObjects* desk = cashierInteractableScript.get();
    // With no desk or no checkout point the result is the world origin, which callers cannot tell
    // from a real position.
    return desk && desk->checkOutPose ? desk->checkOutPose->position() : engine::Vector3(0);
}

float GameManager::GetProductPrice(const std::string& name) const {
    return productList ? productList->GetProductPickedPrice(name) : 0.f;
}

// Adds to the bill rather than replacing it: 2.10 followed by 0.20 gives 2.30. The day's profit
// grows here, as items are added, not when the customer pays.
void GameManager::SetTotal(float price) {
    _total = AddCents(_total, price);
    dailyProfit = AddCents(dailyProfit, price);
    if (UIManager* ui = UIManager::instance) {
        ui->SetTextValueTotal(_total);
        ui->SetTextValueTotalCard(_total);
    }
}

namespace {

float Cents(float v) { return engine::Format::RoundToCentsF(v); }

// The customer now at the desk, or null when the desk, its customer or the component is absent.
NpcCustomer* Served(GameManager& gm) {
    InteractableObjects* desk = gm.cashierInteractableScript.get();
    return desk && desk->targetCustomer ? desk->targetCustomer->GetComponent<NpcCustomer>() : nullptr;
}

}  // namespace

// Call this once the bill is complete, since cash and change both derive from _total. With a total
// of 4.50 and r at 0.37, the customer hands over 5.87 and is due 1.37.
void GameManager::SetReceied() {
    const float r = engine::Random::Range(0.f, 0.9f);
    // What the customer hands over: between 1.00 and 1.90 more than the total, to the
    // cent, worked out in float arithmetic with ties to even.
    _recieved = std::nearbyint((_total + (r + 1.f)) * 100.f) / 100.f;
    SetChange(_recieved - _total);
    if (UIManager* ui = UIManager::instance) {
        ui->SetTextValueRecieved(_recieved);
        // An empty till cannot give change: the player may ask for the card instead.
        const float wallet = Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT);
        ui->ShowAskCardButton(Cents(wallet) < _change);
    }
}

void GameManager::SetChange(float value) {
    // Rounding removes the float residue of the subtraction in SetReceied, so later comparisons
    // are made on whole cents.
    _change = Cents(value);
    if (UIManager::instance) UIManager::instance->SetTextValueChange(_change);
}

void GameManager::SetGive(float value) {
    // Adds to what is already on the counter. The sum itself stays unrounded, which is why it
    // passes through Cents wherever it is compared.
    _give += value;
    if (UIManager* ui = UIManager::instance) {
        ui->GiveColor(Cents(_change), Cents(_give));
        ui->SetTextValueGive(_give);
    }
}

void GameManager::ResetChange() {
    // Only the amount handed back is cleared; the bill, the cash and the change due stand, so the
    // player can count again.
    _give = 0;
    if (UIManager::instance) UIManager::instance->SetTextValueGive(0);
}

// Both refusals return before anything is changed, so the player can correct the amount and retry.
// The till must cover the change before the customer's cash is added. Giving too much is accepted
// at the till's cost: a wallet of 20.00, 1.40 given and 5.87 received leaves 24.47, though only
// 1.37 was due.
void GameManager::ConfermChange() {
    const float wallet = Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT);
    if (Cents(wallet) < Cents(_give)) {  // the till cannot pay out more than it holds
        RefuseChangeFromTill(wallet);
        return;
    }
    if (Cents(_give) < Cents(_change)) {
        Toast::Show(kShortChange);
        return;
    }
    if (NpcCustomer::instance) NpcCustomer::instance->DelayedLeave();
    Debug::Log(engine::Format::F2(Cents(_give)) + " === " + engine::Format::F2(Cents(_change)));
    Prefs::Pref::DecreaseFloatPref(Prefs::Pref::PREF_MONEY_COUNT, _give);
    Prefs::Pref::IncreaseFloatPref(Prefs::Pref::PREF_MONEY_COUNT, _recieved);
    // Cleared only after the wallet has been updated, because both updates read these fields.
    _recieved = _total = _change = _give = 0;
    if (UIManager* ui = UIManager::instance) {
        ui->SetTextValueGive(0);
        ui->SetTextValueChange(_change);
        ui->SetTextValueTotal(_total);
        ui->SetTextValueRecieved(_recieved);
    }
    if (NpcCustomer* npc = Served(*this)) npc->Leave();
    if (cashierInteractableScript) cashierInteractableScript->HideCard();
    if (UIManager::instance) UIManager::instance->HideChnagePanel();
}

void GameManager::ConfermCard() {
    UIManager* ui = UIManager::instance;
    const std::optional<float> typed = ui ? ui->GetCardTotalFloat() : std::nullopt;
    // No tolerance: a bill of 4.50 refuses 4.49 and 4.51 alike. Without a UI, or when it yields no
    // number, the payment is refused too.
    if (!typed || *typed != Cents(_total)) {
        Toast::Show(kWrongCardAmount);
        return;
    }
    if (NpcCustomer::instance) NpcCustomer::instance->DelayedLeave();
    Debug::Log(engine::Format::F2(Cents(_total)) + " === " + engine::Format::F2(*typed));
    Prefs::Pref::IncreaseFloatPref(Prefs::Pref::PREF_MONEY_COUNT, _total);
    _recieved = _total = _change = _give = 0;
    if (ui) {
        ui->SetTextValueGive(0);
        ui->SetTextValueChange(_change);
        ui->ResetCardTotal();
        ui->SetTextValueRecieved(_recieved);
    }
    if (cashierInteractableScript) cashierInteractableScript->HideCard();
    if (NpcCustomer* npc = Served(*this)) npc->Leave();
    if (ui) ui->HideCardPanel();
}

void GameManager::RefuseChangeFromTill(float wallet) {
    // Tells two refusals apart. With 1.37 due and 1.50 in the till, giving 2.00 only needs a
    // smaller amount; with 1.00 in the till no correct change is possible, so the card button is
    // offered.
    const bool exactWouldDo = Cents(wallet) >= Cents(_change);
    Toast::Show(exactWouldDo ? kTillShortOfGive : kTillShortOfChange);
    if (!exactWouldDo && UIManager::instance) UIManager::instance->ShowAskCardButton(true);
}

void GameManager::AskForCard() {
    if (_recieved <= 0) return;  // no cash payment is open
    // The customer takes the cash back and pays the same total by card.
    _recieved = _change = _give = 0;
    UIManager* ui = UIManager::instance;
    if (ui) {
        ui->SetTextValueRecieved(0);
        ui->SetTextValueChange(0);
        ui->SetTextValueGive(0);
        ui->HideChnagePanel();
        ui->ResetCardTotal();
        ui->SetTextValueTotalCard(_total);
    }
    if (InteractableObjects* desk = cashierInteractableScript.get()) {
        if (desk->cardOnCashier) desk->cardOnCashier->SetActive(true);
        if (desk->CanvasEmptyCalculator) desk->CanvasEmptyCalculator->SetActive(true);
    }
    if (ui) {
        ui->ShowCardPanel();
        ui->SetMethodPayementCard();
    }
}

void GameManager::DelayedLeave() {
    // Leave is called at once; nothing is postponed here.
    if (NpcCustomer* npc = Served(*this)) npc->Leave();
}

void GameManager::CustomerHandMoney() {
    InteractableObjects* desk = cashierInteractableScript.get();
    if (!desk || !desk->targetCustomer) return;
    // Counterpart of CustomerUnHandMoney; with nobody at the desk both do nothing.
    if (auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>()) npc->Pay();
}

void GameManager::CustomerUnHandMoney() {
    InteractableObjects* desk = cashierInteractableScript.get();
    if (!desk || !desk->targetCustomer) return;
    if (auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>()) npc->UnPay();
}

