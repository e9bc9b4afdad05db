// The physics world: keeping Bullet in step with the scene, stepping it, and turning its
// contact manifolds into the game's enter and exit callbacks.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/PhysicsInternal.h"

namespace engine {
namespace physics_detail {

// ---------------------------------------------------------------- conversions, filters

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// Bullet's btQuaternion takes x, y, z, w while the engine's Quaternion takes w first, so the
// argument order differs between this and the ToBt above. Swapping them would compile and give
// wrong rotations.
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Exact comparison with no tolerance. The syncs use it to skip objects whose pose is computed
// again from the same inputs, which gives the same floats; any real change, however small, counts
// as a move. NearlySameTransform is the tolerant version, for poses derived through an inverse.
bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// The full rule for two proxies. A pair needs a dynamic side, or a trigger together with a body on
// either side. So a dynamic crate pairs with a static wall, and a kinematic body's trigger with
// that same wall, but a kinematic solid and the wall do not, nor a static trigger and the wall.
// Layers are asked last, from the table as it is now.
bool Pairable(const Proxy& a, const Proxy& b) {
    const Rigidbody* ba = a.body;
    const Rigidbody* bb = b.body;
    if (ba && ba == bb) return false;  // parts of one body never touch each other
    const bool anyDynamic = a.dynamic || b.dynamic;
    const bool triggerWithBody = (a.trigger || b.trigger) && (ba || bb);
    if (!anyDynamic && !triggerWithBody) return false;
    return !GetIgnoreLayerCollision(a.layer, b.layer);
}

// Asked by Bullet for overlapping pairs in the narrow phase, so a change of the layer table takes
// effect on pairs already in the cache. An object without a proxy collides with nothing here.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    const Proxy* pa = ProxyOf(a);
    const Proxy* pb = ProxyOf(b);
    return pa && pb && Pairable(*pa, *pb);
}

// The same rule as Pairable without the layers. A pair with a missing proxy is let through here
// and turned down later by the Dispatcher. Being a filter callback, this replaces Bullet's own
// group and mask test in the pair cache.
bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const Proxy* pa = ProxyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Proxy* pb = ProxyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!pa || !pb) return true;
    // Static against static (or kinematic without a trigger) can never matter: keep such
    // pairs out of the cache. Layers are checked in the narrow phase, where changes show.
    const bool anyDynamic = pa->dynamic || pb->dynamic;
    const bool triggerWithBody = (pa->trigger || pb->trigger) && (pa->body || pb->body);
    return (anyDynamic || triggerWithBody) && !(pa->body && pa->body == pb->body);
}

// A body's compound gets its children in the order of its members, so a child index from a contact
// is also an index into members. Any change to how RebuildBody fills the compound must keep the
// two lists in step. An index out of range, such as -1, falls back to the first member; a body
// without members gives null.
Collider* WorldImpl::ColliderOf(const Proxy& proxy, int childIndex) {
    if (proxy.kind != ProxyKind::Body) return proxy.collider;
    const BodyState* bs = proxy.body ? proxy.body->state_.get() : nullptr;
    if (!bs || bs->members.empty()) return nullptr;
    if (childIndex >= 0 && std::size_t(childIndex) < bs->members.size()) return bs->members[std::size_t(childIndex)];
    return bs->members.front();
}

// Returns a reference to the body's own list, which DetachBody empties, so a caller that keeps it
// across a sync must copy it. The shared empty list spares callers a null check.
const std::vector<Collider*>& WorldImpl::MembersOf(const Proxy& body) {
    static const std::vector<Collider*> none;
    const BodyState* bs = body.body ? body.body->state_.get() : nullptr;
    return bs ? bs->members : none;
}

// Finds the nearest Rigidbody on the collider's object or its ancestors. The answer, a null one
// too, is kept until either version number changes, so whatever adds or removes a Rigidbody must
// change bodiesVersion, or the link would go on pointing at the old body.
Rigidbody* WorldImpl::BodyOf(const Collider& c) {
    BodyLink& link = c.state_->link;
    const std::uint64_t hierarchy = Transform::hierarchyVersion();
    if (link.hierarchyVersion == hierarchy && link.bodiesVersion == bodiesVersion) return link.body;
    link.body = nullptr;
    for (const Transform* t = &c.transform(); t && !link.body; t = t->parent())
        link.body = t->gameObject().GetComponent<Rigidbody>();
    link.hierarchyVersion = hierarchy;
    link.bodiesVersion = bodiesVersion;
    return link.body;
}

LocalShape LocalShapeOf(const Collider& c) { return LocalShapeOf(c, c.kind()); }

// The collider's own numbers before scaling, compared by BringUpToDate to see whether anything was
// edited. The casts are unchecked, so kind must match the real class. Fields a kind does not use
// keep their defaults and so compare equal; a mesh is told apart by its revision, not by its
// vertices.
LocalShape LocalShapeOf(const Collider& c, ColliderKind kind) {
    LocalShape s;
    switch (kind) {
        case ColliderKind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            s.center = b.center();
            s.dims = b.size();
            break;
        }
        case ColliderKind::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            s.center = sp.center();
            s.dims = Vector3(sp.radius(), 0, 0);
            break;
        }
        case ColliderKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            s.center = cap.center();
            s.dims = Vector3(cap.radius(), cap.height(), float(cap.direction()));
            break;
        }
        case ColliderKind::Mesh: s.meshRevision = static_cast<const MeshCollider&>(c).meshRevision(); break;
    }
    return s;
}

bool QueryFilter::Accepts(const Collider& c) const {
    const GameObject& go = c.gameObject();
    if (!LayerMask(layerMask).Contains(go.layer)) return false;
    if (c.isTrigger() && !hitTriggers) return false;
    // A negative collisionLayer means the query has no layer of its own, and the ignore table is
    // not asked.
    if (collisionLayer >= 0 && GetIgnoreLayerCollision(collisionLayer, go.layer)) return false;
    // Read here, as they are now: a query's sync leaves switching off to the fixed step's.
    if (!c.enabled() || !go.activeInHierarchy()) return false;
    // ignoreRoot leaves out the object itself and everything below it, so a character's ray can
    // start inside its own colliders.
    if (ignoreRoot && (&c.transform() == ignoreRoot || c.transform().IsChildOf(*ignoreRoot))) return false;
    return true;
}

