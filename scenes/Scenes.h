// The scene table of the build: every scene with its build index, registered with a
// runtime before the first load.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

// Registers every scene of the build with the runtime.
void RegisterAll(engine::Runtime& rt);

// The scene a plain start opens in the window: the splash, then the menu.
const char* FirstSceneName();
// Where a headless start without a scene opens: nobody is there to press Play, so the
// run goes straight to the shop.
const char* HeadlessFirstSceneName();

}  // namespace scenes
