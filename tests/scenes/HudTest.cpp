// The HUD's own rules: money formats, the energy a profit costs, the price panel.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "engine/UI.h"
#include "progression/UIManager.h"

namespace {

// Checks the money and energy formulas on their own, then drives the price panel in a running
// shop. Open() sets productName before it shows the panel, because the panel takes its product
// from there. The tests then move the slider or tap the step keys, read the texts and confirm. A
// confirm that can be paid takes the energy, puts the price in force and closes the panel; one
// that cannot leaves all three as they were. The last tests cover the saved energy total and the
// video rewards.
TEST(HudFormatTest, MoneyTextsShowTwoDecimalsAndADollar) {
    EXPECT_EQ(MoneyText(0.f), "0.00$");
    EXPECT_EQ(MoneyText(12.5f), "12.50$");
    EXPECT_EQ(MoneyText(3.456f), "3.46$");
    EXPECT_EQ(MoneyText(-1.5f), "-1.50$");
    engine::Text t;
    UIManager::UpdateTextValue(&t, 7);
    EXPECT_EQ(t.text, "7.00$");
}

TEST(HudFormatTest, EnergyForAProfit) {
    // The pairs fit the profit rounded up, less one, held between 0 and 6: 2.5 rounds up to 3 and
    // costs 2, 10 stops at 6, and a loss costs 0.
    const std::pair<float, int> cases[] = {{0.f, 0}, {1.f, 0}, {1.01f, 1}, {2.f, 1}, {2.5f, 2}, {6.9f, 6}, {10.f, 6}, {-3.f, 0}};
    for (auto [profit, energy] : cases) EXPECT_EQ(UIManager::EnergyRequiredForProfit(profit), energy) << profit;
}

class PricePanelTest : public ShopTest {
protected:
    UIManager& ui() { return *UIManager::instance; }
    void Open(const std::string& product) {
        ui().productName = product;
        ui().ShowPricePanel();
    }
};

TEST_F(PricePanelTest, ShowsCostPriceMarketProfitAndEnergyForTheSliderValue) {
    Open("Coffee");  // cost 3.20, market 5.10, sells at 4.80
    EXPECT_TRUE(ui().pricePanel->activeSelf());
    EXPECT_FALSE(ui()._joyStick->activeSelf());
    EXPECT_FLOAT_EQ(ui().sliderPrice->value(), 4.80f);
    EXPECT_EQ(ui().icon->sprite, gm().productList->GetProductSprite("Coffee"));
    // Moving the slider alone must refresh the texts: 6.00 less the cost of 3.20 is 2.80 profit,
    // which asks 2 energy. textPrice stays at 4.80, the price in force until a confirm.
    ui().sliderPrice->SetValue(6.0f);
    EXPECT_EQ(ui().textCost->text, "3.20");
    EXPECT_EQ(ui().textPrice->text, "4.80");
    EXPECT_EQ(ui().textMarketPrice->text, "5.10");
    EXPECT_EQ(ui().textProfit->text, "2.80");
    EXPECT_EQ(ui().textEnergyRequired->text, "2");
}

TEST_F(PricePanelTest, TooLittleEnergyKeepsThePanelOpenAndThePriceInForce) {
    Stock("Shelf1Section1", "Coffee", 1);
    ui().totalEnergy = 1;
    Open("Coffee");
    ui().sliderPrice->SetValue(6.0f);
    ui().ConfirmPriceAndDeductEnergy();
    EXPECT_TRUE(log.Contains("Not enough energy to set this profit."));
    EXPECT_TRUE(ui().pricePanel->activeSelf());
    EXPECT_EQ(ui().totalEnergy, 1);
    EXPECT_FLOAT_EQ(gm().GetProductPrice("Coffee"), 4.80f) << "an unpaid price does not take effect";

    // The panel is still open with the slider at 6.00, so a second confirm is enough: 5 energy
    // less 2 leaves 3.
    ui().totalEnergy = 5;
    ui().ConfirmPriceAndDeductEnergy();
    EXPECT_EQ(ui().totalEnergy, 3);
    EXPECT_EQ(ui().textTotalEnergy->text, "3");
    EXPECT_FALSE(ui().pricePanel->activeSelf());
    EXPECT_TRUE(ui().productName.empty());
    EXPECT_FLOAT_EQ(gm().GetProductPrice("Coffee"), 6.0f);
    EXPECT_EQ(Obj("Shelf1Section1").priceTag->text, "6.00$") << "every tag refreshed";
}

// 68 taps of + from 1.60 once made 5.0000014: a profit of 4.0000014 that asked 4 energy.
TEST_F(PricePanelTest, PriceKeysStepWholeCentsSoAProfitOfFourCostsThree) {
    Stock("Shelf1Section1", "Chips", 1);  // costs 1.00, sells at 1.60
    ui().totalEnergy = 10;
    Open("Chips");
    // A tap moves the price by 0.05, so 68 taps add 3.40 to 1.60 and reach 5.00.
    for (int i = 0; i < 68; ++i) ASSERT_TRUE(engine::UI::ClickButton("PriceUp"));
    EXPECT_EQ(ui().textProfit->text, "4.00");
    EXPECT_EQ(ui().textEnergyRequired->text, "3");
    ASSERT_TRUE(engine::UI::ClickButton("ConfirmPriceButton"));
    EXPECT_EQ(ui().totalEnergy, 7);
    // Compared exactly on purpose: EXPECT_FLOAT_EQ accepts four float steps, and 5.0000014 is just
    // three above 5.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("Chips" + Prefs::Pref::PREF_PICKED_PRICE), 5.f);
    Open("Chips");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine::UI::ClickButton("PriceDown"));
    EXPECT_EQ(ui().textProfit->text, "3.85");
    EXPECT_EQ(ui().sliderPrice->value(), 4.85f);
}

