// The computer's shop screen: the order rows, the cart with its buy and instant-
// delivery buttons, and the licence page; with the cart manager and the licence page
// behind them.
#pragma once

class GameManager;
namespace engine {
class GameObject;
class Runtime;
}

namespace scenes {

// Fills the (still empty) "PanelShop" panel of the HUD.
void BuildShopScreen(engine::Runtime& rt, GameManager& gm, engine::GameObject& panelShop);

}  // namespace scenes
