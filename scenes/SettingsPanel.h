// The settings panel, built onto a canvas: two volumes, resolution and frame-rate
// levels, shadows and look sensitivity, with a close button. Starts hidden.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CameraLook;
class SettingsManager;

namespace scenes {

// `look` may be null (a scene without the first-person view): the sensitivity slider is
// then shown unavailable. Returns the panel; its SettingsManager sits on an object
// that stays active, so the settings apply when the scene starts.
engine::GameObject* BuildSettingsPanel(engine::Transform* canvas, CameraLook* look, SettingsManager** manager = nullptr);

}  // namespace scenes
