// The cashier candidates in a real shop: walking in, the hire button under the finger
// within reach, one hire only, the hire kept over a restart, and the hired cashier
// serving the queue through the same checkout as the player.
#include "ShopFixture.h"

#include <cmath>

#include "core/Money.h"
#include "core/Pref.h"
#include "core/Product.h"
#include "core/SavedKeys.h"
#include "engine/Animator.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "player/PlayerInteract.h"
#include "progression/ShopCharacterManager.h"
#include "progression/ShopLevelManager.h"
#include "progression/TillCashier.h"
#include "progression/UIManager.h"
#include "services/AdDisplay.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Runs a whole shop to check hiring first and serving second. CashierHireTest raises the shop
// level, waits for the three candidates to walk in, then hires by the button or straight through
// the manager. TillCashierTest builds on it: it sends in three customers and compares the wallet
// and the counters after the player's taps with those after a cashier's work. The saved hire key
// joins the two halves, since writing it before a start gives a shop whose cashier is already
// hired. Candidate indices count from 0 but object names from 1, so index 2 is Candidate3.
class CashierHireTest : public ShopTest {
protected:
    // Looked up afresh on each call, because tests replace the running shop midway and a kept
    // reference would then dangle.
    ShopCharacterManager& manager() { return *rt->FindObjectOfType<ShopCharacterManager>(true); }
    TillCashier& till() { return *manager().gameObject().GetComponent<TillCashier>(); }
    GameObject& candidate(int i) { return *manager().characters[static_cast<std::size_t>(i)]; }
    GameObject& player() { return *rt->FindWithTag("Player"); }
    bool Walking(GameObject& c) { return c.GetComponent<engine::Animator>()->GetBool("IsWalking"); }
    // A name that is not found counts as not shown, so a false result does not prove that the
    // object exists.
    bool Shown(const std::string& name) { return rt->Find(name) && rt->Find(name)->activeInHierarchy(); }

    // The shop reaches the hiring level and the three candidates take their places.
    void CandidatesInPlace() {
        // The level is set directly, with no customers served and nothing saved, so a restart goes
        // back to level 1.
        ShopLevelManager::instance->shopLevel = 2;
        // The wait for the first walker has to come first: before anybody sets off no candidate is
        // walking either, so the wait for all three to stand still could end too early.
        ASSERT_TRUE(rt->RunUntil([&] { return Walking(candidate(0)); }, 1)) << "nobody set off";
        ASSERT_TRUE(rt->RunUntil([&] {
            for (int i = 0; i < 3; ++i)
                if (Walking(candidate(i))) return false;
            return manager().gameObject().activeSelf();
        }, 30)) << "the candidates never reached their places";
    }
    // Stands the player `metres` north of the candidate, looking at it, with the pointer on it.
    glm::vec2 PointAt(GameObject& c, float metres) {
        const Vector3 at = c.transform().position();
        // North is +z. The player is moved and aimed before the point is projected, because the
        // screen position depends on the camera; the step afterwards lets the shop react to the
        // new pointer.
        player().transform().SetPosition(at + Vector3(0, 0, metres));
        PlayerInteract::instance->AimAt(at + Vector3(0, 1.0f, 0));
        const Vector3 sp = engine::Camera::main()->WorldToScreenPoint(at + Vector3(0, 1.0f, 0));
        engine::Input::state().SetMousePosition({sp.x, sp.y});
        rt->Step();
        return {sp.x, sp.y};
    }
    // Skips the button and hires through the manager. A failed ASSERT here leaves this helper but
    // not the test that called it, so later expectations still run.
    void Hire(int i) {
        manager().OnClickHireCashier(i);
        ASSERT_TRUE(rt->RunUntil([&] { return manager().hiredAtCounter(); }, 30)) << "never reached the counter";
    }
};

