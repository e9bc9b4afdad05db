/*
 * Builds clips and turns playback calls into voices on the current device. A source fills a
 * VoiceRequest whose volume is already the product of its own volume, the one-shot scale and the
 * mixer group, or zero when muted. It keeps the id the device returns, and stopping, polling and
 * live volume changes all work through those ids. With no device installed, the null device
 * records each request and times its voice against the runtime's clock. The listener's volume and
 * pause are stored apart and are not multiplied into a request.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

constexpr int kDefaultRate = 44100;
constexpr float kMaxClipSeconds = 600.f;  // a generator asked for more is a bug, not a song

// Without a current runtime the clock stands still at 0, so a null-device voice of some length
// started then lasts until it is stopped.
double RealNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->time().realtimeSinceStartup : 0.0;
}

std::uint64_t FrameNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->time().frameCount : 0;
}

AudioDevice* installed = nullptr;
std::atomic<float> listenerVolume{1.f};
std::atomic<bool> listenerPaused{false};
std::atomic<float> effectsVolume{1.f};
std::atomic<float> musicVolume{1.f};

// Returns a reference so that the same lookup serves both reading and writing. Any value other
// than Music lands on the effects volume.
std::atomic<float>& GroupVolume(AudioMixerGroup group) {
    return group == AudioMixerGroup::Music ? musicVolume : effectsVolume;
}

// Keeps the rate above zero, since lengths and sample times are divided by it. Rates up to 384000
// are exact in a float, so the callers' cast back to int loses nothing.
float ValidRate(int rate, const std::string& clip) {
    if (rate > 0 && rate <= 384000) return static_cast<float>(rate);
    Debug::LogWarning("Audio clip '" + clip + "' has a sample rate of " + std::to_string(rate) + "; using " +
                      std::to_string(kDefaultRate));
    return kDefaultRate;
}

}  // namespace

// ---------------------------------------------------------------- clips

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    // The name is read for the warning here, so it must be moved into the clip only afterwards.
    clip->sampleRate = static_cast<int>(ValidRate(sampleRate, name));
    clip->name = std::move(name);
    // The finite test comes first because a clamp lets NaN through. A sample of 1.7 becomes 1, and
    // NaN becomes silence.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    // Must run before the samples are moved away. 22050 samples at 44100 Hz give 0.5 s.
    clip->length = static_cast<float>(samples.size()) / static_cast<float>(clip->sampleRate);
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromGenerator(std::string name, float lengthSeconds,
                                                    std::function<float(double)> generator, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(ValidRate(sampleRate, name));
    // Zero is accepted quietly, and exactly 600 s still passes. A refused length leaves a valid
    // clip that renders no samples.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.f || lengthSeconds > kMaxClipSeconds) {
        Debug::LogWarning("Audio clip '" + name + "' asked for a length of " + std::to_string(lengthSeconds) +
                          " s; it is silent");
        lengthSeconds = 0.f;
    }
    clip->name = std::move(name);
    clip->length = lengthSeconds;
    clip->generator = std::move(generator);
    return clip;
}

// Given samples win over a generator. With neither, the result is the empty sample list.
const std::vector<float>& AudioClip::pcm() const {
    if (!samples.empty() || !generator) return samples;
    if (!renderedDone_) {
        // A flag marks the work as done, not an empty buffer, so a zero-length clip is not
        // rendered again on every call.
        renderedDone_ = true;
        // Rounded in double because long clips exceed the whole numbers a float can hold: 600 s at
        // 44100 Hz is 26,460,000 samples, past 16,777,216.
        const auto n = static_cast<std::size_t>(std::lround(static_cast<double>(length) * sampleRate));
        rendered_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Time is worked out from the index, not summed step by step, so rounding errors do
            // not build up over a long clip.
            const float s = generator(static_cast<double>(i) / sampleRate);
            rendered_[i] = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
        }
    }
    return rendered_;
}

// ---------------------------------------------------------------- null device

int NullAudioDevice::Play(const VoiceRequest& r) {
    if (!r.clip) return 0;
    const double now = RealNow();
    PlayedSound p;
    p.clip = r.clip->name;
    p.volume = r.volume;
    p.pitch = r.pitch;
    p.loop = r.loop;
    p.oneShot = r.oneShot;
    p.atPoint = r.atPoint;
    p.position = r.position;
    p.time = now;
    p.frame = FrameNow();
    played_.push_back(p);
    // A 2 s clip at pitch 2 lasts 1 s. The floor of 0.01 prevents division by zero when a request
    // reaches the device with pitch 0.
    const double duration = r.clip->length / std::max(r.pitch, 0.01f);
    const int id = nextId_++;
    // Infinity keeps a looping voice past every time check until it is stopped. A zero-length clip
    // ends at `now` and is dropped just below, yet its record stays and the caller still gets a
    // non-zero id.
    voices_.push_back(Voice{id, r.loop ? std::numeric_limits<double>::infinity() : now + duration});
    // Keep the voice list short: finished voices are of no further interest.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.stopped || v.end <= now; }),
                  voices_.end());
    return id;
}

// Only marks the voice; the next Play removes it. An unknown or already removed id is ignored.
void NullAudioDevice::Stop(int voice) {
    for (Voice& v : voices_)
        if (v.id == voice) v.stopped = true;
}

bool NullAudioDevice::IsPlaying(int voice) const {
    const double now = RealNow();
    for (const Voice& v : voices_)
        if (v.id == voice) return !v.stopped && now < v.end;
    // Finished voices may have been removed by a later Play, so an id that is not found counts as
    // not playing.
    return false;
}

// Later changes are not recorded: a PlayedSound keeps the volume it started with.
void NullAudioDevice::SetVolume(int, float) {}

int NullAudioDevice::CountOf(std::string_view clip) const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.clip == clip; }));
}

// The id counter carries on, so an id a source still holds can't match a voice started after the
// clear.
void NullAudioDevice::Clear() {
    played_.clear();
    voices_.clear();
}

// ---------------------------------------------------------------- device and listener

NullAudioDevice& Audio::nullDevice() {
    static NullAudioDevice device;
    return device;
}

AudioDevice& Audio::device() { return installed ? *installed : nullDevice(); }
void Audio::SetDevice(AudioDevice* device) { installed = device; }

float AudioListener::volume() { return listenerVolume.load(); }
// NaN or infinity gives full volume here, while ClampVolume below turns the same input into
// silence.
void AudioListener::SetVolume(float v) { listenerVolume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }
bool AudioListener::pause() { return listenerPaused.load(); }
void AudioListener::SetPause(bool paused) { listenerPaused = paused; }

float AudioMixer::volume(AudioMixerGroup group) { return GroupVolume(group).load(); }
void AudioMixer::SetVolume(AudioMixerGroup group, float v) {
    GroupVolume(group) = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

// ---------------------------------------------------------------- sources

namespace {

// Zero, negative and non-finite pitches play at 1 with a warning; anything above 3 is capped
// without one.
float SanitizePitch(float pitch, const std::string& where) {
    if (std::isfinite(pitch) && pitch > 0.f) return std::min(pitch, 3.f);
    Debug::LogWarning("AudioSource on '" + where + "' has a pitch of " + std::to_string(pitch) + "; playing at 1");
    return 1.f;
}

float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

// Each factor lies in 0..1, so the product does too: volume 0.8, scale 0.5 and group 0.5 give 0.2.
float AudioSource::EffectiveVolume(float scale) const {
    return mute ? 0.f : ClampVolume(volume) * ClampVolume(scale) * AudioMixer::volume(outputAudioMixerGroup);
}

void AudioSource::Play() {
    if (!clip) {
        Debug::LogWarning("AudioSource on '" + gameObject().name + "' has no clip to play");
        return;
    }
    // Restarts instead of layering, and also ends one-shots, which share the same id list. A
    // missing clip returns earlier, so it leaves current sounds alone.
    Stop();
    VoiceRequest r;
    r.clip = clip;
    r.volume = EffectiveVolume(1.f);
    r.pitch = SanitizePitch(pitch, gameObject().name);
    r.loop = loop;
    // An id of 0 means that nothing started, so there is nothing to track.
    if (const int id = Audio::device().Play(r)) voices_.push_back(id);
    pushedVolume_ = r.volume;
}

void AudioSource::Stop() {
    for (int id : voices_) Audio::device().Stop(id);
    voices_.clear();
}

// Does not call Stop, so it layers over current voices. The request's loop flag stays false even
// on a looping source, so a one-shot ends by itself.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("PlayOneShot on '" + gameObject().name + "' was given no clip");
        return;
    }
    VoiceRequest r;
    r.clip = oneShot;
    r.volume = EffectiveVolume(volumeScale);
    r.pitch = SanitizePitch(pitch, gameObject().name);
    r.oneShot = true;
    if (const int id = Audio::device().Play(r)) voices_.push_back(id);
}

// Drops finished ids as it asks, which is why the list is mutable. A one-shot still sounding
// counts as playing.
bool AudioSource::isPlaying() const {
    AudioDevice& d = Audio::device();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](int id) { return !d.IsPlaying(id); }), voices_.end());
    return !voices_.empty();
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& atPoint, const Vector3& position, float vol) {
    if (!atPoint) {
        Debug::LogWarning("PlayClipAtPoint was given no clip");
        return;
    }
    // The returned id is not kept, so no source can stop this sound. It plays at the request's
    // default pitch of 1.
    VoiceRequest r;
    r.clip = atPoint;
    r.volume = ClampVolume(vol) * AudioMixer::volume(AudioMixerGroup::Effects);
    r.atPoint = true;
    r.position = position;
    Audio::device().Play(r);
}

void AudioSource::OnEnable() {
    // Checking the clip here spares an empty source the warning that Play would log.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (voices_.empty()) return;
    // Volume and mute changes reach sounds already playing (one-shots keep their scale
    // only at the start, which is what a listener hears as "volume" anyway).
    const float v = EffectiveVolume(1.f);
    // The device is called only when the value differs from the last one sent. A moved mixer
    // slider counts too, because the group volume is part of `v`.
    if (v == pushedVolume_) return;
    pushedVolume_ = v;
    for (int id : voices_) Audio::device().SetVolume(id, v);
}

}  // namespace engine
