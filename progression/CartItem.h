// One line of the stock order: a product, its unit price when first added, and how
// many units. In the delivery queue every item is a single unit.
#pragma once

#include <string>

#include "engine/Prefab.h"

struct CartItem {
    std::string ProductName;       // the product template's name; the cart's key
    engine::PrefabRef ProductPrefab;  // what the delivered box will hold
    float Price = 0;
    int Quantity = 0;
};
