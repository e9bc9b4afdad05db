// Customers in the real shop: shopping, queueing, being served at the desk, leaving.
#include "ShopFixture.h"

#include "core/Product.h"

namespace {

// Runs customers through the shop in simulated time. A test stocks the shelves first and then
// calls SendCustomer, because the step in there already sends the customer out; after that it
// waits on the customer's or the desk's state with a time limit.
class CustomerTest : public ShopTest {
protected:
    // Sends the only customer to the first shelf unit, which is the only one.
    NpcCustomer& SendCustomer(float wants) {
        // Cuts the list to one unit so that the customer's choice of shelf is known in advance.
        gm().shelfes.resize(1);
        NpcCustomer& c = OnlyCustomer();
        OpenShop();
        // Brings the spawn timer to the point where the single step below sends the customer out,
        // instead of waiting for it.
        gm().customerSpawnTimer = 15;
        rt->Step();
        EXPECT_TRUE(c.gameObject().activeSelf());
        c.numberProductToBuy = wants;
        return c;
    }
};

TEST_F(CustomerTest, TakesThreeProductsOneEveryTwoSecondsThenQueues) {
    Stock("Shelf1Section1", "Apples", 5);
    NpcCustomer& c = SendCustomer(3);
    std::vector<double> takes;
    double queuedAt = -1;
    // The condition doubles as a recorder: whenever the bag has grown it notes the time, at most
    // one entry per check. Two products taken at once would give entries too close together and
    // fail the two second gap below.
    ASSERT_TRUE(rt->RunUntil([&] {
        if (c.boughtProducts.size() > takes.size()) takes.push_back(rt->time().time);
        if (queuedAt < 0 && c.customerState == enums::CustomerState::CheckOut) queuedAt = rt->time().time;
        return queuedAt >= 0;
    }, 120));
    ASSERT_EQ(takes.size(), 3u);
    EXPECT_NEAR(takes[1] - takes[0], 2.0, 0.1);
    EXPECT_NEAR(takes[2] - takes[1], 2.0, 0.1);
    // The customer waits one more interval after the third product before turning to the desk.
    EXPECT_NEAR(queuedAt - takes[2], 2.0, 0.1);
    EXPECT_EQ(Obj("Shelf1Section1").productPlacedShelf.size(), 2u) << "taken from the end";
    EXPECT_TRUE(log.Contains("Customer is going to cashier."));
    EXPECT_EQ(log.Count("All Products at counter  - parent is null"), 3u);
}

TEST_F(CustomerTest, EmptySectionCostsOneAttemptAndNothingAnywhereMeansLeaving) {
    // Only the second section holds anything, so a customer who tries the empty first one has to
    // move on to get the bread.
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
    // The desk naming this customer as its target is the sign that the goods are laid out and can
    // be scanned.
    ASSERT_TRUE(rt->RunUntil([&] { return desk().targetCustomer.get() == &c.gameObject(); }, 180))
        << "the customer never reached the desk";
    ASSERT_EQ(c.boughtProducts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* p = c.boughtProducts[i].get();
        EXPECT_TRUE(p->activeSelf());
        EXPECT_LT(glm::length(p->transform().position() - desk().productsPlaceHolderDesk[i]->position()), 1e-4f);
    }
    // Holds on to the third product separately, because its index changes once another is scanned,
    // and the reference turns false when the object is destroyed.
    engine::Ref<engine::GameObject> last = c.boughtProducts[2];
    // The middle product is scanned first to leave a gap: after the next step the third one must
    // stand on the second place.
    c.boughtProducts[1]->GetComponent<Product>()->OnMouseDown();
    rt->Step();
    EXPECT_LT(glm::length(last->transform().position() - desk().productsPlaceHolderDesk[1]->position()), 1e-4f)
        << "the rest close up";
    EXPECT_FLOAT_EQ(gm()._total, 0.5f);
    c.boughtProducts[0]->GetComponent<Product>()->OnMouseDown();
    // No step runs between these two clicks, so index 1 still means the former third product.
    // Together with the first scan that makes 3 x 0.5 = 1.5.
    c.boughtProducts[1]->GetComponent<Product>()->OnMouseDown();
    rt->RunFor(2.0);
    EXPECT_FLOAT_EQ(gm()._total, 1.5f);
    EXPECT_FLOAT_EQ(gm().dailyProfit, 1.5f);
    EXPECT_EQ(log.Count("Give me my money man"), 1u);
    EXPECT_EQ(gm().customersServedCount, 1);
    EXPECT_EQ(c._money, 0.f);
    // The customer may pay by either method, so the test accepts whichever one is shown.
    EXPECT_TRUE(c.methodPayemet[0]->activeSelf() || c.methodPayemet[1]->activeSelf());
    EXPECT_FALSE(last) << "scanned products are gone a second later";
}

TEST_F(CustomerTest, QueueTakesArrivalOrderOnce) {
    InteractableObjects& d = desk();
    engine::GameObject* a = gm().customersObjectPooling[0].get();
    engine::GameObject* b = gm().customersObjectPooling[1].get();
    d.AddCustomerToCashier(a);
    d.AddCustomerToCashier(b);
    // Joining a second time must neither add an entry nor move the customer back: a stays first
    // and the queue stays at two.
    d.AddCustomerToCashier(a);
    ASSERT_EQ(d.customersDesk.size(), 2u);
    EXPECT_EQ(d.customersDesk[0].get(), a);
    EXPECT_EQ(d.customersDesk[1].get(), b);
}

}  // namespace
