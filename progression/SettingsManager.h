// The settings panel: sound-effects and music volume (kept between runs), resolution
// and frame-rate levels 0-2, shadows and look sensitivity (back at their start values
// every time the panel's scene starts).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

class CameraLook;

class SettingsManager : public engine::Behaviour {
public:
    static inline const std::string SoundVolumeKey = "SoundVolume";
    static inline const std::string MusicVolumeKey = "MusicVolume";
    static constexpr float kDefaultVolume = 0.5f;
    static constexpr float kNoLookSensitivity = 10.f;  // the slider's value when no look control is there

    // The panel's own sources; each plays through its mixer group, whose volume the
    // sliders set for every sound of that kind.
    engine::Ref<engine::AudioSource> soundEffectsSource, musicSource;
    engine::Ref<engine::Slider> soundSlider, musicSlider;
    engine::Ref<engine::Slider> resolutionSlider, fpsSlider;
    engine::Ref<engine::Toggle> shadowsToggle;
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<CameraLook> cameraLook;  // may be absent

    void Start() override;

    void SetSoundVolume(float value);
    void SetMusicVolume(float value);
    void SetResolution(int level);
    void SetFPSLimit(int level);
    void ToggleShadows(bool enabled);
    void SetCameraSensitivity(float sensitivity);
    void ApplyDefaultSettings();

    // The frame-rate target of a level: 30, 60, or -1 (the platform's default).
    static int FrameRateForLevel(int level);
    // The resolution of a level, or none when the level changes nothing.
    static std::optional<engine::Resolution> ResolutionForLevel(int level, bool mobile, engine::Resolution screen,
                                                                const std::vector<engine::Resolution>& supported);
    // Whether a resolution level can take effect here: phones always, elsewhere only
    // where the platform lists resolutions.
    static bool ResolutionsAvailable();
    // The saved volumes, applied to the mixer: at start-up, before any panel opens.
    static void ApplySavedVolumes();
};
