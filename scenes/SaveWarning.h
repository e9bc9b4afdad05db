// One line on the shop's HUD while the saved state cannot be written, from the start
// or since a save failed: the player learns that progress is being lost now, not at
// the next start.
#pragma once

#include <string_view>

#include "engine/GameObject.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace scenes {

inline constexpr std::string_view kSaveWarningName = "SaveWarningText";

// Shows the line while the current store does not save, and hides it once it does.
class SaveWarningLine : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> chip;
    engine::Ref<engine::Text> line;
    void Update() override;
};

// Adds the line under the clock, hidden while the store saves.
void BuildSaveWarning(engine::Transform* hud);

}  // namespace scenes
