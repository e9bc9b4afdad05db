#include "frontend/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/Time.h"

namespace frontend {

namespace {

constexpr float kStride = 1.3f;       // metres walked in one full leg cycle
constexpr float kLegSwing = 0.42f;    // radians either side
constexpr float kArmSwing = 0.35f;
constexpr float kHandOut = -0.75f;    // about the shoulder: negative lifts the arm forward, to the money held out
constexpr float kReachUp = -1.75f;    // the arm raised forward to a shelf
constexpr float kReachSeconds = 1.1f; // out and back
constexpr float kTeleport = 1.5f;     // metres in one frame: placed, not walked
constexpr float kBreath = 0.006f;     // metres up and down while standing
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
    dt = std::isfinite(dt) ? std::max(dt, 0.f) : 0.f;
    for (auto& [obj, pose] : characters_) pose.seen = false;
    for (engine::Animator* animator : rt.FindObjectsOfType<engine::Animator>()) {
        const engine::GameObject* obj = &animator->gameObject();
        Pose& pose = characters_[obj];
        pose.seen = true;
        const float speed = animator->enabled ? std::max(0.f, animator->GetFloat("Speed")) : 0.f;
        const float rate = std::isfinite(animator->speed) ? std::max(0.f, animator->speed) : 1.f;
        pose.walk = Approach(pose.walk, speed > 0.01f ? 1.f : 0.f, dt);
        pose.handOut = Approach(pose.handOut, animator->GetBool("HandMoney") ? 1.f : 0.f, dt);

        // The legs move as far as the body went over the floor, not as long as time ran.
        const engine::Transform& t = obj->transform();
        const glm::vec3 at = t.position();
        glm::vec3 step = pose.placed ? at - pose.lastPosition : glm::vec3(0.f);
        step.y = 0.f;
        float walked = glm::length(step);
        if (!std::isfinite(walked) || walked > kTeleport) walked = 0.f;
        pose.lastPosition = at;
        pose.placed = true;
        pose.phase = std::fmod(pose.phase + walked / kStride * 6.2831853f, 6.2831853f);

        // A new pick-up state starts a reach; one first seen part way through goes on from there.
        if (animator->playCount() != pose.playsSeen) {
            if (Contains(animator->currentState(), "Pick")) {
                const float since = engine::Time::time() - static_cast<float>(animator->stateStartTime());
                pose.reachTime = pose.playsSeen >= 0 ? 0.f : std::isfinite(since) ? std::max(since, 0.f) : 1e9f;
            }
            pose.playsSeen = animator->playCount();
        }
        pose.reachTime += dt * rate;
        pose.reach = pose.reachTime < kReachSeconds ? std::sin(3.14159265f * pose.reachTime / kReachSeconds) : 0.f;
        pose.idleTime = std::fmod(pose.idleTime + dt * rate, 1000.f);

        const float bob = kBob * pose.walk * std::abs(std::sin(pose.phase)) +
                          kBreath * (1.f - pose.walk) * std::sin(pose.idleTime * 2.4f);
        // The bob happens along the character's up axis, the lean about its right axis.
        const glm::vec3 up = t.up(), right = t.right();
        glm::mat4 m = glm::translate(glm::mat4(1.f), up * bob);
        m = glm::translate(m, at);
        m = glm::rotate(m, 0.06f * pose.walk + 0.1f * pose.reach, right);
        m = glm::translate(m, -at);
        pose.bodyTweak = m;
    }
    // Characters that went away (destroyed or inactive) take their pose with them.
    std::erase_if(characters_, [](const auto& entry) { return !entry.second.seen; });
}

float CharacterPoser::WalkPhase(const engine::GameObject& character) const {
    auto it = characters_.find(&character);
    return it == characters_.end() ? 0.f : it->second.phase;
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
        case Limb::RightArm: {
            const float hold = std::max(pose->handOut, pose->reach);
            angle = kArmSwing * s * (1.f - hold) + kHandOut * pose->handOut * (1.f - pose->reach) + kReachUp * pose->reach;
            break;
        }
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
