// The loading scene between the menu and the shop, with a moving progress bar.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

void BuildLoading(engine::Runtime& rt);

}  // namespace scenes
