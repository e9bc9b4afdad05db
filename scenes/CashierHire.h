// The cashier candidates in the shop: three characters who come to the entrance once
// the shop reaches the level set in content/Cashiers.h, their hire buttons on the HUD,
// the manager that hires one, and the hired cashier's work at the till.
#pragma once

class UIManager;
namespace engine {
class Runtime;
}

namespace scenes {

void BuildCashierHire(engine::Runtime& rt, UIManager& ui);

}  // namespace scenes
