/*
 * Supplies the menu's fixed texts and times from one shared object, and makes its two tunes by
 * calculation. Both go through Tune, which turns sixteen note frequencies and a beat length into a
 * function of time that the audio clip is generated from.
 */
#include "content/Menu.h"

#include <array>
#include <cmath>
#include <numbers>

namespace content {

const MenuContent& Menu() {
    static const MenuContent menu{
        .studioName = "Brightleaf Studio",
        .gameTitle = "Supermarket",
        .storeAppPrefix = "https://store.example.com/apps/details?id=",
        .developerPage = "https://store.example.com/apps/developer?id=Brightleaf+Studio",
        .privacyPolicy = "https://brightleaf.example.com/privacy-policy",
        .pushIdentifier = "brightleaf-supermarket-push",
        .rewardUnavailable = "Rewarded videos are not available yet",
        .splashSeconds = 12.f,
        .loadingSeconds = 7.f,
        .musicChangeSeconds = 180.f,
    };
    return menu;
}

namespace {

// A soft plucked arpeggio over four bars, looping cleanly: each note decays before
// the next, and the last one ends before the loop starts again.
std::shared_ptr<engine::AudioClip> Tune(const char* name, const std::array<float, 16>& notes, float beat) {
    // Sixteen beats of 0.3 s make a loop of 4.8 s.
    const float length = beat * static_cast<float>(notes.size());
    // The notes and the beat are captured by value, so the generator does not depend on Tune's own
    // variables.
    return engine::AudioClip::FromGenerator(name, length, [notes, beat](double t) {
        // The remainder keeps the index in range should t reach the clip's end.
        const auto index = static_cast<std::size_t>(t / beat) % notes.size();
        const double local = std::fmod(t, static_cast<double>(beat));
        const double f = notes[index];
        // The rise takes 5 ms (local times 200 reaches 1), which softens a note's start; the
        // exponential then lets it fade.
        const double envelope = std::exp(-local * 5.0) * std::min(1.0, local * 200.0);
        const double tone = std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t);
        // The two sines add up to at most 1.3, so the output stays within about 0.23.
        return static_cast<float>(0.18 * envelope * tone);
    });
}

}  // namespace

std::shared_ptr<engine::AudioClip> MakeMenuTune() {
    return Tune("MenuTune", {523.3f, 659.3f, 784.0f, 659.3f, 587.3f, 698.5f, 880.0f, 698.5f, 523.3f, 659.3f, 784.0f,
                             1046.5f, 784.0f, 659.3f, 587.3f, 493.9f},
                0.3f);
}

std::shared_ptr<engine::AudioClip> MakeLateMenuTune() {
    return Tune("MenuTuneLate", {440.0f, 523.3f, 659.3f, 523.3f, 392.0f, 493.9f, 587.3f, 493.9f, 349.2f, 440.0f, 523.3f,
                                 440.0f, 392.0f, 493.9f, 587.3f, 784.0f},
                0.35f);
}

}  // namespace content
