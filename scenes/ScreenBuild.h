// Helpers for the full-screen 2D scenes (splash, menu, loading): a camera and a canvas
// with a plain background, and a progress bar with its line of text.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/UI.h"

namespace scenes {

// A camera tagged MainCamera (nothing 3D to see) and a canvas filled with `background`.
engine::Transform* ScreenCanvas(engine::Runtime& rt, const std::string& name, const engine::Color& background);

// A dialog: a dimmed screen named `name` that keeps taps from what lies under it, with
// an opaque card in the middle. Returns the card; its parent is the dimmed screen.
engine::GameObject* ModalCard(engine::Transform* canvas, const std::string& name, glm::vec2 size);

struct ProgressBar {
    engine::Image* fill;
    engine::Text* text;
};
// A bar that fills left to right, `size` in canvas units, with a text line above it.
ProgressBar BuildProgressBar(engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size);

}  // namespace scenes
