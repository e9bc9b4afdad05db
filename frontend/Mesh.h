// Procedural meshes for the engine's MeshKinds, built on the CPU once per shape.
// Every shape fills the unit box (-0.5..0.5) so a renderer's `size` scales it (a hair
// cap sits in its head's box), except the capsule, whose round ends must stay round:
// it is built for a height-to-width ratio and scaled by the width (see CapsuleAspect).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/Rendering.h"

namespace frontend {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// `capsuleAspect` (height over width, >= 1) only matters for capsules.
MeshData BuildMesh(engine::MeshKind kind, float capsuleAspect = 2.f);

// The capsule ratio a renderer's size asks for, rounded so similar sizes share a mesh.
float CapsuleAspect(const glm::vec3& size);

// The local scale that turns the unit mesh into the renderer's size.
glm::vec3 MeshScale(engine::MeshKind kind, const glm::vec3& size);

// Planes and quads are one-sided sheets drawn from both sides.
inline bool IsTwoSided(engine::MeshKind kind) {
    return kind == engine::MeshKind::Plane || kind == engine::MeshKind::Quad;
}

}  // namespace frontend
