// The wallet: the player's money, a float in dollars saved under PREF_MONEY_COUNT.
// Pref seeds, reads and moves it; it never refuses a spend and never flushes (the next
// save by any component makes it durable). Callers check the balance before spending.
// Every change lands on a whole cent, so sums of prices never drift away from what the
// HUD shows; the saved value itself is checked by the store against the wallet's range.
// The first launch's starting money and energy are seeded here too.
#pragma once

#include <string>
#include <string_view>

#include "core/SavedKeys.h"

namespace Prefs {

class Pref {
public:
    Pref() = delete;

    static inline const std::string PREF_MONEY_COUNT{SavedKeys::kMoney};
    // Appended to a product's template name, forms the key of its sell price.
    static inline const std::string PREF_PICKED_PRICE{SavedKeys::kPickedPriceSuffix};
    // Declared suffixes only: original and market prices always come from the catalog.
    static inline const std::string PREF_ORIGNAL_PRICE{SavedKeys::kOriginalPriceSuffix};
    static inline const std::string PREF_MARKET_PRICE{SavedKeys::kMarketPriceSuffix};
    // The player's energy points, an integer written by the menu and the shop's HUD.
    static inline const std::string TOTAL_ENERGY{SavedKeys::kTotalEnergy};

    // What a first launch starts with.
    static constexpr float kFirstLaunchMoney = 40.f;
    static constexpr int kFirstLaunchEnergy = 100;

    // Stores `value` (to the cent) only when the key holds nothing yet, so an existing
    // balance survives.
    static void InisializePrefFloat(std::string_view key, float value);
    // The stored float, 0 when absent or when the saved value is not a valid amount
    // (the store warns once and keeps the original in the file until it is written).
    static float GetPrefsFloat(std::string_view key);
    // Stored float (0 when absent) minus `amount`, to the cent; may go negative. An
    // amount that is not a finite number moves nothing and is logged as a warning.
    static void DecreaseFloatPref(std::string_view key, float amount);
    // Stored float (0 when absent) plus `amount`, to the cent; the same check.
    static void IncreaseFloatPref(std::string_view key, float amount);

    // The first launch: 40 in the wallet and 100 energy, each only when its key is
    // absent, then flushed. Whichever scene the game starts in calls it.
    static void SeedFirstLaunch();

private:
    static void Add(std::string_view key, double amount);
};

}  // namespace Prefs
