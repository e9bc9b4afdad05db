// Navigation each frame: obstacles cut into the tile cache, agents placed in the crowd,
// their paths asked for, the crowd's step, and its results written back to the agents.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NavigationInternal.h"

namespace engine {
namespace nav_detail {
namespace {

constexpr float kPlacementExtents[3] = {1.f, 2.f, 1.f};
constexpr int kMaxCrowdSteps = 8;  // a longer frame drops the rest
// A walker counts as held up while it gets on at less than this share of its speed; it
// pushes through for at most kPushSeconds, or until it has got this many of its radii
// away and no one touches it.
constexpr float kHeldUpSpeedShare = 0.15f;
constexpr float kPushSeconds = 3.f;
constexpr float kPushRadii = 4.f;
// Nor does it push within this many of its radii of its destination, where the one it
// presses against may stand on the very spot it was sent to.
constexpr float kNoPushNearTargetRadii = 4.f;

// Height is left out, so an agent counts as arrived even if the mesh lies a little above or below
// the point asked for.
float DistXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
float DistXZ(const float* a, const Vector3& b) { return std::hypot(a[0] - b.x, a[2] - b.z); }

}  // namespace

// ---------------------------------------------------------------- frame

void NavImpl::Frame(float dt) {
    for (auto it = agents.begin(); it != agents.end();) it = it->get() ? it + 1 : agents.erase(it);
    for (auto it = obstacles.begin(); it != obstacles.end();) it = it->get() ? it + 1 : obstacles.erase(it);
    if ((dirty || !built) && (!agents.empty() || !obstacles.empty())) Build();
    if (!navMesh) {
        SyncAgents();  // reports agents that cannot be placed
        return;
    }
    SyncObstacles();
    FlushTileCache();
    SyncAgents();
    AfterStep(dt, StepCrowd(dt));
}

// Finds the closest point of the mesh within the box p plus or minus ext. When it returns false,
// out is left as it was.
bool NavImpl::Nearest(const Vector3& p, const float* ext, dtPolyRef& ref, Vector3& out) const {
    if (!query) return false;
    ref = 0;
    float pt[3];
    // Detour reports success even when the box holds no polygon, so the ref has to be tested too.
    if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, pt)) || !ref) return false;
    out = ToVec(pt);
    return true;
}

// One update call rebuilds at most one tile, hence the loop until the cache reports that nothing
// is left, with 512 calls as the limit. It also works off the queued obstacle requests, which Cut
// and Uncut rely on when the queue is full.
void NavImpl::FlushTileCache() {
    if (!tileCache || !navMesh) return;
    bool upToDate = false;
    for (int i = 0; i < 512 && !upToDate; ++i)
        if (dtStatusFailed(tileCache->update(0.f, navMesh, &upToDate))) break;
    // Counted once the tiles are rebuilt, so a lookup between an obstacle's change and
    // the flush is made again after it.
    if (obstaclesChanged) ++meshChanges;
    obstaclesChanged = false;
}

// ---------------------------------------------------------------- obstacles

bool NavImpl::IsCut(const NavMeshObstacle& o) const { return tileCache && o.ref_ != 0 && o.epoch_ == epoch; }

