// Taps on objects: a touch (or the mouse button) that goes down outside the HUD casts a
// ray from the main camera through that point; the nearest collider hit gets
// OnMouseDown on the behaviours of its object, before that frame's Update.
#pragma once

#include <glm/glm.hpp>

#include "engine/Runtime.h"

namespace engine {

class PointerEvents final : public RuntimeSystem {
public:
    void OnBeforeUpdate() override;
    // The object a tap at this screen point would reach, or null.
    static GameObject* ObjectUnder(glm::vec2 screenPoint);

private:
    static void Press(glm::vec2 screenPoint);
};

}  // namespace engine
