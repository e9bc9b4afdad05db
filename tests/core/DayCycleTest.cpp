// The store manager's day in the real shop: the spawn timer, the pool, the clock, the
// board, and the end of the day with its report.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "core/ToD_Base.h"
#include "core/ToD_Debug.h"
#include "engine/Format.h"
#include "progression/UIManager.h"

namespace {

TEST_F(ShopTest, CustomersComeEvery15SecondsOnlyWhileOpenAndTheTimerRunsRegardless) {
    rt->RunFor(20.0);  // closed: the timer went round once at 15 s and is at about 5 s now
    EXPECT_TRUE(gm().customers.empty());
    EXPECT_NEAR(gm().customerSpawnTimer, 5.0f, 0.1f);
    OpenShop();
    rt->RunFor(9.8);
    EXPECT_TRUE(gm().customers.empty());
    rt->RunFor(0.3);
    EXPECT_EQ(gm().customers.size(), 1u) << "the first customer comes when the running timer reaches 15 s";
    rt->RunFor(15.0);
    EXPECT_EQ(gm().customers.size(), 2u);
}

TEST_F(ShopTest, PoolOfOneSendsTheNextCustomerOnlyAfterTheFirstIsBack) {
    NpcCustomer& only = OnlyCustomer();
    OpenShop();
    rt->RunUntil([&] { return !gm().customers.empty(); }, 20);
    ASSERT_TRUE(only.gameObject().activeSelf());
    // Nothing on the shelves: it walks round, finds nothing and leaves.
    bool seenTwo = false;
    ASSERT_TRUE(rt->RunUntil([&] {
        seenTwo |= gm().customers.size() > 1;
        return !only.gameObject().activeSelf();
    }, 240)) << "the customer never reached the exit";
    EXPECT_FALSE(seenTwo);
    EXPECT_EQ(gm().customersObjectPooling.size(), 1u);
    EXPECT_TRUE(log.Contains("Customer is leaving."));
    EXPECT_FALSE(log.Contains("Customer is going to cashier."));
    EXPECT_TRUE(rt->RunUntil([&] { return only.gameObject().activeSelf(); }, 20)) << "sent again";
}

// A customer sent to a stand point it can never reach would hold the end of the day open
// for ever: after its visit's time limit it gives up and leaves, and the day can end.
TEST_F(ShopTest, ACustomerThatCanNeverArriveGivesUpSoTheDayStillEnds) {
    NpcCustomer& stuck = OnlyCustomer();
    gm().shelfes.resize(1);
    gm().shelfes[0]->shelfPositions[0]->SetPosition({0, 0, 60});  // far off the shop's floor
    auto* tod = rt->FindObjectOfType<ToD_Base>();
    auto* gate = tod->gameObject().GetComponent<ToD_Debug>();
    tod->_fCurrentTimeOfDay = 18.5f / 24.f;  // sent in late in the day, so it gives up before midnight
    OpenShop();
    gm().customerSpawnTimer = 15;
    rt->Step();
    ASSERT_TRUE(stuck.gameObject().activeSelf());
    ASSERT_GT(stuck.visitTimeLimit, 0.f);
    rt->RunFor(stuck.visitTimeLimit - 1.0);
    EXPECT_GE(tod->Get_fCurrentHour(), 21.f);
    EXPECT_FALSE(gate->hasDayEnded) << "held open while the customer is still on its way";
    EXPECT_EQ(stuck.customerState, enums::CustomerState::Shoping);
    ASSERT_TRUE(rt->RunUntil([&] { return gate->hasDayEnded; }, 2.0)) << "the day never ended";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Customer " + stuck.gameObject().name + " could not finish its visit in " +
                                 engine::Format::General(stuck.visitTimeLimit) + " s and leaves."));
    EXPECT_EQ(stuck.customerState, enums::CustomerState::Leave);
    EXPECT_TRUE(gm().customersInShop.empty());
}

TEST_F(ShopTest, ClockShowsHourAndSecondsAndRollsOverAt24) {
    gm().clockHours = 7;
    gm().clockTimer = 13.4f;
    rt->Step();
    EXPECT_EQ(UIManager::instance->clock->text, "07:13");
    gm().clockHours = 23;
    gm().clockTimer = gm().clockHourCycle + 0.5f;  // past the hour's length: the hour turns on this frame
    rt->Step();
    EXPECT_EQ(gm().clockHours, 0.f);
    EXPECT_EQ(UIManager::instance->clock->text, "00:00");
}

