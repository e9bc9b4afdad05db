// The props a player meets in the shop: a sign that spins over the aisle, a basket,
// a mop and a snack on a table that can be picked up (they glow while in reach), the
// mop swung and the snack eaten with USE, and footsteps for the player and the
// walking customers. Also the HUD's PICK UP, DROP and USE buttons of the props' hand.
#pragma once

class UIManager;
class GameManager;
namespace engine {
class Runtime;
}

namespace scenes {

void BuildPlayProps(engine::Runtime& rt, UIManager& ui, GameManager& gm);

}  // namespace scenes
