// The main menu: money and energy, Play, the reward buttons, the links out, the
// settings panel and Exit with its confirmation.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

void BuildMenu(engine::Runtime& rt);

}  // namespace scenes
