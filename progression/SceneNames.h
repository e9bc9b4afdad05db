// The scenes of the app's flow, by the names and build indices the game loads them by.
// The gameplay scene answers to both spellings below.
#pragma once

namespace SceneNames {

inline constexpr const char* kSplash = "splash";
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kLoading = "loading";
inline constexpr const char* kGameplay = "Gameplay";
inline constexpr const char* kGameplayOtherSpelling = "GamePlay";

inline constexpr int kSplashIndex = 0;
inline constexpr int kMenuIndex = 1;
inline constexpr int kLoadingIndex = 2;
inline constexpr int kGameplayIndex = 3;

}  // namespace SceneNames
