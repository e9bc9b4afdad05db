// Navigation on Recast/Detour: the walkable mesh, agents that walk it, obstacles that cut it.
//
// The mesh is built from the scene's static colliders: every enabled, non-trigger collider
// on an active object without a Rigidbody, except on objects (or under parents) with a
// NavMeshModifier that opts out, a NavMeshAgent or a NavMeshObstacle. Recast rasterises
// them: floors' tops become walkable, everything else blocks. It is built when a scene
// that holds agents or obstacles (switched off or pooled ones too) has loaded, else the
// first time an agent, an obstacle or a query needs it, and again at once by
// NavMesh::Rebuild() (a new floor after an expansion); a rebuild places every agent again
// where it stands and keeps its destination. A rebuild rasterises only the tiles whose
// triangles changed, giving the mesh a whole build would.
//
// Agents run on DetourCrowd (avoiding each other), obstacles on DetourTileCache (carving
// the mesh around them, widened by the agent radius). Each frame, after LateUpdate, the
// world adds and removes obstacles, places newly enabled agents, steps the crowd (long
// frames in steps of at most 1/30 s, at most 8 of them) and writes each agent's position
// and heading to its transform. A transform moved by the game moves its agent there.
//
// Arrival rule. An agent with a destination stops ("settles") as soon as it is within
// stoppingDistance + NavMeshAgent::kArrivalTolerance (0.05 m, measured on the ground plane)
// of the destination's point on the mesh. With a stopping distance up to that tolerance it
// is then placed exactly on the destination's x and z (the height comes from the mesh),
// so a standing agent's position equals its destination; with a larger one it stops where
// it is. A settled agent has no velocity, remainingDistance is its distance to that point,
// and hasArrived() is true. Asking again for the same destination keeps it settled.
// A destination off the mesh (inside a standing obstacle's hole, say) is moved to the
// nearest mesh point. Whenever the mesh changes, every agent on its way, and every one
// standing off its destination, has it looked up again: the crowd would otherwise keep
// the point it moved the target to while the hole was there, and an agent whose
// destination comes free would never walk on to it.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

namespace engine {

class NavigationWorld;
namespace nav_detail {
struct NavImpl;
// How an agent takes part in the crowd: the crowd's avoidance settings it samples with
// (-1: none) and how far round it the crowd looks for others and walls.
struct CrowdRole {
    int avoidance = -2;
    float queryRange = -1.f;
    bool operator==(const CrowdRole&) const = default;
};
}

struct NavMeshBuildSettings {
    float agentRadius = 0.3f;    // the mesh keeps this far from walls
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;     // steps up to this high are walkable
    float maxSlope = 45.f;       // degrees
    float cellSize = 0.1f;       // metres, on the ground plane
    float cellHeight = 0.125f;   // metres; a power of two keeps floors at y = 0 exact
    int tileSize = 48;           // cells per tile side
    float maxEdgeLength = 12.f;  // metres
    float maxSimplificationError = 1.3f;  // cells
    int maxObstacles = 256;
    int maxAgents = 128;
    // How finely a walking agent samples its way past others, 0 (coarsest) .. 3. An
    // agent that stands (arrived, stopped or without a destination) does not sample.
    int avoidanceQuality = 2;
    // How far round itself, in its own radii, the least important walker looks for others
    // and walls; the most important looks 4/7 of that.
    float lookAheadRadii = 12.f;
    // Both measured over busy shop days of 21 seeds (bench/ShopDayBench.cpp,
    // BM_ShopDayCrowd): quality 2 at 12 radii serves as many customers a day as 3 at 14,
    // with two customers touching in 125 frames of the 21 days against 1439, and samples
    // 30 times a step instead of 75. Coarser sampling for walkers with no one near serves
    // fewer; 10 radii touches less still, but a crowd of 100 (bench/SceneBench.cpp)
    // reaches half as many of its stops.

    // One who stands looks round only as far as another could touch it.
    bool nearQueryWhileStanding = true;
    // With more walkers than this, one pressed on every side samples a quality lower,
    // refining its choice one time fewer (where it refines more than once).
    int thickCrowdWalkers = 16;
    // One who stands still with no one within its reach sits out the crowd's step.
    bool loneStandersSitOut = true;
    // A walker held up this many seconds (barely moving, still well short of its
    // destination) pushes through: for a while it follows its path without giving way or
    // being pushed, and the others step aside. Two crowds meeting head-on in an aisle
    // otherwise stand knotted for half a minute. 0: never.
    float pushThroughAfter = 2.f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

// Keeps an object and its children out of the navigation-mesh build.
class NavMeshModifier final : public Component {
public:
    bool ignoreFromBuild = true;
};

enum class NavMeshObstacleShape { Capsule, Box };

// A moving or standing obstacle that cuts a hole in the mesh while switched on. The shape
// is in the object's local space: a vertical cylinder (radius, height around center) or a
// box (size around center) turned with the object about the vertical axis. Detour cuts an
// obstacle into at most 8 tiles (tileSize cells each way): longer ones are cut short.
class NavMeshObstacle final : public Behaviour {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Capsule;
    Vector3 center{0.f, 1.f, 0.f};
    Vector3 size{1.f};
    float radius = 0.5f;
    float height = 2.f;
    // Only carving obstacles change the mesh; DetourCrowd has no other kind, so a
    // non-carving obstacle does nothing.
    bool carving = true;
    float carvingMoveThreshold = 0.1f;  // metres moved before the hole is cut again

