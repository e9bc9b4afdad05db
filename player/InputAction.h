// A player action the input performs (a HUD button, a key): whoever subscribed to
// `performed` runs when it is.
#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"

struct InputAction {
    std::string name;
    engine::Event<> performed;

    void Perform() const { performed.Invoke(); }
};
using InputActionReference = std::shared_ptr<InputAction>;
