// Physics on Bullet, driven through the real frame loop: rays, overlaps, triggers,
// collisions, a thrown box landing in a bin, layers, objects leaving the world, and
// queries that see every change made since the last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// The size goes to the collider and the transform's scale is left alone, so pos is the box's
// centre and its faces lie half a size away: a 1 m box at z 3 has its near face at z 2.5. Most
// expected ray distances below come from this sum. Without a Rigidbody added by the caller the box
// is a static collider.
GameObject* MakeBox(Runtime& rt, const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
    GameObject* go = rt.CreateObject(name);
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
}

// The centre lies at y -0.05 and the slab is 0.1 thick, so its top is exactly y 0. A 0.5 m box at
// rest on it therefore has its centre at 0.25, the height several tests expect. The default half
// size covers -10 to 10 in x and z.
GameObject* MakeFloor(Runtime& rt, float halfSize = 10.f) {
    GameObject* floor = MakeBox(rt, "Floor", {0, -0.05f, 0}, {halfSize * 2, 0.1f, halfSize * 2});
    floor->tag = "ShopArea";
    return floor;
}

// Counts the contact callbacks it gets, by the other object's name.
class ContactProbe : public Behaviour {
public:
    // Names are copied as strings in the order the callbacks come, so a record can still be read
    // after the other object has been destroyed.
    std::vector<std::string> enters, exits, collisions;
    // Runs parallel to collisions: both get one entry in the same callback.
    std::vector<float> impactSpeeds;
    void OnTriggerEnter(Collider& other) override { enters.push_back(other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject().name); }
    // The name is that of the object holding the other collider, not of the object holding its
    // body: a floor hit by a crate whose collider sits on a child records the child.
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c.gameObject->name);
        // Taking the length drops the direction, so the two sides of one contact can be compared
        // with the same positive speed.
        impactSpeeds.push_back(glm::length(c.relativeVelocity));
    }
};

// Pushes its box along its own forward axis for a few fixed steps, like a throw.
class Thrower : public Behaviour {
public:
    // Both fields start at zero, so the component does nothing until a test sets them; steps then
    // counts down once per fixed step, not per frame.
    float force = 0.f;
    int steps = 0;
    void FixedUpdate() override {
        if (steps <= 0) return;
        --steps;
        // The Rigidbody is fetched and used without a null check, so the object must have one by
        // the time steps is above zero. The force follows the box's own z axis, so tilting the box
        // aims the throw.
        GetComponent<Rigidbody>()->AddRelativeForce(Vector3(0, 0, force), ForceMode::Force);
    }
};

// GoogleTest builds a new fixture for each test, so every TEST_F starts with its own empty
// Runtime. The static Physics calls take no Runtime argument and find its world by themselves.
class PhysicsTest : public ::testing::Test {
protected:
    // Layer names and ignored layer pairs are set through static calls and are not part of rt, so
    // a name such as "Interactable" would carry over into the next test without this reset.
    void TearDown() override { ResetLayerSettings(); }
    Runtime rt;
};

TEST_F(PhysicsTest, RayRespectsMaximumLengthAndLayerMaskAndReturnsTheNearestHit) {
    LayerMask::SetLayerName(9, "Interactable");
    // The near faces lie at z 2.5 and 5.5. The ray starts at z 0 at the boxes' height, so these
    // are also the distances it travels.
    GameObject* near = MakeBox(rt, "Near", {0, 1, 3}, Vector3(1));
    GameObject* far = MakeBox(rt, "Far", {0, 1, 6}, Vector3(1));
    near->layer = 9;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), near);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

    // The near face at 2.5 lies between the two limits: 2.4 stops short of it and 2.6 reaches it.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 2.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 2.6f));

    // Only the near box's layer: still the near one; every layer but it: the far one.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 100.f, LayerMask::GetMask("Interactable")));
    EXPECT_EQ(hit.gameObject(), near);
    // Inverting the mask removes layer 9 and keeps the rest, so the ray passes through the nearer
    // box and reaches the far one.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 100.f, ~LayerMask::GetMask("Interactable")));
    EXPECT_EQ(hit.gameObject(), far);
    // The far face is at 5.5, beyond the limit of 5, and the near box is masked out, so nothing is
    // left to hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 5.f, ~LayerMask::GetMask("Interactable")));

    // All hits, nearest first.
    const auto all = Physics::RaycastAll(Ray{Vector3(0, 1, 0), Vector3(0, 0, 1)});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), near);
    EXPECT_EQ(all[1].gameObject(), far);
}

// The trigger's face is at z 1.5 and the wall's at 4.5, so whichever object is returned tells
// whether the trigger was taken or passed over.
TEST_F(PhysicsTest, RaysHitTriggersUnlessAskedNotToAndSkipSwitchedOffColliders) {
    GameObject* trigger = MakeBox(rt, "Volume", {0, 1, 2}, Vector3(1), true);
    GameObject* wall = MakeBox(rt, "Wall", {0, 1, 5}, Vector3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), trigger);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, Physics::Infinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), wall);

    // Two separate switches are tried: the collider's own here, then the whole object's through
    // SetActive. Either one takes the box out of the queries.
    trigger->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), wall);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    wall->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    // "Ignore Raycast" is left out of the default mask.
    wall->layer = LayerMask::NameToLayer("Ignore Raycast");
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
}

// The camera is not rotated, so it looks along +z, and the middle of the screen maps to its
// forward axis.
TEST_F(PhysicsTest, RayThroughTheScreenCentreHitsWhatTheCameraLooksAt) {
    GameObject* camObj = rt.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 1.6f, 0});
    auto* cam = camObj->AddComponent<Camera>();
    GameObject* box = MakeBox(rt, "Crate", {0, 1.6f, 4}, Vector3(1));
    const Ray ray = cam->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 10.f));
    EXPECT_EQ(hit.gameObject(), box);
    // The crate's face is at 4 - 0.5 = 3.5. The tolerance of 0.01 also demands that the ray start
    // practically at the camera's position.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-2f);
}

