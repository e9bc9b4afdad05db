// Inside the physics world: the Bullet objects behind colliders and bodies, and the
// world's bookkeeping. Only the physics sources, the walking controller and the debug
// drawing include this; game code sees Colliders.h and Physics.h.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/Physics.h"

namespace engine::physics_detail {

// Contact points farther apart than this do not count as touching (metres).
inline constexpr float kContactSlop = 0.005f;

enum class ProxyKind : std::uint8_t { Static, Trigger, Body };

// The user pointer of every Bullet object we add.
struct Proxy {
    ProxyKind kind = ProxyKind::Static;
    Collider* collider = nullptr;  // Static and Trigger: the collider
    Rigidbody* body = nullptr;     // Body: the body; Trigger: the body it is attached to, if any
    int layer = 0;
    bool dynamic = false;  // a non-kinematic body
    bool trigger = false;
};

// What a collider's Bullet shape was built from.
struct ShapeKey {
    ColliderKind kind = ColliderKind::Box;
    Vector3 dims{0};   // box: half extents; sphere: (r); capsule: (r, whole height, axis)
    Vector3 scale{1};  // mesh: the scale baked into its vertices
    std::uint32_t meshRevision = 0;
    bool convex = false;
    bool operator==(const ShapeKey&) const = default;
};

// A collider's own numbers that place and size its shape: box (center, size); sphere
// (center, (radius)); capsule (center, (radius, height, direction)); mesh (revision).
struct LocalShape {
    Vector3 center{0};
    Vector3 dims{0};
    std::uint32_t meshRevision = 0;
    bool operator==(const LocalShape&) const = default;
};
LocalShape LocalShapeOf(const Collider& c);
LocalShape LocalShapeOf(const Collider& c, ColliderKind kind);  // `kind` is c.kind()

// The nearest body on a collider's object or above it, found again only when a parent
// link or the set of bodies changed since the last look.
struct BodyLink {
    Rigidbody* body = nullptr;
    std::uint64_t hierarchyVersion = 0;  // Transform::hierarchyVersion() when found
    std::uint64_t bodiesVersion = 0;     // WorldImpl::bodiesVersion when found
};

struct ColliderState {
    bool built = false;
    ShapeKey key;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a static collider or a trigger
    Proxy proxy;
    Rigidbody* body = nullptr;  // the attached body the build saw
    bool bodyKinematic = false;
    bool isTrigger = false;
    int layer = 0;
    bool member = false;  // a child shape of its body's compound
    btTransform pose = btTransform::getIdentity();  // standalone: the pose Bullet has
    // What the last sync read, so that an unchanged collider costs a few compares.
    std::uint64_t seenVersion = 0;  // its transform's version
    LocalShape seenShape;
    BodyLink link;
    bool queued = false;  // in the world's list of colliders to look at
    bool watched = false;  // listed on its transform, which reports its moves
    bool movedSinceStep = false;  // a trigger on a body: built or moved since the last step
};

// What a body's member check last read: its pose and each member's placement (a member
// on the body's own object: its centre and the object's scale, the version left 0).
struct MemberSeen {
    std::uint64_t version = 0;
    Vector3 center{0};
    Vector3 scale{1};
    bool operator==(const MemberSeen&) const = default;
};

struct BodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    Proxy proxy;
    std::vector<Collider*> members;  // child index -> collider
    std::vector<btCollisionShape*> memberShapes;
    std::vector<Collider*> gather;  // this sync's members
    // The member check's last inputs; it is skipped while they hold.
    std::vector<MemberSeen> membersSeen;
    btTransform membersPose = btTransform::getIdentity();
    bool inWorld = false;
    bool dirty = true;
    bool queued = false;  // in the world's list of bodies to look at
    bool watched = false;  // listed on its transform
    // What the build used.
    bool kinematic = false;
    float mass = 1.f;
    bool useGravity = true;
    bool freezeRotation = false;
    int layer = 0;
    // The damping Bullet has (NaN: none set yet on this Bullet body).
    float drag = std::numeric_limits<float>::quiet_NaN();
    float angularDrag = std::numeric_limits<float>::quiet_NaN();
    bool reported = false;  // moved or changed since the last step: the step syncs it
    Vector3 com{0};  // centre of mass in the object's rotated frame
    // The pose last written to (or read from) the transform, to spot the game moving it.
    Vector3 lastPosition{0};
    Quaternion lastRotation{1, 0, 0, 0};
    Vector3 savedVelocity{0}, savedAngular{0};
    Vector3 preStepVelocity{0}, preStepAngular{0};
};

struct PairKey {
    std::uint64_t a = 0, b = 0;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
    std::uint64_t seen = 0;
};

// Narrow-phase filter: layers and the pairing rules, checked again at every step so that
// a change of the collision matrix takes effect at once.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

class BroadphaseFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

