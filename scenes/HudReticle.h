// The small mark at the centre of the view: what the player's aim points at. It grows
// into a ring when the aim finds something to use, so the player sees that USE will act.
#pragma once

#include "engine/GameObject.h"

class PlayerInteract;

namespace scenes {

// Adds the reticle under the HUD canvas, drawn beneath every panel.
void BuildReticle(engine::Transform& hud, PlayerInteract& hands);

}  // namespace scenes