TEST_F(CashierHireTest, TooFewEntrancePointsIsAnErrorAndNobodyMoves) {
    GameObject* obj = rt->CreateObject("SecondLineUp");
    // The object stays inactive until its lists are filled, so that the manager starts up with
    // three characters and two points rather than with nothing.
    obj->SetActive(false);
    auto* m = obj->AddComponent<ShopCharacterManager>();
    std::vector<Vector3> starts;
    for (int i = 0; i < 3; ++i) {
        GameObject* c = rt->CreateObject("Extra" + std::to_string(i));
        c->transform().SetPosition({-1.f + i, 0, 3});
        c->AddComponent<engine::NavMeshAgent>();
        c->AddComponent<engine::Animator>();
        m->characters.emplace_back(c);
        starts.push_back(c->transform().position());
    }
    // One point short for three characters. All of them must stay put, including the two that a
    // point could have served.
    for (int i = 0; i < 2; ++i) m->shopEntrancePoints.emplace_back(&rt->CreateObject("Point")->transform());
    obj->SetActive(true);
    rt->RunFor(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not enough shop entrance points for all characters!"));
    for (int i = 0; i < 3; ++i) {
        // Compared exactly, without a tolerance, as a character that has not been sent anywhere
        // should not drift at all.
        EXPECT_EQ(m->characters[i]->transform().position(), starts[i]);
        EXPECT_FALSE(m->characters[i]->GetComponent<engine::Animator>()->GetBool("IsWalking"));
    }
}

TEST_F(CashierHireTest, CandidatesComeAtTheHiringLevelAndKeepFacingThePlayer) {
    rt->RunFor(5);
    EXPECT_FALSE(candidate(0).activeInHierarchy()) << "a level-1 shop is not hiring";
    CandidatesInPlace();
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(glm::distance(candidate(i).transform().position(), manager().shopEntrancePoints[i]->position()), 0.06f);
    // Standing to the south means the candidate must look along -z, which is a yaw of 180 degrees.
    player().transform().SetPosition(candidate(0).transform().position() + Vector3(0, 0, -2.5f));  // to its south
    rt->RunFor(2);
    // The remainder folds the difference into -180 to 180, so equal headings written differently
    // agree: a yaw of 181 gives 1, and -179 gives -359, which also folds to 1.
    EXPECT_NEAR(std::abs(std::remainder(candidate(0).transform().eulerAngles().y - 180.f, 360.f)), 0.f, 2.f);
}

TEST_F(CashierHireTest, TheHireButtonShowsAtTheFingerOnlyWithinReach) {
    CandidatesInPlace();
    // The two distances bracket the reach: at 3.5 metres no button shows, at 2.5 the one for the
    // candidate under the pointer does.
    PointAt(candidate(1), 3.5f);
    EXPECT_FALSE(Shown("HireButton0") || Shown("HireButton1") || Shown("HireButton2"));
    const glm::vec2 finger = PointAt(candidate(1), 2.5f);
    EXPECT_FALSE(Shown("HireButton0"));
    EXPECT_FALSE(Shown("HireButton2"));
    ASSERT_TRUE(Shown("HireButton1"));
    const engine::Rect r = engine::UI::ScreenRect(*rt->Find("HireButton1"));
    EXPECT_NEAR(r.center().x, finger.x, 1.f);
    EXPECT_NEAR(r.center().y, finger.y, 1.f);
    // Pressing the button must hire the same index as the candidate pointed at, which ties the
    // button's number to the characters list.
    ASSERT_TRUE(engine::UI::ClickButton("HireButton1"));
    EXPECT_EQ(manager().hiredCharacter.get(), &candidate(1));
}

TEST_F(CashierHireTest, TheHireButtonStaysAtTheFingerBesideABanner) {
    CandidatesInPlace();
    ads::Display().banners[0] = {true, false, ads::BannerPosition::Bottom, 320, 50, {}};
    rt->Step();
    const glm::vec2 finger = PointAt(candidate(1), 2.5f);
    ASSERT_TRUE(Shown("HireButton1"));
    const engine::Rect r = engine::UI::ScreenRect(*rt->Find("HireButton1"));
    // The rectangle is read while the banner is still up. The reset comes before the expectations
    // so that the shared ad display does not carry the banner into later tests.
    ads::ResetDisplay();
    EXPECT_NEAR(r.center().x, finger.x, 1.f);
    EXPECT_NEAR(r.center().y, finger.y, 1.f);
}

TEST_F(CashierHireTest, OneHireOnlyTheOthersLeaveASecondLaterAndTheCashierStandsStill) {
    CandidatesInPlace();
    // Held as Ref because two of these objects are destroyed during the test; a Ref then tests
    // false, where a raw pointer would dangle.
    engine::Ref<GameObject> first = &candidate(0), second = &candidate(1), third = &candidate(2);
    manager().OnClickHireCashier(0);
    // Neither call may change the hire: the first names a second candidate after one is taken, the
    // other an index beyond the three.
    manager().OnClickHireCashier(1);
    manager().OnClickHireCashier(7);
    EXPECT_EQ(manager().hiredCharacter.get(), first.get());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Candidate1 hired!"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Candidate2 hired!"));
    // 0.9 seconds and then 0.2 more bracket the one-second delay: both rejected candidates are
    // still there at 0.9 and gone by 1.1.
    rt->RunFor(0.9);
    EXPECT_TRUE(second && third);
    rt->RunFor(0.2);
    EXPECT_FALSE(second || third);
    ASSERT_TRUE(rt->RunUntil([&] { return manager().hiredAtCounter(); }, 30));
    EXPECT_LT(glm::distance(first->transform().position(), manager().counterPosition->position()), 0.06f);
    EXPECT_FALSE(Walking(*first));
    const Vector3 pos = first->transform().position();
    const float yaw = first->transform().eulerAngles().y;
    // Moves the player off to one side, so a candidate still following the player would have to
    // change its yaw.
    player().transform().SetPosition(pos + Vector3(-2, 0, -2));
    rt->RunFor(2);
    EXPECT_EQ(first->transform().position(), pos);
    EXPECT_FLOAT_EQ(first->transform().eulerAngles().y, yaw) << "a hired cashier no longer turns to the player";
    // Closer than the 2.5 metres at which an unhired candidate gets a button, so distance cannot
    // be what hides it here.
    PointAt(*first, 1.5f);
    EXPECT_FALSE(Shown("HireButton0")) << "no hire button once somebody is hired";
}

