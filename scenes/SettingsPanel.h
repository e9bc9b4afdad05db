// The settings panel, built onto a canvas: two volumes, resolution and frame-rate
// levels, shadows and look sensitivity, with a close button. Starts hidden.
#pragma once

#include <functional>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CameraLook;
class SettingsManager;
class UIManager;

namespace scenes {

// `look` may be null (a scene without the first-person view): the sensitivity slider is
// then shown unavailable. Returns the panel; its SettingsManager sits on an object
// that stays active, so the settings apply when the scene starts.
// `onClose` runs after the close button hides the panel.
engine::GameObject* BuildSettingsPanel(engine::Transform* canvas, CameraLook* look, SettingsManager** manager = nullptr,
                                       std::function<void()> onClose = {});

// The shop's settings button on the HUD and its panel: the look control stops while
// the panel is open.
void BuildHudSettings(UIManager& ui, CameraLook* look);

}  // namespace scenes
