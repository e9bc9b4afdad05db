/*
 * Synthesises the game's sound effects from sines, noise and envelopes, each as a function of time
 * in seconds that is rendered to a clip. Start-up registers the clips under their names; later
 * lookups go by name and fall back to making the clip on the spot.
 */
#include "content/Sounds.h"

#include <cmath>

#include "engine/Resources.h"
#include "engine/Synthesis.h"

namespace content {

using engine::AudioClip;
using engine::synth::Attack;
using engine::synth::Decay;
using engine::synth::kTau;
using engine::synth::Noise;
using engine::synth::Render;

std::shared_ptr<AudioClip> MakeClickClip() {
    return Render(kClickClip, 0.06f, [](double t) {
        const double tone = std::sin(kTau * 1800.0 * t) * 0.6 + std::sin(kTau * 3200.0 * t) * 0.25;
        return static_cast<float>((tone + Noise(t, 1) * 0.15) * Decay(t, 0.012) * Attack(t, 0.001) * 0.8);
    });
}

std::shared_ptr<AudioClip> MakeCashRegisterClip() {
    // The drawer's rattle, then the bell's two bright partials ringing out.
    return Render(kCashRegisterClip, 1.1f, [](double t) {
        double s = 0;
        // The rattle is cut at 0.12 s while the bell starts at 0.08 s, so the two overlap for 40
        // ms.
        if (t < 0.12) s += Noise(t, 2) * 0.5 * Decay(t, 0.03) * Attack(t) * (0.6 + 0.4 * std::sin(kTau * 45.0 * t));
        if (t >= 0.08) {
            // Time since the bell was struck, so its partials start at zero phase and its envelope
            // at its beginning.
            const double b = t - 0.08;
            s += (std::sin(kTau * 2093.0 * b) * 0.45 + std::sin(kTau * 3136.0 * b) * 0.3 +
                  std::sin(kTau * 5274.0 * b) * 0.12) *
                 Decay(b, 0.28) * Attack(b);
        }
        return static_cast<float>(s * 0.7);
    });
}

std::shared_ptr<AudioClip> MakeFootstepClip() {
    // A low thump with a little scuff on top.
    return Render(kFootstepClip, 0.18f, [](double t) {
        // The pitch is the slope of the phase, 95 - 360t Hz: it falls from 95 Hz to about 30 Hz at
        // the clip's end. Past 0.26 s it would pass zero and rise again, so a longer clip needs a
        // slower fall.
        const double thump = std::sin(kTau * (95.0 - 180.0 * t) * t) * Decay(t, 0.04);
        double scuff = 0;
        for (int k = 0; k < 4; ++k) scuff += Noise(t - k / 44100.0, 3);  // a crude low-pass
        scuff *= 0.25 * 0.35 * Decay(t, 0.025);
        return static_cast<float>((thump * 0.8 + scuff) * Attack(t, 0.002));
    });
}

std::shared_ptr<AudioClip> MakeLevelUpClip() {
    // A rising major arpeggio, each note a soft bell that rings under the next.
    return Render(kLevelUpClip, 1.2f, [](double t) {
        static constexpr double notes[] = {523.25, 659.25, 783.99, 1046.5};
        double s = 0;
        for (int i = 0; i < 4; ++i) {
            const double start = i * 0.11;
            // Starts ascend by 0.11 s, so no later note can be due either: at 0.25 s the first
            // three sound.
            if (t < start) break;
            const double n = t - start;
            s += (std::sin(kTau * notes[i] * n) + 0.3 * std::sin(kTau * notes[i] * 2.0 * n)) * Decay(n, 0.35) * Attack(n);
        }
        return static_cast<float>(s * 0.28);
    });
}

void RegisterSounds() {
    using engine::Resources;
    Resources::Register<AudioClip>(kClickClip, MakeClickClip());
    Resources::Register<AudioClip>(kCashRegisterClip, MakeCashRegisterClip());
    Resources::Register<AudioClip>(kFootstepClip, MakeFootstepClip());
    Resources::Register<AudioClip>(kLevelUpClip, MakeLevelUpClip());
}

// A clip made here is not registered, so each such call renders a new one. Name and maker must
// belong together.
std::shared_ptr<engine::AudioClip> Sound(const char* name, std::shared_ptr<engine::AudioClip> (*make)()) {
    auto clip = engine::Resources::Load<engine::AudioClip>(name);
    return clip ? clip : make();
}

}  // namespace content