namespace {

// The index goes in the high half and the generation in the low half: index 3 with generation 2
// gives 3 * 2^32 + 2 = 12884901890. An object reusing a slot under another generation therefore
// gets another key.
std::uint64_t KeyOf(const Object& o) {
    const ObjectHandle h = o.handle();
    return (std::uint64_t(h.index) << 32) | h.generation;
}

// The smaller key goes first, so (x, y) and (y, x) name one pair. Bullet may list two objects in
// either order in a manifold, and without this a pair could be counted as two.
PairKey MakePairKey(const Collider& x, const Collider& y) {
    std::uint64_t a = KeyOf(x), b = KeyOf(y);
    if (b < a) std::swap(a, b);
    return {a, b};
}

// Everything the Bullet shape depends on, with the world scale worked in. BringUpToDate compares
// it with the key the shape was built from: an equal key means the shape can stay and at most the
// pose changes. Whatever MakeShape reads to form a shape must therefore show up here.
ShapeKey MakeShapeKey(const Collider& c, const Rigidbody* body) {
    ShapeKey k;
    k.kind = c.kind();
    const Vector3 s = c.transform().lossyScale();
    switch (c.kind()) {
        // Half extents, as Bullet wants them; the absolute value makes a mirrored scale harmless.
        // Size (2, 1, 4) under scale (1, -2, 0.5) gives (2, 2, 2), halved to (1, 1, 1).
        case ColliderKind::Box: k.dims = glm::abs(static_cast<const BoxCollider&>(c).size() * s) * 0.5f; break;
        case ColliderKind::Sphere:
            k.dims = Vector3(static_cast<const SphereCollider&>(c).radius() *
                                 std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}),
                             0, 0);
            break;
        case ColliderKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction(), 0, 2);
            // The radius takes the larger scale of the two axes across the capsule, the length the
            // scale along it. With direction 1, radius 0.5, height 2 and scale (1, 3, 2), the
            // radius is 0.5 * max(2, 1) = 1 and the length max(2 * 3, 2 * 1) = 6. The length is at
            // least two radii, at which point the capsule is a sphere.
            const float r = cap.radius() * std::max(std::abs(s[(axis + 1) % 3]), std::abs(s[(axis + 2) % 3]));
            k.dims = Vector3(r, std::max(cap.height() * std::abs(s[axis]), 2.f * r), float(axis));
            break;
        }
        case ColliderKind::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            k.scale = s;
            k.meshRevision = m.meshRevision();
            // Bullet's triangle mesh shape is meant for objects that do not move dynamically, so a
            // solid mesh on a dynamic body becomes a convex hull. Since this is part of the key,
            // switching isKinematic on the body leads to a new shape.
            k.convex = body && !body->isKinematic && !c.isTrigger();
            break;
        }
    }
    return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const ShapeKey& k, std::unique_ptr<btTriangleMesh>& mesh) {
    switch (k.kind) {
        case ColliderKind::Box: {
            // A flat box, with a size or scale of zero on one axis, gets a minimum thickness so
            // that Bullet has a volume to work with.
            const Vector3 half = glm::max(k.dims, Vector3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            const float minHalf = std::min({half.x, half.y, half.z});
            // Bullet's usual margin of 0.04 would be too much of a thin box, so it is held to a
            // fifth of the smallest half extent: 0.05 gives 0.01, while 1 stays at 0.04. The outer
            // size is unchanged, since btBoxShape takes the margin off its inner extents.
            box->setMargin(std::min(0.04f, minHalf * 0.2f));
            return box;
        }
        case ColliderKind::Sphere: return std::make_unique<btSphereShape>(std::max(k.dims.x, 1e-4f));
        case ColliderKind::Capsule: {
            const float r = std::max(k.dims.x, 1e-4f);
            // The key holds the whole length, caps included, while Bullet's capsules take only the
            // distance between the cap centres. Length 6 with radius 1 gives 4.
            const float cyl = std::max(k.dims.y - 2.f * r, 0.f);
            switch (int(k.dims.z)) {
                case 0: return std::make_unique<btCapsuleShapeX>(r, cyl);
                case 2: return std::make_unique<btCapsuleShapeZ>(r, cyl);
                default: return std::make_unique<btCapsuleShape>(r, cyl);
            }
        }
        case ColliderKind::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            // Without a single triangle there is no shape. Build then returns false and the
            // collider stays out of the world.
            if (m.indices().size() < 3) return nullptr;
            if (k.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The false puts off recomputing the bounds at each added point; the one
                // recalcLocalAabb after the loop does it for the whole hull and must not be
                // dropped.
                for (const Vector3& v : m.vertices()) hull->addPoint(ToBt(v * k.scale), false);
                hull->recalcLocalAabb();
                return hull;
            }
            mesh = std::make_unique<btTriangleMesh>(true, false);
            const auto& idx = m.indices();
            const auto& vs = m.vertices();
            // One or two indices left over at the end are ignored: seven indices give the
            // triangles starting at 0 and 3.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
                mesh->addTriangle(ToBt(vs[idx[i]] * k.scale), ToBt(vs[idx[i + 1]] * k.scale),
                                  ToBt(vs[idx[i + 2]] * k.scale), false);
            // Bullet keeps a pointer to the triangle data and does not copy it. That is why the
            // mesh is handed out through the parameter: its owner must keep it alive as long as
            // the shape, and ReleaseCollider drops the shape first.
            return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
        }
    }
    return nullptr;
}

// These volumes serve only as weights for a body's centre of mass, so rough values do: a capsule
// counts as a cylinder of its full length, and a mesh as 1 whatever its size.
float ShapeVolume(const ShapeKey& k) {
    switch (k.kind) {
        case ColliderKind::Box: return 8.f * k.dims.x * k.dims.y * k.dims.z;
        case ColliderKind::Sphere: return 4.18879f * k.dims.x * k.dims.x * k.dims.x;
        case ColliderKind::Capsule: return 3.14159f * k.dims.x * k.dims.x * k.dims.y;
        case ColliderKind::Mesh: return 1.f;
    }
    return 1.f;
}

btTransform ColliderWorldTransform(const Collider& c) {
    Vector3 p;
    Quaternion q;
    c.WorldPose(p, q);
    return MakeTransform(p, q);
}

// The body's Bullet pose: the object's pose moved to the centre of mass.
btTransform BodyWorldTransform(const Transform& t, const Vector3& com) {
    // The centre of mass is kept in the object's rotated but unscaled frame, so it is turned by
    // the rotation and added. Step undoes exactly this when it writes a pose back to the
    // transform; the two must change together.
    const Quaternion q = t.rotation();
    return MakeTransform(t.position() + q * com, q);
}

// For a member's pose relative to its body. That pose comes from multiplying by an inverse, so it
// shifts by rounding each time the body moves; an exact comparison would rebuild the compound's
// bounds for nothing. The tolerance of 1e-5 applies to the position and to each row of the
// rotation.
bool NearlySameTransform(const btTransform& a, const btTransform& b) {
    const float e = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > e * e) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > e * e) return false;
    return true;
}

// Collects the behaviours of an object to call; they are called through handles, since a
// callback may switch off or add components.
void CollectReceivers(GameObject& go, std::vector<Ref<Behaviour>>& out) {
    // Behaviours that have not been awoken yet are left out, so a callback cannot reach one before
    // its own setup.
    for (const auto& comp : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->awoken()) out.emplace_back(b);
}

}  // namespace

// ---------------------------------------------------------------- world

WorldImpl::WorldImpl(Runtime& runtime) : rt(runtime) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // With this off, Bullet refreshes the boxes of active objects only. Code here that moves an
    // object between steps must therefore call updateSingleAabb, or queries and pairs would go on
    // using the old box.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

WorldImpl::~WorldImpl() {
    // Components may outlive the world, so their pointers back into it are cleared. Bodies go
    // before colliders because a body's compound points at the shapes the colliders own.
    for (Rigidbody* r : bodies) {
        BodyState& bs = *r->state_;
        if (bs.watched && r->transform().physicsBody_ == r) r->transform().physicsBody_ = nullptr;
        if (bs.inWorld) world.removeRigidBody(bs.rb.get());
        bs = BodyState{};
        r->world_ = nullptr;
    }
    for (Collider* c : colliders) {
        ColliderState& st = *c->state_;
        if (st.watched) std::erase(c->transform().physicsColliders_, c);
        if (st.object) world.removeCollisionObject(st.object.get());
        st.object.reset();
        st.shape.reset();
        st.mesh.reset();
        st.built = false;
        c->world_ = nullptr;
    }
}

// colliders, colliderParked and stepSeen are parallel arrays, and registryIndex_ is the collider's
// place in all three. Whatever adds to or removes from one must do the same to the others.
void WorldImpl::Register(Collider& c, PhysicsWorld& owner) {
    c.world_ = &owner;
    c.registryIndex_ = colliders.size();
    colliders.push_back(&c);
    colliderParked.push_back(0);
    stepSeen.emplace_back();
    MarkMoved(c);
}

