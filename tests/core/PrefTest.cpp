/*
 * Checks how the wallet and the other saved values are seeded, changed, read back and written,
 * with an in-memory store where that will do and a temporary file where a restart or a damaged
 * save matters. SavedState works on whichever store was last passed to SetStore, so a test
 * installs its store before calling Pref and detaches it at the end. The key rules are shared by
 * the whole process too: the bad-save tests switch them off to plant or inspect raw values and on
 * again to read as the game does.
 */
#include "core/Pref.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/SavedKeys.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::SavedState;
using Prefs::Pref;

// Gives each test an empty in-memory store. The fixture owns it and SavedState gets only the raw
// pointer, so TearDown detaches it before the member is destroyed. A test that assigns a new store
// must call SetStore again.
class PrefTest : public ::testing::Test {
protected:
    void SetUp() override { SavedState::SetStore(store.get()); }
    void TearDown() override { SavedState::SetStore(nullptr); }

    std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
    const std::string& money = Pref::PREF_MONEY_COUNT;
};

// A zero or negative balance is still a balance: only a missing key is seeded.
TEST_F(PrefTest, SeedingFillsOnlyAMissingWallet) {
    const struct {
        // nullopt means the key is never written, which differs from a stored 0: the first is
        // seeded with 40, the second stays 0.
        std::optional<float> stored;
        float expected;
    } cases[] = {{std::nullopt, 40.f}, {3.5f, 3.5f}, {0.f, 0.f}, {-2.f, -2.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        store = KeyValueStore::InMemory();
        // The assignment above destroyed the store SavedState was pointing at, so the new one is
        // installed before anything is read or written.
        SavedState::SetStore(store.get());
        if (c.stored) SavedState::SetFloat(money, *c.stored);
        Pref::InisializePrefFloat(money, 40.f);
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
    }
}

// A missing key counts as zero and is created by the change: 0 - 12.5 leaves -12.5. Spending more
// than the balance isn't refused here, so 10 - 12.5 gives -2.5; a caller that wants a limit has to
// check first. The amounts are all multiples of a quarter, which floats hold exactly, so plain
// equality works.
TEST_F(PrefTest, MovesMoneyFromWhateverIsStoredWithoutRefusing) {
    const struct {
        const char* name;
        std::optional<float> stored;
        bool increase;
        float amount;
        float expected;
    } cases[] = {
        {"decrease absent", std::nullopt, false, 12.5f, -12.5f},
        {"increase absent", std::nullopt, true, 4.25f, 4.25f},
        {"overspend", 10.f, false, 12.5f, -2.5f},
        {"card payment", 40.f, true, 7.75f, 47.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store = KeyValueStore::InMemory();
        SavedState::SetStore(store.get());
        if (c.stored) SavedState::SetFloat(money, *c.stored);
        if (c.increase)
            Pref::IncreaseFloatPref(money, c.amount);
        else
            Pref::DecreaseFloatPref(money, c.amount);
        EXPECT_TRUE(SavedState::HasKey(money));
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
    }
}

// Float sums drift (ten dimes make 1.0000001, 40 + 4.9 + 4.9 + 2.71 makes 52.510002);
// the wallet lands on a whole cent after every change, ties going to the even cent.
TEST_F(PrefTest, EveryChangeOfTheWalletLandsOnAWholeCent) {
    const struct {
        const char* name;
        float start;
        // Applied one after another, with rounding after each: 40 goes to 44.90, 49.80 and then
        // 52.51. The tie case uses 0.125 because a float holds it exactly: it is 12.5 cents, and
        // the even neighbour is 12.
        std::vector<float> changes;  // negative: spent
        float expected;
        const char* text;
    } cases[] = {
        {"ten dimes", 0.f, std::vector<float>(10, 0.1f), 1.f, "1"},
        {"a day of card payments", 40.f, {4.9f, 4.9f, 2.71f}, 52.51f, "52.51"},
        {"change out, then the cash in", 20.f, {-1.40f, 2.36f}, 20.96f, "20.96"},
        {"a half cent goes to the even cent", 0.f, {0.125f}, 0.12f, "0.12"},
        {"a saved balance off the cent is put on it", 3.333f, {0.f}, 3.33f, "3.33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the balance the previous row left, so the rows can share one store.
        SavedState::SetFloat(money, c.start);
        // The sign picks the call and the amount is passed as a positive number. A change of 0
        // goes to IncreaseFloatPref, which is how the 3.333 balance gets rounded to 3.33 without
        // any money moving.
        for (float change : c.changes)
            change < 0 ? Pref::DecreaseFloatPref(money, -change) : Pref::IncreaseFloatPref(money, change);
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
        // The text is compared as well because General drops trailing zeros but not drift: a clean
        // dollar prints as 1, while a drifted one would show its extra digits.
        EXPECT_EQ(engine::Format::General(Pref::GetPrefsFloat(money)), c.text);
    }
}

// Money and energy are seeded independently: with only an energy of 7 saved, the wallet gets 40
// and the energy stays 7.
TEST_F(PrefTest, AFirstLaunchSeedsMoneyAndEnergyOnlyWhereNothingIsSaved) {
    const struct {
        std::optional<float> money;
        std::optional<int> energy;
        float expectedMoney;
        int expectedEnergy;
    } cases[] = {
        {std::nullopt, std::nullopt, 40.f, 100},
        {3.5f, 7, 3.5f, 7},
        {0.f, 0, 0.f, 0},  // spent to nothing is still saved
        {std::nullopt, 7, 40.f, 7},
        {12.f, std::nullopt, 12.f, 100},
    };
    for (const auto& c : cases) {
        store = KeyValueStore::InMemory();
        SavedState::SetStore(store.get());
        if (c.money) SavedState::SetFloat(money, *c.money);
        if (c.energy) SavedState::SetInt(Pref::TOTAL_ENERGY, *c.energy);
        Pref::SeedFirstLaunch();
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expectedMoney);
        EXPECT_EQ(SavedState::GetInt(Pref::TOTAL_ENERGY), c.expectedEnergy);
        // Holds in each row, including those where the test's own SetFloat and SetInt had just
        // written to the store.
        EXPECT_EQ(store->PendingCount(), 0u) << "a first launch is saved at once";
    }
}

// Plays two runs against one file. The first seeds 40 and spends 12.5; the second seeds again,
// finds the key and still reads 27.5. Each store lives in its own block, so the first is closed
// before the second opens the file.
TEST(PrefFileTest, SeededWalletSurvivesARestartAndIsNotFlushedByPref) {
    std::string pattern = (fs::temp_directory_path() / "pref-test-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the directory, so it needs a writable buffer,
    // and the string then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = pattern;
    const fs::path file = dir / engine::kStoreFileName;
    const std::string& money = Pref::PREF_MONEY_COUNT;
    {
        auto first_run = KeyValueStore::Open(file);
        SavedState::SetStore(first_run.get());
        Pref::InisializePrefFloat(money, 40.f);
        Pref::DecreaseFloatPref(money, 12.5f);
        // Seeding and spending wrote the same key, so one change is pending, not two.
        EXPECT_EQ(first_run->PendingCount(), 1u);  // durable only with the next save
        EXPECT_TRUE(SavedState::Save());
    }
    {
        auto second_run = KeyValueStore::Open(file);
        SavedState::SetStore(second_run.get());
        Pref::InisializePrefFloat(money, 40.f);
        EXPECT_EQ(Pref::GetPrefsFloat(money), 27.5f);
    }
    // The second store was destroyed at the end of its block, so SavedState must not keep pointing
    // at it.
    SavedState::SetStore(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Makes a fresh directory on each call, so tests running side by side don't share a file. It
// throws on failure, which fails the test while its fixture is being built.
fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "pref-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A saved file as a bad build, a hand edit or a damaged write could leave it: the
// values are planted with the key rules off, then read by a game with them on.
class BadSaveTest : public ::testing::Test {
protected:
    using Value = engine::StoreValue;
    // Writes the values with the rules off, then opens the file again as the game would. The
    // planter never calls Save: the inner block ends so that it is destroyed, and its values are
    // in the file, before the second Open.
    void Plant(const std::vector<std::pair<std::string, Value>>& values) {
        engine::KeyValueStore::SetKeyRules(nullptr);
        {
            auto planter = KeyValueStore::Open(file);
            for (const auto& [key, value] : values) {
                // Each value is written as the kind it holds, so an int can be planted under a key
                // that should hold a float.
                if (const auto* i = std::get_if<std::int32_t>(&value)) planter->SetInt(key, *i);
                else if (const auto* f = std::get_if<float>(&value)) planter->SetFloat(key, *f);
                else planter->SetString(key, std::get<std::string>(value));
            }
        }
        SavedKeys::InstallRules();
        store = KeyValueStore::Open(file);
        SavedState::SetStore(store.get());
    }
    // Puts the rules back first, because a test may end with them off and later tests in the
    // process rely on them. The store is detached, then destroyed, before the directory holding
    // its file is removed.
    void TearDown() override {
        SavedKeys::InstallRules();
        SavedState::SetStore(nullptr);
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Must stay above file, which is built from it: members are initialised in the order they are
    // declared.
    fs::path dir = MakeTempDir();
    fs::path file = dir / engine::kStoreFileName;
    std::unique_ptr<KeyValueStore> store;
    engine::LogCapture log;
};

// Each bad value reads as the call's default, once warned with the value as saved,
// and stays in the file until the game writes the key again.
TEST_F(BadSaveTest, BadSavedValuesReadAsTheDefaultWithTheOriginalInTheLog) {
    const struct {
        const char* key;
        Value saved;
        // Its kind also chooses which getter is called. The default is normally the expected
        // result; the exception is the ShopLevel row passing 0, which is itself outside
        // 1..1000000000, so the rule's own 1 comes back.
        Value def;  // what the caller passes
        const char* warning;
    } cases[] = {
        {"PREF_MONEY_COUNT", kNaN, 0.f, "is NaN, outside -10000000..10000000; reading 0"},
        {"PREF_MONEY_COUNT", 3.4e38f, 0.f, "is 3.4E+38, outside -10000000..10000000; reading 0"},
        {"PREF_MONEY_COUNT", -kInf, 0.f, "is -Infinity, outside -10000000..10000000; reading 0"},
        {"PREF_MONEY_COUNT", std::int32_t{50}, 0.f, "is 50, an int, not a float; reading 0"},
        {"ShopLevel", kIntMax, std::int32_t{1}, "is 2147483647, outside 1..1000000000; reading 1"},
        {"ShopLevel", std::int32_t{0}, std::int32_t{0}, "is 0, outside 1..1000000000; reading 1"},  // rule's own
        {"CustomersServed", kIntMax, std::int32_t{0}, "is 2147483647, outside 0..1000000000; reading 0"},
        {"DaysPlayed", std::string("3"), std::int32_t{1}, "is \"3\", a string, not an int; reading 1"},
        {"TotalEnergy", std::int32_t{-5}, std::int32_t{100}, "is -5, outside 0..1000000000; reading 100"},
        {"SoundVolume", 7.f, 0.5f, "is 7, outside 0..1; reading 0.5"},
        {"MilkPREF_PICKED_PRICE", -2.5f, 1.25f, "is -2.5, outside 0..1000000; reading 1.25"},
        {"-41Count", std::int32_t{-3}, std::int32_t{0}, "is -3, outside 0..10000; reading 0"},
        {"ItemUnlocked_4", std::int32_t{9}, std::int32_t{0}, "is 9, outside 0..1; reading 0"},
        {"Rack_rotW", kNaN, 0.f, "is NaN, outside -1.001..1.001; reading 0"},
        {"Shelves", 2.f, std::string(), "is 2, a float, not a string; reading \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.warning);
        Plant({{c.key, c.saved}});
        // Drops whatever was logged while planting, so the count of one line below covers the two
        // reads alone.
        log.Clear();
        const auto read = [&]() -> Value {
            if (const auto* i = std::get_if<std::int32_t>(&c.def)) return SavedState::GetInt(c.key, *i);
            if (const auto* f = std::get_if<float>(&c.def)) return SavedState::GetFloat(c.key, *f);
            return SavedState::GetString(c.key, std::get<std::string>(c.def));
        };
        const Value first = read();
        const Value second = read();  // a reader polling every frame is warned once
        EXPECT_TRUE(first == (c.key == std::string("ShopLevel") && std::get<std::int32_t>(c.def) == 0
                                  ? Value{std::int32_t{1}}
                                  : c.def));
        EXPECT_TRUE(first == second);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Store: the saved value of \"" + std::string(c.key) +
                                                                "\" " + c.warning + " until it is written again"))
            << (log.Lines().empty() ? "" : log.Lines().front().text);
        // The raw check needs the game's store closed and the rules off. With the rules on,
        // reading the file would give the default again and hide whether the saved value had
        // survived.
        store.reset();
        SavedState::SetStore(nullptr);
        engine::KeyValueStore::SetKeyRules(nullptr);
        auto raw = KeyValueStore::Open(file);  // the original was not replaced
        EXPECT_TRUE(raw->HasKey(c.key));
        // Compares bits because NaN never equals itself. For rows that saved an int or a string,
        // GetFloat falls back to the 1 passed in and both sides are 1, so for those the HasKey
        // check is the one that counts.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(raw->GetFloat(c.key, 1.f)),
                  std::bit_cast<std::uint32_t>(std::holds_alternative<float>(c.saved) ? std::get<float>(c.saved) : 1.f));
        raw.reset();
        // The next row plants into a new file, with no keys left over from this one.
        fs::remove(file);
    }
}

// A NaN wallet read as it stands would pass any balance check and poison every sum.
TEST_F(BadSaveTest, ANaNWalletReadsZeroAndEarningsStartFromThere) {
    Plant({{Pref::PREF_MONEY_COUNT, kNaN}});
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 0.f);
    EXPECT_FALSE(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT) >= 5.f);
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, 7.5f);
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 7.5f);
    // One warning, although the wallet has been read several times by now.
    EXPECT_EQ(log.Count("Store: the saved value of \"PREF_MONEY_COUNT\" is NaN, outside -10000000..10000000; "
                        "reading 0 until it is written again"),
              1u);
}

