// Small components usable in any scene: music that changes after a while, and an
// object a control can hide.
#pragma once

#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"

// After `delay` seconds of game time in its scene, plays `newAudioClip` on `audioSource`.
class ChangeAudioAfterTime : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> newAudioClip;
    float delay = 180.f;

    void Start() override;

private:
    engine::Routine ChangeLater();
};

class HideObject : public engine::Behaviour {
public:
    // Hides the object this sits on.
    void Hide();
};
