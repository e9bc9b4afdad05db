/*
 * Licences are bought from the wallet and their effects are rebuilt from saved flags at start.
 * Start restores owned licences and revealed items, binds the buy buttons and calls UpdateUI,
 * which rereads the shop level and enables the buttons that level allows. A purchase checks level
 * and money, charges, reveals and saves its run of items, then marks the licence owned and
 * refreshes the page.
 */
#include "progression/ItemUnlocker.h"

#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "progression/ShopLevelManager.h"
#include "progression/Toast.h"

using engine::Debug;
using engine::SavedState;
using Prefs::Pref;

ItemUnlocker* ItemUnlocker::instance = nullptr;

void ItemUnlocker::Awake() {
    if (!instance) instance = this;
}

void ItemUnlocker::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int ItemUnlocker::ReadShopLevel() {
    const int level = SavedState::GetInt(ShopLevelManager::kShopLevelKey, 1);
    // The level manager logs and repairs an odd saved level; here it only must not unlock.
    return level < 1 ? 1 : level;
}

bool ItemUnlocker::IsOwned(const License& license) const {
    // The key is the start index, so two licences with the same unlockStartIndex would share one
    // owned flag.
    return SavedState::GetInt(LicensePurchasedKey(license.unlockStartIndex)) == 1;
}

void ItemUnlocker::Start() {
    // Unlike Awake, this takes the slot even if another unlocker holds it, so the last one to
    // start is the one others reach.
    instance = this;
    playerCurrency = SavedState::GetInt(kPlayerCurrencyKey, 10000);
    shopLevel = ReadShopLevel();
    for (std::size_t i = 0; i < licenses.size(); ++i) {
        License& license = licenses[i];
        if (IsOwned(license)) {
            ShowOwned(license);
            RevealRun(license, false);
        } else if (license.ownedImage) {
            license.ownedImage->SetActive(false);
        }
        // The listener keeps the index and not a reference; the index is checked against the list
        // again at the tap.
        if (license.licenseButton) license.licenseButton->AddListener([this, i] { PurchaseLicense(i); });
    }
    // Items also have their own saved flags, so one revealed earlier comes back even if no owned
    // licence's run covers it now.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SavedState::GetInt(ItemUnlockedKey(static_cast<int>(i))) == 1 && items[i]) items[i]->SetActive(true);
    UpdateUI();
}

void ItemUnlocker::UpdateUI() {
    shopLevel = ReadShopLevel();
    for (License& license : licenses) {
        const bool reached = shopLevel >= license.requiredShopLevel;
        if (license.licenseButton) license.licenseButton->interactable = reached;
        Debug::Log(reached ? "ShopLevelReached" : "ShopLevelNotReached");
    }
    Debug::Log("Player Currency: " + std::to_string(playerCurrency));
}

bool ItemUnlocker::PurchaseLicense(std::size_t index) {
    if (index >= licenses.size()) return false;
    PurchaseLicense(licenses[index]);
    return true;
}

void ItemUnlocker::PurchaseLicense(License& license) {
    // This is the level cached by the last UpdateUI, the same one the buttons were enabled by; a
    // level saved since then counts after the next refresh.
    if (shopLevel < license.requiredShopLevel) {
        Toast::Refuse("Shop level " + std::to_string(license.requiredShopLevel) + " is required to unlock this license!");
        return;
    }
    const float money = Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT);
    if (engine::Format::RoundToCentsF(money) < static_cast<float>(license.cost)) {
        if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
        Toast::Refuse("Not enough money to buy this license!");
        return;
    }
    Pref::DecreaseFloatPref(Pref::PREF_MONEY_COUNT, static_cast<float>(license.cost));
    if (GameManager::instance) GameManager::instance->AddToTotalSpent(static_cast<float>(license.cost));
    RevealRun(license, true);
    SavedState::SetInt(LicensePurchasedKey(license.unlockStartIndex), 1);
    ShowOwned(license);
    // The balance was read before the charge, so the cost is taken off again here. The cast drops
    // the cents: 500.75 less a cost of 200 is stored as 300.
    SavedState::SetInt(kPlayerCurrencyKey, static_cast<int>(money - static_cast<float>(license.cost)));
    SavedState::Save();
    UpdateUI();
}

void ItemUnlocker::ShowOwned(const License& license) {
    if (license.licenseButton) license.licenseButton->gameObject().SetActive(false);
    if (license.ownedImage) license.ownedImage->SetActive(true);
    if (license.UnlockAtLvlTxt) license.UnlockAtLvlTxt->SetActive(false);
}

void ItemUnlocker::RevealRun(const License& license, bool save) {
    // The wide type keeps start plus count from overflowing an int. Start 3 with count 2 gives end
    // 5 and reveals items 3 and 4; indexes past the list are left out, and a negative start
    // reveals nothing.
    const long long end = static_cast<long long>(license.unlockStartIndex) + license.unlockCount;
    for (long long j = license.unlockStartIndex; j >= 0 && j < end && j < static_cast<long long>(items.size()); ++j) {
        if (items[static_cast<std::size_t>(j)]) items[static_cast<std::size_t>(j)]->SetActive(true);
        if (save) SavedState::SetInt(ItemUnlockedKey(static_cast<int>(j)), 1);
    }
}
