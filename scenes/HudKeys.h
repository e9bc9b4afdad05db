// Keys of their own for the HUD's context buttons on a desktop: a key presses its
// button exactly when a tap could (the button is shown and can be pressed), and the
// key's letter sits in the button's corner so the player can find it.
#pragma once

#include <initializer_list>

#include "engine/GameObject.h"
#include "engine/Input.h"

class UIManager;

namespace scenes {

// E uses, Q or G throws, T opens the price of the shelf in view.
void AddHudKeys(UIManager& ui);

// The shortcut itself, on the button's object (public for tests and other screens).
void AddKeyShortcut(engine::GameObject& button, std::initializer_list<engine::KeyCode> keys, const char* letter);

}  // namespace scenes
