// The shop: the gameplay scene a player spends the game in.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

inline constexpr const char* kGameplayScene = "Gameplay";
inline constexpr int kCustomerPoolSize = 8;

void BuildGameplay(engine::Runtime& rt);

}  // namespace scenes
