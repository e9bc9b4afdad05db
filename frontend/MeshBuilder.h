// Small pieces the procedural shapes are put together from: quads with a picture
// rectangle, triangles turned to face the way their normal says, lathed profiles and
// tubes along a path. Every piece winds its triangles counter-clockwise seen from outside.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "frontend/Mesh.h"

namespace frontend::build {

inline constexpr float kPi = 3.14159265358979f;

// What part of a pack's picture a face shows: the label's rectangle, or one plain point.
struct UvRect {
    glm::vec2 low{0, 0}, high{1, 1};
    static UvRect Point(glm::vec2 p) { return {p, p}; }
};
UvRect LabelArt();  // the printed label
UvRect Plain();     // the pack's own colour
UvRect Trim();      // its cap, lid or seal colour

// A quad from its corners as seen from outside: bottom-left, bottom-right, top-right,
// top-left; `uv.low` on the first, `uv.high` on the third.
void AddFace(MeshData& m, glm::vec3 bl, glm::vec3 br, glm::vec3 tr, glm::vec3 tl, UvRect uv);
// A flat triangle facing `outward` whichever order its corners come in.
void AddTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 uv);

// One row of a lathed profile, bottom to top: radius and height in the unit box, and
// what it shows up to the next row. Each band between rows is shaded flat along the
// profile and smooth around it, the low-poly look.
struct Ring {
    float radius, y;
    UvRect uv;  // a label band wraps the label twice round: once facing -Z, once +Z
};
void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments, float squashZ = 1.f);
// A flat disc closing a lathe at height y, of the given radius.
void AddCap(MeshData& m, float y, float radius, bool up, int segments, glm::vec2 uv, float squashZ = 1.f);

// A tube of `sides` along a path, each point with its radius; the ends are closed.
void AddTube(MeshData& m, const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides,
             glm::vec2 bodyUv, glm::vec2 endUv);

// Triangles over a grid of vertices already added from `first`, `rows` + 1 rows of
// `columns` + 1, each wound to agree with its corners' normals; slivers at poles are left out.
void AddGridTriangles(MeshData& m, std::uint32_t first, int rows, int columns);

// A box between two corners, each face showing `uv`.
void AddBlock(MeshData& m, glm::vec3 low, glm::vec3 high, UvRect front, UvRect sides, UvRect ends);

// Moves and scales the mesh so its bounds fill the unit box (-0.5..0.5) exactly.
void FitUnitBox(MeshData& m);

}  // namespace frontend::build