TEST_F(PhysicsTest, BoxOverlapFindsTheShopFloorAndAWallAndFollowsItsRotation) {
    MakeFloor(rt);
    // The wall is 0.2 thick about x 3, so the face towards the shop is at x 2.9.
    GameObject* wall = MakeBox(rt, "WallEast", {3, 1.5f, 0}, {0.2f, 3, 8});
    wall->tag = "Wall";
    // Sorting makes the comparison independent of the order in which the overlap returns its
    // colliders.
    auto tags = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->tag());
        std::sort(out.begin(), out.end());
        return out;
    };
    // A shelf-sized box standing on the floor, long side towards the wall: it reaches it.
    const Vector3 centre(2, 0.5f, 0), half(1.2f, 0.5f, 0.2f);
    // The box reaches from x 0.8 to 3.2, past the wall's face at 2.9. Its underside is at y 0,
    // level with the floor's top, so merely touching counts as an overlap.
    EXPECT_EQ(tags(Physics::OverlapBox(centre, half)), (std::vector<std::string>{"ShopArea", "Wall"}));
    // Turned a quarter about the vertical, its long side runs along the wall: clear.
    const Quaternion quarter = glm::angleAxis(glm::radians(90.f), Vector3(0, 1, 0));
    // After the quarter turn the half extent along x is 0.2 instead of 1.2, so the box ends at x
    // 2.2, 0.7 short of the wall. It still touches the floor.
    EXPECT_EQ(tags(Physics::OverlapBox(centre, half, quarter)), (std::vector<std::string>{"ShopArea"}));
    // Lifted off the floor: nothing.
    EXPECT_TRUE(Physics::OverlapBox(centre + Vector3(0, 1, 0), half, quarter).empty());
    // Layer mask.
    wall->layer = 9;
    // The quaternion takes w first, so this is no rotation: the box reaches the wall again, and
    // the mask alone keeps the wall out of the result.
    EXPECT_EQ(tags(Physics::OverlapBox(centre, half, Quaternion(1, 0, 0, 0), ~(1 << 9))),
              (std::vector<std::string>{"ShopArea"}));
    // No mask is passed, so the wall counts even on layer 9. The sphere's lowest point is y 1,
    // well clear of the floor, which leaves one collider.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(3, 1.5f, 0), 0.5f).size(), 1u);
}

// The volume spans x -1 to 1 and the mover is 0.5 wide, so at -5 and 5 it is clear and at 0 and
// 0.5 it overlaps.
TEST_F(PhysicsTest, TriggerEnterFiresOncePerEntryAndExitOncePerLeaveOnBothObjects) {
    GameObject* volume = MakeBox(rt, "Volume", {0, 1, 0}, Vector3(2), true);
    auto* volumeProbe = volume->AddComponent<ContactProbe>();
    GameObject* mover = MakeBox(rt, "Mover", {-5, 1, 0}, Vector3(0.5f));
    // Being kinematic keeps gravity from pulling the mover out of the volume while the steps run.
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    auto* moverProbe = mover->AddComponent<ContactProbe>();

    rt.Step(5);
    EXPECT_TRUE(volumeProbe->enters.empty());
    mover->transform().SetPosition({0, 1, 0});
    // Thirty frames inside must give one enter, so a callback repeated on every step of contact
    // would show up as extra names.
    rt.Step(30);
    EXPECT_EQ(volumeProbe->enters, std::vector<std::string>{"Mover"});
    EXPECT_EQ(moverProbe->enters, std::vector<std::string>{"Volume"});
    EXPECT_TRUE(volumeProbe->exits.empty());

    mover->transform().SetPosition({5, 1, 0});
    rt.Step(10);
    EXPECT_EQ(volumeProbe->exits, std::vector<std::string>{"Mover"});
    EXPECT_EQ(moverProbe->exits, std::vector<std::string>{"Volume"});

    mover->transform().SetPosition({0.5f, 1, 0});
    rt.Step(10);
    // Coming back after a full exit is a new entry, so the enter count rises to two while the exit
    // count stays at one.
    EXPECT_EQ(volumeProbe->enters.size(), 2u);
    EXPECT_EQ(volumeProbe->exits.size(), 1u);
    EXPECT_TRUE(volumeProbe->collisions.empty());  // a trigger never collides
}

TEST_F(PhysicsTest, TriggerExitFiresWhenTheOtherColliderIsSwitchedOffOrDestroyed) {
    GameObject* volume = MakeBox(rt, "Volume", {0, 1, 0}, Vector3(2), true);
    auto* probe = volume->AddComponent<ContactProbe>();
    GameObject* a = MakeBox(rt, "A", {0, 1, 0}, Vector3(0.5f));
    a->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* b = MakeBox(rt, "B", {0.5f, 1, 0}, Vector3(0.5f));
    b->AddComponent<Rigidbody>()->isKinematic = true;
    rt.Step(3);
    // Both boxes enter in the same stretch of steps, so the count is compared and not the order of
    // the names.
    ASSERT_EQ(probe->enters.size(), 2u);

    a->GetComponent<BoxCollider>()->SetEnabled(false);
    rt.Step(3);
    EXPECT_EQ(probe->exits, std::vector<std::string>{"A"});
    // Switching the collider back on inside the volume counts as a fresh entry, the third after A
    // and B, though the box has not moved.
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    rt.Step(3);
    EXPECT_EQ(probe->enters.size(), 3u);

    Destroy(b);
    rt.Step(1);
    // B's name is recorded although its object is being destroyed, so the exit must be delivered
    // while that object can still be read.
    EXPECT_EQ(probe->exits, (std::vector<std::string>{"A", "B"}));
    rt.Step(5);
    EXPECT_EQ(probe->exits.size(), 2u);  // and only once

    a->SetActive(false);
    rt.Step(3);
    EXPECT_EQ(probe->exits, (std::vector<std::string>{"A", "B", "A"}));

    // The collider alone destroyed (its object stays): it leaves too.
    a->SetActive(true);
    rt.Step(3);
    // The fourth enter confirms that A is in contact again. Without it, the exit expected below
    // would have nothing to end.
    ASSERT_EQ(probe->enters.size(), 4u);
    Destroy(a->GetComponent<BoxCollider>());
    rt.Step(1);
    EXPECT_EQ(probe->exits, (std::vector<std::string>{"A", "B", "A", "A"}));
}

