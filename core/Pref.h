// The wallet: the player's money, a float in dollars saved under PREF_MONEY_COUNT.
// Pref seeds, reads and moves it; it never refuses a spend and never flushes (the next
// save by any component makes it durable). Callers check the balance before spending.
// Every change lands on a whole cent, so sums of prices never drift away from what the
// HUD shows. The first launch's starting money and energy are seeded here too.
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
    // The player's energy points, an integer written by the menu and the shop's HUD.
    static inline const std::string TOTAL_ENERGY = "TotalEnergy";

    // What a first launch starts with.
    static constexpr float kFirstLaunchMoney = 40.f;
    static constexpr int kFirstLaunchEnergy = 100;

    // Stores `value` (to the cent) only when the key holds nothing yet, so an existing
    // balance survives.
    static void InisializePrefFloat(std::string_view key, float value);
    // The stored float, 0 when absent. A saved value that is not a finite float is
    // reported once, repaired (a whole number or a number in text is kept) and used.
    static float GetPrefsFloat(std::string_view key);
    // Stored float (0 when absent) minus `amount`, to the cent; may go negative.
    static void DecreaseFloatPref(std::string_view key, float amount);
    // Stored float (0 when absent) plus `amount`, to the cent.
    static void IncreaseFloatPref(std::string_view key, float amount);

    // The first launch: 40 in the wallet and 100 energy, each only when its key is
    // absent, then flushed. Whichever scene the game starts in calls it.
    static void SeedFirstLaunch();

private:
    static void Add(std::string_view key, double amount);
};

}  // namespace Prefs
