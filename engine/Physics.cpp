// Physics queries: rays, overlaps and the sweeps the walking controller uses.
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/PhysicsInternal.h"

namespace engine {

// Answers spatial questions about the current runtime's Bullet world and turns Bullet's reports
// into engine colliders. The static functions build a filter, and a shape where one is needed,
// then hand over to WorldImpl, which syncs, runs the Bullet test with a callback object and
// converts what that gathered. The callbacks filter twice: by Bullet object before the exact test,
// then by collider once a hit is known, since a body's compound can hold colliders that differ.
// Sweep and Penetrations do not sync by themselves. QueryBatch lets a run of queries share one
// sync.
bool Physics::queriesHitTriggers = true;

// The handle is resolved anew at each call, so null can mean that nothing was hit or that the
// collider has been destroyed since.
GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}
// Null here has one more meaning than in the two above: the collider is alive but has no body
// attached.
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

namespace physics_detail {
namespace {

// Stands in for an infinite maxDistance: the ray's end is computed as origin + d * dist, and an
// infinite dist would put infinities or NaN into it.
constexpr float kMaxRayLength = 10000.f;

// Early rejection by object; colliders inside a body are checked one by one later.
bool ObjectMayPass(const btBroadphaseProxy* bp, const QueryFilter& f, const btCollisionObject* self = nullptr) {
    const auto* obj = static_cast<const btCollisionObject*>(bp->m_clientObject);
    if (obj == self) return false;
    const Proxy* p = ProxyOf(obj);
    if (!p) return false;
    // A body goes through whole, because its members may differ in layer or trigger flag. Each
    // callback must therefore run the filter again on the collider it resolves from the hit.
    if (p->kind == ProxyKind::Body) return true;
    return p->collider && f.Accepts(*p->collider);
}

// The nearest hit. Bullet passes on only hits nearer than m_closestHitFraction; held just
// above the best one, it passes on hits at the same distance too, which are not taken
// (the first one found stays) but tell that the answer rests on Bullet's order.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    std::vector<RayCache::Met>* met;  // where to list the colliders the ray meets, or null
    Collider* best = nullptr;
    float bestFraction = 1.f;
    bool tie = false;  // another collider was hit at the best distance
    btVector3 normal{0, 0, 0};
    ClosestRay(const QueryFilter& f, std::vector<RayCache::Met>* m) : filter(f), met(m) {}
    // Bullet asks this for the objects whose box the ray crosses, which makes it the place to note
    // them. Rejected ones are listed too, so that the cache can tell when one of them would pass
    // later.
    bool needsCollision(btBroadphaseProxy* bp) const override {
        const bool pass = ObjectMayPass(bp, filter);
        if (met) ListMet(bp, pass);
        return pass;
    }
    void ListMet(const btBroadphaseProxy* bp, bool pass) const {
        const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
        if (!p) return;
        if (p->kind != ProxyKind::Body) {
            met->push_back({p->collider, pass});
            return;
        }
        // Members are judged one by one, although the body as a whole has passed.
        for (Collider* c : WorldImpl::MembersOf(*p)) met->push_back({c, filter.Accepts(*c)});
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Proxy* p = ProxyOf(r.m_collisionObject);
        Collider* c = p ? WorldImpl::ColliderOf(*p, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        // The unchanged limit is returned for a rejected hit, so that it does not shorten the ray
        // and hide an accepted collider behind it.
        if (!c || !filter.Accepts(*c)) return m_closestHitFraction;
        if (best && r.m_hitFraction == bestFraction) {
            // The same collider may report one distance twice, as two triangles of a mesh sharing
            // an edge do; that leaves the answer independent of order and is no tie.
            tie = tie || c != best;
            return r.m_hitFraction;
        }
        // Without the test for best, a first hit at exactly 1, the starting value of bestFraction,
        // would not be taken.
        if (r.m_hitFraction < bestFraction || !best) {
            bestFraction = r.m_hitFraction;
            // With a hit at 0.5 the limit becomes about 0.50000006, the next float up, so a second
            // collider at exactly 0.5 still passes Bullet's "nearer than" test and can set the tie
            // flag.
            m_closestHitFraction = std::nextafter(bestFraction, 2.f);
            m_collisionObject = r.m_collisionObject;
            best = c;
            // A nearer hit makes ties at the old distance irrelevant.
            tie = false;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return r.m_hitFraction;
    }
};

// Gathers hits along the whole ray. It never lowers m_closestHitFraction, since doing so would
// make Bullet skip what lies farther on. Hits arrive in Bullet's order, and RaycastAll sorts them.
struct AllRay final : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    const QueryFilter& filter;
    std::vector<Hit> hits;
    explicit AllRay(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* bp) const override { return ObjectMayPass(bp, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Proxy* p = ProxyOf(r.m_collisionObject);
        Collider* c = p ? WorldImpl::ColliderOf(*p, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!c || !filter.Accepts(*c)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // One hit per collider: the nearest (a mesh reports each triangle).
        for (Hit& h : hits) {
            if (h.collider != c) continue;
            if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
            return m_closestHitFraction;
        }
        hits.push_back({c, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going to the end of the ray
    }
};

// Collects the colliders in contact with a query object, each listed once however many contact
// points it reports. Bullet may pass the pair in either order, so the query's side is found by
// comparing pointers, and the shape index is taken from the other side.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* query;
    std::vector<Collider*> found;
    OverlapCollector(const QueryFilter& f, const btCollisionObject* q) : filter(f), query(q) {}
    bool needsCollision(btBroadphaseProxy* bp) const override { return ObjectMayPass(bp, filter, query); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The distance is negative when the shapes overlap and positive across a gap. A gap of
        // 0.004 still counts as touching, one of 0.006 does not.
        if (cp.getDistance() > kContactSlop) return 0;
        const bool queryIs0 = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        const Proxy* p = ProxyOf(other);
        Collider* c = p ? WorldImpl::ColliderOf(*p, queryIs0 ? index1 : index0) : nullptr;
        if (!c || !filter.Accepts(*c)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Like OverlapCollector, but it takes strictly overlapping contacts and keeps the deepest one for
// each collider, together with the direction that pushes the query shape out.
struct PenetrationCollector final : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* query;
    std::vector<std::pair<Collider*, Penetration>> found;
    PenetrationCollector(const QueryFilter& f, const btCollisionObject* q) : filter(f), query(q) {}
    bool needsCollision(btBroadphaseProxy* bp) const override { return ObjectMayPass(bp, filter, query); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() >= 0) return 0;
        const bool queryIs0 = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        const Proxy* p = ProxyOf(other);
        Collider* c = p ? WorldImpl::ColliderOf(*p, queryIs0 ? index1 : index0) : nullptr;
        if (!c || !filter.Accepts(*c)) return 0;
        // m_normalWorldOnB points from object 1 towards object 0.
        const Vector3 n = FromBt(queryIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        // A distance of -0.03 becomes a depth of 0.03.
        const float depth = -cp.getDistance();
        for (auto& [col, pen] : found) {
            if (col != c) continue;
            if (depth > pen.depth) pen = {n, depth};
            return 0;
        }
        found.push_back({c, {n, depth}});
        return 0;
    }
};

// Keeps the first contact of a swept convex shape. Lowering m_closestHitFraction at each accepted
// hit lets Bullet pass over farther objects; of two hits at the same fraction the earlier reported
// one stays.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    SweepHit hit;
    explicit ClosestSweep(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* bp) const override { return ObjectMayPass(bp, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const Proxy* p = ProxyOf(r.m_hitCollisionObject);
        Collider* c = p ? WorldImpl::ColliderOf(*p, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!c || !filter.Accepts(*c)) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction || !hit.collider) {
            m_closestHitFraction = r.m_hitFraction;
            hit.collider = c;
            hit.fraction = r.m_hitFraction;
            // Bullet gives this point in world space despite the field's name, so just the normal
            // may need turning by the object's rotation.
            hit.point = FromBt(r.m_hitPointLocal);
            hit.normal = FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                         r.m_hitNormalLocal);
        }
        return r.m_hitFraction;
    }
};

}  // namespace

// Finds the nearest accepted hit, from the cache where possible. On a miss it returns false and
// leaves out as it was, so callers must go by the return value.
bool WorldImpl::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, const QueryFilter& f,
                        RaycastHit& out) {
    // Must come before the cache lookup: syncing is what brings reported moves into the world, and
    // the cache drops answers on such changes.
    QuerySync(f.layerMask);
    const float len = glm::length(dir);
    // Written as negated comparisons so that a NaN length or distance is refused as well, along
    // with a zero direction, which could not be normalised below.
    if (!(len > 1e-6f) || !(maxDistance > 0)) return false;
    // Rays always have these two as made by MakeFilter; the key holds the rest.
    const bool cacheable = !f.ignoreRoot && f.collisionLayer < 0;
    // Holds direction and distance as asked, before normalising and clamping, so the same ray with
    // a direction of another length is a separate entry.
    const RayCache::Key key{origin, dir, maxDistance, f.layerMask, f.hitTriggers};
    if (const RayCache::Answer* kept = cacheable ? rays.Find(key, f) : nullptr) {
        if (kept->hit) out = kept->result;
        return kept->hit;
    }
    // With a unit direction, a fraction times dist is a world distance. For direction (0, 0, 2)
    // and maxDistance 50, d is (0, 0, 1), and a hit at fraction 0.25 lies 12.5 from the origin.
    const Vector3 d = dir / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
    // The list is a member shared by all rays of this world, so leftovers of the previous ray must
    // go first.
    met.clear();
    ClosestRay cb(f, cacheable ? &met : nullptr);
    world.rayTest(from, to, cb);
    RayCache::Answer answer;
    if (cb.best) {
        answer.hit = true;
        answer.result.collider = cb.best;
        answer.result.distance = cb.bestFraction * dist;
        answer.result.point = origin + d * answer.result.distance;
        // Normalising a zero vector would divide by zero, so a missing normal stays zero.
        const btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : btVector3(0, 0, 0);
        answer.result.normal = FromBt(n);
        out = answer.result;
    }
    if (cacheable && !cb.tie) {
        // What lies beyond the hit cannot come before it unless it moves, and a move is
        // reported where it ends.
        const btVector3 decided = cb.best ? ToBt(origin + d * std::min(dist, answer.result.distance)) : to;
        rays.Keep(key, answer, from, decided, met);
    }
    return answer.hit;
}

// Uses the same guards and distance arithmetic as Raycast but bypasses the cache. A refused ray
// gives an empty list.
std::vector<RaycastHit> WorldImpl::RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance,
                                              const QueryFilter& f) {
    QuerySync(f.layerMask);
    std::vector<RaycastHit> out;
    const float len = glm::length(dir);
    if (!(len > 1e-6f) || !(maxDistance > 0)) return out;
    const Vector3 d = dir / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    AllRay cb(f);
    world.rayTest(ToBt(origin), ToBt(origin + d * dist), cb);
    // The sort is not stable, so the order of colliders at equal distances is unspecified.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit& a, const AllRay::Hit& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        RaycastHit hit;
        hit.collider = h.collider;
        hit.distance = h.fraction * dist;
        hit.point = origin + d * hit.distance;
        hit.normal = FromBt(h.normal.length2() > 0 ? h.normal.normalized() : btVector3(0, 0, 0));
        out.push_back(hit);
    }
    return out;
}

// The query object lives on the stack and is never added to the world; it borrows the shape for
// the length of the call. Results come in the order Bullet met them, not by distance.
std::vector<Collider*> WorldImpl::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& f) {
    QuerySync(f.layerMask);
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCollector cb(f, &query);
    world.contactTest(&query, cb);
    return cb.found;
}

