#include "scenes/Scenes.h"

#include "engine/Runtime.h"
#include "scenes/SandboxScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& rt) {
    rt.RegisterScene({kSandboxScene, 9, [](engine::Runtime& r) { BuildSandbox(r); }, {}});
}

const char* FirstSceneName() { return kSandboxScene; }

}  // namespace scenes
