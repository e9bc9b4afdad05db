#include "frontend/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"

namespace frontend {

namespace {

constexpr float kStride = 1.3f;       // metres walked in one full leg cycle
constexpr float kLegSwing = 0.42f;    // radians either side
constexpr float kArmSwing = 0.35f;
constexpr float kHandOut = -1.35f;    // about the shoulder: negative lifts the arm forward
constexpr float kBob = 0.045f;        // metres
constexpr float kEase = 8.f;          // how fast the pose follows the parameters, per second
constexpr int kMaxDepth = 8;          // how far up a mesh may sit below its character

float Approach(float value, float target, float dt) {
    const float k = 1.f - std::exp(-kEase * dt);
    return value + (target - value) * k;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

}  // namespace

Limb LimbFromName(std::string_view name) {
    const bool left = Contains(name, "Left") || Contains(name, "left");
    if (Contains(name, "Leg") || Contains(name, "leg")) {
        if (left) return Limb::LeftLeg;
        return Limb::RightLeg;
    }
    if (Contains(name, "Arm") || Contains(name, "arm")) return left ? Limb::LeftArm : Limb::RightArm;
    return Limb::None;
}

void CharacterPoser::Update(engine::Runtime& rt, float dt) {
    for (auto& [obj, pose] : characters_) pose.seen = false;
    for (engine::Animator* animator : rt.FindObjectsOfType<engine::Animator>()) {
        const engine::GameObject* obj = &animator->gameObject();
        Pose& pose = characters_[obj];
        pose.seen = true;
        const float speed = animator->enabled ? std::max(0.f, animator->GetFloat("Speed")) : 0.f;
        const float rate = std::isfinite(animator->speed) ? std::max(0.f, animator->speed) : 1.f;
        pose.walk = Approach(pose.walk, speed > 0.01f ? 1.f : 0.f, dt);
        pose.handOut = Approach(pose.handOut, animator->GetBool("HandMoney") ? 1.f : 0.f, dt);
        // At least a slow cycle while easing out, so the legs come to rest, not freeze.
        const float cycleSpeed = std::max(speed, 0.6f * pose.walk);
        pose.phase = std::fmod(pose.phase + dt * rate * cycleSpeed / kStride * 6.2831853f, 6.2831853f);

        const float bob = kBob * pose.walk * std::abs(std::sin(pose.phase));
        const engine::Transform& t = obj->transform();
        // The bob happens along the character's up axis, the lean about its right axis.
        const glm::vec3 up = t.up(), right = t.right(), at = t.position();
        glm::mat4 m = glm::translate(glm::mat4(1.f), up * bob);
        m = glm::translate(m, at);
        m = glm::rotate(m, 0.06f * pose.walk, right);
        m = glm::translate(m, -at);
        pose.bodyTweak = m;
    }
    // Characters that went away (destroyed or inactive) take their pose with them.
    std::erase_if(characters_, [](const auto& entry) { return !entry.second.seen; });
}

const CharacterPoser::Pose* CharacterPoser::PoseFor(const engine::GameObject& obj,
                                                    const engine::GameObject** root) const {
    if (characters_.empty()) return nullptr;
    const engine::Transform* t = &obj.transform();
    for (int depth = 0; t && depth < kMaxDepth; ++depth, t = t->parent()) {
        auto it = characters_.find(&t->gameObject());
        if (it != characters_.end()) {
            *root = it->first;
            return &it->second;
        }
    }
    return nullptr;
}

glm::mat4 CharacterPoser::WorldMatrix(const engine::GameObject& obj) const {
    const glm::mat4 own = obj.transform().localToWorldMatrix();
    const engine::GameObject* root = nullptr;
    const Pose* pose = PoseFor(obj, &root);
    if (!pose) return own;
    const Limb limb = root == &obj ? Limb::None : LimbFromName(obj.name);
    if (limb == Limb::None) return pose->bodyTweak * own;

    // Limbs turn about their top end (the hip or shoulder), around their own right axis.
    float angle = 0.f;
    const float s = std::sin(pose->phase) * pose->walk;
    switch (limb) {
        case Limb::LeftLeg: angle = kLegSwing * s; break;
        case Limb::RightLeg: angle = -kLegSwing * s; break;
        case Limb::LeftArm: angle = -kArmSwing * s; break;
        case Limb::RightArm: angle = kArmSwing * s * (1.f - pose->handOut) + kHandOut * pose->handOut; break;
        case Limb::None: break;
    }
    float top = 0.5f;
    if (const auto* mr = obj.GetComponent<engine::MeshRenderer>()) top = mr->center.y + mr->size.y * 0.5f;
    glm::mat4 swing = glm::translate(glm::mat4(1.f), glm::vec3(0, top, 0));
    swing = glm::rotate(swing, angle, glm::vec3(1, 0, 0));
    swing = glm::translate(swing, glm::vec3(0, -top, 0));
    return pose->bodyTweak * own * swing;
}

}  // namespace frontend
