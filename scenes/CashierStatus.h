// The HUD's line about the hired cashier: serving, waiting, or paused while the player
// is at the desk. Hidden while nobody is hired.
#pragma once

class UIManager;
class TillCashier;

namespace scenes {

void BuildCashierStatus(UIManager& ui, TillCashier& cashier);

}  // namespace scenes