// Writes keep the table's ranges: counters stop at their top, a NaN or a value of the
// wrong kind never replaces a good one, and the wallet moves only by real amounts.
TEST_F(PrefTest, WritesPastTheRangeAreHeldAndBadOnesRefused) {
    engine::LogCapture log;
    SavedState::SetInt("CustomersServed", SavedKeys::kCounterMax);
    // The sum is 1,000,000,001, which still fits a 32-bit int, so the store sees the true value
    // and holds it at the top of the range rather than receiving an overflowed one.
    SavedState::SetInt("CustomersServed", SavedState::GetInt("CustomersServed") + 1);
    EXPECT_EQ(SavedState::GetInt("CustomersServed"), SavedKeys::kCounterMax);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Store: 1000000001 under \"CustomersServed\" is past 0..1000000000; saved 1000000000"));
    SavedState::SetInt("DaysPlayed", kIntMax);
    EXPECT_EQ(SavedState::GetInt("DaysPlayed"), SavedKeys::kCounterMax);

    SavedState::SetFloat(money, 12.5f);
    // This and the next three calls must each leave 12.5 in place. The first two are refused by
    // the store, for a NaN and for the wrong kind; the last two are refused by Pref, whose
    // warnings name the amount.
    SavedState::SetFloat(money, kNaN);
    SavedState::SetInt(money, 3);
    Pref::IncreaseFloatPref(money, kNaN);
    Pref::DecreaseFloatPref(money, -kInf);
    EXPECT_EQ(Pref::GetPrefsFloat(money), 12.5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Store: refused to save NaN under \"PREF_MONEY_COUNT\": it is not a number"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Store: refused to save 3 under \"PREF_MONEY_COUNT\": it is an int, the key holds a float"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Pref: refused to add NaN on \"PREF_MONEY_COUNT\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Pref: refused to subtract -Infinity on \"PREF_MONEY_COUNT\""));

    // Huge but finite, so it is accepted as an amount, unlike the infinity above, and the balance
    // stops at the top of its range.
    Pref::IncreaseFloatPref(money, 3.4e38f);
    EXPECT_EQ(Pref::GetPrefsFloat(money), SavedKeys::kMoneyMax);
    // Keys the game does not save keep the store's plain behaviour.
    SavedState::SetFloat("ScratchKey", kNaN);
    EXPECT_TRUE(std::isnan(SavedState::GetFloat("ScratchKey")));
}

