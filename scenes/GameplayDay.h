// The shop's business day in the scene: the time-of-day clock with its sun, moon,
// weather and wall clock, the day and time texts and the end-of-day button; the shop
// level's readout and level-up panel; the delivery row and the waiting icons.
#pragma once

class GameManager;
namespace engine {
class Runtime;
}

namespace scenes {

// Called once the shop and its HUD are built.
void BuildGameplayDay(engine::Runtime& rt, GameManager& gm);

}  // namespace scenes
