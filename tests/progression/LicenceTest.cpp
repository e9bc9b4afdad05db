// Product licences in the real shop: locked by level, bought with money, revealing
// their order rows, and restored after a restart.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "engine/Audio.h"
#include "engine/UI.h"
#include "progression/ItemUnlocker.h"
#include "progression/ShopLevelManager.h"

namespace {

using engine::UI;

// Drives the licence page through the shop's computer and checks the outcome in the page's
// widgets, the order rows, the log and the saved values. SetUp opens the licences tab; a test then
// raises the shop level, writes the money straight into its pref and clicks a buy button. Buttons
// are numbered from 1 and licences from 0, while the LicensePurchased_ keys carry the index of the
// licence's first row, so the second licence is saved as LicensePurchased_4. The screen is opened
// again after each Restart before its buttons are clicked.
class LicenceTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        OpenScreen();
    }
    void OpenScreen() {
        Obj("Computer").InteractPc();
        // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on.
        ASSERT_TRUE(UI::ClickButton("LicensesTabButton"));
    }
    // Looked up on each call so that it follows the instance in place after a Restart; keep no
    // License reference across one.
    ItemUnlocker& page() { return *ItemUnlocker::instance; }
    License& licence(std::size_t i) { return page().licenses.at(i); }
    void SetMoney(float v) { engine::SavedState::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, v); }
    float Money() { return Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT); }
    // Only raises the level: a shop already at or above it serves nobody. The loop ends only
    // because serving customers lifts the level.
    void ReachLevel(int level) {
        while (ShopLevelManager::instance->shopLevel < level) ShopLevelManager::instance->CustomerServed();
    }
    // Whether the product's order row is revealed (the page it sits on may be closed).
    bool RowShown(const std::string& product) {
        for (engine::GameObject* obj : rt->Objects())
            if (obj->name == "OrderRow_" + product) return obj->activeSelf();
        // A misspelt product fails here instead of passing as a hidden row.
        ADD_FAILURE() << "no order row for " << product;
        return false;
    }
    // Three widgets must agree, so a false result does not tell which one differs; the restart
    // test checks the level text by itself for that reason.
    bool Owned(std::size_t i) {
        return licence(i).ownedImage->activeSelf() && !licence(i).licenseButton->gameObject().activeSelf() &&
               !licence(i).UnlockAtLvlTxt->activeSelf();
    }
};

