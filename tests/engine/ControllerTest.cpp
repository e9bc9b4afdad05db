// The first-person walking controller and the on-screen joystick, driven by scripted
// input through the real frame loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/FirstPersonController.h"
#include "engine/Joystick.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "BoxHelpers.h"
#include "engine/Store.h"

using namespace engine;

namespace {

// Each test here sets keys or switches, runs frames for a set time and measures how far the player
// got. The floor is 0.1 thick with its centre at y = -0.05, so its top is y = 0 and standing means
// a height between 0 and the controller's skin width. The five frames in the constructor let the
// player settle, so walking starts from rest.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() {
        MakeBox(rt, "Floor", {0, -0.05f, 0}, {40, 0.1f, 40});
        player = rt.CreateObject("Player");
        player->tag = "Player";
        controller = player->AddComponent<FirstPersonController>();
        rt.Step(5);  // settles on the floor
    }
    Vector3 pos() const { return player->transform().position(); }
    Runtime rt;
    GameObject* player = nullptr;
    FirstPersonController* controller = nullptr;
};

TEST_F(ControllerTest, StandsOnTheFloorAndWalksWhereTheBodyFacesAtWalkSpeed) {
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(pos().y, 0.f, controller->skinWidth + 1e-3f);
    ASSERT_NE(player->GetComponent<CapsuleCollider>(), nullptr);
    ASSERT_TRUE(player->GetComponent<Rigidbody>()->isKinematic);

    rt.input().Key(KeyCode::W, true);
    rt.RunFor(1.0);
    rt.input().Key(KeyCode::W, false);
    EXPECT_NEAR(pos().z, controller->walkSpeed * 1.f, 0.1f);
    EXPECT_NEAR(pos().x, 0.f, 1e-3f);

    // Turned to face +x, "forward" is +x; D walks to the body's right (-z).
    player->transform().SetEulerAngles({0, 90, 0});
    // Distances count from here because the first walk already moved the player along z. Walking
    // along +x leaves z alone, so the same start serves the D walk too.
    const Vector3 start = pos();
    rt.input().Key(KeyCode::W, true);
    rt.RunFor(0.5);
    rt.input().Key(KeyCode::W, false);
    EXPECT_NEAR(pos().x - start.x, controller->walkSpeed * 0.5f, 0.1f);
    rt.input().Key(KeyCode::D, true);
    rt.RunFor(0.5);
    rt.input().Key(KeyCode::D, false);
    EXPECT_NEAR(pos().z - start.z, -controller->walkSpeed * 0.5f, 0.1f);
    rt.Step(2);
    EXPECT_LT(glm::length(controller->velocity()), 1e-3f);
}

