// The stock order: the cart, the queue of paid units and their deliveries.
#pragma once

#include "engine/Component.h"

class CartManager : public engine::Behaviour {
public:
    static CartManager* Instance;

    void Awake() override;
    void OnDestroy() override;

    // Delivers the waiting unit at once, for energy.
    void HandleInstantSpawn();
};
