#include "engine/Synthesis.h"

#include <cmath>

namespace engine::synth {

float Noise(double t, std::uint32_t salt) {
    auto i = static_cast<std::uint32_t>(t * double(kSampleRate)) ^ (salt * 0x9E3779B9u);
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return static_cast<float>(i) / 2147483648.f - 1.f;
}

double Decay(double t, double seconds) { return std::exp(-t / seconds); }

double Attack(double t, double seconds) { return t < seconds ? t / seconds : 1.0; }

std::shared_ptr<AudioClip> Render(std::string name, float seconds, std::function<float(double)> wave) {
    auto clip = AudioClip::FromGenerator(std::move(name), seconds, std::move(wave), kSampleRate);
    clip->pcm();  // rendered and kept now, at load, rather than on the frame that first plays it
    return clip;
}

}  // namespace engine::synth
