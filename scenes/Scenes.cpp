#include "scenes/Scenes.h"

#include "engine/Runtime.h"
#include "progression/SceneNames.h"
#include "progression/SettingsManager.h"
#include "scenes/BallTossScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/SplashScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& rt) {
    using namespace SceneNames;
    rt.RegisterScene({kSplash, kSplashIndex, [](engine::Runtime& r) { BuildSplash(r); }, {}});
    rt.RegisterScene({kMenu, kMenuIndex, [](engine::Runtime& r) { BuildMenu(r); }, {}});
    rt.RegisterScene({kLoading, kLoadingIndex, [](engine::Runtime& r) { BuildLoading(r); }, {}});
    rt.RegisterScene({kGameplayScene, kGameplayIndex, [](engine::Runtime& r) { BuildGameplay(r); },
                      {kGameplayOtherSpelling}});
    rt.RegisterScene({kBallTossScene, kBallTossBuildIndex, [](engine::Runtime& r) { BuildBallToss(r); }, {}});
    rt.RegisterScene({kBallTossOverScene, kBallTossBuildIndex + 1, [](engine::Runtime& r) { BuildBallTossOver(r); }, {}});
    rt.RegisterScene({kSandboxScene, 9, [](engine::Runtime& r) { BuildSandbox(r); }, {}});
    // Every scene plays at the saved volumes, whether or not it holds a settings panel.
    rt.AddSceneLoadedListener([](const engine::Scene&) { SettingsManager::ApplySavedVolumes(); });
}

const char* FirstSceneName() { return SceneNames::kSplash; }

const char* HeadlessFirstSceneName() { return kGameplayScene; }

}  // namespace scenes
