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

// Draw order of the shop's screen, back to front. Each element that needs a place of
// its own is a sort group on the HUD canvas (engine/UI.h); taps reach the same order.
namespace layer {
constexpr int kMarkers = 0;   // the guide's pointers and tick
constexpr int kHud = 10;      // readouts and context buttons: the HUD canvas itself
constexpr int kGuide = 20;    // the guide's prompt band and the objective box
constexpr int kModal = 40;    // panels that hold the player: checkout, price, report, shop screen
constexpr int kOverlay = 50;  // over the shop's panels: the toast that says why a tap was refused
constexpr int kAds = 60;      // the banners, over every screen of the game
constexpr int kAdModal = 70;  // the full-screen ad, its countdown, the consent, rating and promotion dialogs
}  // namespace layer
}  // namespace hud

// Puts the element (and what it holds) on a layer of the HUD. A modal element dims the
// screen behind it and takes every tap that misses it.
void OnLayer(engine::GameObject& obj, int layer, bool modal = false);

engine::GameObject* Panel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const engine::Color& color);
engine::Text* Label(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, float fontSize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// The font size of a button's label: 0.42 of its height, smaller where the longest word
// would not fit on one line.
float ButtonFontSize(glm::vec2 size, const std::string& label);
engine::Button* TextButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& label, const engine::Color& color,
                           std::function<void()> onClick);

}  // namespace scenes
