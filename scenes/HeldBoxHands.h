// The player's own hands in the first-person view: two forearms coming up from the
// bottom of the view to hold the carried box by its sides, shown only while a box is
// carried.
#pragma once

#include "engine/GameObject.h"

class PlayerInteract;

namespace scenes {

// Builds the hands under the box's place in front of the camera.
void BuildHeldBoxHands(engine::GameObject& boxPlace, PlayerInteract& carrier);

}  // namespace scenes