// Queues the obstacle's shape and notes where it stood. The hole appears in the mesh at the next
// flush. False means that nothing was cut and the obstacle's state is unchanged.
bool NavImpl::Cut(NavMeshObstacle& o) {
    if (!tileCache) return false;
    const Transform& t = o.transform();
    const Vector3 s = t.lossyScale();
    const Vector3 centre = t.TransformPoint(o.center);
    const float yaw = YawOf(t);
    // The mesh is already drawn in by the agent's radius, so the hole must grow by the same amount
    // to keep an agent's body, and not just its centre, clear of the obstacle.
    const float inflate = owner.settings.agentRadius;
    auto add = [&](dtObstacleRef* ref) -> dtStatus {
        if (o.shape == NavMeshObstacleShape::Capsule) {
            // The cylinder stays round, so the larger horizontal scale wins: a radius of 0.5
            // scaled by 2 in x and 3 in z gives 1.5, plus the agent's radius.
            const float r = o.radius * std::max(std::abs(s.x), std::abs(s.z)) + inflate;
            const float h = o.height * std::abs(s.y);
            const float below = owner.settings.agentClimb;
            // Detour places a cylinder by the centre of its base. The base is lowered by the climb
            // and the height grows by as much, so the top stays: centre 1, height 2 and climb 0.4
            // give a base at -0.4 and a top at 2.
            const Vector3 bottom = centre - Vector3(0, h * 0.5f + below, 0);
            return tileCache->addObstacle(&bottom.x, r, h + below, ref);
        }
        // Half sizes, widened by the agent's radius at the sides and by the climb above and below.
        // The box turns about the vertical axis alone, so a tilt of the object is not followed.
        Vector3 half = glm::abs(o.size * s) * 0.5f + Vector3(inflate, owner.settings.agentClimb, inflate);
        return tileCache->addBoxObstacle(&centre.x, &half.x, yaw, ref);
    };
    dtObstacleRef ref = 0;
    dtStatus st = add(&ref);
    // This detail means that the request queue is full, not that there are too many obstacles:
    // flushing empties the queue and a second try can succeed.
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        FlushTileCache();
        st = add(&ref);
    }
    if (dtStatusFailed(st)) {
        Debug::LogWarning("NavMeshObstacle '" + o.name() + "' could not be carved (too many obstacles).");
        return false;
    }
    o.ref_ = ref;
    o.epoch_ = epoch;
    obstaclesChanged = true;
    // Later movement is measured from here.
    o.placedAt_ = t.position();
    o.placedYaw_ = yaw;
    return true;
}

// Queues the removal of the hole, which closes at the next flush. A ref from an earlier cache is
// just forgotten, since that cache took its obstacles with it.
void NavImpl::Uncut(NavMeshObstacle& o) {
    if (!IsCut(o)) {
        o.ref_ = 0;
        return;
    }
    dtStatus st = tileCache->removeObstacle(o.ref_);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        FlushTileCache();
        tileCache->removeObstacle(o.ref_);
    }
    o.ref_ = 0;
    obstaclesChanged = true;
}

void NavImpl::SyncObstacles() {
    for (auto& ref : obstacles) {
        NavMeshObstacle* o = ref.get();
        if (!o) continue;
        if (!o->carving) {
            if (IsCut(*o)) Uncut(*o);
            continue;
        }
        if (!IsCut(*o)) {
            Cut(*o);
            continue;
        }
        const Transform& t = o->transform();
        // Measured from the place of the last cut and not from the last frame, so a slow drift
        // adds up until it passes the threshold.
        const float moved = glm::length(t.position() - o->placedAt_);
        float turn = std::abs(YawOf(t) - o->placedYaw_);
        // Takes the short way round: yaws of 3.1 and -3.1 differ by 6.2, which is really a turn of
        // about 0.08.
        turn = std::min(turn, 2.f * 3.14159265f - turn);
        if (moved > o->carvingMoveThreshold || turn > glm::radians(2.f)) {
            // A cut cannot be moved, so it is removed and added again; both requests are worked
            // off by the flush that follows in Frame.
            Uncut(*o);
            Cut(*o);
        }
    }
}

void NavImpl::AddObstacle(NavMeshObstacle& o) {
    // Adding twice has no effect. The cut itself is left to SyncObstacles.
    for (auto& r : obstacles)
        if (r.get() == &o) return;
    obstacles.emplace_back(&o);
}

void NavImpl::RemoveObstacle(NavMeshObstacle& o) {
    // Must come before the obstacle leaves the list, as SyncObstacles no longer sees it afterwards
    // and its hole would stay.
    Uncut(o);
    std::erase_if(obstacles, [&](const Ref<NavMeshObstacle>& r) { return !r || r.get() == &o; });
}

// ---------------------------------------------------------------- agents

bool NavImpl::IsPlaced(const NavMeshAgent& a) const {
    // The index alone proves nothing, as it may come from an earlier crowd or have gone to another
    // agent since; the epoch and the slot pointing back at this agent settle it.
    return crowd && a.epoch_ == epoch && a.crowdIndex_ >= 0 && std::size_t(a.crowdIndex_) < slots.size() &&
           slots[std::size_t(a.crowdIndex_)].get() == &a;
}