TEST_F(PricePanelTest, EnergyNeededFollowsTheProfitToTheCent) {
    const std::pair<float, const char*> cases[] = {  // Chips' price, energy; it costs 1.00
        {0.50f, "0"}, {2.00f, "0"}, {2.01f, "1"}, {3.00f, "1"}, {3.50f, "2"},
        {5.00f, "3"}, {7.00f, "5"}, {7.01f, "6"}, {10.00f, "6"},
    };
    Open("Chips");
    for (auto [price, energy] : cases) {
        ui().sliderPrice->SetValue(price);
        EXPECT_EQ(ui().textEnergyRequired->text, energy) << price;
    }
    // The slider still holds 10.00 from the last case, so 4 energy falls short.
    ui().totalEnergy = 4;
    ui().ConfirmPriceAndDeductEnergy();  // 10.00 needs 6
    EXPECT_EQ(ToastShown(), "Not enough energy to set this profit.");
}

TEST_F(PricePanelTest, EnergyIsSavedOnPauseFocusLossAndQuit) {
    // The total drops by one before each event, so a value left by the previous save cannot pass
    // for a new one.
    ui().totalEnergy = 42;
    rt->NotifyPause(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalEnergy"), 42);
    ui().totalEnergy = 41;
    rt->NotifyFocus(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalEnergy"), 41);
    ui().totalEnergy = 40;
    Restart();
    EXPECT_EQ(ui().totalEnergy, 40);
    EXPECT_EQ(ui().textTotalEnergy->text, "40");
}

TEST_F(PricePanelTest, RewardGrantsWithoutAnAdService) {
    engine::PlayerPrefs::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, 5.f);
    ui().WatchRewardedVideoAdForCash();
    EXPECT_TRUE(ui().getRewardVideoCash) << "the request only sets its flag";
    EXPECT_EQ(ToastShown(), "No reward video can be shown right now");
    // Called directly in place of a finished video: it adds 10 to the 5 in the store and clears
    // the flag.
    ui().ExtraVideoCash();
    EXPECT_FLOAT_EQ(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT), 15.f);
    EXPECT_FALSE(ui().getRewardVideoCash);
    ui().totalEnergy = 0;
    ui().ExtraVideoEnergy();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalEnergy"), 10) << "granted energy is written at once";
}

}  // namespace
