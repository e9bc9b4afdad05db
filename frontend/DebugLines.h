// What F3 shows over the scene: every mesh's bounds as a wire box (characters posed),
// each light, and the engine's debug data (navigation mesh, obstacles, agents,
// colliders; triangles as outlines), so a misplaced or invisible object can be found
// by eye.
#pragma once

#include <vector>

#include "engine/Runtime.h"
#include "frontend/CharacterPose.h"
#include "frontend/Renderer.h"

namespace frontend {

std::vector<DebugLine> CollectDebugLines(engine::Runtime& rt, const CharacterPoser& poser);

}  // namespace frontend
