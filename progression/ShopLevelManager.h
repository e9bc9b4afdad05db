// The shop level: every paying customer counts towards the next level.
#pragma once

#include "engine/Component.h"

class ShopLevelManager : public engine::Behaviour {
public:
    static ShopLevelManager* instance;
    int customersServedTotal = 0;  // counted this run

    void Awake() override;
    void OnDestroy() override;
    void CustomerServed();
};
