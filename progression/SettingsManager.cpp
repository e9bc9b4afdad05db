/*
 * Connects the settings panel's sliders and toggle to the audio mixer, screen, frame rate, shadows
 * and camera look. Start sets each control's initial value and hooks its change callback to the
 * matching setter, then ApplyDefaultSettings pushes the values now shown through the same setters.
 * Only the two volumes are read from and written to SavedState; the other controls begin from
 * fixed values or from the camera. The level-to-value choices are static functions that work from
 * their arguments alone.
 */
#include "progression/SettingsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "player/CameraLook.h"

using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::SavedState;

namespace {

bool IsMobile() {
    const engine::RuntimePlatform p = engine::Application::platform();
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}

// A saved volume, checked: another type, NaN or out of range falls back to the default.
float SavedVolume(const std::string& key) {
    const float v = SavedState::GetFloat(key, SettingsManager::kDefaultVolume);
    // NaN fails this test and so does 1.4, and both give 0.5. The fallback is only returned, so
    // the stored value stays as it is until the slider writes a new one.
    if (std::isfinite(v) && v >= 0.f && v <= 1.f) return v;
    engine::Debug::LogWarning("Saved " + key + " is not a volume between 0 and 1; using 0.5");
    return SettingsManager::kDefaultVolume;
}

// A volume slider: starts at the saved volume; each change is applied and written.
template <class F>
void BindVolume(engine::Slider& slider, const std::string& key, F apply) {
    // Set without notifying, so showing the saved volume does not write it back; Start applies it
    // to the mixer at its end.
    slider.SetValueWithoutNotify(SavedVolume(key));
    slider.onValueChanged.push_back([key, apply](float v) {
        apply(v);
        SavedState::SetFloat(key, v);
    });
}

// A level slider: whole numbers 0 to 2, each change handed on as an integer.
template <class F>
void BindLevels(engine::Slider& slider, F apply) {
    slider.minValue = 0;
    slider.maxValue = 2;
    slider.wholeNumbers = true;
    slider.onValueChanged.push_back([apply](float v) { apply(static_cast<int>(v)); });
}

}  // namespace

void SettingsManager::Start() {
    if (soundEffectsSource) soundEffectsSource->outputAudioMixerGroup = AudioMixerGroup::Effects;
    if (musicSource) musicSource->outputAudioMixerGroup = AudioMixerGroup::Music;
    // The callbacks are kept by the controls, which may outlast this panel, so each one tests this
    // reference before using it.
    engine::Ref<SettingsManager> self = this;
    if (soundSlider) BindVolume(*soundSlider, SoundVolumeKey, [self](float v) { if (self) self->SetSoundVolume(v); });
    if (musicSlider) BindVolume(*musicSlider, MusicVolumeKey, [self](float v) { if (self) self->SetMusicVolume(v); });
    if (resolutionSlider) {
        // The callback is attached before the value is set, and BindLevels has already widened the
        // range to 0-2 so that level 2 fits.
        BindLevels(*resolutionSlider, [self](int level) { if (self) self->SetResolution(level); });
        resolutionSlider->SetValue(2);
    }
    if (fpsSlider) {
        BindLevels(*fpsSlider, [self](int level) { if (self) self->SetFPSLimit(level); });
        fpsSlider->SetValue(2);
    }
    if (shadowsToggle) {
        shadowsToggle->onValueChanged.push_back([self](bool on) { if (self) self->ToggleShadows(on); });
        shadowsToggle->SetIsOn(true);
    }
    if (sensitivitySlider) {
        sensitivitySlider->onValueChanged.push_back([self](float v) { if (self) self->SetCameraSensitivity(v); });
        sensitivitySlider->SetValue(cameraLook ? cameraLook->Sensitivity_X() : kNoLookSensitivity);
    }
    // Needed for the volumes above all: their sliders were set silently, so until this call
    // nothing in Start has passed them to the mixer.
    ApplyDefaultSettings();
}

void SettingsManager::SetSoundVolume(float value) { AudioMixer::SetVolume(AudioMixerGroup::Effects, value); }

void SettingsManager::SetMusicVolume(float value) { AudioMixer::SetVolume(AudioMixerGroup::Music, value); }

void SettingsManager::SetResolution(int level) {
    const auto r = ResolutionForLevel(level, IsMobile(), {engine::Screen::width(), engine::Screen::height()},
                                      engine::Screen::resolutions());
    if (!r) return;
    // Phones always run full screen; elsewhere the current window mode is kept and only the size
    // changes.
    engine::Screen::SetResolution(r->width, r->height, IsMobile() ? true : engine::Screen::fullScreen());
}

void SettingsManager::SetFPSLimit(int level) { engine::Application::SetTargetFrameRate(FrameRateForLevel(level)); }

void SettingsManager::ToggleShadows(bool enabled) {
    engine::RenderSettings::Get().shadows = enabled ? engine::ShadowQuality::All : engine::ShadowQuality::Disable;
}

void SettingsManager::SetCameraSensitivity(float sensitivity) {
    // A NaN has to be turned away here, because clamp would let it through to the camera.
    if (!cameraLook || !std::isfinite(sensitivity)) return;
    // Both axes get the same value, held to 1-100: 0.5 becomes 1 and 250 becomes 100.
    const float s = std::clamp(sensitivity, 1.f, 100.f);
    cameraLook->SetSensitivity_X(s);
    cameraLook->SetSensitivity_Y(s);
}

void SettingsManager::ApplyDefaultSettings() {
    if (soundSlider) SetSoundVolume(soundSlider->value());
    if (musicSlider) SetMusicVolume(musicSlider->value());
    if (resolutionSlider) SetResolution(static_cast<int>(resolutionSlider->value()));
    if (fpsSlider) SetFPSLimit(static_cast<int>(fpsSlider->value()));
    if (shadowsToggle) ToggleShadows(shadowsToggle->isOn());
    if (sensitivitySlider) SetCameraSensitivity(sensitivitySlider->value());
}

int SettingsManager::FrameRateForLevel(int level) {
    switch (level) {
        case 0: return 30;
        case 1: return 60;
        // Level 2 lands here, and so does any level outside 0-2.
        default: return -1;
    }
}

std::optional<engine::Resolution> SettingsManager::ResolutionForLevel(int level, bool mobile, engine::Resolution screen,
                                                                      const std::vector<engine::Resolution>& supported) {
    if (level < 0 || level > 2) return std::nullopt;
    if (mobile) {
        // Levels 0 and 1 are fixed sizes; level 2 is the screen size the caller passed in. The
        // range check above keeps the index within these three entries.
        const engine::Resolution fixed[] = {{800, 480}, {1280, 720}, screen};
        return fixed[level];
    }
    if (supported.empty()) return std::nullopt;
    const std::size_t last = supported.size() - 1;
    // First, middle or last entry of the list: with five entries, levels 0, 1 and 2 pick indexes
    // 0, 2 and 4. With a single entry all three pick index 0.
    const std::size_t index = level == 0 ? 0 : level == 1 ? std::min(supported.size() / 2, last) : last;
    return supported[index];
}

bool SettingsManager::ResolutionsAvailable() { return IsMobile() || !engine::Screen::resolutions().empty(); }

void SettingsManager::ApplySavedVolumes() {
    // Uses the same checked read as the sliders, so the mixer and a panel opened later start from
    // the same volume.
    AudioMixer::SetVolume(AudioMixerGroup::Effects, SavedVolume(SoundVolumeKey));
    AudioMixer::SetVolume(AudioMixerGroup::Music, SavedVolume(MusicVolumeKey));
}
