// The licence page: licences bought with money once the shop level allows, each
// revealing a run of lockable items (order rows). Owned licences and revealed items are
// saved and restored at every start. One per scene, reached via `instance`, which other
// screens also read the shop level from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "progression/License.h"

class ItemUnlocker : public engine::Behaviour {
public:
    std::vector<License> licenses;
    std::vector<engine::Ref<engine::GameObject>> items;  // hidden until revealed
    int playerCurrency = 10000;
    int shopLevel = 1;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;  // played when money is short
    static ItemUnlocker* instance;

    static std::string LicensePurchasedKey(int unlockStartIndex) {
        return "LicensePurchased_" + std::to_string(unlockStartIndex);
    }
    static std::string ItemUnlockedKey(int index) { return "ItemUnlocked_" + std::to_string(index); }
    static inline const char* const kPlayerCurrencyKey = "PlayerCurrency";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateUI();
    void PurchaseLicense(License& license);
    // By position on the page; false when there is no such licence.
    bool PurchaseLicense(std::size_t index);
    bool IsOwned(const License& license) const;

private:
    void ShowOwned(const License& license);
    void RevealRun(const License& license, bool save);
    static int ReadShopLevel();
};
