// Catalog lookups and saved sell prices.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Pref.h"
#include "core/ProductLIst.h"
#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

// Checks how product names resolve to prices and prefabs, and how a saved sell price takes
// precedence over the catalog's. The fixture gives each test its own in-memory store, installs it
// behind the global SavedState and detaches it before the member that owns it is destroyed. The
// catalog lists one name twice with different prices, so the tests can tell which entry a lookup
// used.
class ProductLIstTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SavedState::SetStore(store.get());
        apples = std::make_shared<engine::Prefab>(engine::Prefab{"Apples", nullptr});
        auto applesAgain = std::make_shared<engine::Prefab>(engine::Prefab{"Apples", nullptr});
        list.products = {ItemList{apples, nullptr, 0.3f, 0.55f, 0.5f}, ItemList{applesAgain, nullptr, 0.4f, 0.6f, 0.45f}};
    }
    void TearDown() override { engine::SavedState::SetStore(nullptr); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    engine::PrefabRef apples;
    ProductLIst list;
};

TEST_F(ProductLIstTest, LaterEntryWinsAndUnknownNamesGiveNothing) {
    EXPECT_FLOAT_EQ(list.GetProductOriginalPrice("Apples"), 0.4f);
    EXPECT_FLOAT_EQ(list.GetProductMarketPrice("Apples"), 0.6f);
    EXPECT_FLOAT_EQ(list.GetProductPickedPrice("Apples"), 0.45f) << "no saved price: the catalog's";
    EXPECT_EQ(list.GetProductPrefab("apples"), nullptr) << "names match exactly";
    EXPECT_EQ(list.GetProductPickedPrice("Pears"), 0.f);
    EXPECT_EQ(list.GetProductSprite("Pears"), nullptr);
}

TEST_F(ProductLIstTest, SavedSellPriceWinsAndUnknownNamesStoreNothing) {
    list.SaveProProductPickedPrice("Apples", 2.5f);
    EXPECT_FLOAT_EQ(list.GetProductPickedPrice("Apples"), 2.5f);
    // Lookups use the second duplicate, so reading the first one shows that a save updates the
    // earlier entry as well.
    EXPECT_FLOAT_EQ(list.products[0].productPickedPrice, 2.5f);
    EXPECT_FLOAT_EQ(engine::SavedState::GetFloat("Apples" + Prefs::Pref::PREF_PICKED_PRICE), 2.5f);

    list.SaveProProductPickedPrice("Pears", 9.f);
    EXPECT_FALSE(engine::SavedState::HasKey("Pears" + Prefs::Pref::PREF_PICKED_PRICE));

    ProductLIst fresh;  // a new run reads the saved price over the catalog's
    fresh.products = {ItemList{apples, nullptr, 0.3f, 0.55f, 0.5f}};
    EXPECT_FLOAT_EQ(fresh.GetProductPickedPrice("Apples"), 2.5f);
}

// Prices are set in 5-cent steps; float steps once saved 5.0000014 for a price of 5.
TEST_F(ProductLIstTest, SellPricesAreKeptToTheCentAndWhatIsNoPriceIsRefused) {
    const std::string key = "Apples" + Prefs::Pref::PREF_PICKED_PRICE;
    engine::SavedState::SetFloat(key, 5.0000014f);
    EXPECT_EQ(list.GetProductPickedPrice("Apples"), 5.f) << "an old saved price reads as its cent";
    // The nearest float to 2.675 is 267.499995 cents, which rounds to 267. Multiplying by 100 in
    // float would land on 267.5 and could round up to 268.
    list.SaveProProductPickedPrice("Apples", 2.675f);  // really 2.67499...
    EXPECT_EQ(engine::SavedState::GetFloat(key), 2.67f);

    engine::LogCapture log;
    for (float bad : {std::nanf(""), INFINITY, -1.f}) {
        engine::KeyValueStore::SetKeyRules(nullptr);  // a damaged save, written past the key's rules
        engine::SavedState::SetFloat(key, bad);
        // The rules are back before the read, so the lookup itself has to refuse the bad value.
        SavedKeys::InstallRules();
        EXPECT_EQ(list.GetProductPickedPrice("Apples"), 2.67f) << bad << ": the catalog's price in memory";
    }
    // One line per bad value. The count is taken before the NaN save below, which may log too.
    EXPECT_EQ(log.Lines().size(), 3u);
    // 3 differs from the 2.67 in memory, so finding 3 afterwards rules out a write of either NaN
    // or the remembered price.
    engine::SavedState::SetFloat(key, 3.f);
    list.SaveProProductPickedPrice("Apples", std::nanf(""));
    EXPECT_EQ(engine::SavedState::GetFloat(key), 3.f) << "nothing saved";
}

}  // namespace
