// The tags the game's objects carry, one name each: the scenes put them on, the rules
// and the player's tools test them. The default tag and the camera's tag are set and
// read in engine/ itself, so they are named in engine/GameObject.h.
#pragma once

#include <string_view>

namespace content {

inline constexpr std::string_view kTagPlayer = "Player";      // the player's body
inline constexpr std::string_view kTagNpc = "NPC";            // a customer
inline constexpr std::string_view kTagBox = "Box";            // a product box (the bin takes it)
inline constexpr std::string_view kTagShelf = "Shelf";        // a unit the mover can carry
inline constexpr std::string_view kTagShopArea = "ShopArea";  // floor that holds units
inline constexpr std::string_view kTagWall = "Wall";
inline constexpr std::string_view kTagObstacle = "Obstacle";

}  // namespace content
