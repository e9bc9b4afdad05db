// Navigation on Recast/Detour through the real frame loop: the mesh from the scene's
// colliders, agents routing round walls, arriving exactly, avoiding each other, carved
// obstacles switched on and off, rebuilds (whole and by tile), long frames and stale
// Detour indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "BoxHelpers.h"

using namespace engine;

namespace {

GameObject* MakeFloor(Runtime& rt, Vector3 centre = Vector3(0), float sizeX = 20.f, float sizeZ = 20.f) {
    return MakeBox(rt, "Floor", centre + Vector3(0, -0.05f, 0), {sizeX, 0.1f, sizeZ});
}

NavMeshAgent* MakeAgent(Runtime& rt, const std::string& name, Vector3 pos) {
    GameObject* go = rt.CreateObject(name);
    go->transform().SetPosition(pos);
    return go->AddComponent<NavMeshAgent>();
}

float DistXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Runs until the agent counts as arrived, tracking the largest |z| it reached.
struct Walk {
    bool arrived = false;
    float maxAbsZ = 0.f;
    double seconds = 0;
};

Walk WalkUntilArrived(Runtime& rt, NavMeshAgent& agent, double maxSeconds) {
    Walk w;
    const double start = rt.time().time;
    w.arrived = rt.RunUntil(
        [&] {
            w.maxAbsZ = std::max(w.maxAbsZ, std::abs(agent.transform().position().z));
            return agent.hasArrived();
        },
        maxSeconds);
    w.seconds = rt.time().time - start;
    return w;
}

TEST(NavigationTest, TheMeshComesFromStaticCollidersAndLeavesOutBodiesAndOptedOutObjects) {
    Runtime rt;
    MakeFloor(rt);
    GameObject* crate = MakeBox(rt, "Crate", {3, 0.25f, 3}, Vector3(0.5f));
    crate->AddComponent<Rigidbody>();
    GameObject* mat = MakeBox(rt, "Decal", {-3, 0.5f, -3}, Vector3(2, 1, 2));
    mat->AddComponent<NavMeshModifier>();
    NavMeshHit hit;
    // The floor is walkable everywhere but a wall's width from its edge.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));
    EXPECT_FLOAT_EQ(hit.position.y, 0.f);  // floors at y = 0 come out exact
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, 3}, hit, 0.05f));    // a loose box does not cut the mesh
    EXPECT_TRUE(NavMesh::SamplePosition({-3, 0, -3}, hit, 0.05f));  // nor an opted-out object
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 12}, hit, 1.f));
    EXPECT_FALSE(NavigationWorld::Of(rt).Polygons().empty());
}

TEST(NavigationTest, AnAgentWalksRoundAWallAndStandsExactlyOnItsTarget) {
    Runtime rt;
    MakeFloor(rt);
    MakeBox(rt, "Wall", {0, 1, 0}, {0.4f, 2, 6});
    NavMeshAgent* agent = MakeAgent(rt, "Customer", {-5, 0, 0});
    rt.Step();
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vector3 target(5, 0, 0.37f);
    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_TRUE(agent->pathPending());
    rt.Step();
    EXPECT_FALSE(agent->pathPending());
    EXPECT_GT(agent->remainingDistance(), 10.f);  // the way round is longer than the straight line

    const Walk w = WalkUntilArrived(rt, *agent, 20.0);
    ASSERT_TRUE(w.arrived);
    EXPECT_GT(w.maxAbsZ, 3.f);  // went round the wall's end
    const Vector3 p = agent->transform().position();
    EXPECT_EQ(p.x, target.x);  // exactly, as the customer's arrival test needs
    EXPECT_EQ(p.z, target.z);
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + NavMeshAgent::kArrivalTolerance);
    EXPECT_EQ(agent->velocity(), Vector3(0));

    // Asked every frame for the same target (as a customer does), it stays put.
    for (int i = 0; i < 60; ++i) {
        agent->SetDestination(target);
        rt.Step();
    }
    EXPECT_EQ(agent->transform().position().x, target.x);
    EXPECT_EQ(agent->transform().position().z, target.z);
    EXPECT_TRUE(agent->hasArrived());
    // It faces the way it walked: roughly +x at the end.
    EXPECT_GT(agent->transform().forward().x, 0.5f);
}