// A pattern needs its variable part: the bare suffix PREF_PICKED_PRICE has no product name and
// finds no rule. Where that part is a number it must be a whole one, with a minus sign allowed
// before Count, so 1204Count matches while -Count and DiscountCount don't.
TEST(SavedKeysTest, PatternsFindTheirKeysAndNothingElse) {
    using engine::ValueKind;
    const struct {
        const char* key;
        std::optional<ValueKind> kind;
    } cases[] = {
        {"PREF_MONEY_COUNT", ValueKind::Float},   {"Apple JuicePREF_PICKED_PRICE", ValueKind::Float},
        {"PREF_PICKED_PRICE", std::nullopt},       {"-1204product", ValueKind::String},
        {"1204Count", ValueKind::Int},             {"DiscountCount", std::nullopt},
        {"-Count", std::nullopt},                  {"LicensePurchased_12", ValueKind::Int},
        {"LicensePurchased_", std::nullopt},       {"ItemUnlocked_x", std::nullopt},
        {"Fridge (1)_posZ", ValueKind::Float},     {"Fridge (1)_rotW", ValueKind::Float},
        {"tROASBANNER", ValueKind::String},        {"RATE_KEY", ValueKind::Int},
        {"Buy_Shelf_first", ValueKind::Int},       {"SomethingElse", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const engine::KeyRule* rule = SavedKeys::RuleOf(c.key);
        // Stops the test on a mismatch, since a rule found for a row without a kind would make the
        // code below read an empty optional.
        ASSERT_EQ(rule != nullptr, c.kind.has_value());
        if (rule) {
            EXPECT_EQ(rule->kind, *c.kind);
        }
    }
    // The key builders must produce names the patterns recognise, or the values saved under them
    // would go without a rule. A negative section number keeps its sign, as in -7Count.
    EXPECT_EQ(SavedKeys::PickedPriceKey("Milk"), "MilkPREF_PICKED_PRICE");
    EXPECT_EQ(SavedKeys::SectionCountKey(-7), "-7Count");
    EXPECT_EQ(SavedKeys::ShelfPoseKey("Rack", "_posX"), "Rack_posX");
}


}  // namespace
