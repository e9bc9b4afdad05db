// The first-person walking controller: a capsule that walks the player body from the
// "Horizontal" and "Vertical" input axes (keys, or the on-screen joystick's virtual axes),
// relative to the body's heading, at `walkSpeed`, sliding along walls, stepping up ledges
// up to `stepOffset` high (ramps too) and kept on the floor by gravity.
//
// The capsule is swept against the physics world (static colliders and bodies, loose boxes
// too, which stop it like walls; not triggers, not the body's own hierarchy, so not a box
// it carries, and not layers the collision matrix keeps from the body's layer). On Awake
// the controller gives its object a trigger CapsuleCollider and a kinematic Rigidbody when
// it has none, so that trigger volumes see the player (a solid one would shove boxes).
//
// The game switches it with SetEnabled (off while working the desk) and with IsIdle: while
// IsIdle is false the controller does not move the body at all.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Physics.h"

namespace engine {

class FirstPersonController final : public Behaviour {
public:
    float walkSpeed = 3.f;        // metres per second at full stick
    float gravity = -9.81f;
    float radius = 0.3f;
    float height = 1.8f;          // whole capsule, caps included
    Vector3 center{0.f, 0.9f, 0.f};  // capsule centre above the body's origin (its feet)
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;      // gap kept between the capsule and what it touches
    int collisionMask = Physics::AllLayers;
    bool IsIdle = true;           // false: the body is left where it is
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    bool isGrounded() const { return grounded_; }
    Vector3 velocity() const { return velocity_; }  // last frame's motion per second
    // Moves the capsule by `motion` (world space) with collisions; returns the motion made.
    Vector3 Move(const Vector3& motion);

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    Vector3 MoveInternal(const Vector3& horizontal, float dy);
    bool grounded_ = false;
    bool restingValid_ = false;  // grounded at restingAt_ after the last move
    Vector3 restingAt_{0.f};
    float verticalSpeed_ = 0.f;
    Vector3 velocity_{0.f};
};

}  // namespace engine