// The agent's place and facing land in world space through a moved and turned parent,
// and it turns no faster than its angular speed allows.
TEST(NavigationTest, AnAgentUnderATurnedParentWalksAndTurnsInWorldSpace) {
    Runtime rt;
    MakeFloor(rt);
    GameObject* group = rt.CreateObject("Group");
    group->transform().SetPosition({2, 0, 1});
    group->transform().SetRotation(glm::angleAxis(glm::radians(90.f), Vector3(0, 1, 0)));
    NavMeshAgent* agent = MakeAgent(rt, "Customer", {-5, 0, 0});
    agent->transform().SetParent(&group->transform());
    agent->transform().SetRotation(Quaternion(1, 0, 0, 0));  // facing world +z
    agent->angularSpeed = 90.f;
    rt.Step();
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vector3 target(5, 0, 0);
    ASSERT_TRUE(agent->SetDestination(target));
    auto yaw = [&] {
        const Vector3 f = agent->transform().forward();
        return std::atan2(f.x, f.z);
    };
    const float maxStep = glm::radians(agent->angularSpeed) * rt.config().frameStep;
    float before = yaw();
    for (int i = 0; i < 30; ++i) {
        rt.Step();
        EXPECT_LE(std::abs(yaw() - before), maxStep * 1.001f) << "frame " << i;
        before = yaw();
    }
    EXPECT_GT(yaw(), glm::radians(20.f));  // turning towards +x, half a second into a 1 s turn
    EXPECT_LT(yaw(), glm::radians(60.f));

    ASSERT_TRUE(WalkUntilArrived(rt, *agent, 20.0).arrived);
    const Vector3 p = agent->transform().position();
    EXPECT_NEAR(p.x, target.x, 1e-4f);
    EXPECT_NEAR(p.z, target.z, 1e-4f);
    EXPECT_GT(agent->transform().forward().x, 0.9f);  // facing the way it walked, in the world
}

// The customer's own pattern: on arrival the agent is switched off and an obstacle on
// the same object switched on (others walk round it); for the next target the obstacle
// goes off and the agent on, and the agent gets its destination a frame later.
TEST(NavigationTest, AStandingCustomerIsAnObstacleAndWalksOnFromExactlyWhereItStood) {
    Runtime rt;
    MakeFloor(rt);
    NavMeshAgent* customer = MakeAgent(rt, "Customer", {-5, 0, 0});
    auto* obstacle = customer->gameObject().AddComponent<NavMeshObstacle>();
    obstacle->radius = 0.3f;
    obstacle->SetEnabled(false);
    NavMeshAgent* other = MakeAgent(rt, "Other", {0, 0, -5});
    rt.Step();
    const Vector3 stand(0, 0, 0.25f);
    customer->SetDestination(stand);
    ASSERT_TRUE(WalkUntilArrived(rt, *customer, 10.0).arrived);
    ASSERT_EQ(customer->transform().position().x, stand.x);
    ASSERT_EQ(customer->transform().position().z, stand.z);
    customer->SetEnabled(false);
    obstacle->SetEnabled(true);
    rt.Step();
    EXPECT_EQ(customer->transform().position().x, stand.x);
    EXPECT_EQ(customer->transform().position().z, stand.z);

    other->SetDestination({0, 0, 5});
    const Walk w = WalkUntilArrived(rt, *other, 15.0);
    ASSERT_TRUE(w.arrived);
    // Walking on: obstacle off, agent on; the agent is placed where the customer stands.
    obstacle->SetEnabled(false);
    customer->SetEnabled(true);
    rt.Step();
    ASSERT_TRUE(customer->isOnNavMesh());
    EXPECT_EQ(customer->transform().position().x, stand.x);
    EXPECT_EQ(customer->transform().position().z, stand.z);
    const Vector3 next(4, 0, -3);
    customer->SetDestination(next);
    ASSERT_TRUE(WalkUntilArrived(rt, *customer, 10.0).arrived);
    EXPECT_EQ(customer->transform().position().x, next.x);
    EXPECT_EQ(customer->transform().position().z, next.z);
}

// The crowd steps 30 times a second; at 60 frames a second a walker's transform still
// moves every frame, by the same distance, in between the crowd's last two steps.
TEST(NavigationTest, AWalkerMovesSmoothlyEveryFrameBetweenTheCrowdsSteps) {
    Runtime rt;
    MakeFloor(rt, Vector3(0), 40, 4);
    NavMeshAgent* agent = MakeAgent(rt, "Walker", {-15, 0, 0});
    rt.Step();
    agent->SetDestination({15, 0, 0});
    rt.RunFor(2.0);  // up to speed
    Vector3 was = agent->transform().position();
    for (int i = 0; i < 30; ++i) {
        rt.Step();
        const Vector3 at = agent->transform().position();
        EXPECT_NEAR(DistXZ(at, was), agent->speed * rt.time().deltaTime, 0.02f * agent->speed * rt.time().deltaTime)
            << "frame " << i;
        was = at;
    }
}

