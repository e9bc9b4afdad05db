// A shelf section's price tag as something to tap: it opens the price panel for the
// section's product, just as the PRICE button does while the section is in view, and
// only when that button could show (the guide has allowed pricing and the section
// holds products).
#pragma once

#include "engine/GameObject.h"

class InteractableObjects;

class PriceTagTap : public engine::Behaviour {
public:
    engine::Ref<InteractableObjects> section;
    void OnMouseDown() override;
};