void WorldImpl::Unregister(Collider& c) {
    ReleaseCollider(c);
    if (c.state_->watched) std::erase(c.transform().physicsColliders_, &c);
    if (c.state_->queued) std::erase(movedColliders, &c);
    const std::size_t i = c.registryIndex_;
    // The pointer check guards against an index that does not belong to this collider. Erasing,
    // rather than swapping with the last entry, keeps the order of registration, which is the
    // order the syncs work in; the price is renumbering everything behind it.
    if (i < colliders.size() && colliders[i] == &c) {
        colliders.erase(colliders.begin() + std::ptrdiff_t(i));
        colliderParked.erase(colliderParked.begin() + std::ptrdiff_t(i));
        stepSeen.erase(stepSeen.begin() + std::ptrdiff_t(i));
        for (std::size_t j = i; j < colliders.size(); ++j) colliders[j]->registryIndex_ = j;
    }
    c.world_ = nullptr;
}

void WorldImpl::Register(Rigidbody& r, PhysicsWorld& owner) {
    r.world_ = &owner;
    r.registryIndex_ = bodies.size();
    bodies.push_back(&r);
    bodyParked.push_back(0);
    // A new body may take over colliders that until now stood in the world as static ones. Those
    // have not moved and so are not queued, and only a whole sync will look at them.
    wholeSyncDue = true;
}

void WorldImpl::Unregister(Rigidbody& r) {
    DetachBody(r, false);
    if (r.state_->watched && r.transform().physicsBody_ == &r) r.transform().physicsBody_ = nullptr;
    if (r.state_->queued) std::erase(movedBodies, &r);
    // The colliders released below fall to another body further up, or become static. Being
    // unqueued, they need the whole sync as well.
    wholeSyncDue = true;
    // Its colliders were children of its compound: they are rebuilt at the next sync.
    for (Collider* c : colliders)
        if (c->state_->body == &r) ReleaseCollider(*c);
    const std::size_t i = r.registryIndex_;
    if (i < bodies.size() && bodies[i] == &r) {
        bodies.erase(bodies.begin() + std::ptrdiff_t(i));
        bodyParked.erase(bodyParked.begin() + std::ptrdiff_t(i));
        for (std::size_t j = i; j < bodies.size(); ++j) bodies[j]->registryIndex_ = j;
    }
    r.world_ = nullptr;
}

// Makes the shape and, for a collider that is not a solid part of a body, its own Bullet object.
// Expects a released collider, as BringUpToDate arranges. Returns false with built still unset
// when there is no shape to make. The Bullet object points at the shape and the proxy held in the
// collider's state, so both must outlive it.
bool WorldImpl::Build(Collider& c, Rigidbody* body, const ShapeKey& key) {
    ColliderState& st = *c.state_;
    st.key = key;
    st.shape = MakeShape(c, key, st.mesh);
    if (!st.shape) return false;
    st.built = true;
    st.body = body;
    st.bodyKinematic = body && body->isKinematic;
    st.isTrigger = c.isTrigger();
    st.layer = c.gameObject().layer;
    st.member = body && !c.isTrigger();
    // A solid collider on a body gets no Bullet object of its own: its shape becomes a child of
    // the body's compound. Marking the body dirty makes the next SyncBody rebuild that compound.
    if (st.member) {
        body->state_->dirty = true;
        return true;
    }
    st.proxy = Proxy{c.isTrigger() ? ProxyKind::Trigger : ProxyKind::Static, &c, body, st.layer, false, c.isTrigger()};
    st.object = std::make_unique<btCollisionObject>();
    st.object->setCollisionShape(st.shape.get());
    st.object->setUserPointer(&st.proxy);
    // A trigger on a body is kinematic, since it follows its transform and is not pushed by
    // Bullet; one without a body is static like any other such collider. Both kinds carry the
    // no-response flag, so they report contacts without stopping anything.
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    st.object->setCollisionFlags(flags);
    // A static object sleeps: Bullet then skips its bounding box each step (a move here
    // updates it) and every pair whose other side sleeps too, such as boxes at rest on
    // the floor, whose contacts stay as they were until something wakes them. A trigger
    // on a body sleeps through the steps it stands still (SettleTriggers).
    st.object->setActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (body) {
        bodyTriggers.push_back(&c);
        st.movedSinceStep = true;
    } else {
        staticsChanged = true;
    }
    st.object->setFriction(0.6f);
    // The pose is set before the object is added, so that its first broadphase box is already in
    // the right place. The rays are told afterwards, when that box exists.
    st.pose = ColliderWorldTransform(c);
    st.object->setWorldTransform(st.pose);
    world.addCollisionObject(st.object.get(), 1, -1);
    Touch(*st.object);
    return true;
}

