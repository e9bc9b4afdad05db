// The parts of the shop that are bought to grow it: the four expansion areas with their
// walls, the cash-desk arrangements, the storage room's door; and the shelf mover with
// its HUD buttons and hold ring.
#pragma once

class GameManager;
class UIManager;
namespace engine {
class GameObject;
class Runtime;
class Transform;
}  // namespace engine

namespace scenes {

// Builds them beside the shop under `root`; the shop screen's page to buy them goes on
// `panelShop`, the mover's buttons on the HUD.
void BuildShopExpansions(engine::Runtime& rt, engine::Transform* root, UIManager* ui, engine::GameObject* panelShop);

}  // namespace scenes
