// The product box: a cardboard box of nine products of one kind, delivered by ordering
// and carried by the player. Copies of the template are named
// "CardboardBox_20x20x10(Clone)"; the first-day guide's box is built the same way.
#pragma once

#include "engine/GameObject.h"
#include "engine/Prefab.h"

namespace content {

inline constexpr const char* kProductBoxName = "CardboardBox_20x20x10";
inline constexpr const char* kTutorialBoxName = "CardboardBox_20x20x10Tutorial";

// Everything the player can act on lives on this layer, which the targeting ray reads.
inline constexpr int kInteractableLayer = 9;
int InteractableLayer();  // names the layer on first use

// Registered under kProductBoxName.
const engine::PrefabRef& ProductBoxPrefab();

// Fills `root` with what a product box is made of.
void BuildProductBox(engine::GameObject& root);

}  // namespace content