// A trigger on a body sleeps through the steps it stands still; what it touches stays
// touched, and whatever comes or goes meanwhile is still told.
TEST_F(PhysicsTest, AStillTriggerOnABodyKeepsItsContactsAndSeesWhatComesAndGoes) {
    MakeFloor(rt);
    // The sensor spans y -0.05 to 0.95, so it reaches 5 cm into the floor and holds a steady
    // contact. Being kinematic it does not sink or get pushed out.
    GameObject* sensor = MakeBox(rt, "Sensor", {0, 0.45f, 0}, Vector3(1), true);
    sensor->AddComponent<Rigidbody>()->isKinematic = true;
    auto* probe = sensor->AddComponent<ContactProbe>();
    GameObject* shelf = MakeBox(rt, "Shelf", {5, 0.5f, 0}, Vector3(1));
    using Names = std::vector<std::string>;

    // Two seconds of standing still: a contact dropped when the body goes quiet would appear here
    // as an exit, or as a second enter.
    rt.RunFor(2.0);
    EXPECT_EQ(probe->enters, Names{"Floor"});
    EXPECT_TRUE(probe->exits.empty()) << "standing still on the floor";

    // The shelf now spans x 0 to 1 and the sensor -0.5 to 0.5. The sensor itself has not changed,
    // so the news has to come from the static side.
    shelf->transform().SetPosition({0.5f, 0.5f, 0});
    rt.Step(3);
    EXPECT_EQ(probe->enters, (Names{"Floor", "Shelf"})) << "a static collider moved into it";
    MakeBox(rt, "Crate", {-0.5f, 0.5f, 0}, Vector3(0.5f));
    rt.Step(3);
    EXPECT_EQ(probe->enters.back(), "Crate") << "a static collider made inside it";
    // The object stays at x 0.5 while its box goes to x 5.5 and spans 5 to 6, clear of the sensor.
    // The transform is untouched, so the collider's own change has to be noticed.
    shelf->GetComponent<BoxCollider>()->SetCenter({5, 0, 0});
    rt.Step(3);
    EXPECT_EQ(probe->exits, Names{"Shelf"}) << "a static collider's box moved away";

    // Another second of rest, so that the sensor starts its move from a standstill.
    rt.RunFor(1.0);
    sensor->transform().SetPosition({0, 5, 0});
    rt.Step(3);
    Names exits = probe->exits;
    std::sort(exits.begin(), exits.end());  // leaves of one step come in no set order
    EXPECT_EQ(exits, (Names{"Crate", "Floor", "Shelf"})) << "the trigger lifted off everything";
    // Floor, Shelf and Crate entered once each; lifting the sensor to y 5 must add exits without
    // repeating any enter.
    EXPECT_EQ(probe->enters.size(), 3u);
}

TEST_F(PhysicsTest, NamedLayersAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreCollision"), layers::IgnoreCollision);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    // Layer 31 is within the mask's 32 bits but has no name, and 40 is out of range. Both give an
    // empty string, not an error.
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    ASSERT_TRUE(LayerMask::SetLayerName(12, "Box"));
    // An unknown name adds no bit. The mask is 1 + 4096 = 4097, from layers 0 and 12.
    EXPECT_EQ(LayerMask::GetMask("Default", "Box", "NoSuchLayer"), (1 << 0) | (1 << 12));
    EXPECT_TRUE(LayerMask(LayerMask::GetMask("Box")).Contains(12));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(layers::IgnoreCollision, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 12));
    Physics::IgnoreLayerCollision(0, 12);
    // The pair was set as (0, 12) and is read back as (12, 0), so ignoring a pair holds in both
    // directions.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 0));
    // Called in mid-test as well as in TearDown, to show that it clears both the added name and
    // the ignored pair.
    ResetLayerSettings();
    EXPECT_EQ(LayerMask::NameToLayer("Box"), -1);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 12));
}

// A bin: a trigger volume inside four low walls.
GameObject* MakeBin(Runtime& rt, Vector3 at) {
    // The trigger is 0.9 wide and the walls' inner faces are 0.475 from the centre, so 2.5 cm is
    // left between them on each side. A box touching a wall from outside therefore does not touch
    // the trigger.
    GameObject* bin = MakeBox(rt, "TrashBin", at + Vector3(0, 0.4f, 0), {0.9f, 0.8f, 0.9f}, true);
    const float h = 0.8f, half = 0.5f, t = 0.05f;
    // The walls are separate static objects, not children of the bin. The caller gets the trigger
    // object, which is the one to carry a probe.
    MakeBox(rt, "BinWallN", at + Vector3(0, h / 2, half), {1.f, h, t});
    MakeBox(rt, "BinWallS", at + Vector3(0, h / 2, -half), {1.f, h, t});
    MakeBox(rt, "BinWallE", at + Vector3(half, h / 2, 0), {t, h, 1.f});
    MakeBox(rt, "BinWallW", at + Vector3(-half, h / 2, 0), {t, h, 1.f});
    return bin;
}

TEST_F(PhysicsTest, ABoxThrownWithARelativeForceLandsInTheBinAndTheBinIsTold) {
    MakeFloor(rt);
    GameObject* bin = MakeBin(rt, {0, 0, 3.5f});
    auto* binProbe = bin->AddComponent<ContactProbe>();

    // Carried in front of the camera, looking a little up.
    GameObject* box = MakeBox(rt, "CardboardBox", {0, 1.5f, 0}, {0.3f, 0.2f, 0.3f});
    box->tag = "Box";
    // A pitch of -30 degrees turns the forward axis upwards: its y part is sin 30 = 0.5 and its z
    // part about 0.87, so the throw rises while it flies towards the bin at z 3.5.
    box->transform().SetEulerAngles({-30.f, 0.f, 0.f});
    auto* body = box->AddComponent<Rigidbody>();
    body->isKinematic = true;
    auto* thrower = box->AddComponent<Thrower>();
    // The thrower is already attached but its steps are zero, so these frames show the box held
    // still with no force on it.
    rt.Step(10);
    EXPECT_NEAR(box->transform().position().y, 1.5f, 1e-5f);  // kinematic: stays where it is held

    body->isKinematic = false;  // the throw
    // The throw takes place inside RunFor, in the thrower's FixedUpdate. The body must already be
    // released by then, since the forces are meant to move a free body.
    thrower->force = 58.f;
    thrower->steps = 5;
    rt.RunFor(3.0);
    // One name means the box entered once and stayed: a bounce out and back in would add another
    // enter, and also an exit.
    ASSERT_EQ(binProbe->enters, std::vector<std::string>{"CardboardBox"});
    EXPECT_TRUE(binProbe->exits.empty());
    EXPECT_TRUE(bin->GetComponent<BoxCollider>()->bounds().Contains(box->transform().position()));
    // The corner farthest from the box's centre is about 0.235 away, so a box lying on the floor
    // stays under 0.3 in whatever pose it lands, while one caught on a wall's rim at 0.8 would
    // not.
    EXPECT_LT(box->transform().position().y, 0.3f);  // down on the bin's floor
}

