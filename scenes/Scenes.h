// The scene table of the build: every scene with its build index, registered with a
// runtime before the first load.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

// Registers every scene of the build with the runtime.
void RegisterAll(engine::Runtime& rt);

// The scene a plain start opens.
const char* FirstSceneName();

}  // namespace scenes
