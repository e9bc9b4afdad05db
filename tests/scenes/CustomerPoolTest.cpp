// The customer pool's size is content: the shop builds as many customers as asked, each
// with a place in the desk's queue inside the shop, the line snaking back along the
// aisle; a size the queue cannot hold is refused with a warning.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShopFixture.h"
#include "content/Customers.h"
#include "engine/Navigation.h"
#include "scenes/QueuePlaces.h"

namespace {

class PoolSize {
public:
    explicit PoolSize(int size) { EXPECT_TRUE(content::SetCustomerPoolSize(size)); }
    ~PoolSize() { content::SetCustomerPoolSize(content::kDefaultCustomerPoolSize); }
};

// Every place stands inside the queue area, clear of every other by a customer's width,
// and no place is further than one gap from the one before it (the line has no jump).
void ExpectAQueueThatFits(const std::vector<engine::Vector3>& places) {
    const content::QueueArea& a = content::kQueueArea;
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vector3& p = places[i];
        EXPECT_GE(p.x, a.westmostX - 1e-4f);
        EXPECT_LE(p.x, a.firstX + 1e-4f);
        EXPECT_GE(p.z, a.firstZ - 1e-4f);
        EXPECT_LE(p.z, a.lastZ + 1e-4f);
        for (std::size_t j = 0; j < i; ++j) EXPECT_GE(glm::distance(p, places[j]), a.minGap - 1e-3f);
        if (i > 0) {
            EXPECT_LE(glm::distance(p, places[i - 1]), std::max(a.placeGap, a.rowGap) + 1e-3f);
        }
    }
}

class CustomerPoolTest : public ShopTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {}  // the pool's size is set first
};

TEST_P(CustomerPoolTest, TheShopBuildsThePoolWithAQueuePlaceInsideForEachCustomer) {
    PoolSize size(GetParam());
    ShopTest::SetUp();
    InteractableObjects& d = desk();
    EXPECT_EQ(gm().customersObjectPooling.size(), std::size_t(GetParam()));
    std::vector<engine::Vector3> places;
    for (const auto& t : d.customerPlaceHolderDesk) places.push_back(t->position());
    ASSERT_EQ(places.size(), std::size_t(GetParam()));
    EXPECT_LT(glm::distance(places.front(), engine::Vector3(3.9f, 0, 2.4f)), 1e-4f) << "the first place is at the desk";
    ExpectAQueueThatFits(places);
    // Every place can be stood on.
    for (const auto& p : places) {
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.05f)) << p.x << "," << p.z;
    }
}
INSTANTIATE_TEST_SUITE_P(Pools, CustomerPoolTest, ::testing::Values(8, 20, 50));

TEST(CustomerPool, ASizeTheQueueCannotHoldIsRefusedAndTheSizeStays) {
    engine::LogCapture log;
    const int max = content::MaxCustomerPoolSize();
    EXPECT_GE(max, 50);
    for (int bad : {0, -3, max + 1}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(content::SetCustomerPoolSize(bad));
        EXPECT_EQ(content::CustomerPoolSize(), content::kDefaultCustomerPoolSize);
    }
    EXPECT_TRUE(log.ContainsFragment("A customer pool of 0 does not fit the shop"));
    ExpectAQueueThatFits(scenes::QueuePlaces(max));
    EXPECT_EQ(scenes::QueuePlaces(max + 5).size(), std::size_t(max)) << "never more places than fit";
}

}  // namespace
