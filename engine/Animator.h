// Animation state as the game sets it. An Animator holds named parameters (float,
// bool, int, trigger) and the name of the state being played; an Animation plays
// named clips. Neither moves anything: the front end reads them and poses the
// character's meshes at draw time, so headless runs keep them as plain state.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    bool enabled = true;
    float speed = 1.f;  // playback rate the front end applies to its motion

    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    // A trigger stays set until it is reset or consumed by whoever reacts to it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Unknown names read as zero / false, as an engine's animator does.
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;
    // Reads and clears a trigger in one go; true when it was set.
    bool ConsumeTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state by name; the state time starts again from zero.
    void Play(std::string_view stateName);
    const std::string& currentState() const { return state_; }
    bool IsInState(std::string_view stateName) const { return state_ == stateName; }
    // Game time (Time::time) at which the current state began.
    double stateStartTime() const { return stateStart_; }
    // Counts Play calls, so a viewer can tell a replay of the same state.
    int playCount() const { return playCount_; }

private:
    enum class Kind { Float, Bool, Int, Trigger };
    struct Param {
        Kind kind = Kind::Float;
        float f = 0;
        int i = 0;  // bool, int and trigger
    };
    Param& Slot(std::string_view name, Kind kind);
    const Param* Find(std::string_view name) const;

    std::map<std::string, Param, std::less<>> params_;
    std::string state_;
    double stateStart_ = 0;
    int playCount_ = 0;
};

// Plays named clips, one at a time. A clip that does not loop stops after its length
// in game time.
class Animation : public Behaviour {
public:
    struct Clip {
        std::string name;
        float length = 1.f;  // seconds
        bool loop = false;
    };
    std::string clip;              // the default clip, played by Play()
    bool playAutomatically = true;  // plays the default clip when enabled

    void AddClip(std::string name, float length, bool loop = false);
    const Clip* GetClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(clips_.size()); }

    // False (with a warning) when no clip has that name; the state is then unchanged.
    bool Play(std::string_view name);
    bool Play() { return Play(clip); }
    void Stop();
    bool isPlaying() const { return !playing_.empty(); }
    bool IsPlaying(std::string_view name) const { return !playing_.empty() && playing_ == name; }
    const std::string& playingClip() const { return playing_; }
    // Seconds into the clip being played.
    float time() const { return time_; }

    void OnEnable() override;
    void Update() override;

private:
    std::vector<Clip> clips_;
    std::string playing_;
    float time_ = 0;
};

}  // namespace engine
