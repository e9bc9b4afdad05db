/*
 * Holds the measured plan of the shop and of its storage room as two constant tables, each handed
 * out by reference. The positions depend on one another: walls meet floor edges and the storage
 * room begins where the shop floor ends, so moving one piece can mean moving its neighbours.
 */
#include "content/ShopLayout.h"

namespace content {

// Built on the first call and shared by every later one, so callers may keep the reference. The
// tutorial box's name is null here and must not be read as text.
const ShopLayout& Shop() {
    // The north wall's pieces span x -7.2 to 0.8 and 1.8 to 7.2. The lintel bridges the 1 m
    // doorway between them from 2.2 m up to the ceiling at 3 m, and the storage door, hinged at x
    // 1.8 with a leaf 1 m wide, fits that gap. Goods on the desk lie at local z -0.75, -0.35, 0.05
    // and 0.45, 1 cm above the counter's 0.95 m top. Initialisers must keep the order in which the
    // struct declares its fields.
    static const ShopLayout shop{
        .street = {"Street", {0, -0.2f, -7}, {44, 0.2f, 14}},
        .pavement = {"Pavement", {0, -0.01f, -2.5f}, {44, 0.01f, 5}},
        .floor = {"ShopFloor", {0, -0.2f, 5}, {14, 0.2f, 10}},
        .sideWalls = {{{"WallWest", {-7.1f, 0, 5}, {0.2f, 3, 10.4f}}, {"WallEast", {7.1f, 0, 5}, {0.2f, 3, 10.4f}}}},
        // The north wall leaves a doorway to the storage room; the lintel over it sits
        // above the reach of the walking capsule's step-up.
        .endWalls = {{{"WallNorth", {-3.2f, 0, 10.1f}, {8.0f, 3, 0.2f}},
                      {"WallNorthEast", {4.5f, 0, 10.1f}, {5.4f, 3, 0.2f}},
                      {"WallNorthLintel", {1.3f, 2.2f, 10.1f}, {1.0f, 0.8f, 0.2f}},
                      {"WallSouthWest", {-4, 0, -0.1f}, {6, 3, 0.2f}},
                      {"WallSouthEast", {4, 0, -0.1f}, {6, 3, 0.2f}}}},
        .lintel = {"Lintel", {0, 2.4f, -0.1f}, {2, 0.6f, 0.2f}},
        .sign = {"ShopSign", {0, 3.05f, -0.25f}, {5, 0.6f, 0.1f}},
        .ceiling = {"Ceiling", {0, 3.0f, 5}, {14.4f, 0.1f, 10.4f}},
        .firstLamp = {-4.5f, 2.96f, 2},
        .lampStep = {3, 0, 3},
        .lampSize = {1.2f, 0.04f, 0.3f},
        .lampColumns = 4,
        .lampRows = 3,
        .sun = {0, 10, 0},
        .sunEuler = {50, -30, 0},

        .units = {{{{"Shelf1", {-5.6f, 0, 5.2f}, 90}, false},
                   {{"Shelf2", {-2.2f, 0, 5.2f}, 90}, false},
                   {{"Fridge", {-1.2f, 0, 9.45f}, 180}, true}}},
        .desk =
            {
                .counter = {kCashCounterName, {5.0f, 0, 2.6f}, {0.8f, 0.95f, 2.4f}},
                .firstCounterPlace = {-0.1f, 0.96f, -0.75f},
                .counterPlaceStep = {0, 0, 0.4f},
                .counterPlaces = 4,
                .checkOutPose = {0.1f, 1.0f, 1.05f},
                .camPose = {1.05f, 1.7f, 0},
                .camPoseEuler = {28, -90, 0},
                .till = {"Register", {0.1f, 0.95f, 0.75f}, {0.35f, 0.25f, 0.3f}},
                .card = {"CardOnCashier", {0, 0.96f, 0.3f}, {0.085f, 0.005f, 0.054f}},
                .terminal = {"CardTerminal", {0.15f, 0.96f, 0.45f}, {0.1f, 0.04f, 0.18f}},
                .playerPlace = {kPlayerAtDeskName, {5.9f, 0, 2.6f}},
                .extraCounters = {{{"ExtraCashCounter1", {5.0f, 0, 4.6f}, {0.8f, 0.95f, 1.2f}},
                                   {"ExtraCashCounter2", {5.0f, 0, 6.2f}, {0.8f, 0.95f, 1.2f}},
                                   {"ExtraCashCounter3", {5.0f, 0, 7.8f}, {0.8f, 0.95f, 1.2f}}}},
            },
        .storeBoard = {"StoreBoard", {1.7f, 0, 0.9f}},
        .mainDoor = {"MainDoor", {0, 0, -0.1f}},
        .staffDoor = {"StaffDoor", {5.8f, 0, 9.98f}, {1.0f, 1.0f, 0.06f}},
        .staffDoorTrigger = {"StaffDoorTrigger", {5.8f, 0, 9.2f}, {1.6f, 2.2f, 1.4f}},
        .storageDoor = {{kStorageDoorLeafName, {1.8f, 0, 9.95f}}, 1.0f},
        .storageSigns = {"StorageDoor", {1.3f, 0, 9.9f}},
        .computerDesk = {"ComputerDesk", {4.6f, 0, 9.3f}, {1.2f, 0.75f, 0.6f}},
        .computer = {"Computer", {4.6f, 0.75f, 9.4f}, {0.55f, 0.4f, 0.08f}},
        .trashBin = {"TrashBin", {-3.0f, 0, 0.8f}, {0.5f, 0.7f, 0.5f}},
        .deliveryPoint = {"DeliveryPoint", {-4.0f, 0, -2.0f}},
        .tutorialBox = {nullptr, {-0.6f, 0.02f, 2.2f}, 20},  // named by Boxes.h
        .spawnPoints = {{{"SpawnPointWest", {-16, 0, -3.5f}}, {"SpawnPointEast", {16, 0, -3.5f}}}},
        .exitPoint = {"ExitPoint", {0, 0, -7.5f}},
        .killZone = {"KillZone", {0, 0, -13.2f}, {44, 2, 0.6f}},
        .player = {"Player", {3.0f, 0, 1.2f}},
        .customerParking = {0, 0, -30},
    };
    return shop;
}

const StorageRoomLayout& StorageRoom() {
    // In the shop's coordinates, the floor spans z 10 to 14, so it starts at the shop floor's edge
    // and runs on under the wall and doorway without a gap. The west wall's inner face is at x
    // -0.4, exactly where the west rack's back stands.
    static const StorageRoomLayout room{
        {"StorageFloor", {1.6f, -0.2f, 12.0f}, {4.0f, 0.2f, 4.0f}},
        {{{"StorageWallWest", {-0.5f, 0, 12.1f}, {0.2f, 3, 4.2f}},
          {"StorageWallEast", {3.7f, 0, 12.1f}, {0.2f, 3, 4.2f}},
          {"StorageWallNorth", {1.6f, 0, 14.1f}, {4.4f, 3, 0.2f}}}},
        {{{"StorageRackWest", {-0.05f, 0, 12.4f}, {0.7f, 1.9f, 2.8f}},
          {"StorageRackNorth", {2.2f, 0, 13.65f}, {2.4f, 1.9f, 0.7f}}}},
    };
    return room;
}

}  // namespace content
