// The wallet: the player's money, a float in dollars saved under PREF_MONEY_COUNT.
// Pref seeds, reads and moves it; it never refuses and never flushes (the next save
// by any component makes it durable). Callers check the balance before spending.
#pragma once

#include <string>
#include <string_view>

namespace Prefs {

class Pref {
public:
    Pref() = delete;

    static inline const std::string PREF_MONEY_COUNT = "PREF_MONEY_COUNT";
    // Appended to a product's template name, forms the key of its sell price.
    static inline const std::string PREF_PICKED_PRICE = "PREF_PICKED_PRICE";
    // Declared suffixes only: original and market prices always come from the catalog.
    static inline const std::string PREF_ORIGNAL_PRICE = "PREF_ORIGNAL_PRICE";
    static inline const std::string PREF_MARKET_PRICE = "PREF_MARKET_PRICE";

    // Stores `value` only when the key holds nothing yet, so an existing balance survives.
    static void InisializePrefFloat(std::string_view key, float value);
    // The stored float, 0 when absent.
    static float GetPrefsFloat(std::string_view key);
    // Stored float (0 when absent) minus `amount`; may go negative.
    static void DecreaseFloatPref(std::string_view key, float amount);
    // Stored float (0 when absent) plus `amount`.
    static void IncreaseFloatPref(std::string_view key, float amount);
};

}  // namespace Prefs
