// The shop: the gameplay scene a player spends the game in.
#pragma once

#include "progression/SceneNames.h"

namespace engine {
class Runtime;
}

namespace scenes {

inline constexpr const char* kGameplayScene = SceneNames::kGameplay;
inline constexpr int kCustomerPoolSize = 8;

void BuildGameplay(engine::Runtime& rt);

}  // namespace scenes