// Bodies asleep against an object that moves or leaves would stay where they slept, in
// the air or inside it: they are woken. A static collider has nothing to wake: woken, it
// would only have Bullet test its pairs at every step from then on.
void WorldImpl::WakeTouching(const btCollisionObject& obj) {
    // Goes through the manifolds of the whole world, so its cost grows with all contacts and not
    // just the object's. It must run while the object is still in the world, because removing the
    // object takes its manifolds away.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == &obj ? m->getBody1() : m->getBody1() == &obj ? m->getBody0() : nullptr;
        if (other && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// Takes a collider out of Bullet and drops its shape. A second call finds neither object nor body
// and changes nothing, so callers need not check first.
void WorldImpl::ReleaseCollider(Collider& c) {
    ColliderState& st = *c.state_;
    if (st.object) {
        // Both calls need the object still in the world: the first reads its manifolds, the second
        // its broadphase box.
        WakeTouching(*st.object);
        Touch(*st.object);
        world.removeCollisionObject(st.object.get());
        st.object.reset();
        if (st.body) std::erase(bodyTriggers, &c);
    }
    // The compound points at this collider's shape, so the body must let go of its children before
    // the shape is destroyed below. The body's other members stay built; the body is left dirty
    // and is put together again at the next sync that builds bodies.
    if (st.member && st.body) DetachBody(*st.body, true);
    st.member = false;
    st.body = nullptr;
    st.shape.reset();
    st.mesh.reset();
    st.built = false;
}

// Takes the body out of the world and empties its compound, but leaves the members' own shapes
// alone. The velocity is saved for RebuildBody only when asked for and when the body is dynamic;
// otherwise it becomes zero. Since it is written only while the body is in the world, detaching
// twice does not lose a saved velocity.
void WorldImpl::DetachBody(Rigidbody& r, bool keepVelocity) {
    BodyState& bs = *r.state_;
    if (bs.inWorld) {
        if (keepVelocity && !bs.kinematic) {
            bs.savedVelocity = FromBt(bs.rb->getLinearVelocity());
            bs.savedAngular = FromBt(bs.rb->getAngularVelocity());
        } else {
            bs.savedVelocity = bs.savedAngular = Vector3(0);
        }
        Touch(*bs.rb);
        world.removeRigidBody(bs.rb.get());
        bs.inWorld = false;
        --bodiesInWorld;
    }
    // Children are removed from the last to the first, so no removal shifts one still to come. The
    // compound itself is kept for the next build.
    if (bs.compound)
        while (bs.compound->getNumChildShapes() > 0) bs.compound->removeChildShapeByIndex(bs.compound->getNumChildShapes() - 1);
    bs.members.clear();
    bs.memberShapes.clear();
    bs.membersSeen.clear();
    bs.dirty = true;
}

// Builds the body anew from the colliders in gather, which must hold the complete member list by
// now. Detaching first saves the velocity, which is given to the new Bullet body at the end, so a
// changed mass or an added collider does not stop a body in flight.
void WorldImpl::RebuildBody(Rigidbody& r) {
    BodyState& bs = *r.state_;
    DetachBody(r, true);
    const Transform& t = r.transform();
    const Quaternion q = t.rotation();
    const Vector3 origin = t.position();

    bs.members = bs.gather;
    bs.memberShapes.clear();
    // Centre of mass: the members' centres, weighted by volume.
    Vector3 com(0.f);
    float weight = 0.f;
    for (Collider* c : bs.members) {
        Vector3 p;
        Quaternion cq;
        c->WorldPose(p, cq);
        // Weighted mean of the members' centres in the body's frame: volumes 1 and 3 at x = 0 and
        // x = 4 give (0 + 12) / 4 = 3. The small minimum keeps the sum above zero when members
        // have no volume.
        const float w = std::max(ShapeVolume(c->state_->key), 1e-6f);
        com += (glm::inverse(q) * (p - origin)) * w;
        weight += w;
        bs.memberShapes.push_back(c->state_->shape.get());
    }
    bs.com = weight > 0 ? com / weight : Vector3(0.f);

    if (!bs.compound) bs.compound = std::make_unique<btCompoundShape>(true, int(bs.members.size()));
    const btTransform bodyPose = BodyWorldTransform(t, bs.com);
    // Bullet takes a body's origin as its centre of mass, so each child is placed relative to the
    // pose shifted by com and not to the object's own origin.
    const btTransform inv = bodyPose.inverse();
    for (Collider* c : bs.members) bs.compound->addChildShape(inv * ColliderWorldTransform(*c), c->state_->shape.get());
    bs.compound->recalculateLocalAabb();

    bs.kinematic = r.isKinematic;
    bs.mass = r.mass;
    bs.useGravity = r.useGravity;
    bs.freezeRotation = r.freezeRotation;
    bs.layer = r.gameObject().layer;
    const float mass = bs.kinematic ? 0.f : std::max(r.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!bs.kinematic) {
        // A body without colliders has no shape to take an inertia from. It gets a tenth of its
        // mass on each axis, so mass 2 gives 0.2, and torques can still turn it.
        if (bs.members.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else bs.compound->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bs.compound.get(), inertia);
    info.m_startWorldTransform = bodyPose;
    info.m_friction = 0.6f;
    info.m_restitution = 0.f;
    bs.rb = std::make_unique<btRigidBody>(info);
    // NaN is unequal to every number, so the comparison in SyncBody is bound to differ and sets
    // the damping on the new Bullet body.
    bs.drag = bs.angularDrag = std::numeric_limits<float>::quiet_NaN();  // a new body: no damping yet
    bs.proxy = Proxy{ProxyKind::Body, nullptr, &r, bs.layer, !bs.kinematic, false};
    bs.rb->setUserPointer(&bs.proxy);
    if (bs.kinematic) {
        bs.rb->setCollisionFlags(bs.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        bs.rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // The flag has to be set before the body is added, because adding a body gives it the
        // world's gravity unless the flag is there.
        if (!bs.useGravity) bs.rb->setFlags(bs.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (bs.freezeRotation) bs.rb->setAngularFactor(0.f);
        // Fast throws must not tunnel through thin walls.
        float extent = 0.1f;
        if (!bs.members.empty()) {
            btVector3 mn, mx;
            bs.compound->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 ext = mx - mn;
            extent = std::min({ext.x(), ext.y(), ext.z()});
        }
        // Bullet sweeps a sphere along the path only when a step moves the body further than the
        // threshold. Both values come from the thinnest side: an extent of 0.2 gives a threshold
        // of 0.1 and a sphere of 0.08, which stays inside the body.
        bs.rb->setCcdMotionThreshold(std::max(extent * 0.5f, 1e-3f));
        bs.rb->setCcdSweptSphereRadius(std::max(extent * 0.4f, 1e-3f));
    }
    world.addRigidBody(bs.rb.get(), 1, -1);
    Touch(*bs.rb);
    if (!bs.useGravity) bs.rb->setGravity(btVector3(0, 0, 0));
    if (!bs.kinematic) {
        bs.rb->setLinearVelocity(ToBt(bs.savedVelocity));
        bs.rb->setAngularVelocity(bs.freezeRotation ? btVector3(0, 0, 0) : ToBt(bs.savedAngular));
    }
    bs.rb->setInterpolationWorldTransform(bodyPose);
    // These are what SyncBody compares the transform with to find out whether the game moved the
    // body.
    bs.lastPosition = t.position();
    bs.lastRotation = t.rotation();
    bs.inWorld = true;
    bs.dirty = false;
    ++bodiesInWorld;
}

namespace {

// Whether a member may sit elsewhere in its body than the compound says: a member's
// transform or centre changed since the last check, or the body moved while it has
// members on other objects. A member on the body's own object keeps its place in the
// body however the body moves, as long as its centre and the scale stay. Records the
// inputs of this check.
bool MembersMoved(BodyState& bs, const Transform& body, const btTransform& pose) {
    // The sizes are compared before the resize, which would hide a difference. The loop below does
    // not stop at the first change, since each member's inputs have to be recorded for the next
    // check.
    bool moved = bs.membersSeen.size() != bs.members.size();
    bool apart = false;  // a member on another object than the body's
    bs.membersSeen.resize(bs.members.size());
    for (std::size_t i = 0; i < bs.members.size(); ++i) {
        const Collider& m = *bs.members[i];
        const bool own = &m.transform() == &body;
        apart = apart || !own;
        // For a member on the body's own object the version is left at 0, because it would change
        // with every move of the body; the scale is compared instead, as it shifts the centre. A
        // member elsewhere is judged by its transform's version.
        const MemberSeen now = own ? MemberSeen{0, LocalShapeOf(m).center, body.lossyScale()}
                                   : MemberSeen{m.transform().version(), LocalShapeOf(m).center, Vector3(1)};
        if (!(now == bs.membersSeen[i])) {
            bs.membersSeen[i] = now;
            moved = true;
        }
    }
    moved = moved || (apart && !SameTransform(pose, bs.membersPose));
    bs.membersPose = pose;
    return moved;
}

// Bullet multiplies velocity by (1 - damping)^dt, so this choice makes it fall as exp(-drag * dt).
// Drag 1 becomes about 0.632, and a step of 0.02 s keeps about 98% of the speed. Negative drag
// counts as none.
float BulletDamping(float drag) { return std::clamp(1.f - std::exp(-std::max(drag, 0.f)), 0.f, 1.f); }
}  // namespace

// Brings one Bullet body in line with its component. gather must list all its members on entry,
// since a different list leads to a rebuild; it is empty on return. The steps depend on their
// order: rebuild, find the pose, place the members, move the body, then hand over velocities and
// forces.
void WorldImpl::SyncBody(Rigidbody& r, bool forStep) {
    BodyState& bs = *r.state_;
    Transform& t = r.transform();
    Watch(r);
    Rigidbody::Pending& p = r.pending_;
    if (forStep) {
        // Requested moves are written to the transform first, so the comparison with lastPosition
        // below sees them like any other move by the game.
        if (p.move) t.SetPosition(p.movePosition);
        if (p.rotate) t.SetRotation(p.moveRotation);
        p.move = p.rotate = false;
    }
    bool rebuild = !bs.inWorld || bs.dirty || bs.kinematic != r.isKinematic || bs.mass != r.mass ||
                   bs.useGravity != r.useGravity || bs.freezeRotation != r.freezeRotation ||
                   bs.layer != r.gameObject().layer || bs.gather.size() != bs.members.size();
    // The shape pointers are compared as well as the members: a collider may be the same while its
    // shape was made anew, and the compound would still point at the old one.
    for (std::size_t i = 0; !rebuild && i < bs.gather.size(); ++i)
        rebuild = bs.gather[i] != bs.members[i] || bs.gather[i]->state_->shape.get() != bs.memberShapes[i];
    if (rebuild) RebuildBody(r);
    bs.gather.clear();
    btRigidBody& rb = *bs.rb;

    // Where the body is now: its transform's pose when kinematic or moved by the game,
    // else where the last step left it.
    const bool moved = t.position() != bs.lastPosition || t.rotation() != bs.lastRotation;
    const bool followTransform = bs.kinematic || moved;
    // A dynamic body the game did not move keeps Bullet's own pose. Working it out from the
    // transform would add rounding, look like a move and wake the body.
    const btTransform pose = followTransform ? BodyWorldTransform(t, bs.com) : rb.getWorldTransform();

    // Members moved within the body (a child collider's local pose changed).
    bool reshaped = false;
    if (MembersMoved(bs, t, pose)) {
        const btTransform inv = pose.inverse();
        for (std::size_t i = 0; i < bs.members.size(); ++i) {
            const btTransform rel = inv * ColliderWorldTransform(*bs.members[i]);
            if (!NearlySameTransform(rel, bs.compound->getChildTransform(int(i)))) {
                // The rays are told of the old place once, before the first change, and of the new
                // place at the end. Reporting just one of the two would keep answers that the body
                // has left or entered.
                if (!reshaped) Touch(rb);
                bs.compound->updateChildTransform(int(i), rel, false);
                reshaped = true;
            }
        }
    }
    if (reshaped) bs.compound->recalculateLocalAabb();
    if (r.drag != bs.drag || r.angularDrag != bs.angularDrag) {
        rb.setDamping(BulletDamping(r.drag), BulletDamping(r.angularDrag));
        bs.drag = r.drag;
        bs.angularDrag = r.angularDrag;
    }

    if (followTransform && !SameTransform(pose, rb.getWorldTransform())) {
        if (!reshaped) Touch(rb);
        rb.setWorldTransform(pose);
        // Only dynamic bodies get the interpolation pose here. For a kinematic body Bullet works
        // out the velocity from the difference between that pose and the new one, and setting both
        // would make it zero.
        if (!bs.kinematic) {
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
        }
        // From here on the flag means that the bounds changed, through the members or through the
        // pose, and that the box has to be refreshed.
        reshaped = true;
    }
    if (reshaped) {
        world.updateSingleAabb(&rb);
        Touch(rb);
    }
    bs.lastPosition = t.position();
    bs.lastRotation = t.rotation();
    if (bs.kinematic) {
        p = Rigidbody::Pending{};
        return;
    }
    // Velocities are set before the impulses below are applied, so the two add up: velocity 3 with
    // impulse 2 on mass 1 gives 5. The other way round the impulse would be overwritten.
    if (p.setVelocity) rb.setLinearVelocity(ToBt(p.velocity));
    if (p.setAngular) rb.setAngularVelocity(ToBt(p.angular));
    if (p.setVelocity || p.setAngular || p.wake) rb.activate(true);
    p.setVelocity = p.setAngular = false;
    // Forces and impulses wait for the fixed step. Handed over by a query's sync, they would
    // already be in Bullet's velocity before the step they belong to.
    if (forStep) {
        if (p.force != Vector3(0)) rb.applyCentralForce(ToBt(p.force));
        if (p.impulse != Vector3(0)) rb.applyCentralImpulse(ToBt(p.impulse));
        if (p.torque != Vector3(0)) rb.applyTorque(ToBt(p.torque));
        if (p.torqueImpulse != Vector3(0)) rb.applyTorqueImpulse(ToBt(p.torqueImpulse));
        p.force = p.impulse = p.torque = p.torqueImpulse = Vector3(0);
        p.wake = false;
    }
}

// A collider whose transform version, own numbers, body, trigger flag and layer are all
// as the last sync saw them needs nothing from Bullet: it is skipped after a few compares.
void WorldImpl::SyncCollider(Collider& c) {
    BringUpToDate(c);
    const ColliderState& st = *c.state_;
    // Recorded after every visit, whichever way BringUpToDate returned, because SyncStep compares
    // the layer and the built state with it to find changes that nobody reported.
    stepSeen[c.registryIndex_] = StepSeen{st.built, st.layer};
}

// Chooses the cheapest way to bring the collider up to date. One that is off or dying is released;
// one with a new key, body, trigger flag or layer is rebuilt; one that merely moved gets a new
// pose. A static box pushed aside has a new version but the same key, so its shape stays.
void WorldImpl::BringUpToDate(Collider& c) {
    ColliderState& st = *c.state_;
    GameObject& go = c.gameObject();
    if (!c.enabled() || !go.activeInHierarchy() || IsDying(go)) {
        if (st.built) ReleaseCollider(c);
        return;
    }
    Rigidbody* body = BodyOf(c);
    Watch(c);
    const std::uint64_t version = c.transform().version();
    const LocalShape shape = LocalShapeOf(c);
    const bool same = st.built && st.seenVersion == version && st.seenShape == shape && st.body == body &&
                      st.isTrigger == c.isTrigger() && st.layer == go.layer &&
                      st.bodyKinematic == (body && body->isKinematic);
    if (!same) {
        const ShapeKey key = MakeShapeKey(c, body);
        const bool changed = !st.built || !(key == st.key) || st.body != body || st.isTrigger != c.isTrigger() ||
                             st.layer != go.layer || st.bodyKinematic != (body && body->isKinematic);
        if (changed) {
            if (st.built || st.shape) ReleaseCollider(c);
            // Nothing is recorded after a failed build, so the next sync that looks at this
            // collider tries again.
            if (!Build(c, body, key)) return;
        }
        st.seenVersion = version;
        st.seenShape = shape;
        // Members have no object and skip this part. Their place in the body is checked by
        // SyncBody through MembersMoved.
        if (st.object) {
            const btTransform pose = ColliderWorldTransform(c);
            if (!SameTransform(pose, st.pose)) {
                Touch(*st.object);
                st.pose = pose;
                st.object->setWorldTransform(pose);
                world.updateSingleAabb(st.object.get());
                Touch(*st.object);
                WakeTouching(*st.object);
                if (st.body) st.movedSinceStep = true;
                else staticsChanged = true;
            }
        }
    }
    // Each visited member adds itself here, and a whole sync visits them all, so gather then holds
    // the full list. After a partial sync it holds only those that changed, which is why SyncStep
    // and SyncChanges overwrite it with the known members.
    if (st.member) body->state_->gather.push_back(&c);
}

// Visits every collider and then every body that is not parked. Colliders come first because they
// fill the gather lists from which the bodies are rebuilt.
void WorldImpl::Sync(bool forStep) {
    // Everything is looked at now; a body moved by this sync (MovePosition) is reported
    // again for the next one.
    ForgetMoved();
    wholeSyncDue = false;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (colliderParked[i]) continue;
        Collider& c = *colliders[i];
        SyncCollider(c);
        // An inactive collider with nothing left in Bullet is parked, and later syncs pass it by.
        // ObjectActivated takes it out again, so an object that comes back without that call would
        // stay without physics.
        colliderParked[i] = !c.gameObject().activeInHierarchy() && !c.state_->built;
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodyParked[i]) continue;
        Rigidbody& r = *bodies[i];
        BodyState& bs = *r.state_;
        const GameObject& go = r.gameObject();
        if (!go.activeInHierarchy() || IsDying(go)) {
            if (bs.inWorld) DetachBody(r, false);
            bs.gather.clear();
            bodyParked[i] = !go.activeInHierarchy() && !bs.inWorld;
            continue;
        }
        SyncBody(r, forStep);
    }
}

// The queued flag keeps a component from being listed twice, however often it moves between two
// syncs.
void WorldImpl::MarkMoved(Collider& c) {
    if (c.state_->queued) return;
    c.state_->queued = true;
    movedColliders.push_back(&c);
}

void WorldImpl::MarkMoved(Rigidbody& r) {
    if (r.state_->queued) return;
    r.state_->queued = true;
    movedBodies.push_back(&r);
}

void WorldImpl::FieldsChanged(Collider& c) { MarkMoved(c); }

void WorldImpl::MarkObject(const GameObject& go) {
    for (const auto& comp : go.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) {
            if (c->world_) MarkMoved(*c);
        } else if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->world_) {
            MarkMoved(*r);
        }
    }
}

// The transform keeps a list of what is on it, read at each move; the component leaves it
// when it leaves the world (the transform, added first, goes last).
void WorldImpl::Watch(Collider& c) {
    if (c.state_->watched) return;
    c.state_->watched = true;
    c.transform().physicsColliders_.push_back(&c);
}

void WorldImpl::Watch(Rigidbody& r) {
    if (r.state_->watched) return;
    r.state_->watched = true;
    r.transform().physicsBody_ = &r;
}

// Flags and lists have to be cleared together. A flag left set on a component no longer listed
// would make MarkMoved ignore it from then on.
void WorldImpl::ForgetMoved() {
    for (Collider* c : movedColliders) c->state_->queued = false;
    for (Rigidbody* r : movedBodies) r->state_->queued = false;
    movedColliders.clear();
    movedBodies.clear();
}

template <class T>
void WorldImpl::SortByRegistry(std::vector<T*>& list) {
    std::sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->registryIndex_ < b->registryIndex_; });
}

