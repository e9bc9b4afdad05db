// The shop's shelf units in code: the units the scene starts with, the templates of the
// three kinds the player buys and their packed boxes, the spawner that sells them, the
// HUD's unpack button and the pictures the shop screen shows.
#pragma once

#include <string>

#include "content/ShelfUnits.h"
#include "engine/Rendering.h"
#include "engine/Transform.h"

class ShelfManager;
class ShelfSpawner;
namespace engine {
class Runtime;
}

namespace scenes {

// A unit of the scene: three sections side by side, facing its local +z.
ShelfManager* BuildShelfUnit(const std::string& name, engine::Transform* parent, engine::Vector3 at, float yaw,
                             bool fridge);

// The spawner with the six templates. Call before the store manager is created: the
// manager re-creates the saved units through it as it wakes.
ShelfSpawner* AddShelfSpawner(engine::Runtime& rt);

// Hands the spawner the player's eyes (the look test of packed boxes) and adds the
// unpack button to the HUD canvas `hud`.
void WireShelfSpawner(ShelfSpawner& spawner, engine::Transform& eyes, engine::Transform& hud);

// A front view of a kind's unit, for the shop screen.
engine::TextureRef UnitPicture(const content::ShelfUnitKind& kind);

}  // namespace scenes
