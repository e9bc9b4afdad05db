#include "player/StepSound.h"

#include <random>

void StepSound::Awake() {
    source = gameObject().GetComponent<engine::AudioSource>();
    RegisterInvoke("CheckStep", &StepSound::CheckStep);
}

void StepSound::Start() {
    lastPosition = transform().position();
    pitchDraws_.seed(static_cast<std::uint32_t>(gameObject().GetInstanceID()) + 1u);
    InvokeRepeating("CheckStep", 0.f, kCheckSeconds);
}

void StepSound::CheckStep() {
    const engine::Vector3 here = transform().position();
    if (glm::distance(here, lastPosition) < distanceBetweenSteps) return;
    lastPosition = here;
    if (!source || !stepSound) return;
    // A draw of its own: the walkers' steps leave the game's random sequence alone,
    // so a seeded run plays the same with or without footsteps.
    const float u = static_cast<float>(pitchDraws_()) / static_cast<float>(std::minstd_rand::max());
    source->pitch = 1.f + pitchRandomness * (2.f * u - 1.f);
    source->PlayOneShot(stepSound);
}