inline const Proxy* ProxyOf(const btCollisionObject* obj) {
    return obj ? static_cast<const Proxy*>(obj->getUserPointer()) : nullptr;
}
bool Pairable(const Proxy& a, const Proxy& b);

btVector3 ToBt(const Vector3& v);
Vector3 FromBt(const btVector3& v);
btQuaternion ToBt(const Quaternion& q);
Quaternion FromBt(const btQuaternion& q);
btTransform MakeTransform(const Vector3& p, const Quaternion& q);
bool SameTransform(const btTransform& a, const btTransform& b);  // bit for bit

// Options shared by the world's queries.
struct QueryFilter {
    int layerMask = Physics::AllLayers;
    bool hitTriggers = true;
    const Transform* ignoreRoot = nullptr;  // skip colliders on this object and below it
    int collisionLayer = -1;                // >= 0: skip layers this layer does not collide with
    bool Accepts(const Collider& c) const;
};

// The nearest-hit rays asked again with nothing changed along them: most frames the view
// stands still and asks the rays of the frame before. An answer is kept while no collider
// came, went, moved or changed shape within reach of the stretch of ray that decided it
// (up to the hit, or the whole ray on a miss), and is given again only while every
// collider the ray met passes or fails the filter as it did. An answer that rested on
// the order Bullet visits its objects (two colliders hit at the same distance) is not
// kept.
class RayCache {
public:
    // A ray as asked, compared bit for bit.
    struct Key {
        Vector3 origin{0}, direction{0};
        float maxDistance = 0;
        int layerMask = 0;
        bool hitTriggers = false;
        bool operator==(const Key& o) const;
    };
    // A collider whose box the ray crossed, and whether the filter let it through.
    struct Met {
        Ref<Collider> collider;
        bool accepted = false;
    };
    struct Answer {
        bool hit = false;
        RaycastHit result;
    };

    // The kept answer to `key`, or null.
    const Answer* Find(const Key& key, const QueryFilter& filter) const;
    // Keeps an answer that the stretch from..to decided, having met `met` on the way.
    void Keep(const Key& key, const Answer& answer, const btVector3& from, const btVector3& to, std::vector<Met>& met);
    // Something changed within this box: answers whose stretch reaches it are dropped.
    // When the change is of `colliders` alone, an answer whose filter passes by them all
    // is kept, and given again only while it still does.
    void Touched(const btVector3& min, const btVector3& max, const std::vector<Collider*>* colliders = nullptr);
    bool empty() const { return live_ == 0; }
    void Clear();

private:
    struct Entry {
        bool live = false;
        Key key;
        Answer answer;
        btVector3 from{0, 0, 0}, to{0, 0, 0};
        btVector3 min{0, 0, 0}, max{0, 0, 0};  // the stretch's box, widened by the reach
        std::vector<Met> met;
    };
    // Lists `colliders` on the entry as passed by, if its filter passes by every one.
    static bool PassedBy(Entry& e, const std::vector<Collider*>& colliders);
    static constexpr std::size_t kEntries = 16;
    static constexpr std::size_t kMaxMet = 64;  // beyond this, an answer costs more to check than to ask
    Entry entries_[kEntries];
    std::size_t next_ = 0;
    int live_ = 0;
};

struct SweepHit {
    Collider* collider = nullptr;
    float fraction = 1.f;
    Vector3 point{0}, normal{0};
};

struct Penetration {
    Vector3 normal{0};  // pushes the query shape out
    float depth = 0.f;
};

// What the fixed step's sync compares of a collider that nothing reported: whether it was
// built, and its object's layer then (its own fields report their changes).
struct StepSeen {
    bool built = false;
    int layer = 0;
};

struct WorldImpl {
    explicit WorldImpl(Runtime& runtime);
    ~WorldImpl();

    void Register(Collider& c, PhysicsWorld& owner);
    void Unregister(Collider& c);
    void Register(Rigidbody& r, PhysicsWorld& owner);
    void Unregister(Rigidbody& r);

