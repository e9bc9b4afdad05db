// World-space geometry of colliders without Bullet: triangles for the navigation-mesh
// builder and outlines for debug drawing. Curved shapes are approximated by a few facets.
#pragma once

#include <vector>

#include "engine/Colliders.h"

namespace engine {

struct TriangleSoup {
    std::vector<Vector3> vertices;
    std::vector<int> indices;     // three per triangle
    std::vector<bool> twoSided;   // per triangle: walkable whichever way it faces (meshes)
};

// Appends the collider's surface, triangles wound counter-clockwise seen from outside
// (a top face's normal, (b - a) x (c - a), points up). Meshes keep their own winding.
void AppendColliderTriangles(const Collider& c, TriangleSoup& out);

// Appends the collider's outline as line segments (pairs of points).
void AppendColliderOutline(const Collider& c, std::vector<Vector3>& segments);

}  // namespace engine
