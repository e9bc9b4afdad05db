/*
 * Shop expansions, cash counters and a storage room are sold for wallet money and put back from
 * saved flags when the scene starts. A purchase runs through the same steps: the checks, then Pay,
 * then an Apply method that changes the scene objects and the owned flag, then Record, which
 * saves. Loading calls the same Apply methods without paying or saving, so both ways end in the
 * same scene. Expansions count from 0 and counters from 1, while the tables and label arrays
 * behind both count from 0.
 */
#include "progression/LisenceExpansionHandle.h"

#include <string>

#include "content/Expansions.h"
#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Store.h"
#include "progression/ItemUnlocker.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"

using engine::Debug;
using engine::SavedState;
using Prefs::Pref;

LisenceExpansionHandle* LisenceExpansionHandle::instance = nullptr;

namespace {

const char* const kLevelMessage = "ShopLevelisnotMaximum///////////////////////";
const char* const kMoneyMessage = "Not enough money to buy the selected quantity.";

void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// Without an ItemUnlocker the shop counts as level 1, so anything that needs a higher level is
// refused.
int ShopLevel() { return ItemUnlocker::instance ? ItemUnlocker::instance->shopLevel : 1; }

bool Owned(std::string_view key) { return SavedState::GetInt(key, 0) == 1; }

std::string LevelRefusal(const content::Purchase& item) {
    return std::string(item.name) + " needs shop level " + std::to_string(item.level) + ".";
}

}  // namespace

void LisenceExpansionHandle::Awake() {
    if (!instance) instance = this;
}

void LisenceExpansionHandle::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LisenceExpansionHandle::Start() { LoadPurchases(); }

void LisenceExpansionHandle::Update() {
    // A label telling the level a counter needs goes once the shop stands at that level.
    const int level = ShopLevel();
    if (level == content::kCashCounters[1].level) SetShown(CurrenLevelShopCounter[0], false);
    if (level == content::kCashCounters[2].level) SetShown(CurrenLevelShopCounter[1], false);
}

// An unknown index gets a shared dummy flag in place of null, so callers can dereference the
// result unchecked. The dummy must not be written, or unknown indexes would read as owned;
// PurchaseExpansion and LoadPurchases pass only 0 to 3.
bool* LisenceExpansionHandle::ExpansionFlag(int index) {
    static bool none = false;
    switch (index) {
        case 0: return &isPurchasedExpansionOne;
        case 1: return &isPurchasedExpansionTwo;
        case 2: return &isPurchasedExpansionThree;
        case 3: return &isPurchasedExpansionFour;
        default: return &none;
    }
}

bool* LisenceExpansionHandle::CounterFlag(int counter) {
    static bool none = false;
    switch (counter) {
        case 1: return &isPurchasedCashCounterOne;
        case 2: return &isPurchasedCashCounterTwo;
        case 3: return &isPurchasedCashCounterThree;
        default: return &none;
    }
}

bool LisenceExpansionHandle::ExpansionOwned(int index) const {
    // The cast lets this const query share the lookup with the code that sets the flag; the flag
    // is only read here.
    return const_cast<LisenceExpansionHandle*>(this)->ExpansionFlag(index)[0];
}

bool LisenceExpansionHandle::CashCounterOwned(int counter) const {
    return const_cast<LisenceExpansionHandle*>(this)->CounterFlag(counter)[0];
}