TEST_F(ShopTest, BoardTogglesTheShopAndClosingSendsAwayOnlyEmptyHandedCustomers) {
    EXPECT_EQ(gm().storeState, enums::StoreState::closed) << "every run starts closed";
    board().BoardInteract();
    EXPECT_EQ(gm().storeState, enums::StoreState::open);
    rt->RunFor(1.1);
    EXPECT_NEAR(board().transform().eulerAngles().y, 180.f, 0.5f);

    // Two customers out of the pool: one holding a product, one empty-handed.
    gm().customerSpawnTimer = 15;
    rt->Step();
    gm().customerSpawnTimer = 15;
    rt->Step();
    ASSERT_EQ(gm().customers.size(), 2u);
    auto* holding = gm().customers[0]->GetComponent<NpcCustomer>();
    auto* empty = gm().customers[1]->GetComponent<NpcCustomer>();
    auto apple = gm().productList->GetProductPrefab("Apples");
    holding->boughtProducts.emplace_back(rt->Instantiate(*apple));

    board().BoardInteract();
    EXPECT_EQ(gm().storeState, enums::StoreState::closed);
    EXPECT_EQ(empty->customerState, enums::CustomerState::Leave);
    EXPECT_EQ(holding->customerState, enums::CustomerState::Shoping);
    EXPECT_EQ(log.Count("Customer is leaving."), 1u);
}

TEST_F(ShopTest, EndOfDayShowsTheReportAndTheNextDayBegins10SecondsAfterItCloses) {
    engine::SavedState::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, 40.f);
    gm().dailyProfit = 3.5f;
    gm().customersServedCount = 2;
    gm().totalSpent = 12.25f;
    const int day = gm().dayCount;
    gm().EndDay();
    EXPECT_TRUE(log.Contains("Displaying Daily Report."));
    EXPECT_EQ(UIManager::instance->_reportText->text,
              "Day " + std::to_string(day) + " Report:\nProfit: $3.5\nTotal Balance: $40\nCustomers Served: 2\nSupply Costs: $12.25");
    EXPECT_TRUE(UIManager::instance->_dailyReportPanel->activeSelf());
    EXPECT_EQ(gm().clockHours, gm().startingTime);
    // The report holds the game: nothing moves on behind it until the player chooses.
    rt->RunFor(30);
    EXPECT_EQ(gm().dayCount, day);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);

    // Closing the report for a new day clears the day's counters; the other button keeps them.
    ASSERT_TRUE(engine::UI::ClickButton("CloseReportButton"));
    EXPECT_EQ(gm().customersServedCount, 0);
    EXPECT_EQ(gm().totalSpent, 0.f);
    EXPECT_FALSE(UIManager::instance->_dailyReportPanel->activeSelf());
    rt->RunFor(9.9);
    EXPECT_EQ(gm().dayCount, day);
    rt->RunFor(0.2);
    EXPECT_EQ(gm().dayCount, day + 1);
    EXPECT_EQ(gm().dailyProfit, 0.f);
}

// In floats these scans make a profit of 14.700001, the card payments a balance of
// 54.699997 and the supplies 3.3000002; the day's sums stay on the cent instead.
TEST_F(ShopTest, TheDaysSumsStayOnWholeCentsAsTheReportShowsThem) {
    UIManager& ui = *UIManager::instance;
    const std::vector<std::vector<float>> sales = {{4.8f}, {4.8f}, {1.6f, 1.7f, 1.8f}};
    for (const auto& scans : sales) {
        for (float price : scans) gm().SetTotal(price);
        ui.ResetCardTotal();
        ui.AddNumber(engine::Format::F2(gm()._total));
        gm().ConfermCard();
        ASSERT_EQ(gm()._total, 0.f) << "the card payment was refused";
    }
    for (int i = 0; i < 3; ++i) gm().AddToTotalSpent(1.1f);
    const int day = gm().dayCount;
    gm().EndDay();
    EXPECT_EQ(ui._reportText->text, "Day " + std::to_string(day) +
                                        " Report:\nProfit: $14.7\nTotal Balance: $54.7\nCustomers Served: 0\n"
                                        "Supply Costs: $3.3");
}

}  // namespace
