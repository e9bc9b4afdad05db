// The shop: the gameplay scene a player spends the game in.
#pragma once

#include "progression/SceneNames.h"

namespace engine {
class Runtime;
}

namespace scenes {

inline constexpr const char* kGameplayScene = SceneNames::kGameplay;
// The store board's two faces; the one towards the entrance (lower z) is the one shown.
inline constexpr const char* kBoardOpenFace = "OpenFace";
inline constexpr const char* kBoardClosedFace = "ClosedFace";

void BuildGameplay(engine::Runtime& rt);

}  // namespace scenes
