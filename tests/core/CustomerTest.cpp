// Customers in the real shop: shopping, queueing, being served at the desk, leaving.
#include "ShopFixture.h"

#include "core/Product.h"
#include "engine/Format.h"

namespace {

class CustomerTest : public ShopTest {
protected:
    // Sends the only customer to the first shelf unit, which is the only one.
    NpcCustomer& SendCustomer(float wants) {
        gm().shelfes.resize(1);
        NpcCustomer& c = OnlyCustomer();
        OpenShop();
        gm().customerSpawnTimer = 15;
        rt->Step();
        EXPECT_TRUE(c.gameObject().activeSelf());
        c.numberProductToBuy = wants;
        return c;
    }
    // Sends two customers, `apart` seconds after each other, to the first unit; each wants one product.
    std::vector<NpcCustomer*> SendTwoCustomers(double apart) {
        gm().shelfes.resize(1);
        while (gm().customersObjectPooling.size() > 2) gm().customersObjectPooling.pop_back();
        OpenShop();
        std::vector<NpcCustomer*> sent;
        for (int i = 0; i < 2; ++i) {
            gm().customerSpawnTimer = 15;
            rt->Step();
            sent.push_back(gm().customers.back()->GetComponent<NpcCustomer>());
            sent.back()->numberProductToBuy = 1;
            rt->RunFor(apart);
        }
        return sent;
    }
};

TEST_F(CustomerTest, TakesThreeProductsOneEveryTwoSecondsThenQueues) {
    Stock("Shelf1Section1", "Apples", 5);
    NpcCustomer& c = SendCustomer(3);
    std::vector<double> takes;
    double queuedAt = -1;
    ASSERT_TRUE(rt->RunUntil([&] {
        if (c.boughtProducts.size() > takes.size()) takes.push_back(rt->time().time);
        if (queuedAt < 0 && c.customerState == enums::CustomerState::CheckOut) queuedAt = rt->time().time;
        return queuedAt >= 0;
    }, 120));
    ASSERT_EQ(takes.size(), 3u);
    EXPECT_NEAR(takes[1] - takes[0], 2.0, 0.1);
    EXPECT_NEAR(takes[2] - takes[1], 2.0, 0.1);
    EXPECT_NEAR(queuedAt - takes[2], 2.0, 0.1);
    EXPECT_EQ(Obj("Shelf1Section1").productPlacedShelf.size(), 2u) << "taken from the end";
    EXPECT_TRUE(log.Contains("Customer is going to cashier."));
    EXPECT_EQ(log.Count("All Products at counter  - parent is null"), 3u);
}

TEST_F(CustomerTest, EmptySectionCostsOneAttemptAndNothingAnywhereMeansLeaving) {
    Stock("Shelf1Section2", "Bread", 1);
    NpcCustomer& c = SendCustomer(1);
    ASSERT_TRUE(rt->RunUntil([&] { return !c.boughtProducts.empty(); }, 90));
    EXPECT_EQ(c.boughtProducts[0]->name, "Bread");
    EXPECT_EQ(c.targetShelf.get(), &Obj("Shelf1Section2"));
    ASSERT_TRUE(rt->RunUntil([&] { return c.customerState == enums::CustomerState::CheckOut; }, 10));
}

TEST_F(CustomerTest, ServedAtTheDeskProductsLaidOutScannedAndPaymentShownOnce) {
    Stock("Shelf1Section1", "Apples", 3);
    NpcCustomer& c = SendCustomer(3);
    ASSERT_TRUE(rt->RunUntil([&] { return desk().targetCustomer.get() == &c.gameObject(); }, 180))
        << "the customer never reached the desk";
    ASSERT_EQ(c.boughtProducts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* p = c.boughtProducts[i].get();
        EXPECT_TRUE(p->activeSelf());
        EXPECT_LT(glm::length(p->transform().position() - desk().productsPlaceHolderDesk[i]->position()), 1e-4f);
    }
    engine::Ref<engine::GameObject> last = c.boughtProducts[2];
    c.boughtProducts[1]->GetComponent<Product>()->OnMouseDown();
    rt->Step();
    EXPECT_LT(glm::length(last->transform().position() - desk().productsPlaceHolderDesk[1]->position()), 1e-4f)
        << "the rest close up";
    EXPECT_FLOAT_EQ(gm()._total, 0.5f);
    c.boughtProducts[0]->GetComponent<Product>()->OnMouseDown();
    c.boughtProducts[1]->GetComponent<Product>()->OnMouseDown();
    rt->RunFor(2.0);
    EXPECT_FLOAT_EQ(gm()._total, 1.5f);
    EXPECT_FLOAT_EQ(gm().dailyProfit, 1.5f);
    EXPECT_EQ(log.Count("Give me my money man"), 1u);
    EXPECT_EQ(gm().customersServedCount, 1);
    EXPECT_EQ(c._money, 0.f);
    EXPECT_TRUE(c.methodPayemet[0]->activeSelf() || c.methodPayemet[1]->activeSelf());
    EXPECT_FALSE(last) << "scanned products are gone a second later";
}

// Two customers sent to one unit share its one stand point: the second shops from beside
// the first, who still stands on it.
TEST_F(CustomerTest, ASecondCustomerAtAnOccupiedStandPointShopsFromBesideIt) {
    Stock("Shelf1Section1", "Apples", 4);
    const std::vector<NpcCustomer*> sent = SendTwoCustomers(0.5);
    sent[0]->numberProductToBuy = 3;  // the first stays long enough for the second to come round
    const engine::Vector3 stand = gm().shelfes[0]->shelfPositions[0]->position();
    ASSERT_TRUE(rt->RunUntil([&] { return !sent[1]->boughtProducts.empty(); }, 120)) << "the second never shopped";
    NpcCustomer& first = *sent[0];
    EXPECT_TRUE(first.target == stand && first.IsArrived()) << "the first had already left the stand point";
    EXPECT_LE(glm::length(sent[1]->transform().position() - stand), NpcCustomer::kCrowdedArrivalRadius);
}

// Two sent to one unit's stand point come at it together from either side: neither gets
// onto it, and each holds the other off. Both count as arrived once they get no closer,
// and both shop from beside it, instead of circling it.
TEST_F(CustomerTest, TwoComingAtOneStandPointTogetherBothShop) {
    Stock("Shelf1Section1", "Apples", 4);
    const std::vector<NpcCustomer*> sent = SendTwoCustomers(0.0);
    const engine::Vector3 stand = gm().shelfes[0]->shelfPositions[0]->position();
    sent[0]->transform().SetPosition(stand + engine::Vector3(-0.8f, 0, 0));
    sent[1]->transform().SetPosition(stand + engine::Vector3(0.8f, 0, 0));
    ASSERT_TRUE(rt->RunUntil([&] { return !sent[0]->boughtProducts.empty() && !sent[1]->boughtProducts.empty(); }, 30))
        << "one of them never shopped";
    for (NpcCustomer* c : sent) EXPECT_LE(glm::length(c->transform().position() - stand), NpcCustomer::kCrowdedArrivalRadius);
}

// The served customer leaves place 0 while the next one, standing at place 1, is sent up:
// the leaver still stands on place 0 for a frame, and the next one must still walk right
// onto it and be served only there, never from where the crowd held it off.
TEST_F(CustomerTest, TheNextCustomerWalksUpOntoPlaceZeroAndIsServedOnlyThere) {
    Stock("Shelf1Section1", "Apples", 2);
    const std::vector<NpcCustomer*> sent = SendTwoCustomers(3.0);
    NpcCustomer& first = *sent[0];
    NpcCustomer& next = *sent[1];
    const engine::Vector3 place0 = desk().customerPlaceHolderDesk[0]->position();
    const engine::Vector3 place1 = desk().customerPlaceHolderDesk[1]->position();
    ASSERT_TRUE(rt->RunUntil([&] {
        return desk().targetCustomer.get() == &first.gameObject() && next.IsArrived() && next.target == place1;
    }, 180)) << "the two never queued";
    first.Leave();  // as when its payment is accepted
    ASSERT_TRUE(rt->RunUntil([&] { return desk().targetCustomer.get() == &next.gameObject(); }, 30))
        << "the next customer was never served; it stands at " << next.transform().position().z;
    const engine::Vector3 at = next.transform().position();
    EXPECT_NEAR(at.x, place0.x, NpcCustomer::kArrivalTolerance);
    EXPECT_NEAR(at.z, place0.z, NpcCustomer::kArrivalTolerance) << "served away from its place";
}

// The visit's time limit sends away only customers that cannot get on: one waiting at the
// desk for the player stays however long it waits; one that can reach neither its unit nor
// the way out gives up what it holds, leaves, and is then taken back into the pool.
TEST_F(CustomerTest, OnlyCustomersThatCannotGetOnOutstayTheirVisit) {
    Stock("Shelf1Section1", "Apples", 1);
    NpcCustomer& waiting = SendCustomer(1);
    waiting.visitTimeLimit = 60;  // shorter than the shop's, still longer than this visit needs
    const double limit = waiting.visitTimeLimit;
    ASSERT_TRUE(rt->RunUntil([&] { return desk().targetCustomer.get() == &waiting.gameObject(); }, 120));
    rt->RunFor(limit + 5.0);
    EXPECT_EQ(waiting.customerState, enums::CustomerState::CheckOut);
    EXPECT_FALSE(log.ContainsFragment("could not finish its visit"));

    waiting.boughtProducts.clear();
    waiting.Leave();
    ASSERT_TRUE(rt->RunUntil([&] { return !waiting.gameObject().activeSelf(); }, 120));
    gm().shelfes[0]->shelfPositions[0]->SetPosition({0, 0, 60});  // nowhere a customer can walk to
    gm().killNPC->SetPosition({0, 0, -60});
    NpcCustomer& stuck = SendCustomer(1);
    stuck.visitTimeLimit = waiting.visitTimeLimit;
    engine::Ref<engine::GameObject> held = rt->Instantiate(*gm().productList->GetProductPrefab("Apples"));
    stuck.boughtProducts.emplace_back(held);
    rt->RunFor(limit + 0.5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Customer " + stuck.gameObject().name + " could not finish its visit in " +
                                                            engine::Format::General(stuck.visitTimeLimit) +
                                                            " s and leaves; the 1 product it held went with it."));
    EXPECT_EQ(stuck.customerState, enums::CustomerState::Leave);
    EXPECT_TRUE(stuck.boughtProducts.empty());
    EXPECT_FALSE(held) << "a customer sent in again must not come back holding it";
    const std::string noWayOut = "Customer " + stuck.gameObject().name + " found no way out in " +
                                 engine::Format::General(stuck.visitTimeLimit) + " s; it is taken back into the pool.";
    ASSERT_TRUE(rt->RunUntil([&] { return log.Contains(engine::LogLevel::Warning, noWayOut); }, limit + 0.5));
    EXPECT_FALSE(stuck.gameObject().activeSelf());
    EXPECT_EQ(gm().customersObjectPooling.size(), 1u);
}

TEST_F(CustomerTest, QueueTakesArrivalOrderOnce) {
    InteractableObjects& d = desk();
    engine::GameObject* a = gm().customersObjectPooling[0].get();
    engine::GameObject* b = gm().customersObjectPooling[1].get();
    d.AddCustomerToCashier(a);
    d.AddCustomerToCashier(b);
    d.AddCustomerToCashier(a);
    ASSERT_EQ(d.customersDesk.size(), 2u);
    EXPECT_EQ(d.customersDesk[0].get(), a);
    EXPECT_EQ(d.customersDesk[1].get(), b);
}

}  // namespace
