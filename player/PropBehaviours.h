// Small behaviours that decorate props: a steady spin, a one-shot sound at the
// prop's place, and an animation trigger fired on demand.
#pragma once

#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"

// Spins about the vertical axis at 100 degrees a second.
class Rotate : public engine::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100.f;
    engine::Vector3 angle{0};  // Euler angles, degrees

    void Start() override;
    void Update() override;
};

class PlaySoundOnUse : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0.4f;

    // Plays the clip once where the prop stands, on a sound of its own.
    void PlayClip();
};

class TriggerAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    std::string triggerName;

    void SetTrigger();
};
