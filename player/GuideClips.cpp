#include "player/GuideClips.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kSyllable = 0.16;  // seconds per tone
constexpr int kSyllables = 5;

// A voice-like tone: a fundamental with a few falling harmonics and a slight vibrato,
// shaped by a soft rise and fall so the syllables do not click.
double Syllable(double t, double hz) {
    const double vibrato = 1.0 + 0.012 * std::sin(kTau * 5.5 * t);
    double s = 0;
    for (int h = 1; h <= 4; ++h) s += std::sin(kTau * hz * h * vibrato * t) / (h * h);
    const double x = t / kSyllable;
    return s * std::sin(3.14159265358979 * x);
}

// The pitch of syllable i of clip k: a phrase around a step's own tonic, rising on the
// last syllable like a prompt that asks something.
double Pitch(int k, int i) {
    static constexpr int steps[kSyllables] = {0, 2, -1, 3, 5};
    const double semitones = (k * 3) % 12 + steps[(i + k) % kSyllables] + (i == kSyllables - 1 ? 4 : 0);
    return 196.0 * std::pow(2.0, semitones / 12.0);
}

}  // namespace

std::vector<std::shared_ptr<engine::AudioClip>> MakeGuideClips(const std::string& prefix, int count) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (int k = 0; k < count; ++k)
        clips.push_back(engine::AudioClip::FromGenerator(prefix + std::to_string(k), kSyllable * kSyllables, [k](double t) {
            const int i = std::min(kSyllables - 1, static_cast<int>(t / kSyllable));
            return static_cast<float>(0.3 * Syllable(t - i * kSyllable, Pitch(k, i)));
        }));
    return clips;
}
