// Helpers for laying out HUD elements on a canvas.
#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace scenes {

engine::GameObject* Panel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const engine::Color& color);
engine::Text* Label(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, float fontSize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
engine::Button* TextButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& label, const engine::Color& color,
                           std::function<void()> onClick);

}  // namespace scenes
