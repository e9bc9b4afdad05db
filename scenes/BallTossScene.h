// The ball-toss mini-game: a court with a hoop and targets where the player throws
// balls against the clock, and the game-over scene that shows the final score.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

inline constexpr const char* kBallTossScene = "BallToss";
inline constexpr const char* kBallTossOverScene = "BallTossOver";
inline constexpr int kBallTossBuildIndex = 4;  // the game-over scene is the next index
inline constexpr float kBallTossSeconds = 60.f;

void BuildBallToss(engine::Runtime& rt);
void BuildBallTossOver(engine::Runtime& rt);

}  // namespace scenes