// The fixed step's sync: what a query's sync looks at, and besides the layer and the
// activation of every collider in the world, and every body.
void WorldImpl::SyncStep() {
    if (wholeSyncDue) return Sync(true);
    // A change of isKinematic may call for other shapes (a mesh turns from triangles into a hull),
    // so the body's colliders, triggers included, are queued and looked at before the bodies.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const BodyState& bs = *bodies[i]->state_;
        if (!bodyParked[i] && bs.inWorld && bs.kinematic != bodies[i]->isKinematic) {
            for (Collider* c : colliders)
                if (c->state_->body == bodies[i]) MarkMoved(*c);
        }
    }
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const StepSeen& seen = stepSeen[i];
        if (colliderParked[i] || !seen.built) continue;
        const GameObject& go = colliders[i]->gameObject();
        // Layer and activation are checked here at each step, so a change to them counts even if
        // nothing queued the collider.
        if (go.layer != seen.layer || !go.activeInHierarchy()) MarkMoved(*colliders[i]);
    }
    SyncMovedColliders();
    // This check comes after the colliders' sync because releasing or building a member there
    // leaves its body dirty.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const BodyState& bs = *bodies[i]->state_;
        const GameObject& go = bodies[i]->gameObject();
        if (!bodyParked[i] && (!bs.inWorld || bs.dirty || !go.activeInHierarchy() || IsDying(go))) {
            // The colliders' sync above has already put some members into gather. The whole sync
            // adds every member again, and without this they would be listed twice.
            for (Rigidbody* r : bodies) r->state_->gather.clear();
            return Sync(true);  // a body to build or take out: the whole sync does that
        }
    }
    // Remembers which bodies were queued before the queue is emptied, so the loop below can tell
    // them from those its own moves queue again.
    for (Rigidbody* r : movedBodies) r->state_->reported = true;
    ForgetMoved();  // what the bodies' sync moves (MovePosition) is for the next sync
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodyParked[i]) continue;
        Rigidbody& r = *bodies[i];
        BodyState& bs = *r.state_;
        const bool due = bs.reported || !Settled(r);
        bs.reported = false;
        if (!due) continue;
        // No collider came or went, or the body would be dirty, so the known members are the full
        // list and SyncBody sees no reason to rebuild.
        bs.gather = bs.members;
        SyncBody(r, true);
    }
}

