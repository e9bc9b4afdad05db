// The window's sound: an AudioDevice that mixes clips on SDL's audio thread. Where
// the machine has no sound card, opening falls back to SDL's dummy driver so the
// game runs the same (and silent).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/Audio.h"

namespace frontend {

class SdlAudioDevice : public engine::AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the output; false (logged) when even the dummy driver fails.
    bool Open();
    void Close();
    bool isOpen() const { return device_ != 0; }
    const char* driverName() const;

    int Play(const engine::VoiceRequest& request) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;

private:
    struct Voice {
        int id;
        engine::AudioClipRef clip;
        const std::vector<float>* pcm;  // the clip's, kept alive by `clip`
        double position = 0;            // in source samples
        double step = 1;                // source samples per output sample
        float gainLeft = 1, gainRight = 1;
        float volume = 1;
        bool loop = false;
        bool done = false;
    };
    static void Callback(void* self, Uint8* stream, int length);
    void Mix(float* out, int frames);
    void Prune();

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    std::vector<Voice> voices_;  // touched by the audio thread: lock the device first
    int nextId_ = 1;
};

}  // namespace frontend