const dtCrowdAgent* NavImpl::CrowdAgent(const NavMeshAgent& a) const {
    return IsPlaced(a) ? crowd->getAgent(a.crowdIndex_) : nullptr;
}

namespace {

// Translates an agent's fields and its role into DetourCrowd's parameters. Radius and height are
// kept above zero, speed and acceleration from going negative.
dtCrowdAgentParams MakeParams(const NavMeshAgent& a, const CrowdRole& role) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.speed, 0.f);
    p.collisionQueryRange = role.queryRange;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 0.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Sampling the ways past others is most of the crowd's cost: one who stands has no way
    // to choose (the others still steer round it).
    if (role.avoidance >= 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // A role without avoidance has -1, which does not fit the unsigned field; it becomes 0, and
    // the flag left unset above keeps it from being used.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(role.avoidance, 0));
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

}  // namespace

// The value only grows while a crowd lives; MakeCrowd sets it back to zero. It uses the same lower
// limit as MakeParams.
void NavImpl::Widen(const NavMeshAgent& a) { widestRadius = std::max(widestRadius, std::max(a.radius, 0.01f)); }

CrowdRole NavImpl::Role(const NavMeshAgent& a) const {
    const float radius = std::max(a.radius, 0.01f);
    const bool standing = Standing(a);
    // One pushing through follows its path and looks at no one: others give way to it.
    if (!standing && a.pushingFor_ >= 0.f) return {-1, 0.01f};
    if (standing && owner.settings.nearQueryWhileStanding) {
        // One who stands only needs to know who touches it, to be pushed aside: no one
        // further than its own radius and the widest agent's.
        return {-1, radius + std::max(widestRadius, radius)};
    }
    // DetourCrowd has no priorities: a less important agent looks further ahead and so
    // starts giving way sooner.
    const float importance = 1.f - float(std::clamp(a.avoidancePriority, 0, 99)) / 99.f;
    const float range = radius * std::max(owner.settings.lookAheadRadii, 1.f) * (1.f - 3.f / 7.f * importance);
    if (standing) return {-1, range};
    const int quality = std::clamp(owner.settings.avoidanceQuality, 0, kAvoidanceQualities - 1);
    // Sampling grows with the walkers: in a big crowd one pressed on every side (as many
    // neighbours as the crowd lets it see) samples coarser.
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (walkersLastStep > owner.settings.thickCrowdWalkers && ag && ag->nneis >= DT_CROWDAGENT_MAX_NEIGHBOURS)
        return {PressedSlot(quality), range};
    return {quality, range};
}

void NavImpl::ApplyParams(NavMeshAgent& a, bool force) {
    if (!IsPlaced(a)) return;
    Widen(a);
    const CrowdRole role = Role(a);
    if (!force && a.appliedSpeed_ == a.speed && a.appliedAccel_ == a.acceleration && a.appliedRadius_ == a.radius &&
        a.appliedHeight_ == a.height && a.appliedRole_ == role)
        return;
    const dtCrowdAgentParams p = MakeParams(a, role);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    // Walls met while the agent looked less far are looked up again for the wider reach.
    if (role.queryRange > a.appliedRole_.queryRange) ag->boundary.reset();
    crowd->updateAgentParameters(a.crowdIndex_, &p);
    a.appliedSpeed_ = a.speed;
    a.appliedAccel_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedRole_ = role;
}

