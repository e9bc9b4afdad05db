// Physics on Bullet: queries (rays, box and sphere overlaps), the contact callbacks, and
// the world that runs it all.
//
// PhysicsWorld is a RuntimeSystem, created on demand (PhysicsWorld::Of, or the first
// collider or body made). Each fixed step (0.02 s, after FixedUpdate) it
//   1. syncs: colliders switched off, on inactive objects or destroyed leave the world,
//      new or changed ones (shape, scale, trigger flag, layer, body) are (re)built, static
//      colliders and kinematic bodies take their transform's pose, dynamic bodies whose
//      transform was set by the game are placed there, pending forces are applied. Moves
//      are reported by the transforms themselves and changes of shape or flags by the
//      colliders' setters, so a collider that stood still costs a compare of its layer
//      and activation, and no work in Bullet;
//   2. steps Bullet once with the fixed step;
//   3. writes dynamic bodies' poses back to their transforms;
//   4. reads Bullet's contact manifolds and calls OnTriggerEnter / OnTriggerExit /
//      OnCollisionEnter on the behaviours of both objects (the collider's object, and the
//      body's object when that is another one), once per entry and once per leave, from
//      this loop, never inside a Bullet callback. A pair whose collider is switched off
//      leaves at the next step; one whose collider is destroyed leaves at once, while the
//      destroyed collider can still be read. Callbacks go to every behaviour of an active
//      object, switched off or not; none go out while a
//      scene is torn down.
// Event rules: a trigger pair needs a rigid body (kinematic or not) on
// one side; a collision pair needs a dynamic body on one side; two static colliders never
// touch. Queries first sync the world, so they see this frame's transforms: what moved or
// changed shape since the last sync; layers, switched-off colliders and inactive objects
// they check as they go. The nearest-hit ray asked again with nothing changed along it
// gets its last answer again (the world tells its ray cache what changed where).
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/Colliders.h"
#include "engine/Layers.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace engine {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// What a ray hit. Holds a handle, so a kept hit reads null once the collider is gone.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0.f;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};  // pointing from the other collider towards this one
    float separation = 0.f;
};

// A collision as told to one side: everything here is about the OTHER side. Valid for the
// length of the callback only.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0};  // this side's velocity minus the other's, at the contact
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

// Static queries on the running runtime's world.
struct Physics {
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << layers::IgnoreRaycast);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Whether queries hit triggers when asked with UseGlobal (default: yes).
    static bool queriesHitTriggers;

    // The nearest hit along the ray within maxDistance, on the mask's layers.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside a box turned by `rotation` (for the duration of the call).
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) { engine::IgnoreLayerCollision(a, b, ignore); }
    static bool GetIgnoreLayerCollision(int a, int b) { return engine::GetIgnoreLayerCollision(a, b); }
    // Brings the world up to date with the transforms now (queries do this themselves).
    static void SyncTransforms();

    // While one is open, the running world's queries share the sync the first of them
    // made, for a run of queries with nothing changed between them (a fan of rays): each
    // query alone would bring every collider up to date again. Batches nest.
    class QueryBatch {
    public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

    private:
        Runtime* rt_;
    };
};

// The Bullet world of one runtime.
class PhysicsWorld final : public RuntimeSystem {
public:
    // The runtime's world, created (with the navigation system) when first asked for.
    static PhysicsWorld& Of(Runtime& rt);
    static PhysicsWorld* Find(Runtime& rt);

    explicit PhysicsWorld(Runtime& rt);
    ~PhysicsWorld() override;

    void OnFixedStep(float dt) override;
    void OnLateUpdate(float dt) override;
    void OnObjectDestroyed(GameObject& obj) override;
    void OnObjectActivated(GameObject& obj) override;
    void OnSceneLoaded() override;
    void OnEndOfFrame() override;

    void Sync();
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Every collider made in this runtime and not destroyed, in registration order
    // (switched-off ones included; the navigation builder reads them).
    const std::vector<Collider*>& colliders() const;
    std::size_t bodyCount() const;       // rigid bodies in the Bullet world now
    std::size_t contactPairCount() const;  // pairs touching after the last step
    std::uint64_t stepCount() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
