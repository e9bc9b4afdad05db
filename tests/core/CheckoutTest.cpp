// Settling payments at the desk with the real HUD: counting change in cash, typing
// the total on the card terminal, and the money each leaves in the wallet.
#include "ShopFixture.h"

#include "core/Money.h"
#include "core/Pref.h"
#include "core/Product.h"
#include "engine/Format.h"
#include "progression/UIManager.h"

namespace {

using Prefs::Pref;

class CheckoutTest : public ShopTest {
protected:
    float Wallet() { return Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT); }
    void SetWallet(float v) { engine::SavedState::SetFloat(Pref::PREF_MONEY_COUNT, v); }
    UIManager& ui() { return *UIManager::instance; }
    // A cash payment in progress: what the customer handed over and the change due.
    void CashDue(float total, float received) {
        gm()._total = total;
        gm()._recieved = received;
        gm().SetChange(received - total);
        gm().ResetChange();
    }
    // A real customer who took `count` of `product`, had them scanned at the desk and
    // holds out cash, which the player has taken.
    NpcCustomer& PayingCashAtTheDesk(const std::string& product, int count) {
        Stock("Shelf1Section1", product, count);
        gm().shelfes.resize(1);
        NpcCustomer& c = OnlyCustomer();
        c.methodPayemet.resize(1);  // the cash, never the card
        OpenShop();
        gm().customerSpawnTimer = 15;
        rt->Step();
        c.numberProductToBuy = static_cast<float>(count);
        EXPECT_TRUE(rt->RunUntil([&] { return desk().targetCustomer.get() == &c.gameObject(); }, 180));
        rt->Step();
        while (!c.boughtProducts.empty()) {
            c.boughtProducts.back()->GetComponent<Product>()->OnMouseDown();
            rt->Step();
        }
        EXPECT_TRUE(rt->RunUntil([&] { return c.methodPayemet[0]->activeSelf(); }, 5)) << "no cash held out";
        c.methodPayemet[0]->GetComponent<Money>()->OnMouseDown();
        rt->Step();
        return c;
    }
    // Counts out the change due with the note and coin buttons, rounded up to the
    // smallest coin; returns the cents given.
    long GiveChange() {
        const long due = std::lround(gm()._change * 100.0);
        long left = due;
        const std::pair<long, const char*> faces[] = {{100, "Cash1"}, {50, "Cash0.5"}, {25, "Cash0.25"},
                                                      {10, "Cash0.1"}, {5, "Cash0.05"}};
        for (const auto& [face, name] : faces)
            for (; left >= face; left -= face) EXPECT_TRUE(engine::UI::ClickButton(name));
        if (left > 0) {
            EXPECT_TRUE(engine::UI::ClickButton("Cash0.05"));
        }
        return due + (left > 0 ? 5 - left : 0);
    }
    bool Shown(const std::string& name) { return rt->Find(name) && rt->Find(name)->activeInHierarchy(); }
};

// A new game starts with 40 in the till, so the first customer paying cash gets change.
TEST_F(CheckoutTest, ANewGamesFirstCashCustomerGetsChange) {
    NpcCustomer& c = PayingCashAtTheDesk("Bread", 2);  // 1.50 each
    EXPECT_FALSE(Shown("AskCardButton")) << "the till can give the change";
    const long received = std::lround(gm()._recieved * 100.0);
    const long given = GiveChange();
    ASSERT_TRUE(engine::UI::ClickButton("ConfirmChangeButton"));
    EXPECT_EQ(c.customerState, enums::CustomerState::Leave);
    EXPECT_EQ(std::lround(Wallet() * 100.0), 4000 + received - given);
    EXPECT_GE(received - given, 295) << "the total, less at most a 5-cent round-up";
    EXPECT_FALSE(Shown("CashPanel"));
}

// An empty till cannot give change; the customer pays the same total by card instead.
TEST_F(CheckoutTest, WithAnEmptyTillTheSaleIsFinishedByCard) {
    SetWallet(0);
    NpcCustomer& c = PayingCashAtTheDesk("Bread", 2);
    ASSERT_EQ(gm()._total, 3.f);
    EXPECT_TRUE(Shown("AskCardButton"));
    GiveChange();
    ASSERT_TRUE(engine::UI::ClickButton("ConfirmChangeButton"));
    EXPECT_EQ(ToastShown(), "Not enough cash in the till for change: ask for card");
    EXPECT_NE(c.customerState, enums::CustomerState::Leave);
    EXPECT_EQ(Wallet(), 0.f);

    ASSERT_TRUE(engine::UI::ClickButton("AskCardButton"));
    EXPECT_FALSE(Shown("CashPanel"));
    EXPECT_TRUE(Shown("CardPanel"));
    EXPECT_TRUE(Shown("MethodCard"));
    EXPECT_TRUE(Shown("CardTerminal"));
    EXPECT_EQ(ui().textTotalCashierCard->text, "3.00$") << "the same total";
    EXPECT_EQ(gm()._recieved, 0.f) << "the customer took the cash back";
    for (const char* key : {"Key3", "KeyDot", "Key0", "Key0"}) ASSERT_TRUE(engine::UI::ClickButton(key));
    ASSERT_TRUE(engine::UI::ClickButton("ConfirmCardButton"));
    EXPECT_EQ(c.customerState, enums::CustomerState::Leave);
    EXPECT_EQ(Wallet(), 3.f);
    EXPECT_FALSE(Shown("CardPanel"));
    EXPECT_FALSE(Shown("CardTerminal"));
    EXPECT_TRUE(Shown("LeaveDeskButton"));
    EXPECT_EQ(gm()._total, 0.f);
}

