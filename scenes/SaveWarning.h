// One line on the shop's HUD when the saved state cannot be written: the player
// learns at the start that this session's progress will be lost, not at the next one.
#pragma once

#include <string_view>

namespace engine {
class Transform;
}

namespace scenes {

inline constexpr std::string_view kSaveWarningName = "SaveWarningText";

// Adds the line under the clock when the current store does not save; otherwise nothing.
void BuildSaveWarning(engine::Transform* hud);

}  // namespace scenes
