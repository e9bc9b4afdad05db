// The first start of the shop: money in the till and energy to spend, seeded once.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "progression/UIManager.h"

namespace {

using Prefs::Pref;

TEST_F(ShopTest, AFirstStartSeedsFortyDollarsAndAHundredEnergyOnce) {
    rt->Step();
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 40.f);
    EXPECT_EQ(engine::SavedState::GetInt(Pref::TOTAL_ENERGY), 100);
    EXPECT_EQ(UIManager::instance->totalEnergy, 100);
    EXPECT_EQ(UIManager::instance->canvasTextMoney->text, "40.00$");
    EXPECT_EQ(UIManager::instance->textTotalEnergy->text, "100");

    // A later start keeps what the player has, even nothing at all.
    Pref::DecreaseFloatPref(Pref::PREF_MONEY_COUNT, 40.f);
    UIManager::instance->totalEnergy = 94;
    Restart();
    rt->Step();
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 0.f);
    EXPECT_EQ(UIManager::instance->totalEnergy, 94);
    EXPECT_EQ(UIManager::instance->canvasTextMoney->text, "0.00$");
}

TEST_F(ShopTest, ANegativeSavedEnergyStartsAtZero) {
    rt->NotifyQuit();  // quitting saves the HUD's energy; then the save goes bad
    rt.reset();
    engine::KeyValueStore::SetKeyRules(nullptr);  // a damaged save, written past the key's rules
    engine::SavedState::SetInt(Prefs::Pref::TOTAL_ENERGY, -6);
    SavedKeys::InstallRules();
    Start();
    EXPECT_EQ(UIManager::instance->totalEnergy, 0);
    EXPECT_TRUE(log.ContainsFragment("TotalEnergy")) << "the bad saved value is reported";
}

}  // namespace
