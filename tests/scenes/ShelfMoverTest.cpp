// The shelf mover in the real shop: the hold that picks a unit up, carrying at arm's
// length, the placement test, turns, and the poses kept per unit over a restart.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "ShopFixture.h"
#include "core/SavedKeys.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "engine/Rendering.h"
#include "player/PlayerInteract.h"
#include "player/ShelfHandler.h"
#include "scenes/Build.h"

namespace {

using engine::Vector3;

// Plays the shelf mover through touches, camera aim and simulated time in the real shop.
// StandBefore() places and aims the player, Hold() keeps a finger on the screen, and Pick() joins
// them into a completed pick-up that most carrying tests start from. From there the tests move or
// turn the held unit, read whether it may be put down, and drop it. After a drop, time has to run
// before the walkable mesh and the saved pose are looked at.
class ShelfMoverTest : public ShopTest {
protected:
    ShelfHandler& mover() { return *ShelfHandler::instance; }
    engine::GameObject& unit(const char* name = "Shelf2") { return *rt->Find(name); }
    engine::Transform& cam() { return engine::Camera::main()->transform(); }
    PlayerInteract& player() { return *PlayerInteract::instance; }

    // Stands the player so the camera is `reach` metres (straight line) from the unit's
    // origin, looking at its middle section. Shelf2 faces +x.
    void StandBefore(float reach) {
        engine::UI::ClickButton("WelcomeStartButton");  // the welcome holds every tap until closed
        const Vector3 origin = unit().transform().position();
        // Takes the floor distance from the straight-line one by Pythagoras: a reach of 2.4 gives
        // the root of 5.76 - 2.56, about 1.79 m. The reach must be at least 1.6, or the root has
        // no real value.
        const float ahead = std::sqrt(reach * reach - 1.6f * 1.6f);  // the camera stands 1.6 m up
        player().transform().SetPosition({origin.x + ahead + 0.37f, 0, origin.z});
        player().transform().SetEulerAngles({0, -90, 0});
        rt->Step();
        player().AimAt(origin + Vector3(0, 1.0f, 0));
        rt->Step();
    }
    // The touch sits at the screen's centre, where the camera aims, and FingerUp() must end the
    // same finger id.
    void FingerDown() { rt->input().TouchBegin(3, {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f}); }
    void FingerUp() {
        rt->input().TouchEnd(3);
        // The frame lets the mover see the release before the test reads its state.
        rt->Step();
    }
    // Leaves the finger down, so a later RunFor() continues the same hold until FingerUp().
    void Hold(double seconds) {
        FingerDown();
        rt->RunFor(seconds);
    }
    void Pick() {
        StandBefore(2.4f);
        // Slightly longer than the seven seconds a pick-up takes.
        Hold(7.2);
        FingerUp();
        // A failed ASSERT leaves this helper only; the calling test still runs on.
        ASSERT_TRUE(mover().isHoldingShelf);
    }
    float HorizontalReach() {
        Vector3 d = unit().transform().position() - cam().position();
        // Height is dropped because the carrying distance is checked along the floor, while the
        // camera is well above the unit's origin.
        d.y = 0;
        return glm::length(d);
    }
};

TEST_F(ShelfMoverTest, AHoldPicksTheUnitOnlyAfterSevenUnbrokenSeconds) {
    StandBefore(2.4f);
    Hold(6.9);
    EXPECT_FALSE(mover().isHoldingShelf);
    EXPECT_NEAR(mover().fillerImage->fillAmount, 6.9f / 7.f, 0.01f);
    FingerUp();
    EXPECT_EQ(mover().currentHoldTime, 0.f);
    Hold(0.5);  // the next hold starts from nothing
    EXPECT_FALSE(mover().isHoldingShelf);
    EXPECT_NEAR(mover().currentHoldTime, 0.5f, 0.02f);
    // The finger never left the screen, so 0.5 + 6.6 makes 7.1 seconds and passes the limit.
    rt->RunFor(6.6);
    EXPECT_TRUE(mover().isHoldingShelf);
    EXPECT_EQ(mover().selectedShelf.get(), &unit());
    EXPECT_TRUE(mover().rotateButton->activeSelf());
}

TEST_F(ShelfMoverTest, AUnitOutOfReachNeverFillsTheRing) {
    StandBefore(3.5f);
    // Longer than a pick-up needs, so the distance is what keeps the ring empty.
    Hold(8);
    EXPECT_FALSE(mover().isHoldingShelf);
    EXPECT_EQ(mover().fillerImage->fillAmount, 0.f);
}

TEST_F(ShelfMoverTest, TheCarriedUnitStaysBetweenNearAndFarArmsLength) {
    Pick();
    const Vector3 eye = cam().position();
    // The view direction is flattened onto the floor and brought back to length 1, so floorHitAt
    // counts in metres along the floor.
    const Vector3 ahead = glm::normalize(Vector3(cam().forward().x, 0, cam().forward().z));
    struct Case {
        float floorHitAt, expected;
    };
    // A floor point 1 m away is pushed out to 1.8 m, and one 5 m away is pulled in to 2.7 m.
    for (Case c : {Case{1.f, 1.8f}, Case{5.f, 2.7f}}) {
        player().AimAt({eye.x + ahead.x * c.floorHitAt, 0, eye.z + ahead.z * c.floorHitAt});
        FingerDown();
        rt->RunFor(1.5);
        EXPECT_NEAR(HorizontalReach(), c.expected, 0.03f) << "centre ray on the floor " << c.floorHitAt << " m away";
        FingerUp();
    }
}

TEST_F(ShelfMoverTest, ThreeTurnsMakeAHundredAndThirtyFiveDegrees) {
    Pick();
    const glm::quat before = unit().transform().rotation();
    for (int i = 0; i < 3; ++i) {
        mover().RotateShelf();
        rt->Step();
        mover().RotateShelf();  // ignored: a turn is running
        // Half a second is enough for a turn of 45 degrees to end, so the next pass is accepted;
        // three of them make 135.
        rt->RunFor(0.5);
        EXPECT_FALSE(mover().isRotatingShelf);
    }
    // Putting the inverse first expresses the turn in the unit's own frame, so the axis below is
    // the unit's and not the world's.
    const glm::quat turn = glm::inverse(before) * unit().transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 135.f, 0.2f);
    const Vector3 axis = glm::axis(turn);
    EXPECT_NEAR(std::abs(axis.y), 1.f, 1e-3f);  // about the unit's own vertical
}