TEST_F(CashierHireTest, TheHireIsSavedAndTheCashierIsBackAtTheCounterAfterARestart) {
    CandidatesInPlace();
    Hire(2);
    // The default of -1 is no candidate's index, so a missing key cannot pass for a hire.
    EXPECT_EQ(engine::SavedState::GetInt(SavedKeys::kHiredCashier, -1), 2);
    Restart();
    EXPECT_EQ(ShopLevelManager::instance->shopLevel, 1) << "the level was never saved as 2";
    ASSERT_TRUE(manager().hiredCharacter);
    EXPECT_EQ(manager().hiredCharacter->name, "Candidate3");
    // Checked straight after the restart with no wait, so the saved cashier must be placed at the
    // counter instead of walking in again.
    EXPECT_TRUE(manager().hiredAtCounter());
    EXPECT_LT(glm::distance(manager().hiredCharacter->transform().position(), manager().counterPosition->position()), 0.06f);
    rt->Step();
    EXPECT_EQ(rt->Find("Candidate1"), nullptr);
    EXPECT_EQ(rt->Find("Candidate2"), nullptr);
}

// Serving three customers with 1, 2 and 3 loaves, paid by card: by the player's taps,
// or by the hired cashier. Returns the wallet's gain in cents.
struct Served {
    long walletCents;
    float profit;
    // The shop and the level manager each keep their own count of customers served; both are
    // compared, so a checkout that updates just one is noticed.
    int served, levelServed, level;
};