TEST_F(PhysicsTest, CollisionEnterGoesToBothObjectsOnceWithTheImpactSpeed) {
    GameObject* floor = MakeFloor(rt);
    auto* floorProbe = floor->AddComponent<ContactProbe>();
    // The collider sits on a child of the body's object: both objects hear of it.
    GameObject* crate = rt.CreateObject("Crate");
    crate->transform().SetPosition({0, 2, 0});
    // The body is on the crate, which has no collider of its own. The shell's collider, on the
    // child, gives it its shape.
    crate->AddComponent<Rigidbody>();
    auto* crateProbe = crate->AddComponent<ContactProbe>();
    GameObject* shell = rt.CreateObject("Shell", &crate->transform());
    shell->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
    auto* shellProbe = shell->AddComponent<ContactProbe>();

    rt.RunFor(2.0);
    // The floor is told of the shell, the object that was hit, while the shell and the crate are
    // both told of the floor. Two seconds of falling and resting give one enter each.
    EXPECT_EQ(floorProbe->collisions, std::vector<std::string>{"Shell"});
    EXPECT_EQ(shellProbe->collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(crateProbe->collisions, std::vector<std::string>{"Floor"});
    ASSERT_EQ(floorProbe->impactSpeeds.size(), 1u);
    // The shell's underside starts at 2 - 0.25 = 1.75 above the floor, so the impact speed is the
    // square root of 2 x 9.81 x 1.75, about 5.86 m/s. The tolerance covers motion computed in
    // fixed steps.
    EXPECT_NEAR(floorProbe->impactSpeeds[0], std::sqrt(2 * 9.81f * 1.75f), 0.4f);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.01f);
}

TEST_F(PhysicsTest, TheIgnoreCollisionLayerPassesThroughEverything) {
    MakeFloor(rt);
    GameObject* ghost = MakeBox(rt, "CarriedShelf", {0, 1, 0}, Vector3(0.5f));
    ghost->AddComponent<Rigidbody>();
    ghost->layer = LayerMask::NameToLayer("IgnoreCollision");
    GameObject* solid = MakeBox(rt, "Crate", {2, 1, 0}, Vector3(0.5f));
    solid->AddComponent<Rigidbody>();
    rt.RunFor(1.0);
    // One second of free fall is about 4.9 m, so from y 1 the ghost should be near -3.9. A box
    // stopped by the floor would stay above zero.
    EXPECT_LT(ghost->transform().position().y, -1.f);
    EXPECT_NEAR(solid->transform().position().y, 0.25f, 0.01f);

    // Putting it back on "Default" makes it solid again.
    ghost->layer = 0;
    ghost->transform().SetPosition({0, 1, 0});
    // After a second of falling the body moves at almost 10 m/s. From zero speed, the 0.75 m drop
    // back to the floor takes about 0.4 s and fits within the second that follows.
    ghost->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
    rt.RunFor(1.0);
    EXPECT_NEAR(ghost->transform().position().y, 0.25f, 0.01f);
}

TEST_F(PhysicsTest, KinematicSwitchFreezesAndReleasesABody) {
    MakeFloor(rt);
    GameObject* shelf = MakeBox(rt, "Shelf", {0, 2, 0}, Vector3(1));
    auto* body = shelf->AddComponent<Rigidbody>();
    body->isKinematic = true;
    rt.RunFor(0.5);
    // The comparison is practically exact: a held body may not drift at all, even by a single step
    // of gravity.
    EXPECT_FLOAT_EQ(shelf->transform().position().y, 2.f);
    body->isKinematic = false;
    rt.RunFor(1.5);
    EXPECT_NEAR(shelf->transform().position().y, 0.5f, 0.01f);
    // A kinematic body moved by its transform pushes a loose box out of its way.
    body->isKinematic = true;
    // The shelf's face is at x 0.5 and the crate's at 1.25, so the shelf travels 0.75 before they
    // meet.
    GameObject* crate = MakeBox(rt, "Crate", {1.5f, 0.25f, 0}, Vector3(0.5f));
    crate->AddComponent<Rigidbody>();
    rt.RunFor(0.5);
    for (int i = 0; i < 60; ++i) {
        // Small moves with a frame after each let the shelf push the crate; one jump of 1.2 m
        // would place it inside the crate instead.
        shelf->transform().SetPosition(shelf->transform().position() + Vector3(0.02f, 0, 0));
        rt.Step();
    }
    // The shelf moves 60 x 0.02 = 1.2, which takes its face from 0.5 to 1.7. The crate's centre
    // must then be at least 0.25 further, at 1.95, less 1 cm of tolerance.
    EXPECT_GT(crate->transform().position().x, 1.94f);  // the shelf's face reached 1.7
}

// A box at rest on the floor falls asleep; a push, a throw, a pick-up or the floor
// taken away still wakes it, and it then stands on (or falls off) the same floor.
TEST(PhysicsSleepTest, ABoxAtRestSleepsAndEveryKindOfDisturbanceWakesIt) {
    struct Case {
        const char* disturbance;
        std::function<void(GameObject& box, GameObject& floor, GameObject& pusher)> apply;
        std::function<void(const GameObject& box)> check;
        // False where the disturbance takes the floor away; the closing check that the box rests
        // at 0.25 is then skipped.
        bool floorStays = true;
    };
    const Case cases[] = {
        {"a kinematic shelf moved into it",
         [](GameObject&, GameObject&, GameObject& pusher) {
             // The shelf's face goes from -0.5 to 0.3 in 40 moves. The box, 0.25 from centre to
             // face, must end near 0.55 or beyond, well past the 0.3 checked.
             for (int i = 0; i < 40; ++i) {
                 pusher.transform().SetPosition(pusher.transform().position() + Vector3(0.02f, 0, 0));
                 // The lambda captures nothing and reaches the Runtime of the running case through
                 // Current().
                 Runtime::Current().Step();
             }
         },
         [](const GameObject& box) { EXPECT_GT(box.transform().position().x, 0.3f); }},
        {"an impulse", [](GameObject& box, GameObject&, GameObject&) {
             box.GetComponent<Rigidbody>()->AddForce(Vector3(0, 0, 2.f), ForceMode::VelocityChange);
         },
         [](const GameObject& box) { EXPECT_GT(box.transform().position().z, 0.3f); }},
        {"a new velocity", [](GameObject& box, GameObject&, GameObject&) {
             // At 3 m/s the box is back on the floor after about 0.61 s. The height is checked a
             // little over half a second into the flight, while it is still above 0.3.
             box.GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 3.f, 0));
         },
         [](const GameObject& box) { EXPECT_GT(box.transform().position().y, 0.3f); }},
        {"picked up and dropped elsewhere", [](GameObject& box, GameObject&, GameObject&) {
             // At x -2 the box ends at -1.75 and the shelf begins at -1.5, so it drops past the
             // shelf without touching it and keeps its x.
             box.transform().SetPosition({-2, 1, 0});
         },
         [](const GameObject& box) { EXPECT_NEAR(box.transform().position().x, -2.f, 1e-3f); }},
        {"the floor switched off", [](GameObject&, GameObject& floor, GameObject&) { floor.SetActive(false); },
         [](const GameObject& box) { EXPECT_LT(box.transform().position().y, -1.f); }, false},
        {"the floor's collider switched off",
         [](GameObject&, GameObject& floor, GameObject&) { floor.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](const GameObject& box) { EXPECT_LT(box.transform().position().y, -1.f); }, false},
        {"the floor's box moved from under it",
         [](GameObject&, GameObject& floor, GameObject&) { floor.GetComponent<BoxCollider>()->SetCenter({25, 0, 0}); },
         [](const GameObject& box) { EXPECT_LT(box.transform().position().y, -1.f); }, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, so nothing disturbed in one case carries over to the next.
        // The Runtime is destroyed at the end of the pass, and the object pointers must not be
        // used beyond it.
        Runtime run;
        GameObject* floor = MakeFloor(run);
        GameObject* box = MakeBox(run, "Crate", {0, 0.25f, 0}, Vector3(0.5f));
        auto* body = box->AddComponent<Rigidbody>();
        GameObject* pusher = MakeBox(run, "Shelf", {-1, 0.5f, 0}, Vector3(1));
        pusher->AddComponent<Rigidbody>()->isKinematic = true;
        run.RunFor(3.0);
        // Without this the wake check below could pass on a box that had not gone to sleep at all.
        ASSERT_TRUE(body->IsSleeping()) << c.disturbance;
        c.apply(*box, *floor, *pusher);
        run.Step(3);  // a fixed step at least
        EXPECT_FALSE(body->IsSleeping()) << c.disturbance;
        // Half a second of free fall is about 1.23 m, which takes the box from 0.25 to only -0.98.
        // The frames already run above carry it past the -1 that the lost-floor cases require, so
        // shortening either run can break them.
        run.RunFor(0.5);
        c.check(*box);
        if (c.floorStays) {
            run.RunFor(2.0);
            EXPECT_NEAR(box->transform().position().y, 0.25f, 0.01f) << c.disturbance << ": back on the floor";
        }
    }
}

