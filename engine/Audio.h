// Sound as the game drives it: clips, sources that play them, and the device that
// turns them into sound. The game only talks to AudioSource and AudioListener; the
// device behind them is the front end's (SDL audio) in a window, and a null device
// headless, which plays nothing but records every sound started, so tests can ask
// what was played, how loud and when.
//
//   source->clip = engine::Resources::Load<engine::AudioClip>("Click");
//   source->Play();
//   engine::AudioSource::PlayClipAtPoint(clip, box.position(), 0.8f);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

// A sound: mono PCM samples, or a generator rendered once on first use.
class AudioClip {
public:
    std::string name;
    int sampleRate = 44100;
    float length = 0.f;            // seconds
    std::vector<float> samples;    // -1..1; empty when a generator makes them
    std::function<float(double seconds)> generator;

    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, std::vector<float> samples);
    static std::shared_ptr<AudioClip> FromGenerator(std::string name, float lengthSeconds,
                                                    std::function<float(double)> generator,
                                                    int sampleRate = 44100);
    // The clip's PCM: its samples, or the generator's output rendered and kept on the
    // first call. Call it on the main thread before handing the clip to another one.
    const std::vector<float>& pcm() const;

private:
    mutable std::vector<float> rendered_;
    mutable bool renderedDone_ = false;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// One sound for the device to start.
struct VoiceRequest {
    AudioClipRef clip;
    float volume = 1.f;   // already includes mute (0) and the one-shot scale
    float pitch = 1.f;
    bool loop = false;
    bool oneShot = false;
    bool atPoint = false;  // PlayClipAtPoint: `position` matters
    Vector3 position{0.f};
};

// What the null device remembers of each sound started.
struct PlayedSound {
    std::string clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool oneShot = false;
    bool atPoint = false;
    Vector3 position{0.f};
    double time = 0;              // real time since start-up when it began
    std::uint64_t frame = 0;      // frame it began in
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a voice and returns its id (> 0), or 0 when nothing could play. A device
    // that sounds the clip asks it for its PCM here, on the main thread; one that only
    // records (headless) never has a generated clip synthesised.
    virtual int Play(const VoiceRequest& request) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

// Plays nothing; records. A voice counts as playing for its clip's length (over the
// pitch) in real time, or until stopped when it loops.
class NullAudioDevice : public AudioDevice {
public:
    int Play(const VoiceRequest& request) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;

    const std::vector<PlayedSound>& played() const { return played_; }
    int CountOf(std::string_view clip) const;
    const PlayedSound* Last() const { return played_.empty() ? nullptr : &played_.back(); }
    void Clear();

private:
    struct Voice {
        int id;
        double end;  // real time it finishes; infinity when looping
        bool stopped = false;
    };
    std::vector<PlayedSound> played_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
};

// The device sounds go to: the one installed by the front end, or the null device.
struct Audio {
    static AudioDevice& device();
    static NullAudioDevice& nullDevice();
    // Installs a device (null restores the null device). The caller keeps it alive.
    static void SetDevice(AudioDevice* device);
};

// The ears of the game: one global volume and pause switch over every sound.
struct AudioListener {
    static float volume();
    static void SetVolume(float volume);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);
};

// The two mixer groups every sound goes through: effects and music, each with its own
// volume over the sources routed to it (the settings' two volume sliders).
enum class AudioMixerGroup { Effects, Music };

struct AudioMixer {
    static float volume(AudioMixerGroup group);
    static void SetVolume(AudioMixerGroup group, float volume);  // clamped to 0..1; NaN reads 1
};

// Plays clips from an object. Sounds stop when the source is disabled or destroyed.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    AudioMixerGroup outputAudioMixerGroup = AudioMixerGroup::Effects;
    float volume = 1.f;  // 0..1
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays `clip` when the source is enabled

    void Play();
    void Stop();
    // Plays another clip over whatever plays, scaled by `volumeScale`; Stop ends it too.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);
    bool isPlaying() const;

    // Plays a clip at a point in the world, with no source of its own, as an effect.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume = 1.f);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float EffectiveVolume(float scale) const;
    mutable std::vector<int> voices_;
    float pushedVolume_ = -1.f;  // last volume handed to the device
};

}  // namespace engine
