// Small helpers for building scenes in code: coloured boxes and shapes with or without
// colliders, empty markers, and materials.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Rendering.h"

namespace scenes {

// The shop building's colours, shared by the shop and the areas it grows into.
namespace palette {
inline const engine::Color kWall{0.93f, 0.91f, 0.86f, 1};
inline const engine::Color kWood{0.55f, 0.38f, 0.24f, 1};
inline const engine::Color kDark{0.15f, 0.16f, 0.18f, 1};
}  // namespace palette

engine::MaterialRef Paint(const engine::Color& color);

// An empty object at a local position (and yaw in degrees).
engine::GameObject* Marker(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                           float yaw = 0.f);

// A visible shape with its base centred on `position` (local to `parent`).
engine::GameObject* Shape(const std::string& name, engine::Transform* parent, engine::MeshKind kind,
                          engine::Vector3 position, engine::Vector3 size, const engine::Color& color);

// A box with a collider that fits it, its base centred on `position`.
engine::GameObject* SolidBox(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                             engine::Vector3 size, const engine::Color& color, const std::string& tag = std::string(engine::kUntaggedTag));

// Adds a box collider of the given size with its base at the object's origin.
void AddBoxCollider(engine::GameObject& obj, engine::Vector3 size, bool trigger = false);

}  // namespace scenes
