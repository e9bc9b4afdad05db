// Every key the game saves, in one place: its name (or the pattern that forms it),
// the kind of value it holds, its default on read and the range a valid value keeps.
// The store checks every read and write of these keys against the table, so a NaN
// wallet, a counter at the integer limit or a flag of the wrong kind never reaches
// the game: it reads the default, with a warning that quotes the saved value.
#pragma once

#include <string>
#include <string_view>

#include "engine/Store.h"

namespace SavedKeys {

// The wallet, in dollars.
inline constexpr std::string_view kMoney = "PREF_MONEY_COUNT";
// Appended to a product's template name: that product's sell price.
inline constexpr std::string_view kPickedPriceSuffix = "PREF_PICKED_PRICE";
inline constexpr std::string_view kOriginalPriceSuffix = "PREF_ORIGNAL_PRICE";  // declared, never saved
inline constexpr std::string_view kMarketPriceSuffix = "PREF_MARKET_PRICE";     // declared, never saved

// Counters and progress.
inline constexpr std::string_view kDaysPlayed = "DaysPlayed";
inline constexpr std::string_view kShopLevel = "ShopLevel";
inline constexpr std::string_view kCustomersServed = "CustomersServed";
inline constexpr std::string_view kPlayerCurrency = "PlayerCurrency";
inline constexpr std::string_view kTotalEnergy = "TotalEnergy";
inline constexpr std::string_view kShelves = "Shelves";
// Kinds of the packed shelf units bought and not yet unpacked, joined by ';'.
inline constexpr std::string_view kPendingShelfBoxes = "PendingShelfBoxes";
inline constexpr std::string_view kSoundVolume = "SoundVolume";
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kNameOfShop = "NameOfShop";
inline constexpr std::string_view kStoreName = "storeName";
inline constexpr std::string_view kRate = "RATE_KEY";

// Largest value a growing counter (days, level, customers, energy) is saved with:
// far below the integer limit, so adding to a valid count never overflows.
inline constexpr int kCounterMax = 1'000'000'000;
// Largest balance, either way: whole dollars and cents stay exact in 32-bit integers.
inline constexpr float kMoneyMax = 10'000'000.f;

// Keys formed from a name or a number.
std::string PickedPriceKey(std::string_view product);
std::string SectionProductKey(int id);  // template name of the products a section or box holds
std::string SectionCountKey(int id);    // how many it holds
std::string ShelfPoseKey(std::string_view shelf, std::string_view part);  // part: "_posX" ... "_rotW"
std::string LicensePurchasedKey(int firstItem);
std::string ItemUnlockedKey(int item);
std::string RoasKey(std::string_view format);

// The rule of a saved key (exact names first, then the patterns), or null for a key
// the game does not save.
const engine::KeyRule* RuleOf(std::string_view key);

// Makes every store check the game's keys. Called once before the first store is
// used; calling it again does nothing more.
void InstallRules();

}  // namespace SavedKeys