int LisenceExpansionHandle::ShownArrangement() const {
    // The first active arrangement wins, and -1 means that none is showing.
    for (std::size_t i = 0; i < cashCounters.size(); ++i)
        if (cashCounters[i] && cashCounters[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

// Checks the wallet and takes the price; false (and nothing taken) when it falls short.
bool LisenceExpansionHandle::Pay(const content::Purchase& item) {
    // Set before the check, so totalPrice holds the price last asked for even when the payment is
    // refused.
    totalPrice = item.price;
    const float money = Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT);
    // Rounding the balance to cents keeps float residue from refusing a player who has exactly the
    // price.
    if (engine::Format::RoundToCentsF(money) < item.price) {
        Debug::Log(kMoneyMessage);
        Toast::Refuse("Not enough money: " + std::string(item.name) + " costs " +
                      MoneyText(item.price) + ".");
        return false;
    }
    Pref::DecreaseFloatPref(Pref::PREF_MONEY_COUNT, item.price);
    if (item.countsInSpending && GameManager::instance) GameManager::instance->AddToTotalSpent(item.price);
    return true;
}

void LisenceExpansionHandle::PurchaseExpansion(int index) {
    if (index < 0 || index >= 4) return;
    const content::Purchase& item = content::kExpansions[static_cast<std::size_t>(index)];
    // Expansions open in order: index 2 needs index 1 owned. Index 0 skips the test, which also
    // keeps index - 1 from falling below zero.
    if (index > 0 && !ExpansionOwned(index - 1)) {
        Toast::Refuse("Open " + std::string(content::kExpansions[static_cast<std::size_t>(index) - 1].name) +
                      " first.");
        return;
    }
    // At least the level: a shop that grew past it can still buy.
    if (ShopLevel() < item.level) {
        Debug::Log(kLevelMessage);
        Toast::Refuse(LevelRefusal(item));
        return;
    }
    if (!Pay(item)) return;
    // The scene changes before Record, because the navigation mesh rebuilt there has to see the
    // new layout.
    ApplyExpansion(index);
    Record(item, true);
}

void LisenceExpansionHandle::PurchaseCashCounter(int counter) {
    if (counter < 1 || counter > 3) return;
    // Counter 1 is entry 0 of the table; the range check above keeps this index within 0 to 2.
    const content::Purchase& item = content::kCashCounters[static_cast<std::size_t>(counter) - 1];
    if (ShopLevel() < item.level) {
        Toast::Refuse(LevelRefusal(item));
        return;
    }
    if (!Pay(item)) return;
    ApplyCashCounter(counter);
    Record(item, true);
}

void LisenceExpansionHandle::OnCLickStoragePurchase() {
    // Storage has no shop level check, and its purchase does not rebuild the navigation mesh.
    if (!Pay(content::kStorage)) return;
    ApplyStorage();
    Record(content::kStorage, false);
}

// Saves the purchase at once; the shop's walls or counters changed, customers' paths follow.
void LisenceExpansionHandle::Record(const content::Purchase& item, bool layoutChanged) {
    // The value must be 1, as Owned tests for exactly that when the purchases are loaded.
    SavedState::SetInt(item.key, 1);
    SavedState::Save();
    if (layoutChanged) engine::NavMesh::Rebuild();
}

// Used for a fresh purchase and for loading alike, so it must not charge or save. The index must
// be 0 to 3, since most of the arrays here are read without a bounds check.
void LisenceExpansionHandle::ApplyExpansion(int index) {
    const auto i = static_cast<std::size_t>(index);
    SetShown(Expansionsprices[i], false);
    // Every area's floor belongs to the shop once it opens, the fourth's too.
    if (i < Floors.size() && Floors[i]) Floors[i]->tag = std::string(content::kTagShopArea);
    SetShown(PurchaseBtns[i], false);
    SetShown(ownedBtns[i], true);
    SetShown(Expansions[i], false);
    *ExpansionFlag(index) = true;
}

void LisenceExpansionHandle::ApplyCashCounter(int counter) {
    // One arrangement of the four is left on: counter 2 shows slot 2 and hides 0, 1 and 3. Its
    // button, owned mark and price label sit one lower, in slot 1.
    for (int a = 0; a < 4; ++a) SetShown(cashCounters[static_cast<std::size_t>(a)], a == counter);
    const auto k = static_cast<std::size_t>(counter) - 1;
    SetShown(PurchaseBtnsCounter[k], false);
    SetShown(ownedBtnsCounter[k], true);
    SetShown(textPricesCounter[k], false);
    *CounterFlag(counter) = true;
}

void LisenceExpansionHandle::ApplyStorage() {
    SetShown(storageTrigger, true);
    SetShown(storageDoorImage, false);
    SetShown(storagePurchased, true);
    SetShown(storageBuyBtn, false);
    SetShown(storageOwnedBtn, true);
    isStoragePurchased = true;
}

// Flags are read and applied without any money or level check, since they were paid for earlier.
// The mesh is rebuilt once at the end, however many expansions and counters are owned, and not at
// all if there are none.
void LisenceExpansionHandle::LoadPurchases() {
    bool changed = false;
    if (Owned(content::kStorage.key)) ApplyStorage();
    for (int i = 0; i < 4; ++i)
        if (Owned(content::kExpansions[static_cast<std::size_t>(i)].key)) {
            ApplyExpansion(i);
            changed = true;
        }
    // In order, so the highest owned counter's arrangement is the one left on show.
    for (int k = 1; k <= 3; ++k)
        if (Owned(content::kCashCounters[static_cast<std::size_t>(k) - 1].key)) {
            ApplyCashCounter(k);
            changed = true;
        }
    if (changed) engine::NavMesh::Rebuild();
}
