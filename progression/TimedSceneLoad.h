// A wait before the next scene, shown as a filling bar and a line of text: what the
// splash and the loading scene both do while their time runs.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"

class TimedSceneLoad {
public:
    float delay = 1.f;                      // seconds of game time
    engine::Ref<engine::Image> progressBar; // filled from 0 to 1 over the wait
    engine::Ref<engine::Text> progressText; // "<label> 42%"
    std::string label = "Loading";

    // Advances by `dt` seconds; returns true once, on the frame the wait is over.
    bool Advance(float dt);
    float fraction() const;

private:
    float elapsed_ = 0.f;
    bool done_ = false;
};
