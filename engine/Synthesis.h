// Helpers for sounds made in code: deterministic noise, envelopes, and a clip rendered
// when it is made, so no frame that plays it pays for the synthesis.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"

namespace engine::synth {

inline constexpr double kTau = 6.283185307179586;
inline constexpr int kSampleRate = 44100;

// White noise in -1..1 as a pure function of the sample index at kSampleRate: the same
// clip every run and on every thread, and no draw from the game's seeded random source.
float Noise(double t, std::uint32_t salt);
// exp(-t / seconds).
double Decay(double t, double seconds);
// A short linear rise so no clip starts with a pop.
double Attack(double t, double seconds = 0.003);

// A clip of `seconds` made from `wave` (time in seconds to a sample), its samples
// rendered now.
std::shared_ptr<AudioClip> Render(std::string name, float seconds, std::function<float(double)> wave);

}  // namespace engine::synth