// A change made to the world, and how far a ray then goes to the first collider (-1: none).
struct RayCase {
    const char* change;
    std::function<void()> apply;
    float distance;
};

// A body that lies still is left alone by the step until something about it changes; a
// field written straight on it is such a change, though nothing reports it.
TEST(PhysicsSleepTest, ABodyAsleepTakesItsNewFieldsAtTheNextStep) {
    struct Case {
        const char* change;
        bool gravity;  // at first: without it, the box sleeps in the air
        std::function<void(Rigidbody&)> apply;
        // An upper bound on the final height: 0.3 lets the first box land at 0.25, and -1 can be
        // met only by falling through the floor.
        float highestAfter;
    };
    const Case cases[] = {
        {"gravity switched on for a box asleep in the air", false, [](Rigidbody& b) { b.useGravity = true; }, 0.3f},
        {"a box asleep on the floor put on a layer that passes through it", true,
         [](Rigidbody& b) { b.gameObject().layer = layers::IgnoreCollision; }, -1.f},
    };
    for (const Case& c : cases) {
        Runtime run;
        MakeFloor(run);
        // With gravity the box starts at rest on the floor at 0.25. Without it, it starts at y 1
        // and has nothing under it.
        GameObject* box = MakeBox(run, "Crate", {0, c.gravity ? 0.25f : 1.f, 0}, Vector3(0.5f));
        auto* body = box->AddComponent<Rigidbody>();
        body->useGravity = c.gravity;
        run.RunFor(3.0);
        ASSERT_TRUE(body->IsSleeping()) << c.change;
        // Nothing calls WakeUp here: the plain field write alone has to get the body moving again.
        c.apply(*body);
        // The box in the air needs about 0.4 s to fall its 0.75 m, and the one passing through the
        // floor drops about 4.9 m, so a second is enough for both.
        run.RunFor(1.0);
        EXPECT_LT(box->transform().position().y, c.highestAfter) << c.change;
    }
}

// The distance a ray along +z from the origin travels to the first collider, or -1.
float RayDistance() {
    RaycastHit hit;
    // The ray starts 1 m above the origin, so colliders meant to be hit are placed around y 1. It
    // has no length limit and takes triggers too. A real distance cannot be negative, so -1 is
    // free to mean a miss.
    return Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit) ? hit.distance : -1.f;
}

// Changes that only the fixed step's sync takes to Bullet (a layer, a move made at the
// step) still reach it, and the queries see the result.
TEST_F(PhysicsTest, ALayerChangeAndAMoveMadeAtTheStepReachTheWorld) {
    GameObject* floor = MakeFloor(rt);
    GameObject* crate = MakeBox(rt, "Crate", {0, 0.25f, 0}, Vector3(0.5f));
    crate->AddComponent<Rigidbody>();
    rt.RunFor(3.0);
    ASSERT_NEAR(crate->transform().position().y, 0.25f, 0.01f);
    floor->layer = layers::IgnoreCollision;
    // The layer was changed on the floor, while the crate is the body asleep, so the crate is
    // woken by hand to be stepped against the new layer.
    crate->GetComponent<Rigidbody>()->WakeUp();
    rt.RunFor(1.0);
    EXPECT_LT(crate->transform().position().y, -1.f) << "the floor's new layer lets the crate through";

    GameObject* zone = MakeBox(rt, "Zone", {0, 1, 6}, Vector3(1));
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* cart = MakeBox(rt, "Cart", {0, 1, 3}, Vector3(1), true);
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    rt.Step(3);
    EXPECT_NEAR(RayDistance(), 2.5f, 1e-3f);
    // The cart should end with its front at 5.2 - 0.5 = 4.7 and its back at 5.7, 0.2 inside the
    // zone that begins at 5.5. One move is thus seen both by the zone's probe and by the ray.
    cart->GetComponent<Rigidbody>()->MovePosition({0, 1, 5.2f});
    rt.Step(3);
    EXPECT_EQ(zoneProbe->enters, std::vector<std::string>{"Cart"});
    EXPECT_NEAR(RayDistance(), 4.7f, 1e-3f) << "the ray finds the trigger where the step moved it";
}