TEST(NavigationTest, TwoAgentsCrossingPathsKeepTheirDistance) {
    Runtime rt;
    MakeFloor(rt);
    NavMeshAgent* a = MakeAgent(rt, "A", {-4, 0, 0});
    NavMeshAgent* b = MakeAgent(rt, "B", {4, 0, 0.05f});
    rt.Step();
    a->SetDestination({4, 0, 0});
    b->SetDestination({-4, 0, 0.05f});
    float minDist = 1e9f;
    const bool done = rt.RunUntil(
        [&] {
            minDist = std::min(minDist, DistXZ(a->transform().position(), b->transform().position()));
            return a->hasArrived() && b->hasArrived();
        },
        20.0);
    EXPECT_TRUE(done);
    EXPECT_GE(minDist, 0.9f * (a->radius + b->radius));
}

// On a floor, one to stand at the origin and one to walk past it from 4 m off, placed.
std::pair<NavMeshAgent*, NavMeshAgent*> StanderAndWalker(Runtime& rt, float walkerZ) {
    MakeFloor(rt);
    NavMeshAgent* stander = MakeAgent(rt, "Stander", {0, 0, 0});
    NavMeshAgent* walker = MakeAgent(rt, "Walker", {-4, 0, walkerZ});
    rt.Step();
    return {stander, walker};
}

// One who stands (at a shelf, in the queue) samples no way round others; one who walks
// still steers round it, at every avoidance quality, and it keeps its place.
TEST(NavigationTest, AWalkerPassesOneWhoStandsWithoutTouchingAtEveryAvoidanceQuality) {
    for (int quality : {0, 1, 2, 3}) {
        SCOPED_TRACE(quality);
        Runtime rt;
        NavigationWorld::Of(rt).settings.avoidanceQuality = quality;
        auto [stander, walker] = StanderAndWalker(rt, 0.05f);
        ASSERT_TRUE(stander->SetDestination({0, 0, 0}));
        rt.Step();
        ASSERT_TRUE(stander->hasArrived());
        walker->SetDestination({4, 0, 0.05f});
        float minDist = 1e9f;
        const bool done = rt.RunUntil(
            [&] {
                minDist = std::min(minDist, DistXZ(walker->transform().position(), stander->transform().position()));
                return walker->hasArrived();
            },
            20.0);
        EXPECT_TRUE(done);
        EXPECT_GE(minDist, 0.9f * (walker->radius + stander->radius));
        EXPECT_LT(DistXZ(stander->transform().position(), {0, 0, 0}), 0.1f);
    }
}

// Two who stand and overlap (one put down on top of the other) both give way, however
// much wider one of them is, and end apart.
TEST(NavigationTest, OverlappingStandersBothGiveWayWhateverTheirWidths) {
    for (const float wideRadius : {0.3f, 0.9f}) {
        SCOPED_TRACE(wideRadius);
        Runtime rt;
        MakeFloor(rt);
        NavMeshAgent* small = MakeAgent(rt, "Small", {0, 0, 0});
        NavMeshAgent* wide = MakeAgent(rt, "Wide", {-4, 0, 0});
        wide->radius = wideRadius;
        rt.Step();
        ASSERT_TRUE(small->SetDestination({0, 0, 0}));
        rt.Step();
        ASSERT_TRUE(wide->Warp({0.6f * (small->radius + wideRadius), 0, 0}));
        float smallMoved = 0.f;
        rt.RunUntil(
            [&] {
                smallMoved = std::max(smallMoved, DistXZ(small->transform().position(), {0, 0, 0}));
                return false;
            },
            2.0);
        EXPECT_GT(smallMoved, 0.1f);
        EXPECT_GE(DistXZ(small->transform().position(), wide->transform().position()), 0.95f * (small->radius + wideRadius));
    }
}

TEST(NavigationTest, ACarvedObstacleTurnsAgentsRoundItAndSwitchedOffLetsThemThrough) {
    Runtime rt;
    MakeFloor(rt);
    GameObject* standing = rt.CreateObject("StandingCustomer");
    auto* obstacle = standing->AddComponent<NavMeshObstacle>();
    obstacle->radius = 0.8f;
    NavMeshAgent* agent = MakeAgent(rt, "Walker", {-5, 0, 0});
    rt.Step();
    EXPECT_EQ(NavigationWorld::Of(rt).obstacleCount(), 1u);

    agent->SetDestination({5, 0, 0});
    Walk w = WalkUntilArrived(rt, *agent, 20.0);
    ASSERT_TRUE(w.arrived);
    EXPECT_GT(w.maxAbsZ, obstacle->radius + agent->radius - 0.05f);

    obstacle->SetEnabled(false);
    agent->SetDestination({-5, 0, 0});
    w = WalkUntilArrived(rt, *agent, 20.0);
    ASSERT_TRUE(w.arrived);
    EXPECT_LT(w.maxAbsZ, 0.05f);  // straight through where the obstacle stood
    EXPECT_EQ(NavigationWorld::Of(rt).obstacleCount(), 0u);

}

