/*
 * Maps a tween's progress to its eased value with one closed formula per curve, keeping no state
 * between calls.
 */
#include "engine/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {

float Evaluate(Ease ease, float t) {
    // The ends are returned as is: the sine forms miss them by a rounding step.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;

    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - u * u;
        // The halves join without a jump: at t = 0.5 both 2 * 0.25 and 1 - 2 * 0.25 give 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * std::numbers::pi_v<float>);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - u * u * u;
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::OutBack: {
            constexpr float kOvershoot = 1.70158f;
            // At t = 0.5 this is 1 - 0.338 + 0.425, about 1.088: past the target before settling
            // back to 1.
            return 1.0f + (kOvershoot + 1.0f) * -(u * u * u) + kOvershoot * u * u;
        }
    }
    return t;
}

}  // namespace engine