    void Sync(bool forStep);
    // A query's sync: only what was reported moved, changed, activated, made or destroyed
    // since the last sync. Layers and inactive objects the queries check as they go; the
    // fixed step's sync brings the rest of Bullet's side up to date.
    // Kinematic bodies whose colliders all lie outside `layerMask` are left for a later
    // sync: the query that asks cannot hit them wherever Bullet has them.
    void SyncChanges(int layerMask = Physics::AllLayers);
    void SyncStep();
    // Lets the triggers on bodies that stood still since the last step sleep through it.
    void SettleTriggers();
    void SyncMovedColliders(int layerMask = Physics::AllLayers);
    // Whether a query with this mask can leave the moved kinematic body out of its sync.
    bool Deferrable(const Rigidbody& r, int layerMask) const;
    void BringUpToDate(Collider& c);
    void MarkMoved(Collider& c);
    void FieldsChanged(Collider& c);  // a setter wrote a new value
    void MarkMoved(Rigidbody& r);
    void MarkObject(const GameObject& go);
    void ForgetMoved();
    // Forgets what the last sync looked at; what it left for later stays listed.
    void KeepDeferred();
    static void TransformMoved(Transform& t);
    static void Watch(Collider& c);
    static void Watch(Rigidbody& r);
    template <class T>
    static void SortByRegistry(std::vector<T*>& list);
    // The sync before a query: skipped inside a query batch that already made one for
    // these layers.
    void QuerySync(int layerMask = Physics::AllLayers);
    void Step(float dt);
    void ObjectDestroyed(GameObject& obj);
    void ColliderDestroyed(Collider& c);
    void SceneLoaded();
    void SetGravity(const Vector3& g);
    // Tells the ray cache that this object's region changes (call before and after).
    void Touch(const btCollisionObject& obj);
    // Around a step: dynamic bodies that the step moved touch the ray cache.
    void NoteBodiesBeforeStep();
    void TouchBodiesMovedByStep();

    // Queries (they sync first).
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, const QueryFilter& f, RaycastHit& out);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance,
                                       const QueryFilter& f);
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& f);
    // A convex sweep (no sync: the caller syncs once for a batch).
    bool Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const QueryFilter& f,
               SweepHit& out);
    // How `shape` at `pose` sinks into colliders; the deepest contacts, one per collider.
    std::vector<Penetration> Penetrations(btCollisionShape& shape, const btTransform& pose, const QueryFilter& f);

    // The nearest body on the collider's object or a parent (cached in its state).
    static Rigidbody* BodyOf(const Collider& c);
    // The collider a contact or hit on `proxy` belongs to; `childIndex` is Bullet's shape index.
    static Collider* ColliderOf(const Proxy& proxy, int childIndex);
    static const std::vector<Collider*>& MembersOf(const Proxy& body);
    // A body's velocity at a point, as it was before the last step.
    static Vector3 VelocityAt(const Rigidbody* r, const Vector3& point);

    // Internals.
    bool Build(Collider& c, Rigidbody* body, const ShapeKey& key);
    void ReleaseCollider(Collider& c);
    void WakeTouching(const btCollisionObject& obj);
    void DetachBody(Rigidbody& r, bool keepVelocity);
    void RebuildBody(Rigidbody& r);
    void SyncBody(Rigidbody& r, bool forStep);
    // Whether the step's sync would find nothing to do for a body nothing reported.
    static bool Settled(const Rigidbody& r);
    void SyncCollider(Collider& c);
    void ScanContacts();
    void DeliverExitsOf(Collider& gone);
    bool IsDying(const GameObject& go) const;
    void MarkDying(GameObject& go);
    void ObjectActivated(const GameObject& go);

    Runtime& rt;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    BroadphaseFilter filter;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    // Beside each collider and body: parked when a sync found its object inactive and
    // left it out of the world. Syncs pass a parked one without reading it (most of a
    // sync's time went on such objects' memory) until its object becomes active again.
    std::vector<char> colliderParked, bodyParked;
    std::vector<StepSeen> stepSeen;  // beside each collider: as its last sync saw it
    std::vector<Collider*> bodyTriggers;  // triggers on a body, standalone in Bullet
    bool staticsChanged = true;  // a static collider was built or moved since the last step
    std::vector<Collider*> movedColliders;
    std::vector<Rigidbody*> movedBodies;
    std::vector<Collider*> deferredColliders;  // scratch of SyncChanges: left for later
    std::vector<Rigidbody*> deferredBodies;
    bool wholeSyncDue = true;  // bodies came or went, or a new scene: a query syncs everything
    std::map<PairKey, PairState> pairs;
    std::unordered_set<std::uint64_t> dying;  // handles of objects being destroyed this frame
    bool betweenFrames = true;  // after the end of a frame: destruction is scene or runtime teardown
    bool delivering = false;
    RayCache rays;
    std::vector<RayCache::Met> met;  // the colliders the ray being asked met so far
    std::vector<Collider*> touching;  // scratch of Touch: the colliders of the object
    struct BodyBefore {
        const btRigidBody* rb;
        btTransform pose;
        btVector3 min, max;
    };
    std::vector<BodyBefore> bodiesBefore;  // this step's dynamic bodies, as they were
    int queryBatches = 0;       // query batches open now
    bool batchSynced = false;   // the open batch made its sync
    int batchMask = 0;          // the layers the open batch's syncs were for
    std::uint64_t steps = 0;
    std::size_t bodiesInWorld = 0;
    // Moves on whenever a body is made or goes, so colliders look for their body again.
    static inline std::uint64_t bodiesVersion = 1;
};

}  // namespace engine::physics_detail