// A destination under a standing obstacle is reached as near as the hole allows; once the
// obstacle goes, the agent walks on to the destination itself: whether the obstacle stood
// there before the agent was sent or came while it walked, and whether the agent was
// still on its way or already standing at the edge of the hole.
TEST(NavigationTest, AnObstacleOnTheDestinationHoldsTheAgentOffOnlyWhileItStands) {
    struct Case {
        bool obstacleFirst;
        double standFor;
    };
    for (const Case c : {Case{true, 0.5}, Case{true, 8.0}, Case{false, 1.0}, Case{false, 8.0}}) {
        SCOPED_TRACE(::testing::Message() << "obstacle first " << c.obstacleFirst << ", stands " << c.standFor << " s");
        Runtime rt;
        MakeFloor(rt);
        GameObject* standing = rt.CreateObject("LeavingCustomer");
        standing->transform().SetPosition({0, 0, 2.4f});
        auto* obstacle = standing->AddComponent<NavMeshObstacle>();
        obstacle->SetEnabled(c.obstacleFirst);
        NavMeshAgent* agent = MakeAgent(rt, "Walker", {-4, 0, 6});
        rt.Step();
        const Vector3 place(0, 0, 2.4f);
        agent->SetDestination(place);
        rt.Step();
        obstacle->SetEnabled(true);
        rt.RunFor(c.standFor);
        EXPECT_GT(DistXZ(agent->transform().position(), place), obstacle->radius) << "kept out of the hole";
        obstacle->SetEnabled(false);
        ASSERT_TRUE(rt.RunUntil([&] { return agent->hasArrived() && DistXZ(agent->transform().position(), place) < 0.5f; }, 15.0))
            << "stopped at " << agent->transform().position().x << ", " << agent->transform().position().z;
        EXPECT_EQ(agent->transform().position().x, place.x);
        EXPECT_EQ(agent->transform().position().z, place.z);
    }
}

TEST(NavigationTest, ABoxObstacleAcrossACorridorBlocksItUntilSwitchedOff) {
    Runtime rt;
    MakeFloor(rt, Vector3(0), 20, 3);  // a corridor 3 m wide
    NavMeshAgent* agent = MakeAgent(rt, "Walker", {-5, 0, 0});
    GameObject* gate = rt.CreateObject("Shelf");
    auto* box = gate->AddComponent<NavMeshObstacle>();
    box->shape = NavMeshObstacleShape::Box;
    box->size = {0.6f, 2, 4};
    rt.Step();
    agent->SetDestination({5, 0, 0});
    rt.RunFor(6.0);
    EXPECT_FALSE(agent->hasArrived());
    EXPECT_LT(agent->transform().position().x, 0.f);
    EXPECT_GT(agent->remainingDistance(), 5.f);
    box->SetEnabled(false);
    const Walk w = WalkUntilArrived(rt, *agent, 20.0);
    EXPECT_TRUE(w.arrived);
    // Switched on again where the agent now stands on the far side: back it cannot go.
    box->SetEnabled(true);
    agent->SetDestination({-5, 0, 0});
    rt.RunFor(6.0);
    EXPECT_GT(agent->transform().position().x, 0.f);
}

TEST(NavigationTest, ATurnedBoxObstacleCutsAlongItsOwnAxes) {
    Runtime rt;
    MakeFloor(rt);
    GameObject* shelf = rt.CreateObject("Shelf");
    auto* box = shelf->AddComponent<NavMeshObstacle>();
    box->shape = NavMeshObstacleShape::Box;
    box->size = {4, 2, 0.4f};  // long along its own x
    shelf->transform().SetEulerAngles({0, 45, 0});  // own x now points to (+x, -z)
    MakeAgent(rt, "Probe", {-8, 0, -8});
    rt.Step();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({1.2f, 0, -1.2f}, hit, 0.05f));  // inside the turned box
    EXPECT_FALSE(NavMesh::SamplePosition({-1.2f, 0, 1.2f}, hit, 0.05f));
    EXPECT_TRUE(NavMesh::SamplePosition({1.2f, 0, 1.2f}, hit, 0.05f));    // across it: clear
    EXPECT_TRUE(NavMesh::SamplePosition({1.8f, 0, 0}, hit, 0.05f));       // where it would be unturned
}

