/*
 * Holds the rules for saved values: for a key, its kind, allowed range and default. RuleOf looks
 * for the whole name in kExact, then tries kPatterns for keys built from a name or number, and
 * InstallRules hands that function to the key-value store. The key builders spell the names the
 * patterns recognise, so the two must be changed together.
 */
#include "core/SavedKeys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace SavedKeys {
namespace {

using engine::KeyRule;
using engine::ValueKind;

constexpr KeyRule Int(double min, double max, double def) { return {ValueKind::Int, min, max, def}; }
constexpr KeyRule Float(double min, double max, double def) { return {ValueKind::Float, min, max, def}; }
constexpr KeyRule kText{ValueKind::String, 0, 0, 0};
// A yes-or-no value is stored as an integer, 0 or 1, and starts at 0.
constexpr KeyRule kFlag = Int(0, 1, 0);
// The default is also the minimum: Counter(1) allows nothing below 1, while Counter(0) may start
// from zero.
constexpr KeyRule Counter(double def) { return Int(def, kCounterMax, def); }

// Shelf poses: metres from the shop's origin, and quaternion parts a rounding over 1.
constexpr double kPoseMax = 10'000;
constexpr double kRotationMax = 1.001;
// A price or a section's count past these cannot come from play.
constexpr double kPriceMax = 1'000'000;
constexpr double kStackMax = 10'000;

struct Exact {
    std::string_view name;
    KeyRule rule;
};

// Being constexpr, the tables are ready before any dynamic initializer runs. That matters because
// Pref.cpp installs the rules during static initialization.
constexpr std::array kExact{
    Exact{kMoney, Float(-kMoneyMax, kMoneyMax, 0)},
    Exact{kDaysPlayed, Counter(1)},
    Exact{kShopLevel, Counter(1)},
    Exact{kCustomersServed, Counter(0)},
    Exact{kPlayerCurrency, Int(-kMoneyMax, kMoneyMax, 10000)},
    Exact{kTotalEnergy, Counter(0)},
    Exact{kShelves, kText},
    Exact{kPendingShelfBoxes, kText},
    Exact{kSoundVolume, Float(0, 1, 0.5)},
    Exact{kMusicVolume, Float(0, 1, 0.5)},
    Exact{kNameOfShop, kText},
    Exact{kStoreName, kText},
    Exact{kRate, Int(0, 1, 1)},
    Exact{kAdConsent, Int(-1, 1, -1)},
    Exact{kSessionMilestones, Int(0, 11, 0)},
    Exact{kHiredCashier, Int(-1, 2, -1)},
    Exact{kBuyShelfFirst, Int(0, 2, 0)},
    // One-off progress: 1 once done.
    Exact{kOpenFirstTime, kFlag},
    Exact{kFirstElements, kFlag},
    Exact{kSetPriceBtnShow, kFlag},
    Exact{kPlacedBoxFirst, kFlag},
    Exact{kFirstGo, kFlag},
    Exact{kFirstTouch, kFlag},
    Exact{kFirstMove, kFlag},
    Exact{"ExpansionOne", kFlag},
    Exact{"ExpansionTwo", kFlag},
    Exact{"ExpansionThree", kFlag},
    Exact{"ExpansionFour", kFlag},
    Exact{"CashCounterOne", kFlag},
    Exact{"CashCounterTwo", kFlag},
    Exact{"CashCounterThree", kFlag},
    Exact{"StoragePurchased", kFlag},
    Exact{kCashCounterLicence, kFlag},
    Exact{kStorageLicence, kFlag},
    Exact{kStartNewGameWelcome, kFlag},
    Exact{kShopBtnPref, kFlag},
    Exact{kNavEndDay, kFlag},
    Exact{kFirstTime, kFlag},
    Exact{kFirstLicense, kFlag},
    Exact{kShelfBought, kFlag},
    Exact{kTurnBigBoxNavOff, kFlag},
};

// What stands between a pattern's fixed prefix and suffix.
enum class Middle { Name, Number };

// A family of keys sharing a prefix, a suffix or both; the part between them must not be empty.
struct Pattern {
    std::string_view prefix, suffix;
    Middle middle;
    KeyRule rule;
};

constexpr KeyRule kPose = Float(-kPoseMax, kPoseMax, 0);
constexpr KeyRule kRotation = Float(-kRotationMax, kRotationMax, 0);

// The first match wins, so order matters if two patterns could fit one key. For "12Count" the
// middle is "12", a number, so the value is an integer from 0 to kStackMax.
constexpr std::array kPatterns{
    Pattern{"", kPickedPriceSuffix, Middle::Name, Float(0, kPriceMax, 0)},
    Pattern{"", "product", Middle::Number, kText},
    Pattern{"", "Count", Middle::Number, Int(0, kStackMax, 0)},
    Pattern{"LicensePurchased_", "", Middle::Number, kFlag},
    Pattern{"ItemUnlocked_", "", Middle::Number, kFlag},
    Pattern{"", "_posX", Middle::Name, kPose},
    Pattern{"", "_posY", Middle::Name, kPose},
    Pattern{"", "_posZ", Middle::Name, kPose},
    Pattern{"", "_rotX", Middle::Name, kRotation},
    Pattern{"", "_rotY", Middle::Name, kRotation},
    Pattern{"", "_rotZ", Middle::Name, kRotation},
    Pattern{"", "_rotW", Middle::Name, kRotation},
    Pattern{"tROAS", "", Middle::Name, kText},
};

// A decimal integer as the game writes ids and indices: digits, a minus sign first
// when negative.
bool IsNumber(std::string_view s) {
    // One minus sign is allowed: "-7" passes, while "-" leaves nothing and "--7" leaves a sign, so
    // both fail.
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    // The unsigned char matters: isdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool Matches(const Pattern& p, std::string_view key) {
    // Ensures at least one character in the middle and keeps the length computed below from
    // wrapping under zero. "Count" alone has 5 characters against a suffix of 5, so it fails.
    if (key.size() <= p.prefix.size() + p.suffix.size()) return false;
    if (!key.starts_with(p.prefix) || !key.ends_with(p.suffix)) return false;
    const std::string_view middle = key.substr(p.prefix.size(), key.size() - p.prefix.size() - p.suffix.size());
    return p.middle == Middle::Name || IsNumber(middle);
}

}  // namespace