bool NavImpl::Place(NavMeshAgent& a, const Vector3& at) {
    Unplace(a);
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!crowd || !Nearest(at, kPlacementExtents, ref, nearest)) {
        if (!a.placementFailed_)
            Debug::LogWarning("Failed to create agent because it is not close enough to the NavMesh ('" + a.name() + "').");
        a.placementFailed_ = true;
        a.failedAt_ = a.transform().position();
        return false;
    }
    a.appliedRole_ = CrowdRole{};
    a.heldUpFor_ = 0.f;
    a.pushingFor_ = -1.f;
    Widen(a);
    const dtCrowdAgentParams p = MakeParams(a, Role(a));
    const int idx = crowd->addAgent(&nearest.x, &p);
    if (idx < 0) {
        if (!a.placementFailed_)
            Debug::LogError("NavMeshAgent '" + a.name() + "': the crowd is full (" +
                            std::to_string(owner.settings.maxAgents) + " agents).");
        a.placementFailed_ = true;
        a.failedAt_ = a.transform().position();
        return false;
    }
    slots[std::size_t(idx)] = &a;
    a.crowdIndex_ = idx;
    a.stepFrom_ = nearest;
    a.epoch_ = epoch;
    a.placementFailed_ = false;
    a.settled_ = false;
    ApplyParams(a, true);
    if (a.updatePosition) a.transform().SetPosition(nearest + Vector3(0, a.baseOffset, 0));
    a.lastWritten_ = a.transform().position();
    if (a.hasDestination_) a.needsRequest_ = true;
    return true;
}

// For an agent whose crowd is gone there is nothing to remove, and just its index is cleared.
void NavImpl::Unplace(NavMeshAgent& a) {
    if (IsPlaced(a)) {
        crowd->removeAgent(a.crowdIndex_);
        slots[std::size_t(a.crowdIndex_)] = nullptr;
    }
    a.crowdIndex_ = -1;
}

void NavImpl::AddAgent(NavMeshAgent& a) {
    for (auto& r : agents)
        if (r.get() == &a) return;
    agents.emplace_back(&a);
    // An agent that is switched on again gets a new try, and a new warning if it fails.
    a.placementFailed_ = false;
}

void NavImpl::RemoveAgent(NavMeshAgent& a) {
    Unplace(a);
    std::erase_if(agents, [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &a; });
    a.hasDestination_ = a.needsRequest_ = a.settled_ = false;
}

// Looks the destination up on the mesh and asks the crowd for a path. A stopped agent keeps its
// pending request, and the result then just tells whether it is placed.
bool NavImpl::Request(NavMeshAgent& a) {
    if (!IsPlaced(a) || a.stopped_) return IsPlaced(a);
    dtPolyRef ref = 0;
    Vector3 p;
    // Cleared before the lookup, so a destination off the mesh is not searched for again each
    // frame.
    a.needsRequest_ = false;
    a.resolvedAt_ = meshChanges;
    if (!Nearest(a.destination_, kTargetExtents, ref, p)) {
        // Nothing walkable near the destination: it is given up, and the agent loses the target it
        // was walking to.
        a.hasDestination_ = false;
        crowd->resetMoveTarget(a.crowdIndex_);
        return false;
    }
    a.target_ = p;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    // Already close enough, so the agent comes to rest without a path being searched.
    if (DistXZ(ag->npos, p) <= a.stoppingDistance + NavMeshAgent::kArrivalTolerance) {
        Settle(a, *ag);
        return true;
    }
    a.settled_ = false;
    return crowd->requestMoveTarget(a.crowdIndex_, ref, &p.x);
}

void NavImpl::Settle(NavMeshAgent& a, dtCrowdAgent& ag) {
    const float tol = NavMeshAgent::kArrivalTolerance;
    Vector3 pos = ToVec(ag.npos);
    if (a.stoppingDistance <= tol) {
        pos = a.target_;
        if (DistXZ(a.destination_, a.target_) <= tol) {
            pos.x = a.destination_.x;
            pos.z = a.destination_.z;
        }
        const float ext[3] = {0.2f, 1.f, 0.2f};
        dtPolyRef ref = 0;
        Vector3 on;
        if (Nearest(pos, ext, ref, on)) {
            pos.y = on.y;
            ag.corridor.reset(ref, &pos.x);
        }
        std::memcpy(ag.npos, &pos.x, sizeof ag.npos);
    }
    a.stepFrom_ = ToVec(ag.npos);  // arriving is not put off to the next step
    crowd->resetMoveTarget(a.crowdIndex_);
    std::fill(std::begin(ag.vel), std::end(ag.vel), 0.f);
    std::fill(std::begin(ag.dvel), std::end(ag.dvel), 0.f);
    std::fill(std::begin(ag.nvel), std::end(ag.nvel), 0.f);
    a.settled_ = true;
    a.target_ = a.stoppingDistance <= tol ? pos : a.target_;
}

