/*
 * Stores each transform's local pose and works out its world pose only when someone reads it. A
 * setter compares the new local value with the old, stores it and calls Invalidate, which marks
 * the subtree dirty, moves the version on and reports to physics. A read goes through UpdateWorld,
 * which cleans the parents first; the matrix and its inverse wait behind flags of their own.
 * World-space setters turn their argument into a local value through the parent, so the local
 * fields remain the one source of the pose. Changes to the parent links also move a shared
 * hierarchy version.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/UI.h"

namespace engine {
namespace {

// Exact, bit for bit: setting -0 over 0 is a change like any other.
template <class T>
bool SameBits(const T& a, const T& b) {
    // A NaN also equals itself here, so storing the same one twice is no change, where == would
    // report one each time.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    // fmod keeps the sign, so -90 becomes 270 here. A tiny negative such as -0.000001 rounds to
    // exactly 360 in a float, which the next line turns into 0.
    if (d < 0) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;  // keep 359.99998 from showing as a full turn
    return d;
}

}  // namespace

Quaternion EulerToQuaternion(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    // The right-hand factor acts first. QuaternionToEuler reads its angles out of this same
    // product, so the two orders must change together.
    return glm::normalize(qy * qx * qz);
}

// Pitch comes from an arcsine and so lies within 90 degrees of level; angles set outside that read
// back as another triple for the same rotation. For example (100, 0, 0) returns as about (80, 180,
// 180).
Vector3 QuaternionToEuler(const Quaternion& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. R = Ry * Rx * Rz.
    const float m12 = m[2][1], m10 = m[0][1], m11 = m[1][1];
    const float m02 = m[2][0], m22 = m[2][2], m00 = m[0][0], m20 = m[0][2];
    float x, y, z;
    // Rounding can push the term slightly past 1, where asin would give NaN.
    const float sx = std::clamp(-m12, -1.f, 1.f);
    x = std::asin(sx);
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Within about a quarter degree of straight up or down, yaw and roll turn about the same
        // axis and the terms used above shrink towards zero. Roll is fixed at 0 and yaw takes the
        // combined turn: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m20, m00);
        z = 0.f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// Each world value is computed the same way as from scratch (parent's value, then this
// one's local value), so a cached answer is the very number a fresh walk would give.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        // The parent has to be clean first, because its world rotation and scale are read below
        // straight from the fields.
        parent_->UpdateWorld();
        worldPosition_ = Vector3(parent_->Matrix() * glm::vec4(localPosition_, 1.f));
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Multiplied axis by axis, so the skew that a rotated child gets from an unevenly scaled
        // parent shows in the matrix but not in this value.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    matrixDirty_ = true;
    inverseDirty_ = true;
}

const glm::mat4& Transform::Matrix() const {
    // Must come before the flag test: a move sets only dirty_, and it is UpdateWorld that passes
    // it on to matrixDirty_ and inverseDirty_.
    UpdateWorld();
    if (!matrixDirty_) return world_;
    const glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.f), localScale_);
    world_ = parent_ ? parent_->Matrix() * local : local;
    matrixDirty_ = false;
    return world_;
}

void Transform::Invalidate() {
    if (dirty_) return;  // its children are dirty already, and nobody has read it since
    dirty_ = true;
    // Counts once per dirty spell, not once per setter: two moves with no world read between them
    // add one.
    ++version_;
    if (physicsBody_ || !physicsColliders_.empty()) physics_detail::TransformMoved(*this);
    for (Transform* child : children_) child->Invalidate();
}

std::uint64_t Transform::version() const {
    UpdateWorld();  // a reader of the version sees a clean transform, so the next change counts
    return version_;
}

const glm::mat4& Transform::localToWorldMatrix() const { return Matrix(); }

const glm::mat4& Transform::worldToLocalMatrix() const {
    // Fetched before the flag is tested, since this call may be what sets inverseDirty_.
    const glm::mat4& world = Matrix();
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Invalidate();
}

void Transform::AssignLocalRotation(const Quaternion& q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    Invalidate();
}

// Normalised before the comparison, so the new value is matched against the unit form that is
// stored.
void Transform::SetLocalRotation(const Quaternion& q) { AssignLocalRotation(glm::normalize(q)); }

void Transform::SetLocalEulerAngles(const Vector3& e) { AssignLocalRotation(EulerToQuaternion(e)); }

void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Invalidate();
    // UI layout multiplies an element's size by its local scale, so the UI has to hear of this
    // change; it does not use the local position or rotation.
    if (gameObject().GetComponent<RectTransform>()) UIChanged();  // a HUD element's size
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse on the left leaves the local
    // part.
    AssignLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q));
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    // Undoes rotation only. Scale is left out, so the vector keeps its length, unlike in
    // InverseTransformPoint.
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    if (worldSpace) SetPosition(position() + delta);
    else SetPosition(position() + rotation() * delta);
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    // Turning by nothing is no move: normalised again, the rotation would step to a
    // neighbouring value and back every frame, and each step moves what hangs on it.
    if (eulerDegrees == Vector3(0)) return;
    const Quaternion q = EulerToQuaternion(eulerDegrees);
    // On the left the turn goes about the world's axes, on the right about the transform's own.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& worldUp) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 dir = glm::normalize(forward);
    Vector3 up = worldUp;
    // With forward within about 0.8 degrees of up or down the cross product below nearly vanishes.
    // Looking along (0, 1, 0) with the default up, Z steps in, giving right (-1, 0, 0) and up (0,
    // 0, 1).
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vector3(0, 0, 1);
    // Our forward is +Z, so build the basis by hand instead of using a -Z camera lookAt.
    const Vector3 right = glm::normalize(glm::cross(up, dir));
    const Vector3 realUp = glm::cross(dir, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, realUp, dir)));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at the transform itself, so it counts as its own child; SetParent relies on this to
    // refuse parenting to itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Debug::LogError("Transform.SetParent: '" + gameObject().name +
                        "' cannot become a child of its own descendant '" + newParent->gameObject().name + "'");
        return;
    }
    // Read before the link changes, while the old parent still defines the pose. The read also
    // leaves this transform clean; otherwise Invalidate below would return early and the version
    // would not move.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    ++hierarchyVersion_;
    // Needed apart from the setters below: they skip equal values, yet the same local pose under a
    // new parent is a different world pose.
    Invalidate();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.f);
        // World scale 2 under a parent of scale 4 becomes local 0.5. An axis where the parent's
        // scale is 0 cannot be divided, so it takes the world value as its local one.
        SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                              ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                              ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    gameObject().OnParentChanged();
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Each step commits to the first child with the name and does not go back to try a namesake. An
// empty path gives this transform, and inactive children are found too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : cur->children_) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return gameObject().RootIndex();
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index is a place among the other children. With A, B, C,
    // moving A to 1 gives B, A, C, and moving it to 5 puts it last.
    const int clamped = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + clamped, this);
    gameObject().runtime().TreeChanged();  // the order a walk meets the children in
}

// The count is one past the last place once this child is taken out, and the clamp brings it back
// to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }

}  // namespace engine
