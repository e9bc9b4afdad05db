#include "core/Pref.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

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

// Float sums drift; what the player sees is rounded to cents.
TEST_F(PrefTest, TenDimesAreCloseToButNotExactlyOneDollar) {
    for (int i = 0; i < 10; ++i) Pref::IncreaseFloatPref(money, 0.1f);
    const float balance = Pref::GetPrefsFloat(money);
    EXPECT_NE(balance, 1.0f);
    EXPECT_NEAR(balance, 1.0f, 1e-6f);
    EXPECT_EQ(std::lround(balance * 100.f), 100);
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
