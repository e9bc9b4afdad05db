// The guide's parts of the shop's HUD: the welcome panel with the shop's name, the
// pointers, the objective box and the prompt band under the top bar, the look-around
// hint with the rotate and joystick steps after it, and the objectives' buttons and
// pointers on the HUD and the shop screen. Words and sizes come from content/Guide.h.
#pragma once

namespace engine {
class GameObject;
class Runtime;
class Transform;
}  // namespace engine
class UIManager;

namespace scenes {

// The welcome panel, the guide's pointers and lines, and the look-around hint, which
// shows a few seconds after LET'S GO during the first play.
void BuildGuide(engine::Runtime& rt, engine::Transform* hud, UIManager& ui);

// The objectives after the first day, led through the HUD's SHOP and UNITS buttons and
// the shop screen `shop`.
void BuildObjectives(engine::Transform* hud, UIManager& ui, engine::GameObject& shop);

}  // namespace scenes
