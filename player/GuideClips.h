// The guide's voice-over clips, made in code: one short spoken-like phrase of tones per
// step, each clip its own melody so the steps sound different. Rendered lazily by the
// audio device; the same clips every run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

// The first-day chain's clips, one per step (0 to 6), and the objectives' (0 to 4).
inline constexpr const char* kGuideClipPrefix = "GuideVoice";
inline constexpr const char* kObjectiveClipPrefix = "ObjectiveVoice";
inline constexpr int kGuideClipCount = 7;
inline constexpr int kObjectiveClipCount = 5;

// `count` clips named prefix0, prefix1, ...
std::vector<std::shared_ptr<engine::AudioClip>> MakeGuideClips(const std::string& prefix, int count);
