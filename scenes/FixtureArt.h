// The look of the shop's fixtures, as purely visual child objects: no colliders, no
// tags, names no game code looks for. Any shelf unit, fridge or desk can call these,
// so new units dress the same way.
#pragma once

#include "engine/Transform.h"

namespace scenes::art {

// The coloured price rail along the front edge of a shelf board whose top is at `boardY`.
void AddPriceRail(engine::Transform& section, float boardY);
// A fridge section's front: a frame around a glass door with a handle, and the light inside.
void AddFridgeFront(engine::Transform& section);
// The end panels of a gondola, `halfLength` metres either side of the unit's centre.
void AddGondolaEnds(engine::Transform& unit, float halfLength);
// The cash desk's worktop fittings: a scanner window, the register's screen and cash
// drawer, a plinth and a coloured front panel.
void DressCashDesk(engine::Transform& desk);

}  // namespace scenes::art