// Works on the poses of the last sync, so the caller must have synced beforehand. The fraction in
// out runs from 0 at from to 1 at to, and out is untouched when nothing is hit.
bool WorldImpl::Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const QueryFilter& f,
                      SweepHit& out) {
    ClosestSweep cb(f);
    world.convexSweepTest(&shape, from, to, cb, 0.f);
    if (!cb.hit.collider) return false;
    out = cb.hit;
    return true;
}

// Makes no sync, unlike Overlap, so it too sees the poses of the last one. The colliders serve to
// merge contacts and are dropped from the result.
std::vector<Penetration> WorldImpl::Penetrations(btCollisionShape& shape, const btTransform& pose,
                                                 const QueryFilter& f) {
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    PenetrationCollector cb(f, &query);
    world.contactTest(&query, cb);
    std::vector<Penetration> out;
    out.reserve(cb.found.size());
    for (auto& [c, p] : cb.found) out.push_back(p);
    return out;
}

}  // namespace physics_detail

// ---------------------------------------------------------------- static queries

namespace {

physics_detail::WorldImpl& CurrentWorld() { return PhysicsWorld::Of(Runtime::Current()).impl(); }

// Resolves UseGlobal to a plain flag at the time of the call, so flipping queriesHitTriggers
// affects the next query and gives its ray a different cache key. The ignoreRoot and
// collisionLayer defaults stay, which keeps these rays cacheable.
physics_detail::QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction q) {
    physics_detail::QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    return f;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return CurrentWorld().Raycast(origin, direction, maxDistance, MakeFilter(layerMask, triggers), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return CurrentWorld().RaycastAll(ray.origin, ray.direction, maxDistance, MakeFilter(layerMask, triggers));
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                           int layerMask, QueryTriggerInteraction triggers) {
    // Negative extents are mirrored and flat ones thickened to 0.0001, so the box always has some
    // volume.
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-4f));
    btBoxShape box(physics_detail::ToBt(half));
    // Bullet takes the margin off the half extents to get its inner box, so a margin larger than a
    // thin side would turn that negative. Half extents (0.05, 1, 1) give 0.005, while (1, 1, 1) is
    // capped at 0.01.
    box.setMargin(std::min(0.01f, 0.1f * std::min({half.x, half.y, half.z})));
    return CurrentWorld().Overlap(box, physics_detail::MakeTransform(center, glm::normalize(rotation)),
                                  MakeFilter(layerMask, triggers));
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // A zero or negative radius becomes a tiny sphere, in effect a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    return CurrentWorld().Overlap(sphere, physics_detail::MakeTransform(center, Quaternion(1, 0, 0, 0)),
                                  MakeFilter(layerMask, triggers));
}

