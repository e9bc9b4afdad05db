#include "core/Pref.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::PlayerPrefs;
using Prefs::Pref;

class PrefTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(store.get()); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
    const std::string& money = Pref::PREF_MONEY_COUNT;
};

// A zero or negative balance is still a balance: only a missing key is seeded.
TEST_F(PrefTest, SeedingFillsOnlyAMissingWallet) {
    const struct {
        std::optional<float> stored;
        float expected;
    } cases[] = {{std::nullopt, 40.f}, {3.5f, 3.5f}, {0.f, 0.f}, {-2.f, -2.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        store = KeyValueStore::InMemory();
        PlayerPrefs::SetStore(store.get());
        if (c.stored) PlayerPrefs::SetFloat(money, *c.stored);
        Pref::InisializePrefFloat(money, 40.f);
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
    }
}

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
        PlayerPrefs::SetStore(store.get());
        if (c.stored) PlayerPrefs::SetFloat(money, *c.stored);
        if (c.increase)
            Pref::IncreaseFloatPref(money, c.amount);
        else
            Pref::DecreaseFloatPref(money, c.amount);
        EXPECT_TRUE(PlayerPrefs::HasKey(money));
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
    }
}

// Float sums drift (ten dimes make 1.0000001, 40 + 4.9 + 4.9 + 2.71 makes 52.510002);
// the wallet lands on a whole cent after every change, ties going to the even cent.
TEST_F(PrefTest, EveryChangeOfTheWalletLandsOnAWholeCent) {
    const struct {
        const char* name;
        float start;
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
        PlayerPrefs::SetFloat(money, c.start);
        for (float change : c.changes)
            change < 0 ? Pref::DecreaseFloatPref(money, -change) : Pref::IncreaseFloatPref(money, change);
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
        EXPECT_EQ(engine::Format::General(Pref::GetPrefsFloat(money)), c.text);
    }
}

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
        PlayerPrefs::SetStore(store.get());
        if (c.money) PlayerPrefs::SetFloat(money, *c.money);
        if (c.energy) PlayerPrefs::SetInt(Pref::TOTAL_ENERGY, *c.energy);
        Pref::SeedFirstLaunch();
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expectedMoney);
        EXPECT_EQ(PlayerPrefs::GetInt(Pref::TOTAL_ENERGY), c.expectedEnergy);
        EXPECT_EQ(store->PendingCount(), 0u) << "a first launch is saved at once";
    }
}

TEST_F(PrefTest, AWalletSavedAsSomethingElseIsReportedOnceAndRepaired) {
    const struct {
        const char* name;
        std::function<void()> save;
        float expected;
    } cases[] = {
        {"NaN", [&] { PlayerPrefs::SetFloat(money, std::nanf("")); }, 0.f},
        {"infinity", [&] { PlayerPrefs::SetFloat(money, INFINITY); }, 0.f},
        {"a whole number", [&] { PlayerPrefs::SetInt(money, 25); }, 25.f},
        {"a number in text", [&] { PlayerPrefs::SetString(money, "12.5"); }, 12.5f},
        {"text", [&] { PlayerPrefs::SetString(money, "lots"); }, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        c.save();
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
        EXPECT_EQ(Pref::GetPrefsFloat(money), c.expected);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.ContainsFragment("Saved PREF_MONEY_COUNT is not a number of dollars"));
        EXPECT_EQ(PlayerPrefs::GetFloat(money, -1.f), c.expected) << "saved back as dollars";
    }
    engine::LogCapture log;
    Pref::IncreaseFloatPref(money, std::nanf(""));
    Pref::DecreaseFloatPref(money, INFINITY);
    EXPECT_EQ(Pref::GetPrefsFloat(money), 0.f) << "a change that is no amount is ignored";
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(PrefFileTest, SeededWalletSurvivesARestartAndIsNotFlushedByPref) {
    std::string pattern = (fs::temp_directory_path() / "pref-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = pattern;
    const fs::path file = dir / engine::kStoreFileName;
    const std::string& money = Pref::PREF_MONEY_COUNT;
    {
        auto first_run = KeyValueStore::Open(file);
        PlayerPrefs::SetStore(first_run.get());
        Pref::InisializePrefFloat(money, 40.f);
        Pref::DecreaseFloatPref(money, 12.5f);
        EXPECT_EQ(first_run->PendingCount(), 1u);  // durable only with the next save
        EXPECT_TRUE(PlayerPrefs::Save());
    }
    {
        auto second_run = KeyValueStore::Open(file);
        PlayerPrefs::SetStore(second_run.get());
        Pref::InisializePrefFloat(money, 40.f);
        EXPECT_EQ(Pref::GetPrefsFloat(money), 27.5f);
    }
    PlayerPrefs::SetStore(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
