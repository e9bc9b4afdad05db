// Frame time, as the game reads it. Headless, both clocks are virtual.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;               // game time since start, scaled
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float deltaTime = 0;           // scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static view of the running runtime's clock.
struct Time {
    static float deltaTime();  // the fixed step while inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
};

}  // namespace engine
