/*
 * Answers each clock query from the current runtime's TimeState, fetched anew on every call, so
 * nothing is cached here. Inside a fixed step, deltaTime and time switch to the fixed values; the
 * unscaled and realtime readers do not.
 */
#include "engine/Time.h"

#include "engine/Runtime.h"

namespace engine {

float Time::deltaTime() {
    const TimeState& t = Runtime::Current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Runtime::Current().time().unscaledDeltaTime; }
float Time::time() {
    const TimeState& t = Runtime::Current().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(Runtime::Current().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Runtime::Current().time().realtimeSinceStartup); }
float Time::fixedDeltaTime() { return Runtime::Current().time().fixedDeltaTime; }
float Time::timeScale() { return Runtime::Current().time().timeScale; }
// A negative scale is stored as 0: -0.5 becomes 0, and 0.5 stays.
void Time::SetTimeScale(float scale) { Runtime::Current().time().timeScale = scale < 0.f ? 0.f : scale; }
std::uint64_t Time::frameCount() { return Runtime::Current().time().frameCount; }

}  // namespace engine
