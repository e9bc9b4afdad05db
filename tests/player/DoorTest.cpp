// The back room's hinged door in the real shop, worked as a player would: aim at it and
// press the interact button.
#include "ShopFixture.h"

#include "engine/Physics.h"
#include "engine/UI.h"
#include "player/PlayerInteract.h"
#include "progression/UIManager.h"

namespace {

class DoorTest : public ShopTest {
protected:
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

TEST_F(DoorTest, TheInteractButtonOpensTheDoorIntoTheShopAndClosesItAgain) {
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

}  // namespace
