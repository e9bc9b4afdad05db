// The game's sounds, made in code so the build needs no audio files: a button click,
// a cash register, a footstep and a level-up chime. Each is deterministic (its noise
// comes from its own fixed generator, never from the game's random source).
#pragma once

#include <memory>

#include "engine/Audio.h"

namespace engine {

inline constexpr const char* kClickClip = "Click";
inline constexpr const char* kCashRegisterClip = "CashRegister";
inline constexpr const char* kFootstepClip = "Footstep";
inline constexpr const char* kLevelUpClip = "LevelUp";

std::shared_ptr<AudioClip> MakeClickClip();
std::shared_ptr<AudioClip> MakeCashRegisterClip();
std::shared_ptr<AudioClip> MakeFootstepClip();
std::shared_ptr<AudioClip> MakeLevelUpClip();

// Registers the four clips in Resources under their names.
void RegisterGeneratedClips();

}  // namespace engine
