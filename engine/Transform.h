// Position, rotation and scale in a parent-child hierarchy.
//
// Local values are stored; world values are derived from the parents and kept until
// this transform or one above it changes. `version()` moves on with every such change,
// so a reader that kept an older number knows the world pose may differ.
// Rotations are quaternions; Euler angles are degrees applied Z, then X, then Y,
// and read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Transform;
class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
// Told when a transform that carries colliders or a body may have moved.
void TransformMoved(Transform& t);
}  // namespace physics_detail

using Vector3 = glm::vec3;
using Quaternion = glm::quat;

Quaternion EulerToQuaternion(const Vector3& degrees);
Vector3 QuaternionToEuler(const Quaternion& q);
// The rotation whose forward (+Z) points along `forward`, with `up` kept upright.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));

class Transform final : public Component {
public:
    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuaternion(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;
    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;

    // Moves on whenever the world pose (position, rotation or scale) of this transform may
    // have changed: a local change here or above, or a new parent.
    std::uint64_t version() const;
    // Moves on whenever any parent link anywhere changes, so links found by walking up the
    // hierarchy (a collider's body, say) know when to look again.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose by default, so re-parenting does not move the object.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class Runtime;
    friend struct physics_detail::WorldImpl;
    // Marks this transform and everything below it as moved.
    void Invalidate();
    void UpdateWorld() const;
    // The world matrix, made when first asked after a change: most moves are read back
    // only as a position or a rotation, which the matrix is not needed for.
    const glm::mat4& Matrix() const;
    void AssignLocalRotation(const Quaternion& q);  // q already normalized

    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The derived world pose. A clean transform always has clean parents, so a dirty one
    // has only dirty children and Invalidate can stop there.
    mutable glm::mat4 world_{1.f};
    mutable glm::mat4 worldInverse_{1.f};
    mutable Vector3 worldPosition_{0.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vector3 worldScale_{1.f};
    mutable bool dirty_ = true;
    mutable bool matrixDirty_ = true;
    mutable bool inverseDirty_ = true;
    std::uint64_t version_ = 1;
    // The colliders and the body the physics world keeps on this object: every move is
    // reported to it, so its syncs need not look at transforms that stood still.
    std::vector<Collider*> physicsColliders_;
    Rigidbody* physicsBody_ = nullptr;
    static inline std::uint64_t hierarchyVersion_ = 1;
};

}  // namespace engine
