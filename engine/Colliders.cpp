/*
 * Connects collider and rigid-body components to the physics world and computes colliders'
 * world-space pose and box. Constructors register with the current runtime's world when there is
 * one; a component made without a runtime has a null world_, and the calls that would notify the
 * world are skipped. Collider changes are reported at once through Changed. A Rigidbody reads and
 * writes its Bullet body directly where it can, and otherwise collects requests in pending_ for
 * the world to pick up.
 */
#include "engine/Colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/PhysicsInternal.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

// A mesh has no centre of its own; its vertices are already placed relative to the object.
Vector3 LocalCenter(const Collider& c) {
    switch (c.kind()) {
        case ColliderKind::Box: return static_cast<const BoxCollider&>(c).center();
        case ColliderKind::Sphere: return static_cast<const SphereCollider&>(c).center();
        case ColliderKind::Capsule: return static_cast<const CapsuleCollider&>(c).center();
        case ColliderKind::Mesh: return Vector3(0.f);
    }
    return Vector3(0.f);
}

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {
    // Runs before the derived class and the owner exist, so Register must not call kind(),
    // transform() or anything that relies on them; it can only record the pointer.
    if (Runtime* rt = Runtime::TryCurrent()) {
        PhysicsWorld& world = PhysicsWorld::Of(*rt);
        world.impl().Register(*this, world);
    }
}

// The concrete destructor has already called LeaveWorld. For this second call to stop at the null
// test, Unregister must have cleared world_.
Collider::~Collider() { LeaveWorld(); }

void Collider::Changed() {
    if (world_) world_->impl().FieldsChanged(*this);
}

void Collider::LeaveWorld() {
    if (!world_) return;
    // Comes before Unregister so that the collider is still registered while its contacts are
    // ended.
    world_->impl().ColliderDestroyed(*this);
    world_->impl().Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return physics_detail::WorldImpl::BodyOf(*this); }

void Collider::WorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    rotation = t.rotation();
    const Vector3 c = LocalCenter(*this);
    position = c == Vector3(0.f) ? t.position() : t.TransformPoint(c);
}

// Boxes, spheres and capsules are computed from pose and scaled dimensions, a mesh from its
// transformed vertices. Bounds takes a full size, hence the doubling of each half-size.
Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    Vector3 center;
    Quaternion rot;
    WorldPose(center, rot);
    const glm::mat3 r = glm::mat3_cast(rot);
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::abs(r[i][j]);
    switch (kind()) {
        case ColliderKind::Box: {
            const auto& b = static_cast<const BoxCollider&>(*this);
            const Vector3 half = glm::abs(b.size() * scale) * 0.5f;
            // Absolute values of the rotation give the furthest reach along each world axis.
            // Half-sizes (1, 2, 1) turned 90 degrees about Z become (2, 1, 1); a unit half-size
            // cube turned 45 degrees reaches about 1.414 in X and Y.
            return Bounds(center, (absR * half) * 2.f);
        }
        case ColliderKind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(*this);
            const float rad = s.radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            return Bounds(center, Vector3(rad * 2.f));
        }
        case ColliderKind::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(*this);
            const int axis = std::clamp(c.direction(), 0, 2);
            const float rad = c.radius() * MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float half = std::max(c.height() * std::abs(scale[axis]) * 0.5f - rad, 0.f);
            Vector3 dir(0.f);
            dir[axis] = 1.f;
            // The box of a segment grown by the radius on every side. Height 2 and radius 0.5
            // along Y give half = 0.5 and, unrotated, a box of size (1, 2, 1).
            const Vector3 seg = glm::abs(r * dir) * half;
            return Bounds(center, (seg + Vector3(rad)) * 2.f);
        }
        case ColliderKind::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(*this);
            // Without vertices the loop below would leave the minimum and maximum at their
            // inverted starting values.
            if (m.vertices().empty()) return Bounds(t.position(), Vector3(0.f));
            const glm::mat4 w = t.localToWorldMatrix();
            Vector3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
            for (const Vector3& v : m.vertices()) {
                const Vector3 p(w * glm::vec4(v, 1.f));
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
            return Bounds::FromMinMax(mn, mx);
        }
    }
    return Bounds(center, Vector3(0.f));
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    indices_.resize(indices_.size() / 3 * 3);
    std::erase_if(indices_, [&](std::uint32_t i) { return i >= vertices_.size(); });
    indices_.resize(indices_.size() / 3 * 3);
    // Raised before Changed, so the world already sees the new number when it is told. Unlike
    // Assign, nothing is compared: setting an identical mesh counts as a change too.
    ++revision_;
    Changed();
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>()) {
    // The counter is shared by all worlds and moves on each creation and destruction, registered
    // or not, so a remembered value that no longer matches means the set of bodies has changed.
    ++physics_detail::WorldImpl::bodiesVersion;
    if (Runtime* rt = Runtime::TryCurrent()) {
        PhysicsWorld& world = PhysicsWorld::Of(*rt);
        world.impl().Register(*this, world);
    }
}