// Places agents that are not in the crowd, follows those moved by the game, and renews requests
// and parameters for the rest.
void NavImpl::SyncAgents() {
    // A copy, as placing an agent may log, and what listens may switch agents on or off.
    syncList.assign(agents.begin(), agents.end());
    for (const auto& ref : syncList) {
        NavMeshAgent* a = ref.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        const Vector3 at = a->transform().position();
        if (!IsPlaced(*a)) {
            if (a->placementFailed_ && at == a->failedAt_) continue;  // try again once it is moved
            Place(*a, at - Vector3(0, a->baseOffset, 0));
            continue;
        }
        // An exact comparison works, since lastWritten_ was read from this transform after the
        // last write. Placing the agent again also renews the request for its path.
        if (a->updatePosition && at != a->lastWritten_) {
            // The game moved the object: the agent goes with it.
            Place(*a, at - Vector3(0, a->baseOffset, 0));
            continue;
        }
        // An agent resting on its true destination is left in peace. One resting at a substitute
        // point is looked up again, as the changed mesh may now let it get closer.
        if (a->hasDestination_ && a->resolvedAt_ != meshChanges &&
            (!a->settled_ || DistXZ(a->target_, a->destination_) > NavMeshAgent::kArrivalTolerance))
            a->needsRequest_ = true;  // the mesh changed: look the destination up again
        if (a->needsRequest_ && a->hasDestination_ && !a->stopped_) Request(*a);
        ApplyParams(*a, false);  // after the request: one who sets off samples from its first step
    }
}

float NavImpl::StepCrowd(float dt) {
    if (!crowd || !(dt > 0.f)) return 0.f;
    // Right after the mesh changed, everyone takes part: the step moves one whose polygon
    // went onto the new mesh.
    bool meshAsBefore = steppedAt == std::pair(epoch, meshChanges);
    crowdClock += dt;
    int steps = 0;
    for (; steps < kMaxCrowdSteps && crowdClock >= kCrowdStep; ++steps) {
        if (steps == 0) heldLastStep = 0;  // counted anew by a frame that steps
        steppedAt = {epoch, meshChanges};
        for (const auto& ref : agents)
            if (NavMeshAgent* a = ref.get(); a && IsPlaced(*a)) a->stepFrom_ = ToVec(crowd->getAgent(a->crowdIndex_)->npos);
        if (meshAsBefore && owner.settings.loneStandersSitOut) HoldLoneStanders(kCrowdStep);
        crowd->update(kCrowdStep, nullptr);
        ReleaseHeld();
        crowdClock -= kCrowdStep;
        meshAsBefore = true;
    }
    crowdClock = std::min(crowdClock, kCrowdStep);
    return float(steps) * kCrowdStep;
}

namespace {

bool Still(const dtCrowdAgent& ag) {
    const auto zero = [](const float* v) { return v[0] == 0.f && v[1] == 0.f && v[2] == 0.f; };
    const bool noTarget = ag.targetState == DT_CROWDAGENT_TARGET_NONE ||
                          (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY && zero(ag.targetPos));
    return ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING && noTarget && zero(ag.vel) && zero(ag.dvel);
}

}  // namespace

