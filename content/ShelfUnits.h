// The shelf units the player can buy: their kind strings, prices, the templates that
// deliver and build them, and where their packed boxes are left. Data only: the
// spawner (player/ShelfSpawner) sells them, scenes/ShelfUnitTemplates builds them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Transform.h"

namespace content {

// Kind strings, as saved in the layout and written on each unit.
inline constexpr const char* kShelfKind = "Box";
inline constexpr const char* kFruitRackKind = "FruitRack";
inline constexpr const char* kFridgeKind = "Fridge";

// Which pending-box slot a kind's packed box waits in: fruit racks and fridges share one.
enum class PackedSlot { Shelf, Rack };

struct ShelfUnitKind {
    const char* kind;      // kind string
    const char* title;     // what the shop screen and the HUD call it
    float price;           // dollars
    const char* boxName;   // packed box template
    const char* unitName;  // unit template
    PackedSlot slot;
    int sections;          // sections side by side
    bool fridge;           // sections take only fridge products
};

inline constexpr std::array<ShelfUnitKind, 3> kShelfUnitKinds{{
    {kShelfKind, "Shelf", 500.f, "BoxShelfPacked", "ShelfUnit", PackedSlot::Shelf, 3, false},
    {kFruitRackKind, "Fruit rack", 200.f, "BoxFruitRackPacked", "FruitRackUnit", PackedSlot::Rack, 2, false},
    {kFridgeKind, "Fridge", 1000.f, "BoxFridgePacked", "FridgeUnit", PackedSlot::Rack, 3, true},
}};

// The row of a kind string, or null for a string that names no kind.
inline const ShelfUnitKind* FindShelfUnitKind(std::string_view kind) {
    for (const ShelfUnitKind& k : kShelfUnitKinds)
        if (kind == k.kind) return &k;
    return nullptr;
}

// Where packed boxes are left: inside the shop, in the free aisle between the shelves
// and the till's queue, so an unpacked unit is at once where customers can reach it.
// A box goes to the first spot that no unit or waiting box takes up.
inline const engine::Vector3 kPackedBoxSpot{1.3f, 0.f, 5.8f};
inline const std::array<engine::Vector3, 2> kPackedBoxSpots{{kPackedBoxSpot, {1.3f, 0.f, 3.5f}}};
inline constexpr float kSpotTaken = 1.f;  // a unit or box closer than this takes the spot

// How far from the eyes a packed box can be for its unpack button to show, metres.
inline constexpr float kUnpackReach = 2.f;

// Size of a packed box, metres: wide and low enough to read as flat-packed furniture.
inline const engine::Vector3 kPackedBoxSize{1.4f, 1.1f, 0.7f};

}  // namespace content
