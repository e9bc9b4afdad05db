// Where everything of the shop stands: one entry per placed thing, with the name the
// scene gives its object. Metres; x east, y up, z north; yaw in degrees about y. The
// scene builders (scenes/) read these and add the look and behaviour. Data only; the
// props' table and sign (Props.h), the queue's area (Customers.h), the packed boxes'
// spots (ShelfUnits.h) and the expansion areas (Expansions.h) keep their own homes.
#pragma once

#include <array>

#include "engine/Transform.h"

namespace content {

// Names of shop objects that more than one place looks up.
inline constexpr const char* kShopRootName = "Shop";
inline constexpr const char* kMainCameraName = "Main Camera";
inline constexpr const char* kCashCounterName = "CashCounter";
inline constexpr const char* kPlayerAtDeskName = "PlayerPositionCashCounter";
inline constexpr const char* kStorageDoorLeafName = "BackRoomDoor";

// A thing at a place, turned about the vertical.
struct Placed {
    const char* name;
    engine::Vector3 at;
    float yaw = 0;
};

// A box: `at` is the centre of its bottom face, `size` its full size. Local to its
// parent where the parent is named.
struct Solid {
    const char* name;
    engine::Vector3 at, size;
};

// A shelf unit the shop starts with: three sections facing its local +z.
struct StartingUnit {
    Placed place;
    bool fridge;
};

// The cash desk, and the places on and around it (local to the desk unless said).
struct CashDeskLayout {
    Solid counter;                             // in the shop
    engine::Vector3 firstCounterPlace, counterPlaceStep;  // where a customer's goods are laid
    int counterPlaces;
    engine::Vector3 checkOutPose;              // where the payment is held out
    engine::Vector3 camPose, camPoseEuler;     // the player's view while at the desk
    Solid till, card, terminal;            // the register, the card laid on it, the card terminal
    Placed playerPlace;                        // in the shop: where the player stands at the desk
    std::array<Solid, 3> extraCounters;        // the cash-counter upgrades, beside the desk
};

// A door that swings on a hinge: the leaf reaches `width` to the hinge's left.
struct HingedDoorLayout {
    Placed hinge;
    float width;
};

struct ShopLayout {
    // The shell: street, floor, walls, ceiling and lamps.
    Solid street, pavement, floor;
    std::array<Solid, 2> sideWalls;       // west, east: thin along x
    std::array<Solid, 5> endWalls;        // north (three pieces around the storage doorway), south
    Solid lintel, sign, ceiling;
    engine::Vector3 firstLamp, lampStep, lampSize;
    int lampColumns, lampRows;
    engine::Vector3 sun, sunEuler;

    std::array<StartingUnit, 3> units;
    CashDeskLayout desk;
    Placed storeBoard, mainDoor;
    Solid staffDoor, staffDoorTrigger;
    HingedDoorLayout storageDoor;
    Placed storageSigns;                  // the closed and open signs over the storage door
    Solid computerDesk, computer, trashBin;
    Placed deliveryPoint, tutorialBox;
    std::array<Placed, 2> spawnPoints;    // customers come in from both ends of the street
    Placed exitPoint;
    Solid killZone;                       // customers who reach it leave the game
    Placed player;
    engine::Vector3 customerParking;      // where pooled customers wait, out of sight
};

// The shop.
const ShopLayout& Shop();

// The storage room behind the shop's north wall, through the back room's door. Its floor
// is not shop floor: no unit may stand there and customers never walk in (it is kept out
// of their navigation mesh); the player keeps boxes there.
struct StorageRoomLayout {
    Solid floor;
    std::array<Solid, 3> walls;   // west, east, north
    std::array<Solid, 2> racks;   // shelving along the walls, for boxes
};
const StorageRoomLayout& StorageRoom();

}  // namespace content
