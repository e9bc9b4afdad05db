// The ball-toss mini-game: a court with a hoop and targets where the player throws
// balls against the clock, and the game-over scene that shows the final score.
#pragma once

#include "progression/SceneNames.h"

namespace engine {
class Runtime;
}

namespace scenes {

inline constexpr const char* kBallTossScene = SceneNames::kBallToss;
inline constexpr const char* kBallTossOverScene = SceneNames::kBallTossOver;
inline constexpr int kBallTossBuildIndex = SceneNames::kBallTossIndex;
inline constexpr float kBallTossSeconds = 60.f;

void BuildBallToss(engine::Runtime& rt);
void BuildBallTossOver(engine::Runtime& rt);

}  // namespace scenes