TEST_F(PhysicsTest, QueriesSeeEveryChangeOfAStaticColliderSinceTheLastOne) {
    GameObject* shelf = rt.CreateObject("Shelf");
    shelf->transform().SetPosition({0, 0, 5});
    GameObject* board = MakeBox(rt, "Board", {0, 1, 5}, Vector3(1));
    // SetParent keeps the world pose by default, so the board stays at z 5 and its local position
    // becomes (0, 1, 0).
    board->transform().SetParent(&shelf->transform());
    auto* box = board->GetComponent<BoxCollider>();
    GameObject* stand = rt.CreateObject("Stand");
    stand->transform().SetPosition({0, 0, 20});

    // The cases build on each other and must keep their order. With the parent at z 8, size 3 puts
    // the face at 8 - 1.5 = 6.5 and centre -1 brings it to 5.5. Under the stand at z 20 it is 20 -
    // 1 - 1.5 = 17.5; doubling the z scale doubles both offsets, 20 - 2 - 3 = 15; with the stand
    // at 22 it is 17.
    const RayCase cases[] = {
        {"as built", [] {}, 4.5f},
        {"the parent moves", [&] { shelf->transform().SetPosition({0, 0, 8}); }, 7.5f},
        {"the size changes", [&] { box->SetSize({1, 1, 3}); }, 6.5f},
        {"the centre changes", [&] { box->SetCenter({0, 0, -1}); }, 5.5f},
        {"the parent is switched off", [&] { shelf->SetActive(false); }, -1.f},
        {"and on again", [&] { shelf->SetActive(true); }, 5.5f},
        {"the collider is switched off", [&] { box->SetEnabled(false); }, -1.f},
        {"and on again", [&] { box->SetEnabled(true); }, 5.5f},
        {"a new parent, keeping the local pose", [&] { board->transform().SetParent(&stand->transform(), false); }, 17.5f},
        {"the new parent grows", [&] { stand->transform().SetLocalScale({1, 1, 2}); }, 15.f},
        // While its object is off, a collider is passed over until some activation changes.
        {"the new parent is switched off", [&] { stand->SetActive(false); }, -1.f},
        {"the collider is switched off meanwhile", [&] { box->SetEnabled(false); }, -1.f},
        {"the parent moves while off", [&] { stand->transform().SetPosition({0, 0, 22}); }, -1.f},
        {"the parent on, the collider still off", [&] { stand->SetActive(true); }, -1.f},
        {"the collider on again, where the parent went", [&] { box->SetEnabled(true); }, 17.f},
    };
    for (const RayCase& c : cases) {
        c.apply();
        EXPECT_NEAR(RayDistance(), c.distance, 1e-3f) << c.change;
        // The second ask comes with nothing changed in between, so an answer that differs would
        // mean the first query left the world in another state.
        EXPECT_NEAR(RayDistance(), c.distance, 1e-3f) << c.change << ", asked again";
    }
    rt.Step();  // a fixed step's sync sees the same
    EXPECT_NEAR(RayDistance(), 17.f, 1e-3f);
}

// Each setter reports its collider, so the next query sees the new numbers with nothing
// else changed; a value set again as it was changes nothing.
TEST_F(PhysicsTest, EveryShapeTellsTheNextQueryOfItsNewNumbers) {
    GameObject* ball = rt.CreateObject("Ball");
    ball->transform().SetPosition({0, 1, 5});
    auto* sphere = ball->AddComponent<SphereCollider>();
    GameObject* pill = rt.CreateObject("Pill");
    pill->transform().SetPosition({2, 1, 5});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    GameObject* slab = rt.CreateObject("Slab");
    slab->transform().SetPosition({4, 1, 5});
    auto* mesh = slab->AddComponent<MeshCollider>();
    // A 2 by 2 square made of two triangles, facing along z at the given local depth. The ray at x
    // 4 and y 1 passes through its middle, on the diagonal the two triangles share.
    const auto quadAt = [&](float z) {
        mesh->SetMesh({{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}}, {0, 1, 2, 0, 2, 3});
    };
    quadAt(0);
    // The x picks the shape: 0 for the ball, 2 for the pill, 4 for the slab. Even at radius 1 the
    // ball ends at x 1 and the pill spans 1 to 3, so no shape gets in the way of another's ray.
    const auto distance = [](float x, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return Physics::Raycast(Vector3(x, 1, 0), Vector3(0, 0, 1), hit, Physics::Infinity,
                                Physics::DefaultRaycastLayers, triggers)
                   ? hit.distance
                   : -1.f;
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        float x, distance;
    };
    // Changes to one shape add up. The ball ends at 5 - 1 - 1 = 3. Making the upright pill taller
    // leaves its distance at 4; turned along z, its half height of 2 brings the near end to 3, and
    // centre +1 moves it back to 4.
    const Case cases[] = {
        {"the ball as made", [] {}, 0, 4.5f},
        {"the ball grows", [&] { sphere->SetRadius(1); }, 0, 4.f},
        {"the ball's centre comes nearer", [&] { sphere->SetCenter({0, 0, -1}); }, 0, 3.f},
        {"the same centre again", [&] { sphere->SetCenter({0, 0, -1}); }, 0, 3.f},
        {"the pill as made", [] {}, 2, 4.5f},
        {"the pill grows wider", [&] { capsule->SetRadius(1); }, 2, 4.f},
        {"the pill grows taller", [&] { capsule->SetHeight(4); }, 2, 4.f},
        {"the pill lies along the ray", [&] { capsule->SetDirection(2); }, 2, 3.f},
        {"the pill's centre goes back", [&] { capsule->SetCenter({0, 0, 1}); }, 2, 4.f},
        {"the slab as made", [] {}, 4, 5.f},
        {"the slab's mesh comes nearer", [&] { quadAt(-2); }, 4, 3.f},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_NEAR(distance(c.x), c.distance, 5e-3f) << c.change;  // a capsule's margin
    }
    // The sphere keeps its radius and centre, so the distance of 3 must hold throughout and only
    // the ray's treatment of triggers decides between a hit and a miss.
    sphere->SetIsTrigger(true);
    EXPECT_LT(distance(0, QueryTriggerInteraction::Ignore), 0.f) << "a trigger now: passed by rays ignoring them";
    EXPECT_NEAR(distance(0), 3.f, 1e-3f) << "and hit by the others";
    sphere->SetIsTrigger(false);
    EXPECT_NEAR(distance(0, QueryTriggerInteraction::Ignore), 3.f, 1e-3f) << "solid again";
}