    bool isCarving() const;  // currently cut into the mesh (or about to be)

    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshObstacle() override;

private:
    friend struct nav_detail::NavImpl;
    NavigationWorld* world_ = nullptr;
    std::uint32_t ref_ = 0;    // Detour obstacle ref (it has its own salt)
    std::uint32_t epoch_ = 0;  // the mesh build the ref belongs to
    Vector3 placedAt_{0.f};
    float placedYaw_ = 0.f;
};

// An agent walking the mesh. Public fields are read every frame.
class NavMeshAgent final : public Behaviour {
public:
    static constexpr float kArrivalTolerance = 0.05f;

    float speed = 3.5f;
    float angularSpeed = 120.f;  // degrees per second
    float acceleration = 8.f;
    float stoppingDistance = 0.f;
    float radius = 0.3f;
    float height = 1.8f;
    float baseOffset = 0.f;  // the transform sits this high above the mesh
    int avoidancePriority = 50;  // 0 most important .. 99 least: less important agents give way more
    bool updatePosition = true;
    bool updateRotation = true;

    // Asks for a path to `target`. False when the agent is not placed on the mesh, or no
    // mesh point lies near the target.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    Vector3 velocity() const;
    bool pathPending() const;
    bool hasPath() const;
    // Along the path to the destination's point on the mesh; infinity while pending,
    // 0 without a destination.
    float remainingDistance() const;
    bool isOnNavMesh() const;
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void ResetPath();
    // Moves the agent to the nearest mesh point to `position`; false when there is none.
    bool Warp(const Vector3& position);
    // The arrival rule above: a destination, not pending, and within
    // stoppingDistance + kArrivalTolerance of it.
    bool hasArrived() const;

    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshAgent() override;

private:
    friend struct nav_detail::NavImpl;
    NavigationWorld* world_ = nullptr;
    int crowdIndex_ = -1;      // Detour's agent index; valid only with the current epoch
    std::uint32_t epoch_ = 0;  // the crowd the index belongs to
    bool hasDestination_ = false;
    bool needsRequest_ = false;
    bool settled_ = false;
    bool stopped_ = false;
    bool placementFailed_ = false;
    Vector3 destination_{0.f};
    Vector3 target_{0.f};      // the destination's point on the mesh
    std::uint32_t resolvedAt_ = 0;  // NavImpl::meshChanges when target_ was looked up
    Vector3 lastWritten_{0.f}; // what the agent last wrote to its transform
    Vector3 failedAt_{0.f};
    float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
    nav_detail::CrowdRole appliedRole_;  // as last given to the crowd
    float heldUpFor_ = 0.f;     // seconds walking without getting on (pushThroughAfter)
    float pushingFor_ = -1.f;   // seconds pushing through; negative while not
    Vector3 pushedFrom_{0.f};   // where the push began
    Vector3 stepFrom_{0.f};     // where the crowd's last step took it from
};

struct NavMeshHit {
    Vector3 position{0.f};
    float distance = std::numeric_limits<float>::infinity();
    bool hit = false;
};

// Static access to the running runtime's navigation.
struct NavMesh {
    // Builds the mesh again from the scene now; agents are placed again.
    static void Rebuild();
    // The nearest mesh point within maxDistance of `position`.
    static bool SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance);
    // The corners of the shortest path; false when either end is off the mesh.
    static bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
    static NavMeshBuildSettings& settings();
};

class NavigationWorld final : public RuntimeSystem {
public:
    // The runtime's navigation, created (with the physics world) when first asked for.
    static NavigationWorld& Of(Runtime& rt);

    explicit NavigationWorld(Runtime& rt);
    ~NavigationWorld() override;

    void OnLateUpdate(float dt) override;
    void OnSceneLoaded() override;

    NavMeshBuildSettings settings;

    // Builds again the tiles whose colliders changed since the last build (the whole mesh
    // the first time, or when the shop's bounds or the settings changed).
    void Rebuild();
    void RebuildWhole();
    void EnsureBuilt();
    bool built() const;
    // The mesh's polygons, for drawing and tests.
    struct Polygon {
        std::vector<Vector3> vertices;
    };
    std::vector<Polygon> Polygons() const;
    struct ObstacleOutline {
        std::vector<Vector3> outline;  // closed loop at the obstacle's base
    };
    std::vector<ObstacleOutline> Obstacles() const;
    std::size_t agentCount() const;      // agents placed in the crowd
    std::size_t agentsSittingOut() const;  // of them, those the last frame's steps left out
    std::size_t obstacleCount() const;   // obstacles cut into the mesh
    double lastBuildMilliseconds() const;
    std::uint32_t buildCount() const;
    std::uint64_t tilesRasterised() const;  // tiles built from the scene's triangles, in all
    int lastTilesRebuilt() const;           // by the last build or rebuild

    nav_detail::NavImpl& impl() { return *impl_; }

private:
    std::unique_ptr<nav_detail::NavImpl> impl_;
};

}  // namespace engine