// A body that nothing moved or changed, with nothing pending, is as Bullet has it.
bool WorldImpl::Settled(const Rigidbody& r) {
    const BodyState& bs = *r.state_;
    const Rigidbody::Pending& p = r.pending_;
    // These fields are compared with what Bullet was last given, so setting one of them needs no
    // report to be noticed at the next fixed step.
    const bool sameFields = r.isKinematic == bs.kinematic && r.mass == bs.mass && r.useGravity == bs.useGravity &&
                            r.freezeRotation == bs.freezeRotation && r.drag == bs.drag &&
                            r.angularDrag == bs.angularDrag && r.gameObject().layer == bs.layer;
    const bool nothingPending = !p.move && !p.rotate && !p.setVelocity && !p.setAngular && !p.wake &&
                                p.force == Vector3(0) && p.impulse == Vector3(0) && p.torque == Vector3(0) &&
                                p.torqueImpulse == Vector3(0);
    return bs.inWorld && !bs.dirty && sameFields && nothingPending;
}

void WorldImpl::SyncMovedColliders(int layerMask) {
    SortByRegistry(movedColliders);
    deferredColliders.clear();
    for (Collider* c : movedColliders) {
        const ColliderState& seen = *c->state_;
        // A collider may wait only while it still belongs to the same body. One that has moved to
        // another parent must be synced now, whatever its layer.
        if (seen.member && seen.body == BodyOf(*c) && Deferrable(*seen.body, layerMask)) {
            deferredColliders.push_back(c);
            continue;
        }
        SyncCollider(*c);
        const ColliderState& st = *c->state_;
        colliderParked[c->registryIndex_] = !c->gameObject().activeInHierarchy() && !st.built;
        // The body is queued because its compound, its bounds or its whole build may have to
        // follow the collider. SyncChanges therefore handles colliders before it sorts and walks
        // the bodies.
        if (st.member) MarkMoved(*st.body);
    }
}

// In the order of registration, as a whole sync goes, so Bullet sees the same changes in
// the same order either way.
void WorldImpl::SyncChanges(int layerMask) {
    if (wholeSyncDue) return Sync(false);
    SyncMovedColliders(layerMask);
    SortByRegistry(movedBodies);
    deferredBodies.clear();
    bool whole = false;
    for (Rigidbody* r : movedBodies) {
        if (Deferrable(*r, layerMask)) {
            deferredBodies.push_back(r);
            continue;
        }
        BodyState& bs = *r->state_;
        const GameObject& go = r->gameObject();
        if (!bs.inWorld || bs.dirty || !go.activeInHierarchy() || IsDying(go)) {
            whole = true;  // a body to build or take out: the whole sync does that
            continue;
        }
        bs.gather = bs.members;
        // With forStep false no transform is written, so movedBodies does not grow while this loop
        // walks it.
        SyncBody(*r, false);
    }
    KeepDeferred();
    if (!whole) return;
    // As in SyncStep, members gathered by the partial sync must go before the whole sync gathers
    // them again.
    for (Rigidbody* r : bodies) r->state_->gather.clear();
    Sync(false);
}

// Kinematic bodies that walk every frame on layers a frame's rays never take would each be
// pushed to Bullet before every one of those rays. Such a body (kinematic, so no step
// reads its pose back; built and in the world, so no whole sync is owed) waits for the
// fixed step's sync or a query that may hit it. Bullet then keeps its old pose, which
// the query's filter passes by all the same.
bool WorldImpl::Deferrable(const Rigidbody& r, int layerMask) const {
    if (layerMask == Physics::AllLayers) return false;
    const BodyState& bs = *r.state_;
    // Both flags are asked: Bullet's body has to be kinematic already, and the component must
    // still want it so. A body in the middle of a switch is synced right away.
    if (!bs.inWorld || bs.dirty || !bs.kinematic || !r.isKinematic) return false;
    const LayerMask mask(layerMask);
    if (mask.Contains(r.gameObject().layer)) return false;
    // A hit is filtered by the layer of the member's own object, which may differ from the body's,
    // so one member on a wanted layer is enough to sync the whole body.
    for (const Collider* c : bs.members)
        if (mask.Contains(c->gameObject().layer)) return false;
    return true;
}

void WorldImpl::KeepDeferred() {
    // Emptying the queue has to come first: the deferred ones still carry their queued flag, and
    // MarkMoved would skip them.
    ForgetMoved();
    for (Collider* c : deferredColliders) MarkMoved(*c);
    for (Rigidbody* r : deferredBodies) MarkMoved(*r);
    deferredColliders.clear();
    deferredBodies.clear();
}