TEST_F(CheckoutTest, CountedChangeIsAcceptedWhenItCoversWhatIsDue) {
    struct Case {
        std::vector<float> gives;
        bool accepted;
        float walletGain;
    };
    const Case cases[] = {
        {{1.0f, 0.5f}, true, 3.40f},
        {{1.0f, 0.25f, 0.25f}, true, 3.40f},
        {{1.0f, 0.25f}, false, 0.f},
        {{2.0f}, true, 2.90f},  // giving too much is the shop's loss
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.gives));
        SetWallet(10.f);
        CashDue(3.40f, 4.90f);
        EXPECT_EQ(ui().textChangeMoeny->text, "1.50$");
        for (float g : c.gives) gm().SetGive(g);
        gm().ConfermChange();
        EXPECT_NEAR(Wallet(), 10.f + c.walletGain, 1e-4f);
        EXPECT_EQ(gm()._total == 0.f, c.accepted) << "amounts clear only on acceptance";
        if (!c.accepted) {
            EXPECT_EQ(ToastShown(), "Not enough change given");
        }
    }
}

TEST_F(CheckoutTest, ChangeIsComparedInCentsAndTheTillCannotPayOutWhatItLacks) {
    SetWallet(10.f);
    CashDue(1.0f, 2.30f);
    for (float g : {1.0f, 0.2f, 0.1f}) gm().SetGive(g);  // 1.3000001 in floats
    EXPECT_EQ(ui().textGiveMoeny->color, engine::Color(0, 1, 0, 1));
    gm().ConfermChange();
    EXPECT_NEAR(Wallet(), 11.0f, 1e-4f);

    SetWallet(0.50f);
    CashDue(3.40f, 4.90f);
    gm().SetGive(1.0f);
    EXPECT_EQ(ui().textGiveMoeny->color, engine::Color(1, 0, 0, 1));
    gm().SetGive(0.5f);
    gm().ConfermChange();
    EXPECT_FLOAT_EQ(Wallet(), 0.50f) << "the till holds 0.50, not the 1.50 to give";
    EXPECT_EQ(ToastShown(), "Not enough cash in the till for change: ask for card");
    SetWallet(1.50f);
    gm().SetGive(1.0f);  // 2.50 given, 1.50 due: exact change would do
    gm().ConfermChange();
    EXPECT_EQ(ToastShown(), "Not enough cash in the till: give only the change due");
    gm().ResetChange();
    gm().SetGive(1.5f);
    SetWallet(1.50f);
    gm().ConfermChange();
    EXPECT_NEAR(Wallet(), 1.50f - 1.50f + 4.90f, 1e-4f);
}

TEST_F(CheckoutTest, CardTotalMustBeTypedToTheCent) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"3.4", true}, {"3.40", true}, {"3.41", false}, {"", false}, {"abc", false}, {"3.4.0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetWallet(5.f);
        gm()._total = 3.4f;
        ui().ResetCardTotal();
        for (const char* p = c.typed; *p; ++p) ui().AddNumber(std::string(1, *p));
        gm().ConfermCard();
        EXPECT_NEAR(Wallet(), c.accepted ? 8.4f : 5.f, 1e-4f);
        EXPECT_EQ(ui().GetCardTotal().empty(), c.accepted || !*c.typed);
        if (!c.accepted) {
            EXPECT_EQ(ToastShown(), "The amount typed is not the total");
        }
    }
}

TEST_F(CheckoutTest, AnAbandonedPaymentKeepsItsAmounts) {
    CashDue(3.40f, 4.90f);
    gm().SetGive(1.0f);
    // Nobody confirms; the next customer's scans add to the old total.
    gm().SetTotal(0.50f);
    EXPECT_FLOAT_EQ(gm()._total, 3.90f);
    EXPECT_FLOAT_EQ(gm()._give, 1.0f);
    EXPECT_FLOAT_EQ(gm()._recieved, 4.90f);
    EXPECT_EQ(ui().textTotalMoeny->text, "3.90$");
    EXPECT_EQ(ui().textTotalCashierCard->text, "3.90$");
}

TEST_F(CheckoutTest, ReceivedCashIsOneToOneNinetyMoreThanTheTotalToTheCent) {
    for (int i = 0; i < 50; ++i) {
        gm()._total = 3.40f;
        gm().SetReceied();
        const float extra = gm()._recieved - gm()._total;
        EXPECT_GE(extra, 1.0f - 1e-4f);
        EXPECT_LE(extra, 1.9f + 1e-4f);
        EXPECT_NEAR(gm()._recieved * 100.f, std::round(gm()._recieved * 100.f), 1e-3f);
        EXPECT_EQ(ui().textChangeMoeny->text, engine::Format::F2(gm()._change) + "$");
    }
}

}  // namespace