// The same ray asked again may be answered as before only while nothing along it changed:
// each case asks twice, so a kept answer that outlived a change shows.
TEST_F(PhysicsTest, ARayAskedAgainSeesEveryChangeAlongIt) {
    constexpr int kHidden = 9;
    MakeFloor(rt);
    GameObject* wall = MakeBox(rt, "Wall", {0, 1, 6}, Vector3(1));
    GameObject* veil = MakeBox(rt, "Veil", {0, 1, 3}, Vector3(1));
    veil->layer = kHidden;
    GameObject* ball = rt.CreateObject("Ball");
    // The ball begins to fall at the first frame run below. Its underside starts at y 2.4 and
    // reaches the ray's height of 1 after about 0.53 s, so the cases before its own must together
    // take less time than that.
    ball->transform().SetPosition({0, 3, 4.5f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.6f);
    // With rotation frozen the ball does not roll off, so it comes to rest at z 4.5, where the
    // expected distance needs it.
    ball->AddComponent<Rigidbody>()->freezeRotation = true;
    GameObject* walker = MakeBox(rt, "Walker", {5, 1, 2}, Vector3(1));
    walker->layer = kHidden;
    walker->AddComponent<Rigidbody>()->isKinematic = true;
    // Filled in by one case and destroyed by the next, which is why the lambdas capture it by
    // reference.
    GameObject* crate = nullptr;
    const auto distance = [] {
        RaycastHit hit;
        // The hidden layer is left out of the mask, so an object can enter or leave the ray's view
        // by its layer alone, without moving.
        const int mask = Physics::DefaultRaycastLayers & ~(1 << kHidden);
        return Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 20.f, mask) ? hit.distance : -1.f;
    };

    // Each case starts from the state the last one left. The resting ball has its centre at y 0.6,
    // 0.4 below the ray, so the ray meets it 0.447 before the centre, the square root of 0.36 -
    // 0.16: 4.5 - 0.447 = 4.053.
    const RayCase cases[] = {
        {"as built, the veil on a layer the ray skips", [] {}, 5.5f},
        {"the veil comes to a layer the ray sees", [&] { veil->layer = layers::Default; }, 2.5f},
        {"the veil is switched off", [&] { veil->SetActive(false); }, 5.5f},
        {"and on again", [&] { veil->SetActive(true); }, 2.5f},
        {"the veil back on the skipped layer", [&] { veil->layer = kHidden; }, 5.5f},
        {"the wall goes to it too", [&] { wall->layer = kHidden; }, -1.f},
        {"and back", [&] { wall->layer = layers::Default; }, 5.5f},
        {"a crate is made on the ray", [&] { crate = MakeBox(rt, "Crate", {0, 1, 4}, Vector3(1)); }, 3.5f},
        {"the crate is destroyed", [&] { Destroy(crate); rt.Step(); }, 5.5f},
        {"a dynamic ball falls through the ray onto the floor", [&] { rt.RunFor(1.5); }, 4.053f},
        {"the wall moves nearer, the ball in front", [&] { wall->transform().SetPosition({0, 1, 5.7f}); }, 4.053f},
        {"the ball is taken away", [&] { ball->transform().SetPosition({5, 3, 4.5f}); }, 5.2f},
        {"a walker on the skipped layer steps onto the ray", [&] { walker->transform().SetPosition({0, 1, 2}); }, 5.2f},
        {"the walker comes to a layer the ray sees", [&] { walker->layer = layers::Default; }, 1.5f},
        {"and goes back to the skipped one", [&] { walker->layer = kHidden; }, 5.2f},
        {"its collider, switched off, comes to the seen layer", [&] {
             // The collider goes off before the layer changes, so the layer change alone must not
             // bring the walker into view; the wall's face at 5.2 stays the answer.
             walker->GetComponent<BoxCollider>()->SetEnabled(false);
             walker->layer = layers::Default;
         }, 5.2f},
        {"and on again", [&] { walker->GetComponent<BoxCollider>()->SetEnabled(true); }, 1.5f},
    };
    for (const RayCase& c : cases) {
        c.apply();
        EXPECT_NEAR(distance(), c.distance, 0.01f) << c.change;
        // A frame runs between the two asks, so the answer has to hold after the step's own sync
        // as well as straight after the change.
        rt.Step();
        EXPECT_NEAR(distance(), c.distance, 0.01f) << c.change << ", a frame later";
    }
}

TEST_F(PhysicsTest, QueriesInABatchShareOneSyncAndTheFirstAfterItSeesChangesAgain) {
    GameObject* board = MakeBox(rt, "Board", {0, 1, 5}, Vector3(1));
    {
        // The batch lasts as long as this object, so the braces set where it ends.
        const Physics::QueryBatch outer;
        EXPECT_NEAR(RayDistance(), 4.5f, 1e-3f);
        { const Physics::QueryBatch inner; }  // closing an inner batch keeps the outer one's sync
        // The query above has already made the batch's sync, so this move stays unseen until the
        // outer batch closes. The ray still reports 5 - 0.5 = 4.5.
        board->transform().SetPosition({0, 1, 8});
        EXPECT_NEAR(RayDistance(), 4.5f, 1e-3f) << "a batch's queries share the first one's sync";
    }
    // With the batch closed, the move made inside it shows: 8 - 0.5 = 7.5.
    EXPECT_NEAR(RayDistance(), 7.5f, 1e-3f);
    board->transform().SetPosition({0, 1, 9});
    EXPECT_NEAR(RayDistance(), 8.5f, 1e-3f);
}

// A walking kinematic body on a layer that the frame's rays skip is left where Bullet has
// it by those rays; any query that may hit it, and the step, see it where it stands now.
TEST_F(PhysicsTest, ABodyMovedOutsideARaysLayersIsSeenByEveryQueryThatTakesItsLayer) {
    constexpr int kWalkers = 9;
    MakeBox(rt, "Wall", {0, 1, 8}, Vector3(1));
    // The zone stands in the ray's path as a trigger, but the rays of this test ignore triggers,
    // so it does not affect their distances.
    GameObject* zone = MakeBox(rt, "Zone", {0, 1, 4}, Vector3(0.5f), true);
    auto* probe = zone->AddComponent<ContactProbe>();
    GameObject* walker = MakeBox(rt, "Walker", {3, 1, 6}, Vector3(0.4f));
    walker->layer = kWalkers;
    walker->AddComponent<Rigidbody>()->isKinematic = true;
    // Every layer except the walkers' own. With this mask the wall's face at 7.5 stays the answer
    // wherever the walker stands.
    const int skipping = Physics::AllLayers & ~(1 << kWalkers);
    const auto distance = [](int mask) {
        RaycastHit hit;
        return Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 20.f, mask, QueryTriggerInteraction::Ignore)
                   ? hit.distance
                   : -1.f;
    };
    EXPECT_NEAR(distance(skipping), 7.5f, 1e-3f);
    rt.Step();

    walker->transform().SetPosition({0, 1, 6});
    EXPECT_NEAR(distance(skipping), 7.5f, 1e-3f);
    // The walker is 0.4 wide, so its face is at 6 - 0.2 = 5.8. The ray just before was free to
    // leave the body where it was; this one has to bring it up to date first.
    EXPECT_NEAR(distance(Physics::AllLayers), 5.8f, 1e-3f) << "a ray that takes every layer";
    {
        const Physics::QueryBatch batch;
        walker->transform().SetPosition({0, 1, 5});
        EXPECT_NEAR(distance(skipping), 7.5f, 1e-3f);
        // The walker moved inside the batch before its first query, whose mask skips it. Sharing
        // that sync would give the old 5.8 instead of 5 - 0.2 = 4.8.
        EXPECT_NEAR(distance(1 << kWalkers), 4.8f, 1e-3f) << "a batch's ray that takes more layers syncs again";
    }
    walker->transform().SetPosition({0, 1, 6.5f});
    // The move and the layer change are made together, with no query in between, so the next ray
    // must pick up both: 6.5 - 0.2 = 6.3.
    walker->layer = layers::Default;
    EXPECT_NEAR(distance(skipping), 6.3f, 1e-3f) << "come to a layer the ray takes";
    walker->layer = kWalkers;

    walker->transform().SetPosition({0, 1, 4});
    EXPECT_NEAR(distance(skipping), 7.5f, 1e-3f);
    rt.Step(2);
    // No step ran while the walker stood at z 6, 5 and 6.5, so the step goes straight to z 4,
    // inside the zone, and reports one enter.
    EXPECT_EQ(probe->enters, std::vector<std::string>{"Walker"}) << "the step moves what the rays left behind";
    EXPECT_NEAR(distance(skipping), 7.5f, 1e-3f);
    EXPECT_NEAR(distance(1 << kWalkers), 3.8f, 1e-3f);

    // Its own collider keeps its place in the body as the body walks on.
    walker->transform().SetPosition({0, 1, 5.5f});
    // The box now sits 1 m in front of its object: 5.5 - 1 - 0.2 = 4.3.
    walker->GetComponent<BoxCollider>()->SetCenter({0, 0, -1});
    rt.Step();
    EXPECT_NEAR(distance(1 << kWalkers), 4.3f, 1e-3f) << "its centre moved as it walked";
    walker->transform().SetPosition({0, 1, 6});
    rt.Step();
    EXPECT_NEAR(distance(1 << kWalkers), 4.8f, 1e-3f) << "walked on, the centre kept";
}