void WorldImpl::ObjectActivated(const GameObject& go) {
    MarkObject(go);
    for (const auto& comp : go.components()) {
        // The index is checked against the list because a component may not be registered in this
        // world, and its index could then belong to another collider's entry.
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->registryIndex_ < colliders.size() && colliders[c->registryIndex_] == c)
            colliderParked[c->registryIndex_] = 0;
        else if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->registryIndex_ < bodies.size() && bodies[r->registryIndex_] == r)
            bodyParked[r->registryIndex_] = 0;
    }
}

// A trigger that stood still since the last step, while no static collider came or moved,
// has the same contacts as at that step: Bullet keeps them while both sides of a pair
// sleep. Anything else that could touch it anew (a dynamic body moving, a kinematic
// body) is awake itself.
void WorldImpl::SettleTriggers() {
    for (Collider* c : bodyTriggers) {
        ColliderState& st = *c->state_;
        // forceActivationState is needed because setActivationState does not change an object that
        // is in DISABLE_DEACTIVATION, so a trigger once awake could not be put to sleep.
        st.object->forceActivationState(st.movedSinceStep || staticsChanged ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        st.movedSinceStep = false;
    }
    staticsChanged = false;
}

// One fixed step: bring Bullet up to date, step it, write the moved bodies back to their
// transforms, then report contacts. The callbacks come last, so they see the transforms as the
// step left them.
void WorldImpl::Step(float dt) {
    SyncStep();
    SettleTriggers();
    for (Rigidbody* r : bodies) {
        BodyState& bs = *r->state_;
        if (!bs.inWorld) continue;
        // By the time contacts are read, the solver has already changed the velocities. The ones
        // from before the step are kept so that VelocityAt can tell how fast things met.
        bs.preStepVelocity = FromBt(bs.rb->getLinearVelocity());
        bs.preStepAngular = FromBt(bs.rb->getAngularVelocity());
    }
    NoteBodiesBeforeStep();
    // With zero substeps Bullet makes a single step of exactly dt, with no time saved up and no
    // interpolation between steps.
    world.stepSimulation(dt, 0, dt);
    TouchBodiesMovedByStep();
    for (Rigidbody* r : bodies) {
        BodyState& bs = *r->state_;
        if (!bs.inWorld || bs.kinematic || !bs.rb->isActive()) continue;
        const btTransform& pose = bs.rb->getWorldTransform();
        const Quaternion q = FromBt(pose.getRotation());
        // Takes the centre of mass back out of Bullet's pose: with no rotation, com (0, 1, 0) and
        // a pose at height 5 put the object at height 4.
        const Vector3 p = FromBt(pose.getOrigin()) - q * bs.com;
        Transform& t = r->transform();
        t.SetPositionAndRotation(p, q);
        // Read back from the transform and not taken from p and q, because a transform under a
        // parent may return slightly different numbers, and SyncBody would take that for a move by
        // the game.
        bs.lastPosition = t.position();
        bs.lastRotation = t.rotation();
    }
    ScanContacts();
}

namespace {

// A contact change waiting to be delivered. It holds colliders through Ref, as a callback may
// destroy one that a later event names; that event then finds null and not a dangling pointer.
struct PendingEvent {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    PendingEvent(Kind k, Ref<Collider> x, Ref<Collider> y) : kind(k), a(x), b(y) {}
    Ref<Collider> a, b;
    Vector3 point{0}, normalOnB{0};
    float separation = 0;
    Vector3 relativeVelocity{0};  // a minus b
    std::vector<ContactPoint> contactsA;  // normals towards a
};

}  // namespace

// Velocity of a point on the body: linear plus angular cross the offset from the centre of mass.
// Angular (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0). A kinematic body uses Bullet's present
// values, which the step derived from its latest move. No body, or one outside the world, counts
// as standing still.
Vector3 WorldImpl::VelocityAt(const Rigidbody* r, const Vector3& point) {
    if (!r || !r->state_ || !r->state_->inWorld) return Vector3(0);
    const BodyState& bs = *r->state_;
    const Vector3 centre = FromBt(bs.rb->getCenterOfMassPosition());
    if (bs.kinematic) return FromBt(bs.rb->getLinearVelocity()) + glm::cross(FromBt(bs.rb->getAngularVelocity()), point - centre);
    return bs.preStepVelocity + glm::cross(bs.preStepAngular, point - centre);
}

// Compares this step's contacts with the pairs known from earlier steps. The step counter serves
// as the mark: a pair touched now gets the current number, and any pair still carrying an older
// one has ended.
void WorldImpl::ScanContacts() {
    ++steps;
    std::vector<PendingEvent> events;
    std::map<PairKey, std::size_t> enteredAt;  // pair -> its enter event this step
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const Proxy* pa = ProxyOf(m->getBody0());
        const Proxy* pb = ProxyOf(m->getBody1());
        if (!pa || !pb) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps points in a manifold while the surfaces are merely near, so those with
            // too wide a gap do not count as touching.
            if (pt.getDistance() > kContactSlop) continue;
            Collider* ca = ColliderOf(*pa, pt.m_index0);
            Collider* cb = ColliderOf(*pb, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = ca->isTrigger() || cb->isTrigger();
            Rigidbody* ra = ca->state_->body;
            Rigidbody* rb = cb->state_->body;
            if (trigger ? !(ra || rb) : !((ra && !ra->state_->kinematic) || (rb && !rb->state_->kinematic))) continue;
            const PairKey key = MakePairKey(*ca, *cb);
            const Vector3 point = FromBt(pt.getPositionWorldOnB());
            const Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from b towards a
            auto it = pairs.find(key);
            // Three cases. An unknown pair enters and starts an event; a pair from earlier steps
            // only gets its mark renewed; a further point of a pair that entered in this very step
            // joins that event. Further points of an older pair match none of them and are
            // dropped.
            if (it == pairs.end()) {
                pairs.emplace(key, PairState{Ref<Collider>(ca), Ref<Collider>(cb), trigger, steps});
                PendingEvent e(trigger ? PendingEvent::TriggerEnter : PendingEvent::CollisionEnter, ca, cb);
                e.point = point;
                e.normalOnB = normal;
                e.separation = pt.getDistance();
                e.relativeVelocity = VelocityAt(ra, point) - VelocityAt(rb, point);
                e.contactsA.push_back({point, normal, pt.getDistance()});
                enteredAt[key] = events.size();
                events.push_back(std::move(e));
            } else if (it->second.seen != steps) {
                it->second.seen = steps;
            } else if (auto e = enteredAt.find(key); e != enteredAt.end()) {
                PendingEvent& ev = events[e->second];
                // Another manifold may list the two colliders the other way round. The event's
                // normals all point towards its own a, so the sign is turned in that case.
                const bool sameOrder = ev.a.get() == ca;
                ev.contactsA.push_back({point, sameOrder ? normal : -normal, pt.getDistance()});
            }
        }
    }
    std::vector<PendingEvent> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.seen == steps) {
            ++it;
            continue;
        }
        // Only trigger pairs have an exit event; a solid pair that parts is simply forgotten, and
        // touching again counts as a new enter.
        if (it->second.trigger) exits.emplace_back(PendingEvent::TriggerExit, it->second.a, it->second.b);
        it = pairs.erase(it);
    }

    // Tells one side of a pair about the other. The behaviours on the collider's own object hear
    // it, then those on its body's object if that is a different one, so nobody is called twice.
    // An event whose colliders are gone is dropped.
    auto deliver = [&](const PendingEvent& e, bool toA) {
        Collider* self = toA ? e.a.get() : e.b.get();
        Collider* other = toA ? e.b.get() : e.a.get();
        if (!self || !other) return;
        std::vector<Ref<Behaviour>> receivers;
        GameObject& selfObj = self->gameObject();
        if (selfObj.activeInHierarchy() && !IsDying(selfObj)) CollectReceivers(selfObj, receivers);
        if (Rigidbody* body = self->attachedRigidbody(); body && &body->gameObject() != &selfObj) {
            GameObject& bodyObj = body->gameObject();
            if (bodyObj.activeInHierarchy() && !IsDying(bodyObj)) CollectReceivers(bodyObj, receivers);
        }
        if (receivers.empty()) return;
        Collision col;
        if (e.kind == PendingEvent::CollisionEnter) {
            col.collider = other;
            col.gameObject = &other->gameObject();
            col.rigidbody = other->attachedRigidbody();
            col.transform = &other->transform();
            // Each side gets its own velocity minus the other's: if a moves at (5, 0, 0) into a
            // resting b, a hears (5, 0, 0) and b hears (-5, 0, 0).
            col.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
            for (const ContactPoint& cp : e.contactsA)
                col.contacts.push_back({cp.point, toA ? cp.normal : -cp.normal, cp.separation});
        }
        for (const Ref<Behaviour>& ref : receivers) {
            Behaviour* b = ref.get();
            if (!b || !b->gameObject().activeInHierarchy()) continue;
            // Asked before each call, since the receiver before may have destroyed either
            // collider. The rest are then skipped as well, because other no longer points at
            // anything.
            if (!e.a.get() || !e.b.get()) return;
            switch (e.kind) {
                case PendingEvent::TriggerEnter: b->OnTriggerEnter(*other); break;
                case PendingEvent::TriggerExit: b->OnTriggerExit(*other); break;
                case PendingEvent::CollisionEnter: b->OnCollisionEnter(col); break;
            }
        }
    };
    delivering = true;
    // Both lists were completed before the first callback. A callback may destroy a collider,
    // which erases from pairs through DeliverExitsOf, and that would upset a loop still walking
    // the map. Exits go before enters, so a receiver leaves the old trigger before it hears of the
    // new one.
    for (const PendingEvent& e : exits) {
        deliver(e, true);
        deliver(e, false);
    }
    for (const PendingEvent& e : events) {
        deliver(e, true);
        deliver(e, false);
    }
    delivering = false;
}