TEST_F(ControllerTest, CannotPassAWallButSlidesAlongIt) {
    // The wall is 0.2 thick around z = 2, so its near face is at 1.9 and the capsule's centre may
    // come no closer than 1.9 minus the radius. The lower bound, 5 cm further back, proves that
    // the player got there.
    MakeBox(rt, "Wall", {0, 1.5f, 2}, {10, 3, 0.2f});
    rt.input().Key(KeyCode::W, true);
    rt.RunFor(3.0);
    EXPECT_LT(pos().z, 2.f - 0.1f - controller->radius + 1e-3f);
    EXPECT_GT(pos().z, 2.f - 0.1f - controller->radius - 0.05f);
    // Diagonally into the wall: it slides along it.
    rt.input().Key(KeyCode::D, true);
    const float x0 = pos().x;
    rt.RunFor(1.0);
    rt.input().Key(KeyCode::W, false);
    rt.input().Key(KeyCode::D, false);
    EXPECT_GT(pos().x - x0, 1.5f);
    EXPECT_LT(pos().z, 2.f - 0.1f - controller->radius + 1e-3f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(ControllerTest, FallsToTheFloorStepsUpLowLedgesAndIsStoppedByHighOnes) {
    player->transform().SetPosition({0, 2, 0});
    rt.RunFor(1.5);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(pos().y, 0.f, controller->skinWidth + 1e-3f);

    MakeBox(rt, "Step", {0, 0.1f, 2.5f}, {4, 0.2f, 2});   // 20 cm: walked up
    MakeBox(rt, "Crate", {0, 0.5f, 6}, {4, 1.f, 1});      // 1 m: a wall
    rt.input().Key(KeyCode::W, true);
    // Sampled between z = 2 and 3, inside the step's 1.5 to 3.5, to keep clear of its edges. If
    // the player never gets that far, the height stays 0 and the check fails.
    float heightOnStep = 0.f;
    rt.RunUntil([&] {
        if (pos().z > 2.f && pos().z < 3.f) heightOnStep = pos().y;
        return pos().z > 3.f;
    }, 3.0);
    EXPECT_NEAR(heightOnStep, 0.2f, controller->skinWidth + 0.01f);  // up on the step
    rt.RunFor(3.0);
    rt.input().Key(KeyCode::W, false);
    EXPECT_NEAR(pos().z, 5.5f - controller->radius - controller->skinWidth, 0.02f);  // stopped by the crate
    EXPECT_NEAR(pos().y, 0.f, controller->skinWidth + 1e-3f);  // back down on the floor
}

// W is held through the whole test, so the two switches alone decide whether z changes. IsIdle has
// to be true for walking, and each switch is tried with the other one in its walking state.
TEST_F(ControllerTest, DoesNotMoveWhileNotIdleOrSwitchedOff) {
    rt.input().Key(KeyCode::W, true);
    controller->IsIdle = false;
    rt.RunFor(0.5);
    EXPECT_NEAR(pos().z, 0.f, 1e-4f);
    controller->IsIdle = true;
    controller->SetEnabled(false);
    rt.RunFor(0.5);
    EXPECT_NEAR(pos().z, 0.f, 1e-4f);
    controller->SetEnabled(true);
    rt.RunFor(0.5);
    EXPECT_GT(pos().z, 1.f);
}

TEST_F(ControllerTest, ThePlayerEntersTriggersAndIsStoppedByLooseBoxes) {
    // Counts entries rather than frames spent inside, so crossing the zone once must give exactly
    // 1.
    struct Unpack : Behaviour {
        int entered = 0;
        void OnTriggerEnter(Collider& other) override {
            if (other.CompareTag("Player")) ++entered;
        }
    };
    GameObject* zone = MakeBox(rt, "UnpackZone", {0, 1, 3}, {2, 2, 1});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* unpack = zone->AddComponent<Unpack>();
    rt.input().Key(KeyCode::W, true);
    rt.RunFor(1.5);
    rt.input().Key(KeyCode::W, false);
    EXPECT_EQ(unpack->entered, 1);
    EXPECT_GT(pos().z, 3.f);  // a trigger does not stop the player
    // A box on the floor is in the way like a wall (too high to step on), and stays put.
    GameObject* crate = MakeBox(rt, "Crate", {pos().x, 0.25f, pos().z + 2.f}, Vector3(0.5f));
    // With a body the box is loose instead of static. It starts 2 m ahead, less than the player
    // walks in 1.5 s when nothing is in the way.
    crate->AddComponent<Rigidbody>();
    const Vector3 crateAt = crate->transform().position();
    rt.input().Key(KeyCode::W, true);
    rt.RunFor(1.5);
    rt.input().Key(KeyCode::W, false);
    // (Bullet's sweeps let the capsule into a box's 4 cm collision margin.)
    EXPECT_LT(pos().z, crateAt.z - 0.25f - controller->radius + 0.04f);
    EXPECT_GT(pos().z, crateAt.z - 0.25f - controller->radius - 0.05f);
    EXPECT_NEAR(glm::length(crate->transform().position() - crateAt), 0.f, 0.01f);
}

// --- the joystick

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        static int counter = 0;
        // The process id keeps parallel test runs apart and the counter keeps tests within one
        // process apart, so no two share a database.
        file = std::filesystem::temp_directory_path() /
               ("joystick-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".sqlite");
        store = KeyValueStore::Open(file);
        SavedState::SetStore(store.get());
        hud = rt.CreateObject("Joystick");
        stick = hud->AddComponent<Joystick>();
        stick->area = {0, 0, 400, 400};
        stick->radius = 100;
    }
    // SavedState was given a plain pointer, so it is cleared before the store goes, and the store
    // is closed before its files are removed. SQLite can leave -wal and -shm files beside the
    // database; the error code keeps a failed removal from throwing.
    ~JoystickTest() override {
        SavedState::SetStore(nullptr);
        store.reset();
        std::error_code ec;
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + ext, ec);
    }
    float H() { return rt.input().GetAxis("Horizontal"); }
    float V() { return rt.input().GetAxis("Vertical"); }
    std::filesystem::path file;
    std::unique_ptr<KeyValueStore> store;
    Runtime rt;
    GameObject* hud = nullptr;
    Joystick* stick = nullptr;
};

