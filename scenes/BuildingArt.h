// The look of the shop's building and the street it stands on, as purely visual
// objects (no colliders, no tags): the shop front with its windows, awning and named
// sign, the tiled ceiling with framed light panels, the pavement, the road and the
// houses across it with their trees and street lamps. The walls the game knows keep
// their colliders; where a window is cut into one, only its picture is replaced.
#pragma once

#include "engine/Transform.h"

namespace scenes::art {

// Dresses the shop built under `root` (its walls, ceiling, lamps, sign and street).
void DressBuilding(engine::Transform& root);
// The look of a wall that closes off an area not bought yet: striped tape and a
// "COMING SOON" notice on the face that `inward` (+1 or -1 along its thin axis) points at.
void AddComingSoon(engine::Transform& wall, bool thinAlongX, float inward);

}  // namespace scenes::art
