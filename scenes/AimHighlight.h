// The glow on what the player's aim has found: a see-through, glowing shell a little
// larger than the object's box collider, shown by the object's Interact and hidden by
// UnInteract. Objects that bring a highlight of their own (shelf sections) keep it.
#pragma once

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace scenes {

// Gives one interactable object its shell, if it has a box collider and no highlight.
void AddAimHighlight(engine::GameObject& obj);
// The same for every interactable object of the scene.
void AddAimHighlights(engine::Runtime& rt);

}  // namespace scenes
