// One order row of the shop screen: its plus and minus buttons put units of the row's
// product into the cart at the catalog's purchase price; the row shows how many are in.
#pragma once

#include "engine/Component.h"
#include "engine/Prefab.h"
#include "engine/UI.h"

class BuyButton : public engine::Behaviour {
public:
    engine::PrefabRef product;
    float productPrice = 0;
    engine::Ref<engine::Button> plusButton, minusButton;
    engine::Ref<engine::Text> quantityText;  // units of the product in the cart

    void Awake() override;
    void Update() override;
    void AddToCart();
    void RemoveFromCart();
};
