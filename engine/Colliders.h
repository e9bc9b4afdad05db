// Collider and rigid-body components: the scene's side of the physics world.
//
// A Collider is a shape on an object (box, sphere, capsule, triangle mesh), placed by the
// object's transform (scale included) around a local `center`. It is switched with
// SetEnabled; one on an inactive object, or switched off, is not in the world.
// A collider belongs to the nearest Rigidbody on its own object or a parent (its
// `attachedRigidbody()`); without one it is static: it stays where its transform puts
// it, and the world follows the transform when it is moved. A trigger (`isTrigger`)
// only reports what enters and leaves it (SetIsTrigger).
//
// A Rigidbody makes its object's colliders (and its children's, up to the next body) one
// moving body. Dynamic bodies are moved by the world, which writes their pose back to
// the transform after each fixed step; kinematic ones (`isKinematic`) follow their
// transform and push dynamic bodies aside. Fields are read at the next fixed step (or
// query); velocities and forces go through the methods.
//
// The Bullet side lives in PhysicsWorld (Physics.h); these headers do not include Bullet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
struct ColliderState;
struct BodyState;
}  // namespace physics_detail

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    // Set through the setters, which tell the world what changed: a query then looks at
    // the changed colliders alone.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { Assign(enabled_, on); }
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on) { Assign(isTrigger_, on); }

    virtual ColliderKind kind() const = 0;
    // The nearest Rigidbody on this object or a parent, or null (a static collider).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const;
    // The shape's local-to-world pose: the transform's position and rotation, moved to the
    // collider's centre. Scale is applied to the shape's dimensions, not to this pose.
    void WorldPose(Vector3& position, Quaternion& rotation) const;

    ~Collider() override;

protected:
    Collider();
    // Called by every concrete collider's destructor, while the whole object still exists,
    // so that the colliders it touched get their exit callbacks with a usable reference.
    void LeaveWorld();
    // Writes a field of the collider; a new value is reported to the world.
    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }
    void Changed();

private:
    friend struct physics_detail::WorldImpl;
    bool enabled_ = true;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    std::size_t registryIndex_ = 0;
    std::unique_ptr<physics_detail::ColliderState> state_;
};

class BoxCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { Assign(center_, c); }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { Assign(size_, s); }
    ColliderKind kind() const override { return ColliderKind::Box; }
    ~BoxCollider() override { LeaveWorld(); }

private:
    Vector3 center_{0.f};
    Vector3 size_{1.f};
};

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { Assign(center_, c); }
    float radius() const { return radius_; }
    void SetRadius(float r) { Assign(radius_, r); }
    ColliderKind kind() const override { return ColliderKind::Sphere; }
    ~SphereCollider() override { LeaveWorld(); }

private:
    Vector3 center_{0.f};
    float radius_ = 0.5f;
};

// A capsule along one local axis: `direction` 0 = X, 1 = Y, 2 = Z. `height` is the whole
// length, caps included (never less than twice the radius).
class CapsuleCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { Assign(center_, c); }
    float radius() const { return radius_; }
    void SetRadius(float r) { Assign(radius_, r); }
    float height() const { return height_; }
    void SetHeight(float h) { Assign(height_, h); }
    int direction() const { return direction_; }
    void SetDirection(int axis) { Assign(direction_, axis); }
    ColliderKind kind() const override { return ColliderKind::Capsule; }
    ~CapsuleCollider() override { LeaveWorld(); }

private:
    Vector3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// A triangle mesh in the object's local space. On a dynamic body it collides as its
// convex hull (a concave dynamic mesh is not supported).
class MeshCollider final : public Collider {
public:
    ColliderKind kind() const override { return ColliderKind::Mesh; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }  // three per triangle
    std::uint32_t meshRevision() const { return revision_; }
    ~MeshCollider() override { LeaveWorld(); }

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::uint32_t revision_ = 0;
};

enum class ForceMode {
    Force,           // continuous force, newtons, applied over the next fixed step (depends on mass)
    Acceleration,    // continuous acceleration, ignores mass
    Impulse,         // instant change of momentum
    VelocityChange,  // instant change of velocity, ignores mass
};

class Rigidbody final : public Component {
public:
    float mass = 1.f;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    float drag = 0.f;         // linear damping, per second
    float angularDrag = 0.05f;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);

    // Forces in world space or in the body's own frame; ignored while kinematic.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Moves the body to a pose at the next fixed step: a kinematic body sweeps there
    // (pushing dynamic bodies), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const;
    void WakeUp();

    ~Rigidbody() override;
    Rigidbody();

private:
    friend struct physics_detail::WorldImpl;
    struct Pending {
        Vector3 force{0}, impulse{0}, torque{0}, torqueImpulse{0};
        bool setVelocity = false, setAngular = false;
        Vector3 velocity{0}, angular{0};
        bool move = false, rotate = false;
        Vector3 movePosition{0};
        Quaternion moveRotation{1, 0, 0, 0};
        bool wake = false;
    };
    PhysicsWorld* world_ = nullptr;
    std::size_t registryIndex_ = 0;
    std::unique_ptr<physics_detail::BodyState> state_;
    Pending pending_;
};

}  // namespace engine
