// Growing the shop: the expansions, cash-desk arrangements, storage and energy licences
// bought from the shop screen's page, their refusals, and what a restart brings back.
#include "ShopFixture.h"

#include "content/Boxes.h"
#include "content/Expansions.h"
#include "core/Pref.h"
#include "engine/Navigation.h"
#include "progression/ItemUnlocker.h"
#include "progression/LisenceExpansionHandle.h"
#include "progression/ServicesHandler.h"
#include "progression/UIManager.h"

namespace {

// Buys through the same handlers as the shop screen, with money, level and energy set directly
// beforehand. Each refusal is checked three ways: by the message, by the ownership and by the
// balance, which must not move.
class ExpansionsTest : public ShopTest {
protected:
    // The instance is looked up at each call and not kept, so the same helpers go on working after
    // Restart has loaded the shop again.
    LisenceExpansionHandle& h() { return *LisenceExpansionHandle::instance; }
    ServicesHandler& services() { return *ServicesHandler::instance; }
    void Level(int level) { ItemUnlocker::instance->shopLevel = level; }
    void Money(float v) { engine::SavedState::SetFloat(SavedKeys::kMoney, v); }
    float Money() { return engine::SavedState::GetFloat(SavedKeys::kMoney); }
    // An object that is not in the scene counts as not shown, the same as one that is switched
    // off.
    bool Shown(const char* name) { return rt->Find(name) && rt->Find(name)->activeSelf(); }
};

TEST_F(ExpansionsTest, ExpansionsOpenInOrderFromTheirLevelOnAndAreBackAfterARestart) {
    Money(10000);
    // There is money enough, so the refusal can only come from the order of purchase.
    h().OnPurchaseExpansionTwo();  // one is not owned yet
    EXPECT_FALSE(h().isPurchasedExpansionTwo);
    EXPECT_EQ(ToastShown(), "Open Expansion one first.");

    h().OnPurchaseExpansionOne();
    EXPECT_TRUE(h().isPurchasedExpansionOne);
    // Buying takes the wall away and tags the new floor as shop area, so both the look and the use
    // of the space change at once.
    EXPECT_FALSE(Shown("WallWest"));
    EXPECT_EQ(rt->Find("ExpansionFloor1")->tag, "ShopArea");
    EXPECT_FLOAT_EQ(Money(), 9400);
    EXPECT_FLOAT_EQ(gm().totalSpent, 600);

    // One level short of the five that expansion two needs; the balance must stay at 9400.
    Level(4);
    h().OnPurchaseExpansionTwo();
    EXPECT_TRUE(log.Contains("ShopLevelisnotMaximum///////////////////////"));
    EXPECT_EQ(ToastShown(), "Expansion two needs shop level 5.");
    EXPECT_FALSE(h().isPurchasedExpansionTwo);
    EXPECT_FLOAT_EQ(Money(), 9400);
    // Past the level is enough: a shop that grew beyond it can still buy.
    Level(20);
    h().OnPurchaseExpansionTwo();
    h().OnPurchaseExpansionThree();
    h().OnPurchaseExpansionFour();
    EXPECT_TRUE(h().isPurchasedExpansionFour);
    // The three prices come off the 9400 left after expansion one, which leaves 4900.
    EXPECT_FLOAT_EQ(Money(), 9400 - 900 - 1500 - 2100);
    EXPECT_FLOAT_EQ(gm().totalSpent, 600);  // two to four are not the day's spending
    EXPECT_EQ(rt->Find("ExpansionFloor4")->tag, "ShopArea");  // the fourth area holds units too

    Restart();
    for (const char* wall : {"WallWest", "WallEast", "ExpansionWallOne", "ExpansionWallTwo"})
        EXPECT_FALSE(Shown(wall)) << wall;
    // The index counts from zero, so 0 is expansion one and 3 is expansion four.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h().ExpansionOwned(i));
    EXPECT_FLOAT_EQ(Money(), 9400 - 900 - 1500 - 2100);  // nothing charged again
    // Customers' paths reach the new floor.
    std::vector<engine::Vector3> corners;
    EXPECT_TRUE(engine::NavMesh::CalculatePath({0, 0, 5}, {10.2f, 0, 13.2f}, corners));
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(corners.empty());
    // The path must end within 0.2 of the goal; one that stopped where a wall used to be would
    // still have corners but end elsewhere.
    EXPECT_NEAR(corners.back().x, 10.2f, 0.2f);
    EXPECT_NEAR(corners.back().z, 13.2f, 0.2f);
}

TEST_F(ExpansionsTest, MoneyShortByACentIsRefusedAndTheExactPriceLeavesNothing) {
    Money(599.99f);
    // The price is 600, so a cent too little must leave the wall standing, while exactly 600 is
    // enough and brings the wallet to zero.
    h().OnPurchaseExpansionOne();
    EXPECT_TRUE(log.Contains("Not enough money to buy the selected quantity."));
    EXPECT_EQ(ToastShown(), "Not enough money: Expansion one costs 600.00$.");
    EXPECT_TRUE(Shown("WallWest"));
    Money(600);
    h().OnPurchaseExpansionOne();
    EXPECT_FLOAT_EQ(Money(), 0);
    // Ownership is written to the saved state at the purchase itself, with no separate save
    // needed.
    EXPECT_EQ(engine::SavedState::GetInt(SavedKeys::kExpansionOne), 1);
}

TEST_F(ExpansionsTest, TheHighestOwnedCounterSetsTheArrangementAlsoAfterARestart) {
    Money(10000);
    EXPECT_EQ(h().ShownArrangement(), 0);
    // One level below the seven that counter two asks for, so the shop keeps arrangement 0, the
    // one it starts with.
    Level(6);
    h().OnPurchaseCashCounterTwo();
    EXPECT_EQ(ToastShown(), "Cash counter two needs shop level 7.");
    EXPECT_EQ(h().ShownArrangement(), 0);
    Level(7);
    h().OnPurchaseCashCounterTwo();  // counter one is not needed first
    EXPECT_EQ(h().ShownArrangement(), 2);
    Restart();
    EXPECT_EQ(h().ShownArrangement(), 2);
    Level(14);
    h().OnPurchaseCashCounterThree();
    Restart();
    EXPECT_EQ(h().ShownArrangement(), 3);
    // Arrangements replace one another: with counter three owned, the starting desk and those
    // numbered 1 and 2 are all switched off.
    for (int a : {0, 1, 2}) EXPECT_FALSE(h().cashCounters[static_cast<std::size_t>(a)]->activeSelf()) << a;
    // Counter one was never bought, so only 1200 and 1800 are gone, which leaves 7000.
    EXPECT_FLOAT_EQ(Money(), 10000 - 1200 - 1800);
}

TEST_F(ExpansionsTest, TheCounterLicenceCostsFortyEnergyAndIsKeptOverARestart) {
    // One short of the price; the refusal must leave all 39 in place and the purchase button
    // hidden.
    UIManager::instance->totalEnergy = 39;
    services().OnClickPurchaseLisenceForCashCounters();
    EXPECT_TRUE(log.Contains("Not enough energy for instant spawn."));
    EXPECT_EQ(ToastShown(), "Not enough energy: the Cash counters licence needs 40.");
    EXPECT_FALSE(services().cashbutton->activeSelf());
    EXPECT_EQ(UIManager::instance->totalEnergy, 39);

    UIManager::instance->totalEnergy = 40;
    services().OnClickPurchaseLisenceForCashCounters();
    EXPECT_EQ(UIManager::instance->totalEnergy, 0);
    EXPECT_TRUE(services().cashbutton->activeSelf());
    EXPECT_TRUE(services().OwnedBtn[0]->activeSelf());

    Restart();
    // The energy spent is saved along with the licence, so a restart does not hand the 40 back.
    EXPECT_EQ(UIManager::instance->totalEnergy, 0);
    EXPECT_TRUE(services().Owned(0));
    EXPECT_TRUE(services().cashbutton->activeSelf());
    // Each licence reveals its own button: owning the one for cash counters leaves the storage
    // button hidden.
    EXPECT_FALSE(services().storagebutton->activeSelf());
}

TEST_F(ExpansionsTest, TheStorageRoomOpensItsDoorOnceBought) {
    // Exactly the price of the storage room, so the wallet is at zero after the purchase.
    Money(5);
    UIManager::instance->totalEnergy = 60;
    services().OnClickPurchaseLisenceForStorage();
    // The licence only reveals the purchase button. The room still has to be bought with money,
    // and until then the door stays off the interactable layer.
    ASSERT_TRUE(services().storagebutton->activeSelf());
    EXPECT_NE(rt->Find("BackRoomDoor")->layer, content::InteractableLayer()) << "shut until bought";
    h().OnCLickStoragePurchase();
    EXPECT_FLOAT_EQ(Money(), 0);
    EXPECT_EQ(rt->Find("BackRoomDoor")->layer, content::InteractableLayer()) << "the player can open it now";
    Restart();
    // After the restart the room is rebuilt from the saved purchase: its trigger is on, and the
    // closed sign is gone.
    EXPECT_TRUE(Shown("StorageTrigger"));
    EXPECT_FALSE(Shown("StorageClosedSign"));
    EXPECT_TRUE(h().isStoragePurchased);
}

}  // namespace
