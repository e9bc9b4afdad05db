// The settings panel: saved volumes through the mixer, the level tables, shadows and
// the look sensitivity's limits.
#include <limits>
#include <string>

#include "SceneFixture.h"

#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "player/CameraLook.h"
#include "progression/SettingsManager.h"
#include "progression/UIManager.h"
#include "scenes/Scenes.h"

namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::SavedState;

// The mixer's volumes and the null device's list of played sounds are reached through static
// calls, so they outlive the runtime that each test starts. SetUp and TearDown therefore put them
// back around every test.
class SettingsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Emptied so that LastPlayed can only find sounds from the current test.
        engine::Audio::nullDevice().Clear();
    }
    void TearDown() override {
        SceneTest::TearDown();
        // Left alone, a test that ends at 0.25 would hand that volume to the next test, even one
        // in another fixture.
        AudioMixer::SetVolume(AudioMixerGroup::Effects, 1.f);
        AudioMixer::SetVolume(AudioMixerGroup::Music, 1.f);
    }
    // Looks the manager up at each call, so tests can go on using it after Restart. The result is
    // dereferenced unchecked: the open scene must hold a SettingsManager.
    SettingsManager& settings() { return *rt->FindObjectOfType<SettingsManager>(true); }
    // Searches from the newest sound back, so a clip played several times gives its latest
    // playing, and one never played gives null. Use the pointer before more sounds are played or
    // the list is cleared.
    const engine::PlayedSound* LastPlayed(const std::string& clip) {
        const auto& played = engine::Audio::nullDevice().played();
        for (auto it = played.rbegin(); it != played.rend(); ++it)
            if (it->clip == clip) return &*it;
        return nullptr;
    }

};

