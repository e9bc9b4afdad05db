// The HUD of the shop scene and the UIManager that drives it.
#pragma once

class GameManager;
class InteractableObjects;
namespace engine {
class Runtime;
}

namespace scenes {

void BuildGameplayHud(engine::Runtime& rt, GameManager& gm, InteractableObjects& computer);

}  // namespace scenes
