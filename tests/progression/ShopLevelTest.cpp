// The shop level in the real shop: its text and bar, the level-up with its sound,
// panel and saved keys, and what a restart brings back.
#include "ShopFixture.h"

#include "engine/Audio.h"
#include "engine/UI.h"
#include "progression/ItemUnlocker.h"
#include "progression/ShopLevelManager.h"

namespace {

class ShopLevelTest : public ShopTest {
protected:
    // Reads the static instance at each call, so it gives the new manager after a restart.
    ShopLevelManager& level() { return *ShopLevelManager::instance; }
    float Fill() { return level().fillerImage->fillAmount; }
    // Runs no frames: the count changes at once, but the bar only moves when the test runs time
    // afterwards.
    void Serve(int n) {
        for (int i = 0; i < n; ++i) level().CustomerServed();
    }
    // Restarts on saved values written while the game is not running.
    void RestartWith(int shopLevel, int served) {
        // The old game is told to quit and destroyed before the keys are written, so nothing it
        // saves on its way out can overwrite them. Start then loads the new values.
        rt->NotifyQuit();
        rt.reset();
        engine::SavedState::SetInt("ShopLevel", shopLevel);
        engine::SavedState::SetInt("CustomersServed", served);
        Start();
        rt->RunFor(0.6);  // the bar's animation
    }
};

TEST_F(ShopLevelTest, AFreshGameShowsLevelOneAndAnEmptyBar) {
    EXPECT_EQ(engine::UI::FindText("LevelText")->text, "Level 1");
    EXPECT_EQ(Fill(), 0.f);
    EXPECT_EQ(level().customersForLevelUp, 6);
}

TEST_F(ShopLevelTest, TheBarSlidesToEachSixthInHalfASecond) {
    Serve(1);
    rt->RunFor(0.25);
    // Halfway through the half-second slide from 0 to 1/6 the bar is at 1/12, about 0.083. The
    // tolerance allows for whole frames.
    EXPECT_NEAR(Fill(), 1.f / 12.f, 0.01f);
    rt->RunFor(0.3);
    EXPECT_FLOAT_EQ(Fill(), 1.f / 6.f);
    Serve(4);
    rt->RunFor(0.6);
    EXPECT_FLOAT_EQ(Fill(), 5.f / 6.f);
    EXPECT_EQ(engine::SavedState::GetInt("CustomersServed"), 5);
    EXPECT_FALSE(level().levelUpPnl->activeSelf());
}

TEST_F(ShopLevelTest, TheSixthCustomerLevelsUpWithSoundPanelAndSavedKeys) {
    engine::Audio::nullDevice().Clear();
    Serve(5);
    rt->RunFor(0.6);
    Serve(1);
    EXPECT_EQ(level().shopLevel, 2);
    EXPECT_EQ(engine::UI::FindText("LevelText")->text, "Level 2");
    // Read before any frame runs: the level-up empties the bar at once and does not slide it down.
    EXPECT_EQ(Fill(), 0.f);
    EXPECT_EQ(engine::SavedState::GetInt("ShopLevel"), 2);
    EXPECT_EQ(engine::SavedState::GetInt("CustomersServed"), 0);
    EXPECT_EQ(store->PendingCount(), 0u) << "saved and flushed";
    EXPECT_EQ(engine::Audio::nullDevice().CountOf("LevelUp"), 1);
    EXPECT_TRUE(level().levelUpPnl->activeSelf());
    EXPECT_EQ(engine::UI::FindText("LevelUpText")->text, "Your shop reached level 2!");
    EXPECT_EQ(ItemUnlocker::instance->shopLevel, 2) << "the licence page reloads the level";
    rt->RunFor(0.6);
    EXPECT_EQ(Fill(), 0.f) << "the running slide ends on the new level's empty bar";
    ASSERT_TRUE(engine::UI::ClickButton("KeepPlayingButton"));
    EXPECT_FALSE(level().levelUpPnl->activeSelf());

    Restart();
    EXPECT_EQ(level().shopLevel, 2);
    EXPECT_EQ(engine::UI::FindText("LevelText")->text, "Level 2");
}

TEST_F(ShopLevelTest, SavedProgressAtOrPastTheStepWaitsForTheNextCustomer) {
    RestartWith(1, 7);
    EXPECT_EQ(level().shopLevel, 1);
    // 7 served with a step of 6 shows the part past the full step, 7 - 6 = 1 sixth. Loading does
    // not level up; the next customer does, and the count then restarts at 0 with nothing carried
    // over.
    EXPECT_FLOAT_EQ(Fill(), 1.f / 6.f);
    Serve(1);
    EXPECT_EQ(level().shopLevel, 2);
    EXPECT_EQ(level().customersServed, 0);
}

TEST_F(ShopLevelTest, TheLevelHasNoTop) {
    RestartWith(14, 0);
    EXPECT_EQ(engine::UI::FindText("LevelText")->text, "Level 14");
    Serve(6);
    EXPECT_EQ(level().shopLevel, 15);
    // Five customers are one short of the step, so the level stays at 15.
    Serve(5);
    EXPECT_EQ(level().shopLevel, 15);
}

TEST_F(ShopLevelTest, OddSavedValuesFallBackToAFreshLevel) {
    RestartWith(0, -4);
    // The manager loads what the store saved in place of the odd values: level 1 and no customers.
    EXPECT_EQ(level().shopLevel, 1);
    EXPECT_EQ(level().customersServed, 0);
    // The store holds each count at the end of its range as it is written.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Store: 0 under \"ShopLevel\" is past 1..1000000000; saved 1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Store: -4 under \"CustomersServed\" is past 0..1000000000; saved 0"));
    EXPECT_EQ(Fill(), 0.f);
    level().customersForLevelUp = 0;  // a scene without a step levels up every customer
    // With a step of 0 the first customer already reaches it, so level 1 becomes 2.
    Serve(1);
    EXPECT_EQ(level().shopLevel, 2);
}

}  // namespace