TEST_F(SettingsTest, AFirstRunPlaysEffectsAndMusicAtHalfVolume) {
    Start("menu");
    EXPECT_FLOAT_EQ(settings().soundSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(settings().musicSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::volume(AudioMixerGroup::Effects), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::volume(AudioMixerGroup::Music), 0.5f);
    rt->Step();
    ASSERT_TRUE(engine::UI::ClickButton("RateUsButton"));
    ASSERT_NE(LastPlayed("Click"), nullptr);
    // The volume recorded by the device shows that the mixer's value reaches real playback and is
    // not just stored.
    EXPECT_FLOAT_EQ(LastPlayed("Click")->volume, 0.5f);
    EXPECT_FALSE(SavedState::HasKey(SettingsManager::SoundVolumeKey)) << "written only when a slider moves";
}

TEST_F(SettingsTest, MovedVolumesAreSavedAndComeBackAfterARestart) {
    Start("menu");
    // The two values differ from each other and from the default 0.5, so swapped keys or a silent
    // fallback would fail the checks.
    settings().soundSlider->SetValue(0.8f);
    settings().musicSlider->SetValue(0.25f);
    // The keys are spelled out here and not taken from the constants: renaming one would lose the
    // volumes players have already saved.
    EXPECT_FLOAT_EQ(SavedState::GetFloat("SoundVolume"), 0.8f);
    EXPECT_FLOAT_EQ(SavedState::GetFloat("MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(AudioMixer::volume(AudioMixerGroup::Music), 0.25f) << "the playing tune follows at once";
    Restart("menu");
    EXPECT_FLOAT_EQ(settings().soundSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(settings().musicSlider->value(), 0.25f);
    ASSERT_NE(LastPlayed("MenuTune"), nullptr);
    // The tune begins while the scene starts, so this also checks that the saved volume is in the
    // mixer before the music plays.
    EXPECT_FLOAT_EQ(LastPlayed("MenuTune")->volume, 0.25f);
    // A scene with no panel still plays at the saved volumes.
    Restart("Gameplay");
    EXPECT_FLOAT_EQ(AudioMixer::volume(AudioMixerGroup::Effects), 0.8f);
}

TEST_F(SettingsTest, ASavedVolumeThatIsNoVolumeFallsBackToHalf) {
    // Rules come off only for the two writes and go back before Start, so the values are read
    // under the same rules as in a normal run.
    engine::KeyValueStore::SetKeyRules(nullptr);  // a damaged save, written past the key's rules
    // NaN compares false with both ends of a range, so a check for "below 0 or above 1" alone
    // would let it through. The 7 covers the plain case of a number past the range.
    SavedState::SetFloat("SoundVolume", std::numeric_limits<float>::quiet_NaN());
    SavedState::SetFloat("MusicVolume", 7.f);
    SavedKeys::InstallRules();
    Start("menu");
    EXPECT_FLOAT_EQ(settings().soundSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(settings().musicSlider->value(), 0.5f);
    EXPECT_TRUE(log.ContainsFragment("MusicVolume"));
}

TEST_F(SettingsTest, ThePanelStartsAtTheTopLevelsWithShadows) {
    Start("menu");
    // Both values are moved off the top level first, so the checks after the restart do not rest
    // on what the first start left behind.
    rt->renderSettings().shadows = engine::ShadowQuality::Disable;
    rt->app().targetFrameRate = 30;
    Restart("menu");
    EXPECT_EQ(rt->app().targetFrameRate, -1);
    EXPECT_EQ(rt->renderSettings().shadows, engine::ShadowQuality::All);
    settings().shadowsToggle->SetIsOn(false);
    EXPECT_EQ(rt->renderSettings().shadows, engine::ShadowQuality::Disable);
    // Moving the slider must reach the application through the slider's own callback. Level 0
    // gives 30, level 1 gives 60 and level 2 gives -1, the value the panel starts with.
    const std::pair<float, int> fps[] = {{0, 30}, {1, 60}, {2, -1}};
    for (auto [level, target] : fps) {
        settings().fpsSlider->SetValue(level);
        EXPECT_EQ(engine::Application::targetFrameRate(), target) << level;
    }
    // A level outside 0..2 gets the same answer as level 2. ResolutionForLevel differs here: it
    // returns nothing for a level it does not know.
    for (int level : {-1, 3, 99}) EXPECT_EQ(SettingsManager::FrameRateForLevel(level), -1) << level;
}

TEST_F(SettingsTest, ResolutionLevels) {
    using R = engine::Resolution;
    const R screen{2400, 1080};
    const std::vector<R> listed{{640, 480}, {800, 600}, {1280, 720}, {1920, 1080}};
    // On mobile, levels 0 and 1 are fixed sizes and level 2 is the screen's own. On desktop the
    // levels pick the first, middle and last listed size: with four sizes, level 1 takes index 4 /
    // 2 = 2, which is 1280 x 720.
    struct Case {
        int level;
        bool mobile;
        std::vector<R> supported;
        std::optional<R> expected;
    } cases[] = {
        {0, true, {}, R{800, 480}},       {1, true, {}, R{1280, 720}},  {2, true, {}, screen},
        {3, true, {}, std::nullopt},      {-1, true, {}, std::nullopt}, {0, false, listed, R{640, 480}},
        {1, false, listed, R{1280, 720}}, {2, false, listed, R{1920, 1080}},
        {1, false, {{640, 480}}, R{640, 480}},  // count / 2 limited to the last index
        {2, false, {}, std::nullopt},           // a platform that lists none
    };
    for (const Case& c : cases) {
        const auto r = SettingsManager::ResolutionForLevel(c.level, c.mobile, screen, c.supported);
        EXPECT_EQ(r, c.expected) << c.level << (c.mobile ? " mobile" : " desktop");
    }
}

TEST_F(SettingsTest, OnAPhoneTheResolutionSliderAsksForItsLevel) {
    Start("menu");
    // Set after Start, so only the SetResolution calls below see a phone.
    rt->app().platform = engine::RuntimePlatform::Android;
    engine::Screen::SetSize(2400, 1080);
    settings().SetResolution(0);
    EXPECT_EQ(engine::Screen::requestedResolution(), (engine::Resolution{800, 480}));
    EXPECT_TRUE(engine::Screen::fullScreen());
    settings().SetResolution(2);
    EXPECT_EQ(engine::Screen::requestedResolution(), (engine::Resolution{2400, 1080}));
    // The screen's size is static too, so it is put back for the tests that follow.
    engine::Screen::SetSize(1280, 720);
}

TEST_F(SettingsTest, SensitivityIsLimitedToOneToAHundred) {
    Start("Gameplay");
    auto* look = rt->FindObjectOfType<CameraLook>();
    ASSERT_NE(look, nullptr);
    // A bare manager with only its look assigned, so the limits are tested with no slider in
    // between.
    auto* s = rt->CreateObject("Settings")->AddComponent<SettingsManager>();
    s->cameraLook = look;
    // Covers a value below the range, one above it, one inside and both ends. The last row must
    // leave 100, because the checks after the loop expect that value to stay.
    const std::pair<float, float> cases[] = {{0.2f, 1.f}, {250.f, 100.f}, {15.f, 15.f}, {1.f, 1.f}, {100.f, 100.f}};
    for (auto [asked, got] : cases) {
        s->SetCameraSensitivity(asked);
        EXPECT_FLOAT_EQ(look->Sensitivity_X(), got) << asked;
        EXPECT_FLOAT_EQ(look->Sensitivity_Y(), got) << asked;
    }
    s->SetCameraSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(look->Sensitivity_X(), 100.f) << "not a number changes nothing";
    s->cameraLook = nullptr;
    // 5 is within the limits, so with a look assigned it would have been applied.
    s->SetCameraSensitivity(5.f);
    EXPECT_FLOAT_EQ(look->Sensitivity_X(), 100.f) << "without a look control nothing happens";
}

TEST_F(SettingsTest, TheShopsSettingsButtonOpensThePanelAndTheSliderSteersTheLook) {
    Start("Gameplay");
    auto* look = rt->FindObjectOfType<CameraLook>();
    ASSERT_TRUE(engine::UI::ClickButton("WelcomeStartButton"));
    ASSERT_TRUE(engine::UI::ClickButton("SettingsButton"));
    EXPECT_TRUE(rt->Find("SettingsPanel")->activeSelf());
    EXPECT_FALSE(UIManager::instance->_joyStick->activeSelf()) << "no walking while the panel is open";
    EXPECT_FALSE(look->enabled());
    EXPECT_TRUE(settings().sensitivitySlider->interactable);
    EXPECT_FLOAT_EQ(settings().sensitivitySlider->value(), 9.f) << "starts at the look's own value";
    settings().sensitivitySlider->SetValue(20.f);
    EXPECT_FLOAT_EQ(look->Sensitivity_Y(), 20.f);
    ASSERT_TRUE(engine::UI::ClickButton("CloseSettingsButton"));
    // Find passes over inactive objects, so null here means that the panel is switched off, not
    // that it was destroyed.
    EXPECT_EQ(rt->Find("SettingsPanel"), nullptr) << "hidden";
    EXPECT_TRUE(UIManager::instance->_joyStick->activeSelf());
    EXPECT_TRUE(look->enabled());
}

TEST_F(SettingsTest, InTheMenuControlsThatCannotWorkSayWhy) {
    Start("menu");
    ASSERT_TRUE(engine::UI::ClickButton("SettingsButton"));
    EXPECT_FLOAT_EQ(settings().sensitivitySlider->value(), 10.f);
    EXPECT_FALSE(settings().sensitivitySlider->interactable);
    EXPECT_NE(rt->Find("SensitivitySliderReason"), nullptr);
    // With an empty list ResolutionForLevel has no size to give at any desktop level, so the
    // slider would have nothing to do.
    EXPECT_FALSE(settings().resolutionSlider->interactable) << "the desktop window lists no resolutions";
    EXPECT_NE(rt->Find("ResolutionSliderReason"), nullptr);
    EXPECT_TRUE(settings().fpsSlider->interactable);
}

}  // namespace
