// The HUD's toast: the one line that says why the player's last try was refused.
#pragma once

namespace engine {
class Transform;
}

namespace scenes {

// Builds the toast's chip and text under the HUD canvas `hud` and puts the Toast on
// the canvas itself, which stays active, so a shown message can time out. Build it
// after the working panels and before the modal ones: it draws between them.
void BuildHudToast(engine::Transform& hud);

}  // namespace scenes