// One who stands still with no one within its reach would come out of the crowd's step
// exactly as it went in: no velocity to follow, no one to push it, no walls to steer by.
// The crowd skips agents it holds not walking, so such an agent is marked so for the
// step. The others still see it where it stands (and steer round it), and its
// neighbours are looked for again before every step, so it joins in as soon as anyone
// comes within its reach or it sets off.
void NavImpl::HoldLoneStanders(float h) {
    held.clear();
    inCrowd.clear();  // every agent the crowd holds is one of ours, placed
    for (const auto& ref : agents)
        if (const NavMeshAgent* a = ref.get(); a && IsPlaced(*a)) inCrowd.push_back(a->crowdIndex_);
    for (const int i : inCrowd) {
        dtCrowdAgent* ag = crowd->getEditableAgent(i);
        if (!Standing(*slots[std::size_t(i)].get()) || !Still(*ag)) continue;
        const Vector3 at = ToVec(ag->npos);
        const float reach = ag->params.collisionQueryRange;
        const bool alone = std::none_of(inCrowd.begin(), inCrowd.end(), [&](int j) {
            return j != i && DistXZ(crowd->getAgent(j)->npos, at) <= reach;
        });
        if (!alone) continue;
        ag->state = DT_CROWDAGENT_STATE_INVALID;
        ag->nneis = 0;               // as the step would find
        ag->targetReplanTime += h;   // as the step would count
        held.push_back(i);
    }
    heldLastStep = std::max(heldLastStep, int(held.size()));
}

void NavImpl::ReleaseHeld() {
    for (const int i : held) crowd->getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
    held.clear();
}

void NavImpl::AfterStep(float dt, float stepped) {
    if (!crowd) return;
    const float tol = NavMeshAgent::kArrivalTolerance;
    walkersLastStep = 0;
    for (const auto& ref : agents) {
        NavMeshAgent* a = ref.get();
        if (!a || !IsPlaced(*a)) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex_);
        if (a->settled_) {
            // Others may push a standing agent: it holds its place unless pushed off it.
            if (a->stoppingDistance <= tol) {
                if (DistXZ(ag->npos, a->target_) <= tol) {
                    std::memcpy(ag->npos, &a->target_.x, sizeof ag->npos);
                    std::fill(std::begin(ag->vel), std::end(ag->vel), 0.f);
                } else if (a->hasDestination_) {
                    a->settled_ = false;
                    a->needsRequest_ = true;
                }
            }
        } else if (a->hasDestination_ && !a->stopped_ && !a->needsRequest_ &&
                   ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   DistXZ(ag->npos, a->target_) <= a->stoppingDistance + tol) {
            Settle(*a, *ag);
        }
        walkersLastStep += !Standing(*a);
        if (stepped > 0.f) WatchHeldUp(*a, *ag, stepped);
        WriteBack(*a, *ag, dt);
    }
}

// A walker that wants to go on and cannot, short of where it is going, starts pushing
// through after a while; the push ends once it has got clear of the knot, or has had its
// time. Held up means barely moving, whatever velocity the crowd gives it (two pressed
// against each other keep a walking velocity and stay where they are), or being carried
// back by another; stepping aside round others is getting on.
void NavImpl::WatchHeldUp(NavMeshAgent& a, const dtCrowdAgent& ag, float dt) {
    // How it got on is what the crowd's last step did.
    const Vector3 at = ToVec(ag.npos);
    const Vector3 moved = at - a.stepFrom_, want(ag.dvel[0], 0.f, ag.dvel[2]);
    const float wantSpeed = glm::length(want);
    const float back = wantSpeed > 0.f ? -(moved.x * want.x + moved.z * want.z) / wantSpeed : 0.f;
    const float radius = std::max(a.radius, 0.01f);
    const bool walking = !Standing(a) && !a.needsRequest_ && ag.targetState == DT_CROWDAGENT_TARGET_VALID;
    if (!walking || !(owner.settings.pushThroughAfter > 0.f)) {
        a.heldUpFor_ = 0.f;
        a.pushingFor_ = -1.f;
        return;
    }
    if (a.pushingFor_ >= 0.f) {
        a.pushingFor_ += dt;
        const bool clear = DistXZ(a.pushedFrom_, at) >= kPushRadii * radius && ClearOfOthers(a, at);
        if (clear || a.pushingFor_ >= kPushSeconds) {
            a.pushingFor_ = -1.f;
            a.heldUpFor_ = 0.f;
        }
        return;
    }
    const float least = kHeldUpSpeedShare * std::max(a.speed, 0.f) * kCrowdStep;
    const bool slow = glm::length(Vector3(moved.x, 0.f, moved.z)) < least || back > least;
    a.heldUpFor_ = slow && FartherThan(a, kNoPushNearTargetRadii * radius) ? a.heldUpFor_ + dt : 0.f;
    if (a.heldUpFor_ < owner.settings.pushThroughAfter) return;
    a.pushingFor_ = 0.f;
    a.pushedFrom_ = at;
}

