/*
 * Counts served customers towards the next shop level and keeps the level, the progress bar and
 * the saved state in step. Start loads and checks the saved numbers; after that CustomerServed
 * drives everything: it counts, starts the bar's animation, levels up when the count is reached,
 * and saves. The bar moves in a coroutine over several frames, while the counters change at once.
 */
#include "progression/ShopLevelManager.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "progression/ItemUnlocker.h"

using engine::Debug;
using engine::SavedState;

ShopLevelManager* ShopLevelManager::instance = nullptr;

void ShopLevelManager::Awake() {
    // The first manager to wake keeps the slot; a later one leaves it alone, and OnDestroy clears
    // it only for its holder.
    if (!instance) instance = this;
}

void ShopLevelManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ShopLevelManager::Start() { LoadProgress(); }

int ShopLevelManager::PerLevel() const {
    // A level that takes no customers would divide by zero; one customer is the least.
    return std::max(customersForLevelUp, 1);
}

void ShopLevelManager::LoadProgress() {
    shopLevel = SavedState::GetInt(kShopLevelKey, 1);
    customersServed = SavedState::GetInt(kCustomersServedKey, 0);
    if (shopLevel < 1) {
        Debug::LogWarning("Saved ShopLevel " + std::to_string(shopLevel) + " is below 1; using 1");
        shopLevel = 1;
    }
    if (customersServed < 0) {
        Debug::LogWarning("Saved CustomersServed " + std::to_string(customersServed) + " is negative; using 0");
        customersServed = 0;
    }
    if (shopLevelText) shopLevelText->text = LevelText(shopLevel);
    UpdateFillerUI();
}

void ShopLevelManager::CustomerServed() {
    customersServed += 1;
    UpdateFillerUI();
    if (customersServed >= customersForLevelUp) LevelUpShop();
    SaveProgress();
}

void ShopLevelManager::UpdateFillerUI() {
    const int per = PerLevel();
    // The remainder keeps the bar below full: with 6 customers per level, 4 served gives 4/6,
    // about 0.67, and 6 gives 0.
    const float target = static_cast<float>(customersServed % per) / static_cast<float>(per);
    if (fillerImage && gameObject().activeInHierarchy()) StartCoroutine(SmoothFill(target));
}

engine::Routine ShopLevelManager::SmoothFill(float targetFill) {
    if (!fillerImage) co_return;
    const float start = fillerImage->fillAmount;
    float elapsed = 0;
    while (elapsed < kFillSeconds) {
        elapsed += engine::Time::deltaTime();
        // The image can be destroyed while the coroutine waits between frames, so it is tested
        // again before each write.
        if (!fillerImage) co_return;
        // Linear from the starting fill: 0.25 s into the 0.5 s, the bar is halfway to the target.
        // The clamp stops a long frame from overshooting.
        fillerImage->fillAmount = start + std::clamp(elapsed / kFillSeconds, 0.f, 1.f) * (targetFill - start);
        co_await engine::NextFrame();
    }
    if (fillerImage) fillerImage->fillAmount = targetFill;
}

void ShopLevelManager::LevelUpShop() {
    // The count restarts at zero for each level, and it is saved together with the new level
    // below.
    customersServed = 0;
    shopLevel += 1;
    if (shopLevelText) shopLevelText->text = LevelText(shopLevel);
    if (fillerImage) fillerImage->fillAmount = 0;
    SaveProgress();
    if (itemUnlocker) itemUnlocker->UpdateUI();
    if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
    if (levelUpPnl) levelUpPnl->SetActive(true);
}

void ShopLevelManager::SaveProgress() {
    SavedState::SetInt(kShopLevelKey, shopLevel);
    SavedState::SetInt(kCustomersServedKey, customersServed);
    SavedState::Save();
}
