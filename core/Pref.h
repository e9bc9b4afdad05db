// The wallet: the player's money, a float in dollars saved under PREF_MONEY_COUNT.
// Pref seeds, reads and moves it; it never refuses and never flushes (the next save
// by any component makes it durable). Callers check the balance before spending.
// The saved value itself is checked by the store against the wallet's range.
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

    // Stores `value` only when the key holds nothing yet, so an existing balance survives.
    static void InisializePrefFloat(std::string_view key, float value);
    // The stored float, 0 when absent.
    static float GetPrefsFloat(std::string_view key);
    // Stored float (0 when absent) minus `amount`; may go negative. An amount that is
    // not a finite number moves nothing and is logged as a warning.
    static void DecreaseFloatPref(std::string_view key, float amount);
    // Stored float (0 when absent) plus `amount`; the same check.
    static void IncreaseFloatPref(std::string_view key, float amount);
};

}  // namespace Prefs