TEST(NavigationTest, RebuildingAfterANewFloorLetsAgentsReachItAndKeepsThemOnTheirWay) {
    Runtime rt;
    MakeFloor(rt, {0, 0, 0}, 10, 10);
    NavMeshAgent* agent = MakeAgent(rt, "Customer", {-2, 0, 0});
    rt.Step();
    const Vector3 target(9, 0, 0);  // on the expansion, not built yet
    EXPECT_FALSE(agent->SetDestination(target));
    MakeFloor(rt, {10, 0, 0}, 10, 10);  // the expansion's floor, touching the first
    NavMesh::Rebuild();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform().position().x, -2.f);  // placed again where it stood
    ASSERT_TRUE(agent->SetDestination(target));
    rt.RunFor(1.0);
    NavMesh::Rebuild();  // mid-walk: it carries on
    const Walk w = WalkUntilArrived(rt, *agent, 20.0);
    EXPECT_TRUE(w.arrived);
    EXPECT_EQ(agent->transform().position().x, target.x);
    EXPECT_EQ(NavigationWorld::Of(rt).buildCount(), 3u);
}

TEST(NavigationTest, LongFramesDoNotScatterAgents) {
    Runtime rt;
    MakeFloor(rt);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) agents.push_back(MakeAgent(rt, "A" + std::to_string(i), {-6, 0, -3.f + float(i)}));
    rt.Step();
    for (int i = 0; i < 6; ++i) agents[std::size_t(i)]->SetDestination({6, 0, 3.f - float(i)});
    for (int i = 0; i < 40; ++i) rt.Tick(0.3f);  // a stalling device
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(a->hasArrived()) << a->name() << " at " << a->transform().position().x << ", "
                                      << a->transform().position().z;
        EXPECT_LT(std::abs(a->transform().position().x), 10.f);
    }
}

TEST(NavigationTest, StaleDetourIndicesNeverReachANewAgent) {
    Runtime rt;
    MakeFloor(rt);
    NavMeshAgent* first = MakeAgent(rt, "First", {-3, 0, 0});
    rt.Step();
    first->SetDestination({3, 0, 0});
    Ref<NavMeshAgent> firstRef(first);
    Destroy(&first->gameObject());
    rt.Step();
    EXPECT_FALSE(firstRef);
    // The new agent takes the freed crowd slot and starts with no path.
    NavMeshAgent* second = MakeAgent(rt, "Second", {0, 0, 2});
    rt.Step();
    EXPECT_TRUE(second->isOnNavMesh());
    EXPECT_FALSE(second->hasPath());
    rt.RunFor(1.0);
    EXPECT_EQ(second->transform().position(), Vector3(0, 0, 2));
    EXPECT_EQ(NavigationWorld::Of(rt).agentCount(), 1u);

    // Switched off and on: off the crowd, then placed again, path forgotten.
    second->SetDestination({3, 0, 2});
    second->SetEnabled(false);
    EXPECT_EQ(NavigationWorld::Of(rt).agentCount(), 0u);
    EXPECT_FALSE(second->isOnNavMesh());
    second->SetEnabled(true);
    rt.Step();
    EXPECT_TRUE(second->isOnNavMesh());
    EXPECT_FALSE(second->hasPath());
}

TEST(NavigationTest, StoppingResettingAndWarping) {
    Runtime rt;
    MakeFloor(rt);
    NavMeshAgent* agent = MakeAgent(rt, "A", {-5, 0, 0});
    rt.Step();
    agent->SetDestination({5, 0, 0});
    rt.RunFor(1.0);
    const float x = agent->transform().position().x;
    EXPECT_GT(x, -4.f);
    agent->SetStopped(true);
    rt.RunFor(1.0);
    const float stoppedAt = agent->transform().position().x;
    rt.RunFor(1.0);
    EXPECT_NEAR(agent->transform().position().x, stoppedAt, 1e-3f);
    agent->SetStopped(false);
    rt.RunFor(0.5);
    EXPECT_GT(agent->transform().position().x, stoppedAt + 0.5f);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->Warp({2, 0, 2}));
    rt.RunFor(0.5);
    EXPECT_NEAR(DistXZ(agent->transform().position(), {2, 0, 2}), 0.f, 0.02f);
    // Moving the transform moves the agent.
    agent->transform().SetPosition({-2, 0, -2});
    agent->SetDestination({-2, 0, 2});
    EXPECT_TRUE(WalkUntilArrived(rt, *agent, 10.0).arrived);
    EXPECT_EQ(agent->transform().position().z, 2.f);
    // A stopping distance: stops that far short, where it is.
    agent->stoppingDistance = 1.f;
    agent->SetDestination({-2, 0, -3});
    EXPECT_TRUE(WalkUntilArrived(rt, *agent, 10.0).arrived);
    EXPECT_NEAR(agent->transform().position().z, -2.f, 0.1f);
}

