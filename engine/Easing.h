// Easing curves for tweens (Robert Penner's forms). Every curve starts at 0
// and ends exactly at 1, so a finished tween lands on its target.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
};

// t is clamped to [0, 1]; NaN counts as 0. OutBack overshoots 1 on the way.
float Evaluate(Ease ease, float t);

}  // namespace engine
