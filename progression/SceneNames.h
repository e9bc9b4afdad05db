// The scenes of the app's flow, by the names and build indices the game loads them by.
// The gameplay scene answers to both spellings below.
#pragma once

namespace SceneNames {

inline constexpr const char* kSplash = "splash";
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kLoading = "loading";
inline constexpr const char* kGameplay = "Gameplay";
inline constexpr const char* kGameplayOtherSpelling = "GamePlay";
// The ball-toss mini-game and its game-over scene, reached from the menu.
inline constexpr const char* kBallToss = "BallToss";
inline constexpr const char* kBallTossOver = "BallTossOver";

inline constexpr int kSplashIndex = 0;
inline constexpr int kMenuIndex = 1;
inline constexpr int kLoadingIndex = 2;
inline constexpr int kGameplayIndex = 3;
inline constexpr int kBallTossIndex = 4;  // the game-over scene is the next index

}  // namespace SceneNames
