// Helpers for laying out HUD elements on a canvas.
#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace scenes {

// The HUD's colours, shared by every screen of the shop.
namespace hud {
inline const engine::Color kChip{0.08f, 0.10f, 0.14f, 0.72f}, kBlue{0.18f, 0.45f, 0.85f, 0.95f};
inline const engine::Color kGreen{0.2f, 0.65f, 0.35f, 0.95f}, kOrange{0.92f, 0.55f, 0.15f, 0.95f};
inline const engine::Color kRed{0.85f, 0.25f, 0.22f, 0.95f}, kPanel{0.97f, 0.97f, 0.95f, 0.97f};
inline const engine::Color kInk{0.12f, 0.13f, 0.16f, 1}, kArrow{1.0f, 0.82f, 0.15f, 0.95f};
}  // namespace hud

engine::GameObject* Panel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const engine::Color& color);
engine::Text* Label(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, float fontSize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
engine::Button* TextButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& label, const engine::Color& color,
                           std::function<void()> onClick);

}  // namespace scenes