// The cashier is hired here by writing the saved key before a start, which spares each test the
// candidates' walk.
class TillCashierTest : public CashierHireTest {
protected:
    float Wallet() { return Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT); }
    // Three customers sent in, one after another, each paying with the `method` prop.
    std::vector<NpcCustomer*> ThreeCustomers(const char* method) {
        // Sixteen loaves are stocked for the six that will be bought (1 + 2 + 3), so no customer
        // finds the shelf empty.
        for (const char* s : {"Shelf1Section1", "Shelf1Section2"}) Stock(s, "Bread", 8);
        gm().shelfes.resize(1);
        while (gm().customersObjectPooling.size() > 3) gm().customersObjectPooling.pop_back();
        for (auto& c : gm().customersObjectPooling) {
            auto* npc = c->GetComponent<NpcCustomer>();
            // Leaves each pooled customer with the one payment prop named, which is why
            // PlayerServes can take entry 0 as the card.
            std::erase_if(npc->methodPayemet, [&](const auto& p) { return p->name != method; });
        }
        OpenShop();
        std::vector<NpcCustomer*> sent;
        for (int i = 0; i < 3; ++i) {
            // Filling the spawn timer makes the next step send one customer in, who is then the
            // last in the list. The number to buy is set at once, before the customer has had time
            // to shop.
            gm().customerSpawnTimer = 15;
            rt->Step();
            auto* npc = gm().customers.back()->GetComponent<NpcCustomer>();
            npc->numberProductToBuy = static_cast<float>(i + 1);
            sent.push_back(npc);
            rt->RunFor(3);
        }
        gm().spawnInterval = 1e9f;  // nobody else comes
        return sent;
    }
    bool AllLeft(const std::vector<NpcCustomer*>& cs) {
        for (auto* c : cs)
            if (c->customerState != enums::CustomerState::Leave) return false;
        return true;
    }
    Served Result(float walletBefore) {
        // Rounding to whole cents absorbs float noise from repeated additions: a gain of 8.999999
        // becomes 900, not 899.
        return {std::lround((Wallet() - walletBefore) * 100.0), gm().dailyProfit, gm().customersServedCount,
                ShopLevelManager::instance->customersServed, ShopLevelManager::instance->shopLevel};
    }
    // The player's taps: each product on the counter, the card held out, the total typed.
    void PlayerServes(NpcCustomer& c) {
        // Waits for the customer's turn and for the last product to be visible on the counter, so
        // the taps do not begin while goods are still being laid out.
        ASSERT_TRUE(rt->RunUntil([&] {
            return desk().targetCustomer.get() == &c.gameObject() && !c.boughtProducts.empty() &&
                   c.boughtProducts.back()->activeInHierarchy();
        }, 240));
        while (!c.boughtProducts.empty()) {
            c.boughtProducts.back()->GetComponent<Product>()->OnMouseDown();
            rt->Step();
        }
        ASSERT_TRUE(rt->RunUntil([&] { return c.methodPayemet[0]->activeSelf(); }, 5));
        c.methodPayemet[0]->GetComponent<CreditCard>()->OnMouseDown();
        // Typed one character at a time: two loaves give "3.00", which presses Key3, KeyDot, Key0
        // and Key0.
        for (char ch : engine::Format::F2(gm()._total))
            ASSERT_TRUE(engine::UI::ClickButton(ch == '.' ? std::string("KeyDot") : std::string("Key") + ch));
        ASSERT_TRUE(engine::UI::ClickButton("ConfirmCardButton"));
        rt->Step();
    }
};

