// What the player's targeting asks of every object it can act on.
#pragma once

#include "core/Enums.h"

namespace engine {
class Transform;
}

class Interactable {
public:
    virtual ~Interactable() = default;
    virtual void Interact() = 0;
    virtual void UnInteract() = 0;
    virtual engine::Transform* GetTransform() = 0;
    virtual enums::Type GetInteractableType() = 0;
};