// Two files of walkers crossing through each other; with `thickFrom` walkers the crowd
// counts as thick, and those pressed on every side sample coarser.
struct Crossing {
    bool through = false;
    double seconds = 0;
    float closest = 1e9f;
};

Crossing CrossTwoFiles(int thickFrom) {
    Runtime rt;
    MakeFloor(rt);
    NavigationWorld::Of(rt).settings.thickCrowdWalkers = thickFrom;
    std::vector<NavMeshAgent*> crowd;
    for (int i = 0; i < 16; ++i) {
        const float side = i % 2 ? 1.f : -1.f, z = 0.7f * float(i / 2) - 2.45f;
        crowd.push_back(MakeAgent(rt, "Walker" + std::to_string(i), {-4.f * side, 0, z}));
    }
    rt.Step();
    for (NavMeshAgent* a : crowd) a->SetDestination(a->transform().position() * Vector3(-1, 1, 1));
    Crossing c;
    const double start = rt.time().time;
    c.through = rt.RunUntil(
        [&] {
            for (std::size_t i = 0; i < crowd.size(); ++i)
                for (std::size_t j = i + 1; j < crowd.size(); ++j)
                    c.closest = std::min(c.closest, DistXZ(crowd[i]->transform().position(), crowd[j]->transform().position()));
            return std::all_of(crowd.begin(), crowd.end(), [](NavMeshAgent* a) { return a->hasArrived(); });
        },
        30.0);
    c.seconds = rt.time().time - start;
    return c;
}

// Sampling coarser in a press, the crowd still gets through about as soon, and no one
// walks into another.
TEST(NavigationTest, AThickCrowdCrossingItselfGetsThroughAsSoonWithoutOverlapping) {
    const Crossing full = CrossTwoFiles(INT_MAX), pressed = CrossTwoFiles(4);
    ASSERT_TRUE(full.through);
    ASSERT_TRUE(pressed.through);
    EXPECT_LE(pressed.seconds, 1.25 * full.seconds);
    EXPECT_GE(pressed.closest, 0.9f * 2.f * 0.3f);
}

// A stander alone sits out the crowd's step; a walker passing close brings it back in
// (to be pushed aside if need be), and once sent on it walks from where it stood. Every
// frame ends exactly as with everyone in every step.
struct StanderRun {
    std::vector<Vector3> trace;  // the stander's and the walker's positions, frame by frame
    std::vector<std::size_t> sittingOut;
    bool walkerArrived = false, standerArrived = false;
    Vector3 standerEnd{0.f};
};

StanderRun PassAStanderThenSendItOn(bool sitOut) {
    Runtime rt;
    NavigationWorld::Of(rt).settings.loneStandersSitOut = sitOut;
    auto [stander, walker] = StanderAndWalker(rt, 0.2f);
    stander->SetDestination({0, 0, 0});
    StanderRun run;
    const auto record = [&] {
        run.trace.push_back(stander->transform().position());
        run.trace.push_back(walker->transform().position());
        run.sittingOut.push_back(NavigationWorld::Of(rt).agentsSittingOut());
    };
    for (int i = 0; i < 10; ++i) rt.Step(), record();
    walker->SetDestination({-1, 0, 0.2f});
    rt.RunUntil([&] { return record(), walker->hasArrived(); }, 5.0);
    walker->Warp({0.4f, 0, 0});  // closer than the two may stand: both give way
    rt.RunUntil([&] { return record(), false; }, 1.0);
    walker->SetDestination({4, 0, 0.2f});
    run.walkerArrived = rt.RunUntil([&] { return record(), walker->hasArrived(); }, 10.0);
    for (int i = 0; i < 10; ++i) rt.Step(), record();
    const Vector3 next(3, 0, -2);
    stander->SetDestination(next);
    run.standerArrived = rt.RunUntil([&] { return record(), stander->hasArrived(); }, 10.0);
    run.standerEnd = stander->transform().position();
    return run;
}