TEST_F(TillCashierTest, TheCashierServesAQueueOfThreeWithThePlayersGains) {
    const float start = Wallet();
    std::vector<NpcCustomer*> cs = ThreeCustomers("Card");
    // Served in the order they were sent, as each call waits until that customer is the desk's
    // target.
    for (NpcCustomer* c : cs) PlayerServes(*c);
    ASSERT_TRUE(AllLeft(cs));
    const Served byPlayer = Result(start);
    EXPECT_EQ(byPlayer.walletCents, 900) << "six loaves at 1.50";

    // The same shop again, with a cashier hired earlier, and the player away from the desk.
    rt.reset();
    // A new store drops the first run's money and counts so that both runs begin alike. It has to
    // be in place, with the hire written, before Start reads it.
    store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    engine::SavedState::SetInt(SavedKeys::kHiredCashier, 0);
    Start();
    const float start2 = Wallet();
    // The old pointers died with the first shop, so the list is filled again from the new one.
    cs = ThreeCustomers("Card");
    ASSERT_TRUE(rt->RunUntil([&] { return AllLeft(cs); }, 400)) << "the cashier did not serve the queue";
    const Served byCashier = Result(start2);
    EXPECT_EQ(byCashier.walletCents, byPlayer.walletCents);
    EXPECT_FLOAT_EQ(byCashier.profit, byPlayer.profit);
    EXPECT_EQ(byCashier.served, byPlayer.served);
    EXPECT_EQ(byCashier.levelServed, byPlayer.levelServed);
    EXPECT_EQ(byCashier.level, byPlayer.level);
    EXPECT_EQ(till().productsScanned, 6);
    EXPECT_EQ(till().customersServed, 3);
}

TEST_F(TillCashierTest, CashIsSettledWithExactChangeAndEachProductTakesAnInterval) {
    engine::SavedState::SetInt(SavedKeys::kHiredCashier, 0);
    Restart();
    const float start = Wallet();
    std::vector<NpcCustomer*> cs = ThreeCustomers("Cash");
    NpcCustomer& last = *cs[2];
    // The last customer buys three loaves, so there is still something to scan after the interval
    // being timed.
    ASSERT_TRUE(rt->RunUntil([&] { return till().work() == TillCashier::Work::Scanning && desk().targetCustomer.get() == &last.gameObject(); }, 400));
    const int before = till().productsScanned;
    // Together the two runs make 1.1 intervals: enough for one scan and too short for a second.
    rt->RunFor(till().scanSeconds * 0.9);
    EXPECT_EQ(till().productsScanned, before) << "not before the interval";
    rt->RunFor(till().scanSeconds * 0.2);
    EXPECT_EQ(till().productsScanned, before + 1);
    ASSERT_TRUE(rt->RunUntil([&] { return AllLeft(cs); }, 200));
    EXPECT_EQ(std::lround((Wallet() - start) * 100.0), 900) << "exactly the totals, to the cent";
    EXPECT_FALSE(Shown("CashPanel"));
}

TEST_F(TillCashierTest, ThePlayerTakingTheDeskPausesTheCashier) {
    engine::SavedState::SetInt(SavedKeys::kHiredCashier, 0);
    Restart();
    std::vector<NpcCustomer*> cs = ThreeCustomers("Card");
    ASSERT_TRUE(rt->RunUntil([&] { return till().work() == TillCashier::Work::Scanning; }, 400));
    EXPECT_EQ(engine::UI::FindText("CashierStatusText")->text, "Cashier: serving");
    PlayerInteract::instance->newtarget = &desk().gameObject();  // as a tap on the desk does
    PlayerInteract::instance->FocusCam();
    // The step lets the cashier notice the player before the count is read, so a scan that ends in
    // that same step does not look like work done while paused.
    rt->Step();
    const int scanned = till().productsScanned;
    rt->RunFor(10);
    EXPECT_EQ(till().work(), TillCashier::Work::Paused);
    EXPECT_EQ(till().productsScanned, scanned);
    EXPECT_EQ(engine::UI::FindText("CashierStatusText")->text, "Cashier: paused while you are at the desk");
    PlayerInteract::instance->UnFocusCam();
    ASSERT_TRUE(rt->RunUntil([&] { return AllLeft(cs); }, 300)) << "the cashier goes back to work";
}

}  // namespace
