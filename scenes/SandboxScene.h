// The sandbox: a small room where a few walkers wander between random points. It
// exercises the runtime on its own (objects, tweens, delayed calls, routines) and is
// what the frame benchmark and the smoke tests run.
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

// Builds the sandbox with `walkers` wanderers.
void BuildSandbox(engine::Runtime& rt, int walkers = 8);

}  // namespace scenes
