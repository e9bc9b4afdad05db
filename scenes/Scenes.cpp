/*
 * Hands the runtime four scenes, each with its name, build index and a builder that fills the
 * runtime passed to it, and names the gameplay scene as the first.
 */
#include "scenes/Scenes.h"

#include "engine/Runtime.h"
#include "scenes/BallTossScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/SandboxScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& rt) {
    rt.RegisterScene({kGameplayScene, 3, [](engine::Runtime& r) { BuildGameplay(r); }, {"GamePlay"}});
    rt.RegisterScene({kBallTossScene, kBallTossBuildIndex, [](engine::Runtime& r) { BuildBallToss(r); }, {}});
    rt.RegisterScene({kBallTossOverScene, kBallTossBuildIndex + 1, [](engine::Runtime& r) { BuildBallTossOver(r); }, {}});
    // Called without a count, so the sandbox opens with 8 walkers.
    rt.RegisterScene({kSandboxScene, 9, [](engine::Runtime& r) { BuildSandbox(r); }, {}});
}

const char* FirstSceneName() { return kGameplayScene; }

}  // namespace scenes
