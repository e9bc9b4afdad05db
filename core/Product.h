// A product in the world: every copy of a product template carries one. Tapping a
// product lying on the cash desk scans it.
#pragma once

#include "engine/Component.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"

class Product : public engine::Behaviour {
public:
    bool isProductPlacedinFridge = false;  // fridge goods

    void OnMouseDown() override;
    engine::Routine CheckProduct();
};

// Whether the template's product is a fridge product.
bool IsFridgeProduct(const engine::PrefabRef& productTemplate);
// Switches every collider of the object.
void SetCollidersEnabled(engine::GameObject& obj, bool enabled);
