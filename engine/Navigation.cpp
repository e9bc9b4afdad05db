// Navigation's components (agents and obstacles), the world that holds them and the
// mesh's queries. The build is in NavigationBuild.cpp, each frame's work in
// NavigationCrowd.cpp.
#include "engine/Navigation.h"


#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NavigationInternal.h"
#include "engine/Physics.h"

namespace engine {

// ---------------------------------------------------------------- components

namespace {
// SetDestination compares each new target with the stored destination against this distance, so a
// caller repeating the same point every frame does not start a new request each time.
constexpr float kSameDestination = 1e-4f;
}

void NavMeshAgent::OnEnable() {
    world_ = &NavigationWorld::Of(gameObject().runtime());
    world_->impl().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // The pointer is not cleared here, so the destructor may ask for the removal of an agent that
    // was already removed; RemoveAgent has to accept that.
    if (world_) world_->impl().RemoveAgent(*this);
}

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->impl().RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // An enabled agent that still waits to be placed passes this test; one whose placement failed
    // is refused, and Warp clears that flag.
    if (!world_ || !isActiveAndEnabled() || placementFailed_) {
        Debug::LogError("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    auto& impl = world_->impl();
    // The comparison is with the point last accepted, so tiny shifts cannot add up unnoticed. A
    // target 0.00005 from it returns true and leaves a settled agent settled, while one 0.001 away
    // starts a new request. A matching destination alone is not enough: the agent must also be
    // settled, waiting to send its request, or placed.
    if (hasDestination_ && glm::length(target - destination_) <= kSameDestination && (settled_ || needsRequest_ || impl.IsPlaced(*this)))
        return true;
    destination_ = target;
    hasDestination_ = true;
    settled_ = false;
    needsRequest_ = true;
    // Only a placed agent learns at once whether its request succeeded. For the others
    // needsRequest_ stays set, and true means no more than that the target was stored.
    if (impl.IsPlaced(*this)) return impl.Request(*this);
    return true;  // placed at the end of this frame, then sent on its way
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

Vector3 NavMeshAgent::velocity() const {
    // A settled agent reads as standing still whatever velocity the crowd still holds for it.
    if (!world_ || settled_) return Vector3(0.f);
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag ? Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vector3(0.f);
}

bool NavMeshAgent::pathPending() const {
    // A stopped agent is not pending even when it has a destination, so hasArrived can still be
    // true for one stopped close enough.
    if (!world_ || !hasDestination_ || settled_ || stopped_) return false;
    if (needsRequest_) return true;
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::hasPath() const {
    if (!world_ || !hasDestination_) return false;
    // Settling counts as having a path, so the answer does not depend on the crowd's target state
    // after arrival.
    if (settled_) return true;
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavMeshAgent::remainingDistance() const { return world_ ? world_->impl().RemainingDistance(*this) : 0.f; }

bool NavMeshAgent::isOnNavMesh() const {
    if (!world_) return false;
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == stopped_) return;
    // Stored before the world and placement checks, so a stop set on an agent not yet in the crowd
    // is remembered.
    stopped_ = stopped;
    if (!world_) return;
    auto& impl = world_->impl();
    if (!impl.IsPlaced(*this)) return;
    if (stopped) {
        const float zero[3] = {0, 0, 0};
        // A velocity request replaces the crowd's path target, so hasPath turns false unless the
        // agent has settled, and going on needs a fresh request from the kept destination.
        impl.crowd->requestMoveVelocity(crowdIndex_, zero);
    } else if (hasDestination_ && !settled_) {
        needsRequest_ = true;
        impl.Request(*this);
    }
}

void NavMeshAgent::ResetPath() {
    // destination_ keeps its old value, but with hasDestination_ false the getter returns the
    // transform's position instead.
    hasDestination_ = needsRequest_ = settled_ = false;
    if (world_ && world_->impl().IsPlaced(*this)) world_->impl().crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!world_ || !isActiveAndEnabled()) return false;
    auto& impl = world_->impl();
    impl.Frame(0.f);  // make sure the mesh exists
    // Warping drops the destination, so the caller must set one again to walk on; a stop set
    // earlier stays in force.
    hasDestination_ = needsRequest_ = settled_ = false;
    placementFailed_ = false;
    // The mesh point lies baseOffset below the transform: with an offset of 1, a position at y = 3
    // is looked up at y = 2.
    return impl.Place(*this, position - Vector3(0, baseOffset, 0));
}

bool NavMeshAgent::hasArrived() const {
    if (!hasDestination_ || pathPending()) return false;
    // With a stoppingDistance of 0.5 the agent has arrived at 0.55 or nearer.
    const float within = stoppingDistance + kArrivalTolerance;
    return world_ && !world_->impl().FartherThan(*this, within) && remainingDistance() <= within;
}

void NavMeshObstacle::OnEnable() {
    world_ = &NavigationWorld::Of(gameObject().runtime());
    world_->impl().AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (world_) world_->impl().RemoveObstacle(*this);
}

NavMeshObstacle::~NavMeshObstacle() {
    if (world_) world_->impl().RemoveObstacle(*this);
}

bool NavMeshObstacle::isCarving() const {
    // This does not ask whether the hole exists yet; Obstacles and obstacleCount do, through
    // IsCut.
    if (!world_ || !isActiveAndEnabled() || !carving) return false;
    return true;
}

// ---------------------------------------------------------------- world

NavigationWorld& NavigationWorld::Of(Runtime& rt) {
    if (NavigationWorld* w = rt.GetSystem<NavigationWorld>()) return *w;
    // The dereference below relies on PhysicsWorld::Of having added the navigation too. When
    // physics already exists, navigation is added on its own at the end.
    if (!rt.GetSystem<PhysicsWorld>()) {
        PhysicsWorld::Of(rt);  // makes both
        return *rt.GetSystem<NavigationWorld>();
    }
    return rt.AddSystem(std::make_unique<NavigationWorld>(rt));
}

NavigationWorld::NavigationWorld(Runtime& rt) : impl_(std::make_unique<nav_detail::NavImpl>(rt, *this)) {}
NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::OnLateUpdate(float dt) { impl_->Frame(dt); }

void NavigationWorld::OnSceneLoaded() {
    // A scene with agents (pooled ones too) gets its mesh now, not at its first walker's
    // first step; other scenes pay nothing until something asks.
    Runtime& rt = impl_->rt;
    if (!rt.FindObjectsOfType<NavMeshAgent>(true).empty() || !rt.FindObjectsOfType<NavMeshObstacle>(true).empty()) {
        impl_->Build();
        impl_->Frame(0.f);
    } else if (impl_->built) {
        // The old mesh belongs to the previous scene; marking it dirty makes EnsureBuilt or
        // Rebuild do a whole build when next called.
        impl_->dirty = true;
    }
}

void NavigationWorld::Rebuild() {
    // The partial rebuild needs an up-to-date mesh to start from; without one, or with a dirty
    // one, everything is built.
    if (impl_->built && !impl_->dirty)
        impl_->Rebuild();
    else
        impl_->Build();
    impl_->Frame(0.f);  // cut obstacles and place every agent again now
}

void NavigationWorld::RebuildWhole() {
    impl_->Build();
    impl_->Frame(0.f);
}

void NavigationWorld::EnsureBuilt() {
    if (!impl_->built || impl_->dirty) impl_->Build();
}

bool NavigationWorld::built() const { return impl_->built && impl_->navMesh; }

std::vector<NavigationWorld::Polygon> NavigationWorld::Polygons() const {
    std::vector<Polygon> out;
    const dtNavMesh* nm = impl_->navMesh;
    if (!nm) return out;
    for (int i = 0; i < nm->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nm->getTile(i);
        // Tile slots can be empty, and those have no header.
        if (!tile || !tile->header) continue;
        for (int j = 0; j < tile->header->polyCount; ++j) {
            const dtPoly& p = tile->polys[j];
            // Off-mesh connections are links between two points, with no surface to draw.
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            Polygon poly;
            for (int k = 0; k < p.vertCount; ++k) {
                // Vertices are packed three floats each, so index 5 starts at float 15.
                const float* v = &tile->verts[p.verts[k] * 3];
                poly.vertices.emplace_back(v[0], v[1], v[2]);
            }
            out.push_back(std::move(poly));
        }
    }
    return out;
}

std::vector<NavigationWorld::ObstacleOutline> NavigationWorld::Obstacles() const {
    std::vector<ObstacleOutline> out;
    const float inflate = settings.agentRadius;
    for (const auto& ref : impl_->obstacles) {
        const NavMeshObstacle* o = ref.get();
        if (!o || !impl_->IsCut(*o)) continue;
        const Transform& t = o->transform();
        const Vector3 s = t.lossyScale();
        const Vector3 c = t.TransformPoint(o->center);
        ObstacleOutline ol;
        if (o->shape == NavMeshObstacleShape::Capsule) {
            // The larger horizontal scale wins, so the outline stays a circle: radius 0.5 at scale
            // 2 with an agent radius of 0.3 gives 1.3.
            const float r = o->radius * std::max(std::abs(s.x), std::abs(s.z)) + inflate;
            const float bottom = c.y - o->height * std::abs(s.y) * 0.5f;
            for (int i = 0; i < 16; ++i) {
                const float a = float(i) / 16.f * 6.2831853f;
                ol.outline.emplace_back(c.x + std::cos(a) * r, bottom, c.z + std::sin(a) * r);
            }
        } else {
            // Only the ground-plane sides are widened, so the base height stays that of the box
            // itself.
            const Vector3 half = glm::abs(o->size * s) * 0.5f + Vector3(inflate, 0, inflate);
            const Quaternion q = glm::angleAxis(nav_detail::YawOf(t), Vector3(0, 1, 0));
            const float bottom = c.y - half.y;
            // The corners go round in order, so joining neighbours and then last to first closes
            // the loop without crossing.
            for (const glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                const Vector3 p = c + q * Vector3(half.x * k.x, 0, half.z * k.y);
                ol.outline.emplace_back(p.x, bottom, p.z);
            }
        }
        out.push_back(std::move(ol));
    }
    return out;
}

std::size_t NavigationWorld::agentCount() const {
    std::size_t n = 0;
    for (const auto& r : impl_->slots)
        if (r) ++n;
    return n;
}

std::size_t NavigationWorld::agentsSittingOut() const { return std::size_t(impl_->heldLastStep); }

std::size_t NavigationWorld::obstacleCount() const {
    std::size_t n = 0;
    for (const auto& r : impl_->obstacles)
        if (const NavMeshObstacle* o = r.get(); o && impl_->IsCut(*o)) ++n;
    return n;
}

double NavigationWorld::lastBuildMilliseconds() const { return impl_->lastBuildMs; }
std::uint32_t NavigationWorld::buildCount() const { return impl_->builds; }
std::uint64_t NavigationWorld::tilesRasterised() const { return impl_->tilesRasterised; }
int NavigationWorld::lastTilesRebuilt() const { return impl_->lastTilesRebuilt; }

// ---------------------------------------------------------------- statics

void NavMesh::Rebuild() { NavigationWorld::Of(Runtime::Current()).Rebuild(); }

NavMeshBuildSettings& NavMesh::settings() { return NavigationWorld::Of(Runtime::Current()).settings; }

bool NavMesh::SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance) {
    NavigationWorld& w = NavigationWorld::Of(Runtime::Current());
    w.EnsureBuilt();
    hit = NavMeshHit{};
    const float d = std::max(maxDistance, 0.f);
    const float ext[3] = {d, d, d};
    dtPolyRef ref = 0;
    Vector3 p;
    if (!w.impl().Nearest(position, ext, ref, p)) return false;
    const float dist = glm::length(p - position);
    // The search area is a box, whose corners lie farther off than its sides: with d = 1 a point
    // up to about 1.73 away could be found, so the true distance is checked.
    if (dist > d) return false;
    hit = {p, dist, true};
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    NavigationWorld& w = NavigationWorld::Of(Runtime::Current());
    w.EnsureBuilt();
    auto& impl = w.impl();
    dtPolyRef a = 0, b = 0;
    Vector3 pa, pb;
    if (!impl.Nearest(from, nav_detail::kTargetExtents, a, pa) ||
        !impl.Nearest(to, nav_detail::kTargetExtents, b, pb))
        return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int n = 0;
    // Detour also reports success when the end cannot be reached; the path then leads to the
    // polygon nearest to it, so true does not prove that the last corner is `to`.
    if (dtStatusFailed(impl.query->findPath(a, b, &pa.x, &pb.x, &impl.filter, path, &n, kMax)) || n == 0) return false;
    float pts[kMax * 3];
    int count = 0;
    if (dtStatusFailed(impl.query->findStraightPath(&pa.x, &pb.x, path, n, pts, nullptr, nullptr, &count, kMax))) return false;
    for (int i = 0; i < count; ++i) corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    return count > 0;
}

}  // namespace engine
