// Debug drawing data for the front end: coloured line segments and triangles showing
// the navigation mesh (polygons filled, edges outlined), carved obstacles, agents and
// their destinations, and collider shapes (static grey-blue, dynamic green, kinematic
// yellow, triggers orange). Plain data; the renderer draws it when asked.
#pragma once

#include <vector>

#include "engine/Rendering.h"

namespace engine {

class Runtime;

struct DebugLine {
    Vector3 a{0}, b{0};
    Color color{1, 1, 1, 1};
};

struct DebugTriangle {
    Vector3 a{0}, b{0}, c{0};
    Color color{1, 1, 1, 1};
};

struct DebugDrawData {
    std::vector<DebugLine> lines;
    std::vector<DebugTriangle> triangles;
};

struct DebugDrawOptions {
    bool navMesh = true;
    bool obstacles = true;
    bool agents = true;
    bool colliders = true;
    float navMeshLift = 0.02f;  // polygons drawn this far above the mesh, clear of the floor
};

DebugDrawData CollectDebugDraw(Runtime& rt, const DebugDrawOptions& options = {});
void AppendNavMeshDraw(Runtime& rt, DebugDrawData& out, const DebugDrawOptions& options = {});
void AppendColliderDraw(Runtime& rt, DebugDrawData& out);

}  // namespace engine
