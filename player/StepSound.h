// Footsteps: a step sounds each time the object has moved a step's length from where
// the last one sounded, checked twenty times a second, its pitch varied a little so a
// walk does not sound like a clock.
#pragma once

#include <memory>
#include <random>

#include "engine/Audio.h"
#include "engine/GameObject.h"

class StepSound : public engine::Behaviour {
public:
    static constexpr float kCheckSeconds = 0.05f;

    float distanceBetweenSteps = 0.5f;
    float pitchRandomness = 0.1f;
    std::shared_ptr<engine::AudioClip> stepSound;
    engine::Vector3 lastPosition{0};
    engine::Ref<engine::AudioSource> source;

    void Awake() override;
    void Start() override;

private:
    void CheckStep();
    std::minstd_rand pitchDraws_;
};
