// The consent dialog: while the ad service needs the player's answer it asks, in the
// menu, whether its house ads may be personalised. Each answer reaches the service once.
#pragma once

namespace engine {
class GameObject;
}

namespace scenes {

void BuildConsentDialog(engine::GameObject& canvas);

}  // namespace scenes
