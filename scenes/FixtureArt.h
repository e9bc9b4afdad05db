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

// A fruit rack section's crates: one slatted wooden crate on each board, leaning
// forward so the fruit shows.
void AddFruitCrates(engine::Transform& section);
// The word on a store-board face (OPEN, CLOSED), on its outer side: `outward` is +1
// when that side looks along the face's +z, -1 along -z. The two faces stand back to
// back and the board turns to show one to the street.
void AddBoardWords(engine::Transform& face, float height, const char* word, float outward);
// The computer's monitor: a glowing screen showing the shop screen's colours, a stand
// and a keyboard on the desk. `width` x `height`: the monitor's box.
void DressComputer(engine::Transform& pc, float width, float height);
// The bin: a rim at the top and a dark opening.
void DressBin(engine::Transform& bin, float diameter, float height);

}  // namespace scenes::art
