// The first scene of the app: the studio's name and a progress line, then the menu.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

void BuildSplash(engine::Runtime& rt);

}  // namespace scenes
