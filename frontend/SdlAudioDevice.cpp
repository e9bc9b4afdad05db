/*
 * Plays clips by keeping a list of voices that SDL's audio thread adds together into each output
 * buffer. The game's thread starts, stops and adjusts voices under the device lock, which SDL also
 * holds around the callback, so the two do not touch the list at once. The mixer only marks a
 * voice as done; finished ones are erased when the next one starts. Until opening succeeds,
 * playing returns 0 and the other voice calls do nothing.
 */
#include "frontend/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace frontend {

namespace {

constexpr std::size_t kMaxVoices = 48;  // a burst of one-shots beyond this drops the oldest

// Only the frequency may differ from what is asked for. SDL converts the rest, so the mixer can
// count on stereo floats; the rate obtained comes back in `have`.
SDL_AudioDeviceID OpenDefault(SDL_AudioSpec& have, SDL_AudioCallback callback, void* user) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = user;
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

// Tries the normal driver, then the dummy one, at both stages that can fail: starting the
// subsystem and opening a device. Calling it again while open changes nothing.
bool SdlAudioDevice::Open() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogWarning(std::string("Audio: SDL audio did not start (") + SDL_GetError() + "); trying the dummy driver");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::Debug::LogWarning(std::string("Audio: no sound: ") + SDL_GetError());
            return false;
        }
    }
    SDL_AudioSpec have{};
    device_ = OpenDefault(have, &SdlAudioDevice::Callback, this);
    if (!device_) {
        // No sound card: the dummy driver keeps time without one.
        engine::Debug::Log(std::string("Audio: no output device (") + SDL_GetError() + "); using the dummy driver");
        // SDL picks its driver when the subsystem starts, so it has to be shut down and restarted
        // for the new setting to count.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = OpenDefault(have, &SdlAudioDevice::Callback, this);
        if (!device_) {
            engine::Debug::LogWarning(std::string("Audio: no sound: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    rate_ = have.freq > 0 ? have.freq : 44100;
    // SDL opens devices paused. The rate is stored before the callback can start.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// The device goes first: once it is closed no callback can run, so the voices are cleared without
// a lock.
void SdlAudioDevice::Close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
    voices_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioDevice::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

// The length is in bytes and a stereo frame takes 8, so 8192 bytes are 1024 frames. The buffer is
// zeroed because SDL does not clear it and Mix() adds to it.
void SdlAudioDevice::Callback(void* self, Uint8* stream, int length) {
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = length / static_cast<int>(2 * sizeof(float));
    std::memset(stream, 0, static_cast<std::size_t>(length));
    static_cast<SdlAudioDevice*>(self)->Mix(out, frames);
}

// Runs on the audio thread. While the listener is paused it leaves silence and the voices keep
// their positions, so they resume where they stopped.
void SdlAudioDevice::Mix(float* out, int frames) {
    if (engine::AudioListener::pause()) return;
    const float master = engine::AudioListener::volume();
    for (Voice& v : voices_) {
        if (v.done) continue;
        const std::vector<float>& pcm = *v.pcm;
        const double n = static_cast<double>(pcm.size());
        if (n < 1) {
            v.done = true;
            continue;
        }
        const float left = v.gainLeft * v.volume * master, right = v.gainRight * v.volume * master;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                // The remainder is kept rather than starting at 0, so a loop whose step is not
                // whole stays in time.
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between neighbouring samples handles any pitch.
            const auto i0 = static_cast<std::size_t>(v.position);
            // The last sample blends into the first when looping, otherwise into itself. Position
            // 2.25 gives three quarters of sample 2 and one quarter of sample 3.
            const std::size_t i1 = i0 + 1 < pcm.size() ? i0 + 1 : (v.loop ? 0 : i0);
            const float t = static_cast<float>(v.position - static_cast<double>(i0));
            const float s = pcm[i0] + (pcm[i1] - pcm[i0]) * t;
            out[2 * i] += s * left;
            out[2 * i + 1] += s * right;
            v.position += v.step;
        }
    }
    // Voices simply add up and can pass full scale, so the sum is limited at the end.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

// The caller must hold the device lock.
void SdlAudioDevice::Prune() {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
}

// Prepares the voice before taking the lock, so the audio thread is held up only while the list
// changes. Returns 0 when nothing is played; real ids start at 1.
int SdlAudioDevice::Play(const engine::VoiceRequest& r) {
    if (!device_ || !r.clip) return 0;
    Voice v;
    v.clip = r.clip;
    v.pcm = &r.clip->pcm();  // rendered here, on the main thread
    // A 22050 Hz clip at pitch 2 on a 44100 Hz device steps 1.0. The lower bound keeps a zero or
    // negative pitch moving forwards.
    v.step = std::max(0.01, static_cast<double>(r.pitch)) * r.clip->sampleRate / rate_;
    v.volume = std::clamp(r.volume, 0.f, 1.f);
    v.loop = r.loop;
    if (r.atPoint) {
        // Quieter with distance and panned to the side it comes from, heard from the camera.
        if (engine::Camera* cam = engine::Camera::main()) {
            const glm::vec3 to = r.position - cam->transform().position();
            const float d = glm::length(to);
            // Full volume within 1 m, a quarter at 11 m.
            v.volume *= 1.f / (1.f + std::max(0.f, d - 1.f) * 0.3f);
            // At the camera itself there is no direction to divide out, so the sound stays
            // centred.
            const float pan = d > 1e-3f ? std::clamp(glm::dot(to / d, cam->transform().right()), -1.f, 1.f) : 0.f;
            // Constant-power panning: the centre gives a gain of 1 on both sides, hard right gives
            // 0 and about 1.41.
            const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
            v.gainLeft = std::cos(angle) * 1.41421356f;
            v.gainRight = std::sin(angle) * 1.41421356f;
        }
    }
    SDL_LockAudioDevice(device_);
    Prune();
    // New voices go at the end, so the first is the oldest. Finished ones were pruned just before
    // and do not cost a live voice its place.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    v.id = nextId_++;
    voices_.push_back(std::move(v));
    const int id = voices_.back().id;
    SDL_UnlockAudioDevice(device_);
    return id;
}

// An id that has ended or never existed matches nothing and is ignored.
void SdlAudioDevice::Stop(int voice) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    for (Voice& v : voices_)
        if (v.id == voice) v.done = true;
    SDL_UnlockAudioDevice(device_);
}

// A voice that was already pruned is no longer found and so counts as not playing.
bool SdlAudioDevice::IsPlaying(int voice) const {
    if (!device_) return false;
    SDL_LockAudioDevice(device_);
    bool playing = false;
    for (const Voice& v : voices_)
        if (v.id == voice) playing = !v.done;
    SDL_UnlockAudioDevice(device_);
    return playing;
}

// Takes effect with the next buffer, since Mix() reads the volume once per voice and call.
void SdlAudioDevice::SetVolume(int voice, float volume) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = std::clamp(volume, 0.f, 1.f);
    SDL_UnlockAudioDevice(device_);
}

}  // namespace frontend
