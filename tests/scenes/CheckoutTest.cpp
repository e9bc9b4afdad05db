// Settling payments at the desk with the real HUD: counting change in cash, typing
// the total on the card terminal, and the money each leaves in the wallet.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "engine/Format.h"
#include "progression/UIManager.h"

namespace {

using Prefs::Pref;

// Sets the amounts of a payment directly on gm(), confirms it and reads the result from the wallet
// in the player prefs, so no customer has to walk to the desk. The HUD texts are checked along the
// way, since the same calls update them.
class CheckoutTest : public ShopTest {
protected:
    float Wallet() { return Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT); }
    void SetWallet(float v) { engine::PlayerPrefs::SetFloat(Pref::PREF_MONEY_COUNT, v); }
    UIManager& ui() { return *UIManager::instance; }
    // A cash payment in progress: what the customer handed over and the change due.
    void CashDue(float total, float received) {
        // The total and the cash received are set before the change is derived from them: 4.90
        // received for 3.40 gives 1.50 due. ResetChange comes last so that coins counted in an
        // earlier case do not carry over.
        gm()._total = total;
        gm()._recieved = received;
        gm().SetChange(received - total);
        gm().ResetChange();
    }
};

TEST_F(CheckoutTest, CountedChangeIsAcceptedWhenItCoversWhatIsDue) {
    struct Case {
        std::vector<float> gives;
        bool accepted;
        float walletGain;
    };
    // The wallet gains what was received less what was given back: 4.90 - 1.50 = 3.40 for exact
    // change, 4.90 - 2.00 = 2.90 when too much is given. A refused payment moves no money.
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
    }
}

TEST_F(CheckoutTest, ChangeIsComparedInCentsAndTheTillCannotPayOutWhatItLacks) {
    SetWallet(10.f);
    CashDue(1.0f, 2.30f);
    for (float g : {1.0f, 0.2f, 0.1f}) gm().SetGive(g);  // 1.3000001 in floats
    // The text is green once the counted change covers the 1.30 due, and red while it falls short,
    // as with 1.00 of 1.50 further down.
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
    SetWallet(1.50f);
    // No coins are counted again here: the refusal kept the 1.50 already given, so confirming
    // succeeds as soon as the wallet can cover it.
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
        // A refused entry stays on the terminal, so without this reset the next case's digits
        // would be added behind it.
        ui().ResetCardTotal();
        for (const char* p = c.typed; *p; ++p) ui().AddNumber(std::string(1, *p));
        gm().ConfermCard();
        EXPECT_NEAR(Wallet(), c.accepted ? 8.4f : 5.f, 1e-4f);
        // The entry is empty after an accepted payment, or when nothing was typed; a refused
        // "3.41" is still there to be seen.
        EXPECT_EQ(ui().GetCardTotal().empty(), c.accepted || !*c.typed);
    }
}

TEST_F(CheckoutTest, AnAbandonedPaymentKeepsItsAmounts) {
    CashDue(3.40f, 4.90f);
    gm().SetGive(1.0f);
    // Nobody confirms; the next customer's scans add to the old total.
    gm().SetTotal(0.50f);
    // SetTotal adds to the running total instead of replacing it: 3.40 + 0.50 = 3.90. The counted
    // change and the cash received are left alone.
    EXPECT_FLOAT_EQ(gm()._total, 3.90f);
    EXPECT_FLOAT_EQ(gm()._give, 1.0f);
    EXPECT_FLOAT_EQ(gm()._recieved, 4.90f);
    EXPECT_EQ(ui().textTotalMoeny->text, "3.90$");
    EXPECT_EQ(ui().textTotalCashierCard->text, "3.90$");
}

TEST_F(CheckoutTest, ReceivedCashIsOneToOneNinetyMoreThanTheTotalToTheCent) {
    // The amount can differ from call to call, so it is drawn fifty times. For a total of 3.40
    // each result must lie between 4.40 and 5.30.
    for (int i = 0; i < 50; ++i) {
        gm()._total = 3.40f;
        gm().SetReceied();
        const float extra = gm()._recieved - gm()._total;
        EXPECT_GE(extra, 1.0f - 1e-4f);
        EXPECT_LE(extra, 1.9f + 1e-4f);
        // A hundred times the amount must be a whole number, within float error, so the customer
        // never hands over a fraction of a cent.
        EXPECT_NEAR(gm()._recieved * 100.f, std::round(gm()._recieved * 100.f), 1e-3f);
        EXPECT_EQ(ui().textChangeMoeny->text, engine::Format::F2(gm()._change) + "$");
    }
}

}  // namespace
