// A shelf unit: its sections in the order customers visit them and the places where
// customers stand. Data only.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

class InteractableObjects;

class ShelfManager : public engine::Component {
public:
    std::vector<engine::Ref<InteractableObjects>> shelfList;
    std::vector<engine::Ref<engine::Transform>> shelfPositions;  // customers walk to element 0
    std::string shelfType;  // "Box", "FruitRack" or "Fridge" for bought units; empty when built in
    bool isUnpacked = false;
};
