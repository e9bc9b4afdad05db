// An emission glow over an object's own materials, switched on and off.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Rendering.h"

class Highlight : public engine::Behaviour {
public:
    static inline const char* const kEmissionKeyword = "_EMISSION";

    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    engine::Color color{1, 1, 1, 1};
    std::vector<engine::MaterialRef> materials;  // every renderer's, gathered at creation

    void Awake() override;
    void ToggleHighlight(bool on);
};
