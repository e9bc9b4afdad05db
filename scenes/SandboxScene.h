// The sandbox: a small lit shop room where a few walkers wander between random
// points. It exercises the runtime on its own (objects, tweens, delayed calls,
// routines) and is what the frame benchmark, the render benchmark and the smoke tests
// run. Its look (floor, walls, shelves, boxes, the sun) is only rendering data, so
// headless runs play exactly as before.
#pragma once

#include "engine/Runtime.h"

namespace scenes {

inline constexpr const char* kSandboxScene = "Sandbox";

class Wanderer : public engine::Behaviour {
public:
    float speed = 1.5f;        // metres per second
    float halfExtent = 6.f;    // wanders within [-halfExtent, halfExtent] on x and z
    int legs = 0;              // walks finished

    void Start() override;

private:
    engine::Routine Walk();
};

class SandboxClock : public engine::Behaviour {
public:
    int reports = 0;
    SandboxClock();
    void Start() override;
    void Report();
};

// Lets a player look round the room: keys or the joystick axes walk, a drag turns.
class SandboxCamera : public engine::Behaviour {
public:
    float walkSpeed = 3.f;      // metres per second
    float turnSpeed = 0.15f;    // degrees per pixel dragged
    float roomHalfExtent = 7.3f;

    void Start() override;
    void Update() override;

private:
    float yaw_ = 0, pitch_ = 0;
};

// Builds the sandbox with `walkers` wanderers.
void BuildSandbox(engine::Runtime& rt, int walkers = 8);

}  // namespace scenes
