// Where everything of the shop stands: one entry per placed thing, with the name the
// scene gives its object. Metres; x east, y up, z north; yaw in degrees about y. The
// scene builders (scenes/) read these and add the look and behaviour. Data only.
#pragma once

#include <array>

#include "engine/Transform.h"

namespace content {

// A thing at a place, turned about the vertical.
struct Placed {
    const char* name;
    engine::Vector3 at;
    float yaw = 0;
};

// A solid box: `at` is the centre of its bottom face, `size` its full size.
struct Solid {
    const char* name;
    engine::Vector3 at, size;
};

// The storage room behind the shop's north wall, through the back room's door. Its floor
// is not shop floor: no unit may stand there and customers never walk in (it is kept out
// of their navigation mesh); the player keeps boxes there.
struct StorageRoomLayout {
    Solid floor;
    std::array<Solid, 3> walls;   // west, east, north
    std::array<Solid, 2> racks;   // shelving along the walls, for boxes
};
inline const StorageRoomLayout kStorageRoom{
    {"StorageFloor", {1.6f, -0.2f, 12.0f}, {4.0f, 0.2f, 4.0f}},
    {{{"StorageWallWest", {-0.5f, 0, 12.1f}, {0.2f, 3, 4.2f}},
      {"StorageWallEast", {3.7f, 0, 12.1f}, {0.2f, 3, 4.2f}},
      {"StorageWallNorth", {1.6f, 0, 14.1f}, {4.4f, 3, 0.2f}}}},
    {{{"StorageRackWest", {-0.05f, 0, 12.4f}, {0.7f, 1.9f, 2.8f}},
      {"StorageRackNorth", {2.2f, 0, 13.65f}, {2.4f, 1.9f, 0.7f}}}},
};

}  // namespace content