Vector3 Physics::gravity() { return PhysicsWorld::Of(Runtime::Current()).gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Of(Runtime::Current()).SetGravity(g); }
// Does not go through QuerySync, so an open QueryBatch cannot make it skip its work.
void Physics::SyncTransforms() { CurrentWorld().Sync(false); }

void physics_detail::WorldImpl::QuerySync(int layerMask) {
    // Skips when the open batch has already synced for each layer asked. With batchMask 0b0011, a
    // query for 0b0001 returns here; one for 0b0100 syncs and widens the mask to 0b0111.
    if (queryBatches > 0 && batchSynced && (layerMask & ~batchMask) == 0) return;
    SyncChanges(layerMask);
    if (queryBatches == 0) return;
    // The mask of an earlier batch is never cleared, so the first sync of a new batch must replace
    // it rather than add to it.
    batchMask = batchSynced ? batchMask | layerMask : layerMask;
    batchSynced = true;
}

// Remembers the runtime, so the destructor lowers the same counter even if another runtime is
// current by then. With no runtime the batch does nothing.
Physics::QueryBatch::QueryBatch() : rt_(Runtime::TryCurrent()) {
    if (rt_) ++PhysicsWorld::Of(*rt_).impl().queryBatches;
}

Physics::QueryBatch::~QueryBatch() {
    if (!rt_) return;
    physics_detail::WorldImpl& world = PhysicsWorld::Of(*rt_).impl();
    // Closing an inner batch keeps the shared sync; when the outermost one closes it is forgotten,
    // and the next query syncs again.
    if (--world.queryBatches == 0) world.batchSynced = false;
}

}  // namespace engine
