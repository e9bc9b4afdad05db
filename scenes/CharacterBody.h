// The low-poly body of a person in the shop: head with a face, hair, torso, arms with
// hands and legs with shoes, sized and dressed from an Appearance. The front end poses
// it from the character's Animator: the arms and legs are found by their names
// ("LeftArm", "RightLeg", ...) and turn about their top ends, the shoulder and hip.
#pragma once

#include "content/Customers.h"
#include "engine/GameObject.h"

namespace scenes {

void BuildBody(engine::GameObject& character, const content::Appearance& look);

// One more mesh on a body part (a part may carry several that move together).
engine::MeshRenderer* AddMesh(engine::GameObject& part, engine::MeshKind kind, engine::Vector3 center,
                              engine::Vector3 size, const engine::Color& color);

// The face every head wears, drawn over its skin colour (shared by all heads).
engine::TextureRef FaceTexture();

}  // namespace scenes
