// The storage room's hinged door in the real shop, worked as a player would: aim at it and
// press the interact button; and the room behind it.
#include "ShopFixture.h"

#include "core/SavedKeys.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "player/PlayerInteract.h"
#include "progression/UIManager.h"

namespace {

class DoorTest : public ShopTest {
protected:
    // The room is bought: its door opens.
    void BuyStorage() {
        engine::SavedState::SetInt(SavedKeys::kStoragePurchased, 1);
        Restart();
    }
    engine::GameObject& door() { return *rt->Find("BackRoomDoor"); }
    InteractableObjects& io() { return *door().GetComponent<InteractableObjects>(); }
    // Stands the player in the shop before the door and aims at the door's middle, where
    // it stands now, open or closed.
    void AimAtDoor() {
        PlayerInteract& hands = *PlayerInteract::instance;
        hands.transform().SetPosition({1.3f, hands.transform().position().y, 8.6f});
        hands.AimAt(door().GetComponent<engine::Collider>()->bounds().center);
        rt->Step(2);
    }
    bool InteractShown() { return UIManager::instance->_interractButton->activeSelf(); }
};

TEST_F(DoorTest, TheDoorStaysShutUntilTheStorageRoomIsBought) {
    AimAtDoor();
    EXPECT_FALSE(InteractShown()) << "a locked door offers no USE";
    EXPECT_TRUE(rt->Find("StorageClosedSign")->activeInHierarchy());
    BuyStorage();
    AimAtDoor();
    EXPECT_TRUE(InteractShown());
}

TEST_F(DoorTest, TheInteractButtonOpensTheDoorIntoTheShopAndClosesItAgain) {
    BuyStorage();
    ASSERT_NE(rt->Find("BackRoomDoor"), nullptr);
    EXPECT_EQ(io().GetInteractableType(), enums::Type::door);
    const engine::Quaternion closed = door().transform().rotation();
    const engine::Vector3 hinge = door().transform().position();
    AimAtDoor();
    ASSERT_TRUE(InteractShown());
    EXPECT_TRUE(io().highLight->activeSelf()) << "lit while aimed at";

    ASSERT_TRUE(engine::UI::ClickButton("InteractButton"));
    EXPECT_TRUE(io().doorOpen());
    EXPECT_NEAR(door().transform().eulerAngles().y, 240.f, 1e-3f) << "turned at once by -120 degrees";
    EXPECT_EQ(door().transform().position(), hinge) << "it turns about its hinge";
    const engine::Vector3 leaf = door().GetComponent<engine::Collider>()->bounds().center;
    EXPECT_LT(leaf.z, hinge.z - 0.2f) << "it swings into the shop, not into the wall";

    AimAtDoor();  // the open leaf is a target too, where it now stands
    ASSERT_TRUE(InteractShown());
    ASSERT_TRUE(engine::UI::ClickButton("InteractButton"));
    EXPECT_FALSE(io().doorOpen());
    EXPECT_NEAR(std::abs(glm::dot(door().transform().rotation(), closed)), 1.f, 1e-5f) << "back where it started";
}

TEST_F(DoorTest, ThePlayerWalksIntoTheStorageRoomWhereNoCustomerCanGo) {
    BuyStorage();
    AimAtDoor();
    ASSERT_TRUE(engine::UI::ClickButton("InteractButton"));
    PlayerInteract& hands = *PlayerInteract::instance;
    hands.transform().SetPosition({1.3f, 0, 9.0f});
    hands.AimAt({1.3f, 1.6f, 13.0f});  // facing north, through the doorway
    rt->input().SetVirtualAxis("Vertical", 1.f);
    rt->RunFor(1.5);
    rt->input().SetVirtualAxis("Vertical", 0.f);
    const engine::Vector3 at = hands.transform().position();
    EXPECT_GT(at.z, 10.8f) << "through the doorway and into the room";
    EXPECT_NEAR(at.y, 0.f, 0.05f) << "on the room's floor";

    // Customers' mesh ends at the shop's wall: nothing of it lies in the room.
    engine::NavMeshHit hit;
    const bool near = engine::NavMesh::SamplePosition({1.6f, 0, 12.0f}, hit, 1.0f);
    EXPECT_FALSE(near) << "the mesh reaches into the room at " << hit.position.z;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({1.6f, 0, 8.5f}, hit, 0.5f)) << "the shop's floor is walkable";
}

}  // namespace