// Two walkers meet head-on in an aisle too narrow to pass: giving way to each other they
// stand knotted; pushing through, each gets by and arrives. One sent onto the spot where
// another stands never pushes: it waits beside it.
TEST(NavigationTest, WalkersHeldUpFarFromTheirDestinationPushThroughButNeverOntoAStander) {
    struct Case {
        float pushAfter;
        bool through;
    };
    for (const Case c : {Case{0.f, false}, Case{2.f, true}}) {
        SCOPED_TRACE(c.pushAfter);
        Runtime rt;
        MakeFloor(rt, Vector3(0), 16, 1.f);  // walkable 0.4 m wide: one agent at a time
        NavigationWorld::Of(rt).settings.pushThroughAfter = c.pushAfter;
        NavMeshAgent* a = MakeAgent(rt, "A", {-6, 0, 0});
        NavMeshAgent* b = MakeAgent(rt, "B", {6, 0, 0});
        rt.Step();
        a->SetDestination({6, 0, 0});
        b->SetDestination({-6, 0, 0});
        const bool done = rt.RunUntil([&] { return a->hasArrived() && b->hasArrived(); }, 30.0);
        EXPECT_EQ(done, c.through);
        if (!c.through) {
            EXPECT_LT(a->transform().position().x, b->transform().position().x) << "neither got past the other";
        }
    }
    Runtime rt;
    MakeFloor(rt);
    NavMeshAgent* stander = MakeAgent(rt, "Stander", {0, 0, 0});
    NavMeshAgent* comer = MakeAgent(rt, "Comer", {-5, 0, 0});
    rt.Step();
    stander->SetDestination({0, 0, 0});
    comer->SetDestination({0, 0, 0});
    float closest = 1e9f;
    rt.RunUntil([&] {
        closest = std::min(closest, DistXZ(stander->transform().position(), comer->transform().position()));
        return false;
    }, 15.0);
    EXPECT_TRUE(stander->hasArrived());
    EXPECT_EQ(stander->transform().position(), Vector3(0));
    EXPECT_GE(closest, 0.9f * (stander->radius + comer->radius));
}

TEST(NavigationTest, ALoneStanderSitsOutTheStepAndRejoinsItWhenNeeded) {
    const StanderRun run = PassAStanderThenSendItOn(true);
    ASSERT_TRUE(run.walkerArrived);
    ASSERT_TRUE(run.standerArrived);
    EXPECT_EQ(run.standerEnd.x, 3.f);
    EXPECT_EQ(run.standerEnd.z, -2.f);
    const auto& out = run.sittingOut;
    EXPECT_EQ(out.front(), 2u);  // neither has anywhere to go, and they stand 4 m apart
    // While the walker walks up, the stander sits out alone; put down on top of it, the
    // walker brings it into the step; the walker gone and standing again, both sit out.
    const auto touching = std::find(out.begin() + 10, out.end(), 0u);
    ASSERT_NE(touching, out.end());
    EXPECT_NE(std::find(out.begin() + 10, touching, 1u), touching);
    EXPECT_NE(std::find(touching, out.end(), 2u), out.end());

    const StanderRun everyStep = PassAStanderThenSendItOn(false);
    EXPECT_EQ(everyStep.trace, run.trace);
    EXPECT_EQ(std::count(everyStep.sittingOut.begin(), everyStep.sittingOut.end(), 0u),
              std::ptrdiff_t(everyStep.sittingOut.size()));
}

TEST(NavigationTest, ASceneWithPooledAgentsGetsItsMeshAsItLoadsAndANewSceneANewMesh) {
    Runtime rt;
    rt.RegisterScene({"Shop", 0,
                      [](Runtime& r) {
                          MakeFloor(r);
                          NavMeshAgent* pooled = MakeAgent(r, "Customer", {0, 0, 0});
                          pooled->gameObject().SetActive(false);
                      },
                      {}});
    rt.RegisterScene({"Street", 1, [](Runtime& r) { MakeFloor(r, {100, 0, 0}, 10, 10); }, {}});
    ASSERT_TRUE(rt.LoadSceneNow("Shop"));
    NavigationWorld& nav = NavigationWorld::Of(rt);
    EXPECT_TRUE(nav.built());
    EXPECT_EQ(nav.buildCount(), 1u);
    rt.Step(3);
    EXPECT_EQ(nav.buildCount(), 1u);
    rt.LoadScene("Street");
    rt.Step();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f));  // the shop's floor is gone
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, hit, 0.5f));
}

TEST(NavigationTest, AnAgentOffTheMeshSaysSo) {
    Runtime rt;
    LogCapture log;
    MakeFloor(rt);
    NavMeshAgent* agent = MakeAgent(rt, "Lost", {0, 0, 40});
    rt.Step();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_TRUE(log.ContainsFragment("Failed to create agent because it is not close enough to the NavMesh"));
    agent->transform().SetPosition({0, 0, 4});
    rt.Step();
    EXPECT_TRUE(agent->isOnNavMesh());
}

// What an agent could tell of the mesh: every polygon's corners (in a fixed order), the
// nearest mesh point on a grid of samples and a path across the floor.
struct Walkable {
    std::vector<std::vector<float>> polygons;
    std::vector<float> samples;
    std::vector<float> path;
    bool operator==(const Walkable&) const = default;
};