std::string PickedPriceKey(std::string_view product) { return std::string(product) + std::string(kPickedPriceSuffix); }
std::string SectionProductKey(int id) { return std::to_string(id) + "product"; }
std::string SectionCountKey(int id) { return std::to_string(id) + "Count"; }
// The pose rules apply only when `part` is one of the seven suffixes listed in kPatterns, such as
// "_posX".
std::string ShelfPoseKey(std::string_view shelf, std::string_view part) { return std::string(shelf) + std::string(part); }
std::string LicensePurchasedKey(int firstItem) { return "LicensePurchased_" + std::to_string(firstItem); }
std::string ItemUnlockedKey(int item) { return "ItemUnlocked_" + std::to_string(item); }
// An empty format gives just "tROAS", which has no middle and so matches no pattern.
std::string RoasKey(std::string_view format) { return "tROAS" + std::string(format); }

// The pointer leads into a static table: it stays valid for the whole run and the caller must not
// free it. Null means that no rule covers the key.
const engine::KeyRule* RuleOf(std::string_view key) {
    for (const Exact& e : kExact)
        if (e.name == key) return &e.rule;
    for (const Pattern& p : kPatterns)
        if (Matches(p, key)) return &p.rule;
    return nullptr;
}

void InstallRules() { engine::KeyValueStore::SetKeyRules(&RuleOf); }

}  // namespace SavedKeys