Rigidbody::~Rigidbody() {
    ++physics_detail::WorldImpl::bodiesVersion;
    if (world_) world_->impl().Unregister(*this);
}

// A body in the world answers from Bullet, even a kinematic one. Outside it, a value queued by
// SetVelocity takes precedence over the saved one.
Vector3 Rigidbody::velocity() const {
    if (state_->inWorld && state_->rb) return physics_detail::FromBt(state_->rb->getLinearVelocity());
    return pending_.setVelocity ? pending_.velocity : state_->savedVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Tests the world's record of the kinematic state, which may lag behind the isKinematic field
    // until fields are next read.
    if (state_->inWorld && state_->rb && !state_->kinematic) {
        state_->rb->setLinearVelocity(physics_detail::ToBt(v));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not
        // moved.
        state_->rb->activate(true);
        return;
    }
    pending_.setVelocity = true;
    pending_.velocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_->inWorld && state_->rb) return physics_detail::FromBt(state_->rb->getAngularVelocity());
    return pending_.setAngular ? pending_.angular : state_->savedAngular;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (state_->inWorld && state_->rb && !state_->kinematic) {
        state_->rb->setAngularVelocity(physics_detail::ToBt(w));
        state_->rb->activate(true);
        return;
    }
    pending_.setAngular = true;
    pending_.angular = w;
}

// Reduces four modes to two running sums, using the mass at the time of the call: with mass 2, an
// Acceleration of 3 adds a force of 6. Repeated calls add up, whereas queued velocities replace
// each other.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        case ForceMode::Acceleration: pending_.force += force * mass; break;
        case ForceMode::Impulse: pending_.impulse += force; break;
        case ForceMode::VelocityChange: pending_.impulse += force * mass; break;
    }
    pending_.wake = true;
}

// The direction is fixed with the rotation at the time of the call; turning the object afterwards
// does not turn the queued force.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: pending_.torque += torque; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: pending_.torqueImpulse += torque; break;
    }
    pending_.wake = true;
}

// The last call before the step wins. Position and rotation have separate flags, so either can be
// requested alone.
void Rigidbody::MovePosition(const Vector3& position) {
    pending_.move = true;
    pending_.movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    pending_.rotate = true;
    // Only a unit quaternion is a pure rotation, and products of many rotations drift away from
    // unit length.
    pending_.moveRotation = glm::normalize(rotation);
}

// A kinematic body, or one outside the world, is never reported as asleep.
bool Rigidbody::IsSleeping() const {
    return state_->inWorld && state_->rb && !state_->kinematic && !state_->rb->isActive();
}

void Rigidbody::WakeUp() {
    if (state_->inWorld && state_->rb) state_->rb->activate(true);
    else pending_.wake = true;
}

}  // namespace engine