Walkable WalkableNow(Runtime& rt) {
    Walkable w;
    for (const auto& p : NavigationWorld::Of(rt).Polygons()) {
        std::vector<float> corners;
        for (const Vector3& v : p.vertices) corners.insert(corners.end(), {v.x, v.y, v.z});
        w.polygons.push_back(std::move(corners));
    }
    std::sort(w.polygons.begin(), w.polygons.end());
    for (float x = -9.5f; x < 10.f; x += 1.f)
        for (float z = -9.5f; z < 10.f; z += 1.f) {
            NavMeshHit hit;
            if (NavMesh::SamplePosition({x, 0, z}, hit, 0.6f))
                w.samples.insert(w.samples.end(), {hit.position.x, hit.position.y, hit.position.z});
            else
                w.samples.push_back(-1000.f);
        }
    std::vector<Vector3> corners;
    NavMesh::CalculatePath({-8, 0, -8}, {8, 0, 8}, corners);
    for (const Vector3& c : corners) w.path.insert(w.path.end(), {c.x, c.y, c.z});
    return w;
}

// A 20 x 20 m floor (5 x 5 tiles) with a wall in the south-west, a standing obstacle next
// to it and one in the far corner: a rebuild by tile must give the mesh a whole build does,
// obstacles next to the change cut again, and leave the far tiles alone.
TEST(NavigationTest, ARebuildByTileGivesTheWholeBuildsMeshAndLeavesFarTilesAlone) {
    struct Case {
        const char* what;
        std::function<void(Runtime&, GameObject& wall)> change;
    };
    const std::vector<Case> cases = {
        {"a wall moved", [](Runtime&, GameObject& wall) { wall.transform().SetPosition({-6, 1, -4}); }},
        {"a wall taken away", [](Runtime&, GameObject& wall) { wall.SetActive(false); }},
        {"a wall put up", [](Runtime& rt, GameObject&) { MakeBox(rt, "NewWall", {-5, 1, -7}, {3, 2, 0.4f}); }},
        {"a wall turned", [](Runtime&, GameObject& wall) {
             wall.transform().SetRotation(glm::angleAxis(0.6f, Vector3(0, 1, 0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt;
        MakeFloor(rt);
        GameObject* wall = MakeBox(rt, "Wall", {-6, 1, -6}, {0.4f, 2, 4});
        for (Vector3 at : {Vector3(-4.5f, 0, -6), Vector3(8, 0, 8)}) {
            auto* o = rt.CreateObject("Standing")->AddComponent<NavMeshObstacle>();
            o->transform().SetPosition(at);
            o->radius = 0.6f;
        }
        NavMeshAgent* agent = MakeAgent(rt, "Customer", {7, 0, -7});
        rt.Step();
        NavigationWorld& nav = NavigationWorld::Of(rt);
        ASSERT_EQ(nav.lastTilesRebuilt(), 25);  // the first build is whole
        const std::uint64_t before = nav.tilesRasterised();

        c.change(rt, *wall);
        NavMesh::Rebuild();
        EXPECT_GT(nav.lastTilesRebuilt(), 0);
        EXPECT_LE(nav.lastTilesRebuilt(), 4);  // the wall's tiles, nothing past the next tile
        EXPECT_EQ(nav.tilesRasterised() - before, std::uint64_t(nav.lastTilesRebuilt()));
        EXPECT_EQ(nav.obstacleCount(), 2u);
        EXPECT_TRUE(agent->isOnNavMesh());
        const Walkable byTile = WalkableNow(rt);

        nav.RebuildWhole();
        EXPECT_EQ(nav.lastTilesRebuilt(), 25);
        const Walkable whole = WalkableNow(rt);
        EXPECT_EQ(byTile.polygons, whole.polygons);
        EXPECT_EQ(byTile.samples, whole.samples);
        EXPECT_EQ(byTile.path, whole.path);
        EXPECT_FALSE(whole.path.empty());
    }
}

TEST(NavigationTest, ARebuildWithNothingChangedRasterisesNothingAndNewBoundsBuildWhole) {
    Runtime rt;
    MakeFloor(rt);
    NavMeshAgent* agent = MakeAgent(rt, "Customer", {0, 0, 0});
    rt.Step();
    NavigationWorld& nav = NavigationWorld::Of(rt);
    NavMesh::Rebuild();
    EXPECT_EQ(nav.lastTilesRebuilt(), 0);
    EXPECT_EQ(nav.buildCount(), 2u);
    EXPECT_TRUE(agent->isOnNavMesh());

    MakeFloor(rt, {20, 0, 0});  // past the mesh's bounds: a new grid
    NavMesh::Rebuild();
    EXPECT_GT(nav.lastTilesRebuilt(), 25);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({25, 0, 0}, hit, 0.1f));
}

}  // namespace