TEST_F(PhysicsTest, AColliderFindsItsBodyAgainAfterReparentingAndBodyChanges) {
    GameObject* crate = MakeBox(rt, "Crate", {0, 1, 5}, Vector3(1));
    GameObject* lid = MakeBox(rt, "Lid", {0, 1, 3}, Vector3(0.5f));
    auto* lidBox = lid->GetComponent<BoxCollider>();
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    auto* body = crate->AddComponent<Rigidbody>();
    body->isKinematic = true;
    // A body added to an unrelated object must not claim the lid; it takes the parent link made
    // next to attach it.
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    // The world pose is kept, so the lid's face stays at 3 - 0.25 = 2.75 while its collider
    // becomes part of the crate's body.
    lid->transform().SetParent(&crate->transform());
    EXPECT_EQ(lidBox->attachedRigidbody(), body);
    EXPECT_NEAR(RayDistance(), 2.75f, 1e-3f);

    // Parts of a body that stands still: moving or resizing one within it still shows.
    lid->transform().SetLocalPosition({0, 0, -1});
    EXPECT_NEAR(RayDistance(), 3.75f, 1e-3f);
    // The lid is at world z 4 after the local move, which gave 3.75. Shifting the centre by -1
    // gives 4 - 1 - 0.25 = 2.75, with neither transform touched.
    lidBox->SetCenter({0, 0, -1});
    EXPECT_NEAR(RayDistance(), 2.75f, 1e-3f);
    rt.Step();
    EXPECT_NEAR(RayDistance(), 2.75f, 1e-3f);

    lid->transform().SetParent(nullptr);
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    lid->transform().SetParent(&crate->transform());
    EXPECT_EQ(lidBox->attachedRigidbody(), body);
    // Only the body goes. The crate and the lid keep their colliders, and after the step neither
    // may still refer to it.
    Destroy(body);
    rt.Step();
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(RayDistance(), 2.75f, 1e-3f);  // a static collider now, where it was
}

TEST_F(PhysicsTest, DestroyedObjectsAndANewSceneLeaveTheWorld) {
    GameObject* wall = MakeBox(rt, "Wall", {0, 1, 3}, Vector3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    Destroy(wall);
    rt.Step();
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    // The earlier cast had filled this same hit, yet after a miss its collider must read as empty.
    EXPECT_FALSE(hit.collider);

    rt.RegisterScene({"A", 0, [](Runtime& r) { MakeBox(r, "WallA", {0, 1, 3}, Vector3(1)); }, {}});
    rt.RegisterScene({"B", 1, [](Runtime& r) { MakeBox(r, "WallB", {0, 1, 6}, Vector3(1)); }, {}});
    // LoadSceneNow has the scene's objects ready for a query at once, whereas LoadScene below is
    // followed by a step before its result is checked.
    ASSERT_TRUE(rt.LoadSceneNow("A"));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name, "WallA");
    rt.LoadScene("B");
    rt.Step();
    // WallA's face was at 2.5 and WallB's is at 5.5. Had the old scene's wall stayed in the world,
    // the ray would have met it first.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name, "WallB");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsTest, AKeptHitReadsNullOnceItsColliderIsDestroyed) {
    GameObject* wall = MakeBox(rt, "Wall", {0, 1, 3}, Vector3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    // Only the collider is destroyed and the wall object lives on. The hit still reads null,
    // because it finds its object through the collider.
    Destroy(wall->GetComponent<BoxCollider>());
    rt.Step();
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
}

// Same inputs, same run: a state hash after many steps of a small pile.
std::vector<float> SimulatePile() {
    // The Runtime is local, so each call builds and tears down a whole world. The results are
    // copied out as plain floats, since the box pointers end with it.
    Runtime rt;
    MakeFloor(rt);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 8; ++i) {
        // Centres are 0.55 apart for boxes 0.5 high, so they start with 5 cm gaps and do not
        // overlap. The small shifts in x and z make the pile lean and tumble: box 4 starts at
        // (0.1, 2.8, 0.2).
        GameObject* b = MakeBox(rt, "Box" + std::to_string(i), {0.1f * float(i % 3), 0.6f + 0.55f * float(i), 0.05f * float(i)}, Vector3(0.5f));
        b->AddComponent<Rigidbody>();
        boxes.push_back(b);
    }
    rt.RunFor(3.0);
    std::vector<float> state;
    for (GameObject* b : boxes) {
        const Vector3 p = b->transform().position();
        // Three position values for each of the 8 boxes, in creation order, give 24 floats;
        // rotation is left out.
        state.insert(state.end(), {p.x, p.y, p.z});
    }
    return state;
}

TEST(PhysicsDeterminismTest, TheSameSceneGivesTheSameStateEveryRun) {
    // The vectors are compared float by float with no tolerance, so a difference in the last bit
    // fails. The two calls do not overlap, so one world is gone before the other is made.
    EXPECT_EQ(SimulatePile(), SimulatePile());
}

}  // namespace