// An axis is the drag divided by the radius of 100: 50 to the right gives 0.5, while 300 up is cut
// to 100 and gives 1. At y = 500 the finger has left the area, yet the drag goes on.
TEST_F(JoystickTest, ADragThatBeginsInsideTheAreaDrivesTheAxesWithinTheRadius) {
    rt.Step();
    rt.input().TouchBegin(1, {200, 200});
    rt.Step();
    rt.input().TouchMove(1, {250, 200});  // half the radius to the right
    rt.Step();
    EXPECT_NEAR(H(), 0.5f, 1e-4f);
    EXPECT_NEAR(V(), 0.f, 1e-4f);
    rt.input().TouchMove(1, {200, 500});  // far up: clamped to the radius
    rt.Step();
    EXPECT_NEAR(H(), 0.f, 1e-4f);
    EXPECT_NEAR(V(), 1.f, 1e-4f);
    EXPECT_EQ(stick->knobPosition(), glm::vec2(200, 300));
    rt.input().TouchEnd(1);
    rt.Step();
    EXPECT_EQ(H(), 0.f);
    EXPECT_EQ(V(), 0.f);
    EXPECT_FALSE(stick->dragging());

    // A touch that begins outside the area is not the joystick's (it turns the camera).
    rt.input().TouchBegin(2, {900, 200});
    rt.Step();
    rt.input().TouchMove(2, {700, 200});
    rt.Step();
    EXPECT_EQ(H(), 0.f);
    rt.input().TouchEnd(2);
    rt.Step();
}

TEST_F(JoystickTest, HiddenItTakesNoInputAndClearsTheAxes) {
    rt.Step();
    rt.input().TouchBegin(1, {200, 200});
    rt.Step();
    rt.input().TouchMove(1, {200, 260});
    rt.Step();
    EXPECT_NEAR(V(), 0.6f, 1e-4f);
    stick->Hide();
    // Read with no frame in between, so hiding must clear the axes itself. The finger is still
    // down, and its next move must not bring the value back.
    EXPECT_EQ(V(), 0.f);
    rt.input().TouchMove(1, {200, 300});
    rt.Step();
    EXPECT_EQ(V(), 0.f);
    rt.input().TouchEnd(1);
    rt.Step();
    stick->Show();
    // Starting away from the area's middle shows that the drag is measured from where the finger
    // went down: 50 up from there gives 0.5.
    rt.input().TouchBegin(3, {100, 100});
    rt.Step();
    rt.input().TouchMove(3, {100, 150});
    rt.Step();
    EXPECT_NEAR(V(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, TheJoystickWalksThePlayer) {
    MakeBox(rt, "Floor", {0, -0.05f, 0}, {40, 0.1f, 40});
    GameObject* player = rt.CreateObject("Player");
    player->AddComponent<FirstPersonController>();
    rt.Step(3);
    rt.input().TouchBegin(1, {200, 200});
    rt.Step();
    rt.input().TouchMove(1, {200, 300});  // full up
    rt.RunFor(1.0);
    EXPECT_NEAR(player->transform().position().z, 3.f, 0.15f);
    rt.input().TouchEnd(1);
    rt.Step();
    // Taken one frame after the release, once the axes are back at 0, so a later change in z would
    // be drift.
    const float z = player->transform().position().z;
    rt.RunFor(0.5);
    EXPECT_NEAR(player->transform().position().z, z, 1e-4f);
}

}  // namespace