// Drops every pair of a collider that is going away and tells the other side of its trigger pairs.
// The others are collected and the pairs erased before any callback runs, so a callback that
// destroys more colliders cannot disturb the loop.
void WorldImpl::DeliverExitsOf(Collider& gone) {
    const std::uint64_t k = KeyOf(gone);
    std::vector<Ref<Collider>> others;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.a != k && it->first.b != k) {
            ++it;
            continue;
        }
        if (it->second.trigger) others.push_back(it->second.a.get() == &gone ? it->second.b : it->second.a);
        it = pairs.erase(it);
    }
    if (betweenFrames) return;  // a scene or the runtime is being torn down: no callbacks
    for (const Ref<Collider>& ref : others) {
        Collider* other = ref.get();
        if (!other) continue;
        std::vector<Ref<Behaviour>> receivers;
        GameObject& obj = other->gameObject();
        if (obj.activeInHierarchy() && !IsDying(obj)) CollectReceivers(obj, receivers);
        if (Rigidbody* body = other->attachedRigidbody(); body && &body->gameObject() != &obj) {
            GameObject& bodyObj = body->gameObject();
            if (bodyObj.activeInHierarchy() && !IsDying(bodyObj)) CollectReceivers(bodyObj, receivers);
        }
        for (const Ref<Behaviour>& r : receivers)
            if (Behaviour* b = r.get(); b && b->gameObject().activeInHierarchy()) b->OnTriggerExit(gone);
    }
}

void WorldImpl::ColliderDestroyed(Collider& c) {
    // This also erases the pairs, so the next ScanContacts does not send a second exit for them.
    DeliverExitsOf(c);
    ReleaseCollider(c);
}

bool WorldImpl::IsDying(const GameObject& go) const { return !dying.empty() && dying.count(KeyOf(go)) > 0; }

// Marks the whole subtree at once, so a sync run from a callback during the destruction takes the
// children out too and does not build them again.
void WorldImpl::MarkDying(GameObject& go) {
    dying.insert(KeyOf(go));
    MarkObject(go);
    for (Transform* child : go.transform().children()) MarkDying(child->gameObject());
}

void WorldImpl::ObjectDestroyed(GameObject& obj) {
    // The children were marked together with their parent, so the subtree is not walked again for
    // each of them.
    if (!IsDying(obj)) MarkDying(obj);
    for (const auto& comp : obj.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) ColliderDestroyed(*c);
        else if (auto* r = dynamic_cast<Rigidbody*>(comp.get())) {
            DetachBody(*r, false);
            for (Collider* m : colliders)
                if (m->state_->body == r) ReleaseCollider(*m);
        }
    }
}

void WorldImpl::SetGravity(const Vector3& g) {
    world.setGravity(ToBt(g));
    for (Rigidbody* r : bodies) {
        BodyState& bs = *r->state_;
        if (bs.inWorld && !bs.useGravity) bs.rb->setGravity(btVector3(0, 0, 0));
        if (bs.inWorld) bs.rb->activate(true);
    }
}

void WorldImpl::SceneLoaded() {
    // A clean world: what survived the load (objects kept across scenes) is rebuilt at
    // the next sync; pairs of colliders that are gone are dropped.
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (!it->second.a || !it->second.b) it = pairs.erase(it);
        else ++it;
    }
    // Bodies go first, with their velocities saved. Releasing a member afterwards detaches its
    // body a second time, which changes nothing because it is already out of the world.
    for (Rigidbody* r : bodies) DetachBody(*r, true);
    for (Collider* c : colliders) ReleaseCollider(*c);
    dying.clear();
    rays.Clear();
    wholeSyncDue = true;
}

// Reached at each move of a transform, so it only queues; the work waits for the next sync. Each
// component is queued in its own world, and one that has left its world is passed by.
void WorldImpl::TransformMoved(Transform& t) {
    for (Collider* c : t.physicsColliders_)
        if (c->world_) c->world_->impl().MarkMoved(*c);
    if (Rigidbody* r = t.physicsBody_; r && r->world_) r->world_->impl().MarkMoved(*r);
}

void TransformMoved(Transform& t) { WorldImpl::TransformMoved(t); }

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld& PhysicsWorld::Of(Runtime& rt) {
    // Made on first use: later calls find the system already added and return the same one.
    if (PhysicsWorld* w = rt.GetSystem<PhysicsWorld>()) return *w;
    PhysicsWorld& w = rt.AddSystem(std::make_unique<PhysicsWorld>(rt));
    // Navigation reads the colliders; made together so neither is ever added while the
    // runtime walks its systems (a first agent made inside a contact callback).
    NavigationWorld::Of(rt);
    return w;
}

PhysicsWorld* PhysicsWorld::Find(Runtime& rt) { return rt.GetSystem<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(Runtime& rt) : impl_(std::make_unique<physics_detail::WorldImpl>(rt)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }
void PhysicsWorld::OnLateUpdate(float) { impl_->betweenFrames = false; }
void PhysicsWorld::OnObjectDestroyed(GameObject& obj) { impl_->ObjectDestroyed(obj); }
void PhysicsWorld::OnObjectActivated(GameObject& obj) { impl_->ObjectActivated(obj); }
void PhysicsWorld::OnSceneLoaded() { impl_->SceneLoaded(); }
void PhysicsWorld::OnEndOfFrame() {
    impl_->dying.clear();
    impl_->betweenFrames = true;
}
// The whole sync, outside a step: set velocities reach Bullet, while forces and impulses stay
// pending for the next fixed step.
void PhysicsWorld::Sync() { impl_->Sync(false); }
Vector3 PhysicsWorld::gravity() const { return physics_detail::FromBt(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(const Vector3& g) { impl_->SetGravity(g); }
const std::vector<Collider*>& PhysicsWorld::colliders() const { return impl_->colliders; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodiesInWorld; }
std::size_t PhysicsWorld::contactPairCount() const { return impl_->pairs.size(); }
std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
