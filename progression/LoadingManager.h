// The loading scene between the menu and the shop: a moving progress bar, then the
// gameplay scene once its time has run.
#pragma once

#include <memory>

#include "engine/Audio.h"
#include "progression/TimedSceneLoad.h"

class LoadingManager : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;  // the click sound
    TimedSceneLoad wait;                           // 7 s from the scene's content

    void Update() override;
    // Plays the click sound once.
    void OnClickSound();
};
