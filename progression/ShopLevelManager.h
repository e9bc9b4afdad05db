// The shop level: every paying customer counts, and each `customersForLevelUp`
// customers raise the level by one, with no upper bound. Shows "Level N" and a bar
// of the progress, plays a sound and opens the level-up panel on each level-up.
// Saved as "ShopLevel" and "CustomersServed". One per scene, reached via `instance`.
#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/UI.h"

class ItemUnlocker;

class ShopLevelManager : public engine::Behaviour {
public:
    static inline const char* const kShopLevelKey = "ShopLevel";
    static inline const char* const kCustomersServedKey = "CustomersServed";
    static constexpr float kFillSeconds = 0.5f;

    engine::Ref<engine::Text> shopLevelText;
    engine::Ref<engine::Image> fillerImage;
    int customersServed = 0;
    int shopLevel = 1;
    int customersForLevelUp = 6;
    engine::Ref<ItemUnlocker> itemUnlocker;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;
    engine::Ref<engine::GameObject> levelUpPnl;
    static ShopLevelManager* instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadProgress();
    void CustomerServed();
    void UpdateFillerUI();
    void LevelUpShop();
    void SaveProgress();
    engine::Routine SmoothFill(float targetFill);

    static std::string LevelText(int level) { return "Level " + std::to_string(level); }

private:
    int PerLevel() const;
};
