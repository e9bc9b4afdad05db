/*
 * Accumulates frame time towards a delay, shows the progress as a bar and a percentage, and
 * returns true from Advance once, when the delay is first reached.
 */
#include "progression/TimedSceneLoad.h"

#include <algorithm>
#include <cmath>

bool TimedSceneLoad::Advance(float dt) {
    if (std::isfinite(dt) && dt > 0.f) elapsed_ += dt;
    const float f = fraction();
    if (progressBar) progressBar->fillAmount = f;
    if (progressText) progressText->text = label + " " + std::to_string(static_cast<int>(std::floor(f * 100.f))) + "%";
    if (done_ || f < 1.f) return false;
    done_ = true;
    return true;
}

// A delay of zero or less counts as complete, which also avoids dividing by zero.
float TimedSceneLoad::fraction() const { return delay > 0.f ? std::clamp(elapsed_ / delay, 0.f, 1.f) : 1.f; }
