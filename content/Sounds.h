// The game's sounds, made in code so the build needs no audio files: a button click,
// a cash register, a footstep and a level-up chime. Each is deterministic (its noise
// comes from its own fixed generator, never from the game's random source) and rendered
// when it is made, at load.
#pragma once

#include <memory>

#include "engine/Audio.h"

namespace content {

inline constexpr const char* kClickClip = "Click";
inline constexpr const char* kCashRegisterClip = "CashRegister";
inline constexpr const char* kFootstepClip = "Footstep";
inline constexpr const char* kLevelUpClip = "LevelUp";

std::shared_ptr<engine::AudioClip> MakeClickClip();
std::shared_ptr<engine::AudioClip> MakeCashRegisterClip();
std::shared_ptr<engine::AudioClip> MakeFootstepClip();
std::shared_ptr<engine::AudioClip> MakeLevelUpClip();

// Registers the four clips in Resources under their names.
void RegisterSounds();

// The clip registered under `name`, or one made with `make` where none was registered
// (a scene built by a test, without the game's start-up).
std::shared_ptr<engine::AudioClip> Sound(const char* name, std::shared_ptr<engine::AudioClip> (*make)());

}  // namespace content