TEST_F(ShelfMoverTest, DropIsRefusedOverAWallOrOffShopFloor) {
    Pick();
    EXPECT_TRUE(mover().placementValid);
    EXPECT_TRUE(mover().dropButton->activeSelf());
    struct Case {
        const char* where;
        Vector3 at;
    };
    // Into the west wall; out on the pavement beyond the shop's floor.
    for (Case c : {Case{"wall", {-6.9f, 0, 5.2f}}, Case{"street", {-2.2f, 0, -3.0f}}}) {
        // The player moves along, 2.2 m to the side, so the spot is tested and not a unit left far
        // behind.
        player().transform().SetPosition(c.at + Vector3(2.2f, 0, 0));
        unit().transform().SetPosition(c.at);
        rt->RunFor(0.5);
        EXPECT_FALSE(mover().placementValid) << c.where;
        EXPECT_FALSE(mover().dropButton->activeSelf()) << c.where;
        EXPECT_TRUE(mover().HoldShelfText->activeSelf()) << c.where;  // the reason is on screen
        auto* look = unit().GetComponentsInChildren<engine::MeshRenderer>()[0];
        EXPECT_EQ(look->material, mover().invalidPlacementMaterial) << c.where;
    }
}

TEST_F(ShelfMoverTest, CustomersPathsFollowAUnitOnceItHasSettled) {
    const Vector3 from = unit().transform().position(), to{0.5f, 0, 6.5f};
    // A spot counts as walkable if the mesh has a point within 0.1 m of it.
    auto walkable = [](Vector3 at) {
        engine::NavMeshHit hit;
        return engine::NavMesh::SamplePosition(at, hit, 0.1f);
    };
    // The standing unit must block its place first, or finding it walkable later would prove
    // nothing.
    ASSERT_FALSE(walkable(from));
    Pick();
    unit().transform().SetPosition(to);
    mover().OnClickDropButton();
    rt->RunFor(1.0);
    EXPECT_FALSE(walkable(from));  // still the old mesh while the unit settles
    rt->RunFor(1.0);
    EXPECT_TRUE(walkable(from));
    EXPECT_FALSE(walkable(to));
}

TEST_F(ShelfMoverTest, DroppedUnitsOfOneTemplateKeepTheirOwnPosesOverARestart) {
    // Two copies of one template, named as the shop names units.
    auto build = [this] {
        // The first copy already exists when the second is named, so the names come out as
        // FruitRack and FruitRack_2.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* u = scenes::Marker(ShelfHandler::UniqueShelfName("FruitRack"), nullptr,
                                                   {-4.f, 0, 1.5f + 1.5f * static_cast<float>(i)});
            u->tag = "Shelf";
            u->AddComponent<ShelfManager>();
            scenes::SolidBox("Crate", &u->transform(), {0, 0, 0}, {1.0f, 0.8f, 0.6f}, {0.5f, 0.4f, 0.3f, 1});
        }
        mover().LoadShelfPositionAndRotation();
    };
    build();
    ASSERT_NE(rt->Find("FruitRack_2"), nullptr);
    engine::GameObject& second = *rt->Find("FruitRack_2");
    // Picked directly, without the hold, then turned once by 45 degrees.
    mover().PickShelf(second);
    mover().RotateShelf();
    rt->RunFor(0.5);
    second.transform().SetPosition({-4.f, 0, 6.5f});
    mover().OnClickDropButton();
    rt->RunFor(2);
    EXPECT_TRUE(engine::SavedState::HasKey(SavedKeys::ShelfPoseKey("FruitRack_2", "_rotW")));
    // Poses are saved under the unit's own name, so the copy that was not moved has no key.
    EXPECT_FALSE(engine::SavedState::HasKey(SavedKeys::ShelfPoseKey("FruitRack", "_posX")));

    Restart();
    // The scene does not contain these units, so they are built again at their first places before
    // their poses are loaded.
    build();
    const Vector3 first = rt->Find("FruitRack")->transform().position();
    const Vector3 moved = rt->Find("FruitRack_2")->transform().position();
    EXPECT_NEAR(first.z, 1.5f, 1e-4f);
    // build() sets the second copy at z 3.0, so 6.5 can only come from the saved pose.
    EXPECT_NEAR(moved.z, 6.5f, 0.05f);
    EXPECT_NEAR(moved.y, 0.f, 1e-3f);  // stood on the floor under its saved point
    EXPECT_NEAR(rt->Find("FruitRack_2")->transform().eulerAngles().y, 45.f, 0.2f);
}

}  // namespace
