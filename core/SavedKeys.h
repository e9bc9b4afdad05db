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
// The player's answer to the ad consent dialog: -1 not answered, 0 declined (ads not
// personalised), 1 accepted.
inline constexpr std::string_view kAdConsent = "AdConsent";
// The most session milestones (0 to 11) one run of the game has reached.
inline constexpr std::string_view kSessionMilestones = "SessionMilestones";
// Which cashier candidate the player hired (0 to 2); -1 while nobody is hired.
inline constexpr std::string_view kHiredCashier = "HiredCashier";

// What grows the shop: flags, 1 once bought.
inline constexpr std::string_view kExpansionOne = "ExpansionOne";
inline constexpr std::string_view kExpansionTwo = "ExpansionTwo";
inline constexpr std::string_view kExpansionThree = "ExpansionThree";
inline constexpr std::string_view kExpansionFour = "ExpansionFour";
inline constexpr std::string_view kCashCounterOne = "CashCounterOne";
inline constexpr std::string_view kCashCounterTwo = "CashCounterTwo";
inline constexpr std::string_view kCashCounterThree = "CashCounterThree";
inline constexpr std::string_view kStoragePurchased = "StoragePurchased";
inline constexpr std::string_view kCashCounterLicence = "CashCounterLicence";
inline constexpr std::string_view kStorageLicence = "StorageLicence";

// The first-play guide's and the objectives' one-off flags (1 once done; "Buy_Shelf_first"
// counts the rack objective's stages 0 to 2).
inline constexpr std::string_view kStartNewGameWelcome = "StartNewGameWelcome";
inline constexpr std::string_view kFirstTouch = "FirstTouch";
inline constexpr std::string_view kFirstMove = "FirstMove";
inline constexpr std::string_view kPlacedBoxFirst = "PlacedBoxFirst";
inline constexpr std::string_view kFirstGo = "First_Go";
inline constexpr std::string_view kFirstElements = "First_Elements";
inline constexpr std::string_view kSetPriceBtnShow = "SetPriceBtnShow";
inline constexpr std::string_view kOpenFirstTime = "OpenFirstTime";
inline constexpr std::string_view kFirstTime = "FirstTime";
inline constexpr std::string_view kShopBtnPref = "ShopBtnPref";
inline constexpr std::string_view kNavEndDay = "NavEndDay";
inline constexpr std::string_view kFirstLicense = "First_License";
inline constexpr std::string_view kBuyShelfFirst = "Buy_Shelf_first";
inline constexpr std::string_view kShelfBought = "Shelf_Bought";
inline constexpr std::string_view kTurnBigBoxNavOff = "Turn_BigBox_NavOff";
// Every one of them, in the order a first play meets them (the state dump lists them so).
inline constexpr std::string_view kGuideFlags[] = {
    kStartNewGameWelcome, kFirstTouch, kFirstMove, kPlacedBoxFirst, kFirstGo, kFirstElements,
    kSetPriceBtnShow, kOpenFirstTime, kFirstTime, kShopBtnPref, kNavEndDay, kFirstLicense,
    kBuyShelfFirst, kShelfBought, kTurnBigBoxNavOff};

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