TEST_F(LicenceTest, TheFirstLicenceNeedsLevelTwoAndOpensWithoutARestart) {
    ASSERT_EQ(page().licenses.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(licence(i).requiredShopLevel, licence(i - 1).requiredShopLevel);
    EXPECT_EQ(licence(0).requiredShopLevel, 2);
    EXPECT_FALSE(licence(0).licenseButton->interactable);
    EXPECT_TRUE(log.Contains("ShopLevelNotReached"));
    EXPECT_TRUE(log.Contains("Player Currency: 10000"));
    // 500 is more than the 200 that buys this licence in the restart test, so only the level can
    // be the reason for the refusal.
    SetMoney(500);
    EXPECT_FALSE(UI::ClickButton("LicenseButton1"));
    page().PurchaseLicense(licence(0));  // even when called directly
    EXPECT_TRUE(log.Contains("Shop level 2 is required to unlock this license!"));
    EXPECT_EQ(ToastShown(), "Shop level 2 is required to unlock this license!");
    EXPECT_FLOAT_EQ(Money(), 500.f);

    ReachLevel(2);
    // The page is not reopened: the button must unlock while the screen is showing.
    EXPECT_TRUE(licence(0).licenseButton->interactable);
    EXPECT_FALSE(licence(1).licenseButton->interactable);
    EXPECT_TRUE(log.Contains("ShopLevelReached"));
}

TEST_F(LicenceTest, BuyingWithExactMoneyRevealsItsRowsAndSavesEverything) {
    ReachLevel(2);
    const std::vector<std::string> run = {"Yogurt", "Cheese", "Butter", "Orange Juice"};
    for (const auto& p : run) EXPECT_FALSE(RowShown(p)) << p;
    EXPECT_FALSE(UI::ClickButton("Plus_Yogurt"));

    // One cent under the price. The button stays clickable, and the refusal comes from the
    // purchase itself.
    SetMoney(static_cast<float>(licence(0).cost) - 0.01f);
    // Earlier sounds are dropped so that the single Denied counted below belongs to this click.
    engine::Audio::nullDevice().Clear();
    ASSERT_TRUE(UI::ClickButton("LicenseButton1"));
    EXPECT_TRUE(log.Contains("Not enough money to buy this license!"));
    EXPECT_EQ(ToastShown(), "Not enough money to buy this license!");
    EXPECT_EQ(engine::Audio::nullDevice().CountOf("Denied"), 1);
    EXPECT_EQ(engine::SavedState::GetInt("LicensePurchased_0"), 0);

    SetMoney(static_cast<float>(licence(0).cost));
    ASSERT_TRUE(UI::ClickButton("LicenseButton1"));
    EXPECT_EQ(Money(), 0.f);
    EXPECT_FLOAT_EQ(gm().totalSpent, static_cast<float>(licence(0).cost));
    EXPECT_TRUE(Owned(0));
    for (const auto& p : run) EXPECT_TRUE(RowShown(p)) << p;
    EXPECT_FALSE(RowShown("Pasta"));
    EXPECT_EQ(engine::SavedState::GetInt("LicensePurchased_0"), 1);
    // The first licence covers rows 0 to 3, each saved under its own key; row 4 belongs to the
    // next licence and must stay at 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(engine::SavedState::GetInt("ItemUnlocked_" + std::to_string(i)), 1) << i;
    EXPECT_EQ(engine::SavedState::GetInt("ItemUnlocked_4"), 0);
    EXPECT_EQ(engine::SavedState::GetInt("PlayerCurrency"), 0);
    // Nothing is left waiting to be flushed, so the purchase is stored without a later save.
    EXPECT_EQ(store->PendingCount(), 0u);

    ASSERT_TRUE(UI::ClickButton("ProductsTabButton"));
    ASSERT_TRUE(UI::ClickButton("Plus_Yogurt")) << "its row takes orders now";
}

TEST_F(LicenceTest, OwnedLicencesAndRevealedRowsComeBackAfterARestartFreeOfCharge) {
    ReachLevel(2);
    SetMoney(200);
    ASSERT_TRUE(UI::ClickButton("LicenseButton1"));
    // Read after paying, so the comparison following the restart shows that restoring the licence
    // takes no second payment.
    const float left = Money();
    engine::SavedState::SetInt("ItemUnlocked_6", 1);  // a row revealed once stays, whatever the licences say
    Restart();
    OpenScreen();
    EXPECT_TRUE(Owned(0));
    EXPECT_FALSE(Owned(1));
    EXPECT_TRUE(licence(1).UnlockAtLvlTxt->activeSelf());
    EXPECT_TRUE(RowShown("Orange Juice"));
    EXPECT_TRUE(RowShown("Baked Beans"));
    // Pasta is row 5, in the same run as the separately saved row 6, so one open row does not open
    // its neighbours.
    EXPECT_FALSE(RowShown("Pasta"));
    EXPECT_FLOAT_EQ(Money(), left);
    EXPECT_TRUE(log.Contains("Player Currency: " + std::to_string(static_cast<int>(left))));
}

TEST_F(LicenceTest, EveryRowOpenFillsTwoPagesOfTheOrderScreen) {
    // Only the licence keys are written, by first row, so the start-up must open the rows from
    // them.
    for (int start : {0, 4, 8, 12}) engine::SavedState::SetInt("LicensePurchased_" + std::to_string(start), 1);
    Restart();
    OpenScreen();
    ASSERT_TRUE(UI::ClickButton("ProductsTabButton"));
    rt->Step();
    EXPECT_EQ(UI::FindText("PageText")->text, "1 / 2");
    EXPECT_TRUE(UI::ClickButton("Plus_Apples"));
    EXPECT_FALSE(UI::ClickButton("Plus_Paper Towels")) << "on the second page";
    ASSERT_TRUE(UI::ClickButton("NextPageButton"));
    EXPECT_TRUE(UI::ClickButton("Plus_Paper Towels"));
    EXPECT_FALSE(UI::ClickButton("Plus_Apples"));
    EXPECT_EQ(UI::FindText("PageText")->text, "2 / 2");
}

// Licence runs that overlap, and one that reaches past the last row.
class LicenceRunsTest : public LicenceTest {
protected:
    void SetUp() override {
        // The scene is set up by hand instead of through ShopTest::SetUp, because the licence runs
        // have to be changed between loading the scene and its first Step.
        engine::SavedState::SetStore(store.get());
        rt = std::make_unique<engine::Runtime>();
        scenes::RegisterAll(*rt);
        ASSERT_TRUE(rt->LoadSceneNow("Gameplay"));
        ItemUnlocker& unlocker = *rt->FindObjectOfType<ItemUnlocker>(true);
        unlocker.licenses[1].unlockStartIndex = 2;  // shares rows 2 and 3 with the first
        unlocker.licenses[3].unlockCount = 10;      // rows 12..21, of which only 12..15 exist
        rt->Step();
        OpenScreen();
        engine::SavedState::SetInt("ShopLevel", 9);
        // The level was written straight into the save, without serving customers, so the page has
        // to be told to refresh its locks.
        page().UpdateUI();
        SetMoney(5000);
    }
};

TEST_F(LicenceRunsTest, SharedRowsOpenWithWhicheverIsBoughtFirstAndShortRunsStillCount) {
    ASSERT_TRUE(UI::ClickButton("LicenseButton2"));
    EXPECT_TRUE(RowShown("Butter")) << "row 2";
    EXPECT_TRUE(RowShown("Pasta")) << "row 5";
    EXPECT_FALSE(RowShown("Yogurt"));
    EXPECT_EQ(engine::SavedState::GetInt("LicensePurchased_2"), 1);
    // Rows 2 and 3 are open already; buying the first licence must still succeed and add rows 0
    // and 1.
    ASSERT_TRUE(UI::ClickButton("LicenseButton1"));
    EXPECT_TRUE(RowShown("Yogurt"));
    EXPECT_TRUE(RowShown("Butter"));
    EXPECT_TRUE(Owned(0) && Owned(1));

    ASSERT_TRUE(UI::ClickButton("LicenseButton4"));
    EXPECT_TRUE(Owned(3));
    EXPECT_TRUE(RowShown("Paper Towels"));
    EXPECT_EQ(engine::SavedState::GetInt("ItemUnlocked_15"), 1);
    // HasKey tells a missing key from a stored 0, which GetInt would not: the run has to stop at
    // row 15 without writing keys for rows 16 to 21.
    EXPECT_FALSE(engine::SavedState::HasKey("ItemUnlocked_16"));
}

}  // namespace
