// Shelf sections in the real shop: capacity, one kind per section, price tags, and
// contents saved and restored across a restart.
#include "ShopFixture.h"

#include "engine/Format.h"
#include "player/PlayerInteract.h"

namespace {

// The saved keys are built from the section's instance id, so contents can be found again only if
// the reloaded section gets the same id. The id is copied out first, and the section is looked up
// afresh after the restart.
TEST_F(ShopTest, SectionContentsComeBackAfterARestartUnderTheSameId) {
    InteractableObjects& milk = Obj("FridgeSection1");
    const int id = milk.gameObject().GetInstanceID();
    Stock("FridgeSection1", "Milk", 3);
    EXPECT_EQ(engine::SavedState::GetString(ProductKey(id)), "Milk");
    EXPECT_EQ(engine::SavedState::GetInt(CountKey(id)), 3);

    Restart();
    InteractableObjects& again = Obj("FridgeSection1");
    EXPECT_EQ(again.gameObject().GetInstanceID(), id);
    // This stops the test on a wrong count, since the loop below indexes three products.
    ASSERT_EQ(again.productPlacedShelf.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* p = again.productPlacedShelf[i].get();
        EXPECT_EQ(p->name, "Milk");
        const engine::Vector3 d = p->transform().position() - again.productsPlaceHolderShelf[i]->position();
        EXPECT_LT(glm::length(d), 1e-4f) << "slot " << i;
        // Quaternion(1, 0, 0, 0) has w first and means no rotation, so restored products stand
        // unturned in their slots.
        EXPECT_EQ(p->transform().rotation(), engine::Quaternion(1, 0, 0, 0));
    }
    EXPECT_EQ(again.priceTag->text, "1.10$");
}

// The section is saved after each removal, as with two apples: once with one left, then with none.
// That last save of an empty list is the one under test, because without it the restart would
// bring an apple back.
TEST_F(ShopTest, SectionEmptiedByCustomersStaysEmptyAfterARestart) {
    Stock("Shelf1Section1", "Apples", 2);
    InteractableObjects& s = Obj("Shelf1Section1");
    while (!s.productPlacedShelf.empty()) {  // as customers take them, one by one
        s.productPlacedShelf.pop_back();
        s.SaveProducts();
    }
    Restart();
    EXPECT_TRUE(Obj("Shelf1Section1").productPlacedShelf.empty());
}

TEST_F(ShopTest, SectionTakesOneKindUpToItsSlots) {
    InteractableObjects& s = Obj("Shelf1Section2");
    EXPECT_EQ(s.priceTag->text, " - $");
    // Eight apples fill the section's slots. The ninth, stocked next, must leave the count at 8
    // and log the refusal.
    Stock("Shelf1Section2", "Apples", 8);
    EXPECT_EQ(s.GetInteractableState(), enums::State::full);
    Stock("Shelf1Section2", "Apples", 1);
    EXPECT_EQ(s.productPlacedShelf.size(), 8u);
    EXPECT_TRUE(log.Contains("Shelf is full!"));

    // The player's path checks first: a full section, or another kind, takes nothing.
    PlayerInteract& player = *PlayerInteract::instance;
    engine::GameObject* box = rt->CreateObject("Box");
    auto* boxIo = box->AddComponent<InteractableObjects>();
    boxIo->type = enums::Type::box;
    boxIo->_mainProduct = gm().productList->GetProductPrefab("Milk");
    // The box fills itself on its first frame, so its type and product have to be set before this
    // step.
    rt->Step();
    ASSERT_EQ(boxIo->productPlacedBox.size(), 9u);
    // The held box and the section aimed at are set by hand, so PlaceProducts runs without any
    // picking up or aiming.
    player.pickedObject = box;
    player.newtarget = &Obj("Shelf1Section3").gameObject();
    player.PlaceProducts();
    // One call moves one product, so the box goes from 9 to 8.
    EXPECT_EQ(boxIo->productPlacedBox.size(), 8u) << "an empty section takes any kind";
    // A single apple is enough to fix the section's kind, and the milk box must then stay at 8.
    Stock("Shelf1Section1", "Apples", 1);
    player.newtarget = &Obj("Shelf1Section1").gameObject();
    player.PlaceProducts();
    EXPECT_EQ(boxIo->productPlacedBox.size(), 8u) << "apples refuse milk";
}

TEST_F(ShopTest, PriceTagsFollowTheSellPrice) {
    Stock("Shelf2Section1", "Apples", 2);
    InteractableObjects& s = Obj("Shelf2Section1");
    EXPECT_EQ(s.priceTag->text, "0.50$");
    gm().productList->SaveProProductPickedPrice("Apples", 2.5f);
    // The test raises the price event itself after saving, and the tag is expected to go from
    // 0.50$ to 2.50$ with no restocking.
    gm().UpdatePrice.Invoke();
    EXPECT_EQ(s.priceTag->text, "2.50$");
    EXPECT_EQ(s.icon->sprite, gm().productList->GetProductSprite("Apples"));
    EXPECT_FLOAT_EQ(gm().GetProductPrice("Apples"), 2.5f);
}

}  // namespace