// No other agent within touching distance (of the widest agent).
bool NavImpl::ClearOfOthers(const NavMeshAgent& a, const Vector3& at) const {
    const float reach = std::max(a.radius, 0.01f) + widestRadius;
    return std::none_of(agents.begin(), agents.end(), [&](const Ref<NavMeshAgent>& ref) {
        const NavMeshAgent* o = ref.get();
        const dtCrowdAgent* other = o && o != &a ? CrowdAgent(*o) : nullptr;
        return other && DistXZ(other->npos, at) < reach;
    });
}

// The agent's place and facing go into its transform together, read back once: the
// turn is worked out from the facing before the move (a move leaves the facing as it
// is), so the transform is brought up to date once an agent, not once a write.
void NavImpl::WriteBack(NavMeshAgent& a, const dtCrowdAgent& ag, float dt) {
    Transform& t = a.transform();
    const Vector3 v(ag.vel[0], 0.f, ag.vel[2]);
    const bool turn = a.updateRotation && glm::length(v) > 0.05f;
    float yaw = 0.f;
    if (turn) {
        const float want = std::atan2(v.x, v.z);
        yaw = YawOf(t);
        float delta = std::remainder(want - yaw, 2.f * 3.14159265f);
        const float maxStep = glm::radians(std::max(a.angularSpeed, 0.f)) * dt;
        yaw += std::clamp(delta, -maxStep, maxStep);
    }
    // Exactly where the crowd has it once it stands (from and to the same).
    const Vector3 to = ToVec(ag.npos);
    const Vector3 at = a.stepFrom_ + (to - a.stepFrom_) * std::clamp(crowdClock / kCrowdStep, 0.f, 1.f);
    if (a.updatePosition) t.SetPosition(at + Vector3(0, a.baseOffset, 0));
    if (turn) t.SetRotation(glm::angleAxis(yaw, Vector3(0, 1, 0)));
    if (a.updatePosition) a.lastWritten_ = t.position();
}

// Length of the way still to go along the path. It is 0 without a place or a destination, and
// infinite while no valid path is known.
float NavImpl::RemainingDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a.hasDestination_) return 0.f;
    if (a.settled_) return DistXZ(ag->npos, a.target_);
    if (a.needsRequest_ || ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        return std::numeric_limits<float>::infinity();
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
    constexpr int kMax = 128;
    float pts[kMax * 3];
    int count = 0;
    const dtPathCorridor& c = ag->corridor;
    // Pulls the corridor's polygons into a line of corner points. If that fails, the straight
    // distance to the target stands in for the path.
    if (dtStatusFailed(query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr,
                                               nullptr, &count, kMax)) ||
        count == 0)
        return glm::length(ToVec(ag->npos) - a.target_);
    // Covers any gap between the agent and the first corner; the loop adds the legs between
    // corners.
    float total = glm::length(ToVec(pts) - ToVec(ag->npos));
    for (int i = 1; i < count; ++i) total += glm::length(ToVec(pts + 3 * i) - ToVec(pts + 3 * (i - 1)));
    // A partial path ends short of the goal, so the missing stretch is added as a straight line:
    // 12 units of path ending 3 from the target give 15.
    if (ag->partial) total += glm::length(ToVec(c.getTarget()) - a.target_);
    return total;
}

bool NavImpl::FartherThan(const NavMeshAgent& a, float d) const {
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a.hasDestination_ || a.settled_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    // No way is shorter than the straight line to its end (and a partial one goes on from
    // there to the target). The margin leaves the doubtful cases to the path itself.
    const Vector3 at = ToVec(ag->npos), end = ToVec(ag->corridor.getTarget());
    float least = glm::length(end - at);
    if (ag->partial) least += glm::length(end - a.target_);
    return least > d + 0.01f;
}

}  // namespace nav_detail

}  // namespace engine
