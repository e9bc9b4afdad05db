// Headless sound: the null device records what was played (clip, volume, when), a
// source counts as playing for its clip's length, and bad input is logged, not played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "content/Sounds.h"
#include "engine/Synthesis.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;

// Runs sound through a null device that keeps a list of what was played, and checks that list
// together with each source's own idea of whether it is playing. The fixture supplies a Runtime, a
// log capture and a half-second clip, and simulated time decides when a clip is over. Later tests
// cover the game's registered sounds and when a clip's samples are computed: Render does it at
// once, FromGenerator leaves it until needed.
class AudioTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::LogCapture log;
    engine::NullAudioDevice& played = Audio::nullDevice();
    std::shared_ptr<AudioClip> beep = AudioClip::FromGenerator("Beep", 0.5f, [](double t) { return static_cast<float>(std::sin(t * 2000)); });

    // The device is reached through a static call and keeps its list between tests, so counts are
    // right only from an empty one.
    void SetUp() override { played.Clear(); }
    AudioSource* Source(const char* name = "Speaker") {
        auto* s = rt.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = beep;
        return s;
    }
};

TEST_F(AudioTest, APlayedClipIsRecordedAndPlaysForItsLength) {
    AudioSource* s = Source();
    // Starting a second in lets the recorded time be told apart from a default of zero.
    rt.RunFor(1.0);
    s->volume = 0.6f;
    s->Play();
    ASSERT_EQ(played.played().size(), 1u);
    const engine::PlayedSound& p = played.played()[0];
    EXPECT_EQ(p.clip, "Beep");
    EXPECT_FLOAT_EQ(p.volume, 0.6f);
    EXPECT_NEAR(p.time, 1.0, 1e-6);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFor(0.4);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFor(0.2);
    EXPECT_FALSE(s->isPlaying()) << "half a second of clip is over";

    // 0.5 s at double pitch lasts 0.25 s, so 0.3 s is enough to finish it.
    s->pitch = 2.f;  // twice as fast: a quarter of a second
    s->Play();
    rt.RunFor(0.3);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopsPlayUntilStoppedOrDisabled) {
    AudioSource* s = Source();
    s->loop = true;
    s->Play();
    rt.RunFor(3.0);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "a disabled source falls silent";
}

TEST_F(AudioTest, OneShotsMutedSourcesAndClipsAtAPointRecordTheirVolume) {
    AudioSource* s = Source();
    s->volume = 0.5f;
    // A one-shot's volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
    s->PlayOneShot(beep, 0.5f);
    s->mute = true;
    s->Play();
    AudioSource::PlayClipAtPoint(beep, {1, 2, 3}, 2.f);  // louder than full is full
    ASSERT_EQ(played.played().size(), 3u);
    EXPECT_FLOAT_EQ(played.played()[0].volume, 0.25f);
    EXPECT_TRUE(played.played()[0].oneShot);
    EXPECT_FLOAT_EQ(played.played()[1].volume, 0.f) << "muted sources still play, silently";
    EXPECT_TRUE(played.played()[2].atPoint);
    EXPECT_EQ(played.played()[2].position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(played.played()[2].volume, 1.f);
    EXPECT_EQ(played.CountOf("Beep"), 3);
}

TEST_F(AudioTest, PlayOnAwakeStartsASourceBuiltWithItsClip) {
    {
        // Source assigns the clip after adding the component. Holding creation open until the
        // scope ends lets the source wake with its clip in place, so the checks come after the
        // closing brace.
        engine::Runtime::CreationBatch batch(rt);
        Source("Radio");
    }
    ASSERT_NE(played.Last(), nullptr);
    EXPECT_EQ(played.Last()->clip, "Beep");
    EXPECT_EQ(played.Last()->frame, 0u);
}

TEST_F(AudioTest, MissingClipsAndOddValuesAreLoggedNotPlayed) {
    AudioSource* s = Source();
    s->clip = nullptr;
    s->Play();
    s->PlayOneShot(nullptr);
    // There is no source here, so this warning carries no object name.
    AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
    EXPECT_TRUE(played.played().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AudioSource on 'Speaker' has no clip to play"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PlayOneShot on 'Speaker' was given no clip"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PlayClipAtPoint was given no clip"));

    s->clip = beep;
    // Odd settings do not stop the sound: a negative pitch is replaced by 1 and a NaN volume by 0,
    // and the play is still recorded.
    s->pitch = -1.f;
    s->volume = std::nanf("");
    s->Play();
    ASSERT_EQ(played.played().size(), 1u);
    EXPECT_FLOAT_EQ(played.Last()->pitch, 1.f);
    EXPECT_FLOAT_EQ(played.Last()->volume, 0.f);
    EXPECT_TRUE(log.ContainsFragment("has a pitch of -1"));

    // Samples are repaired one by one: NaN becomes 0, 9 is clamped to 1 and 0.5 is kept. The
    // negative rate falls back to 44100.
    const auto broken = AudioClip::FromSamples("Broken", -5, {0.5f, std::nanf(""), 9.f});
    EXPECT_EQ(broken->sampleRate, 44100);
    EXPECT_EQ(broken->pcm(), (std::vector<float>{0.5f, 0.f, 1.f}));
    EXPECT_TRUE(log.ContainsFragment("Audio clip 'Broken' has a sample rate of -5"));
    // An endless length cannot be turned into a number of samples, so it becomes 0.
    EXPECT_FLOAT_EQ(AudioClip::FromGenerator("Endless", INFINITY, [](double) { return 0.f; })->length, 0.f);
}

TEST(GameSounds, TheFourGameSoundsAreRegisteredAudibleAndTheSameEveryTime) {
    // Loading by name finds these clips only once they are registered.
    content::RegisterSounds();
    for (const char* name : {content::kClickClip, content::kCashRegisterClip, content::kFootstepClip, content::kLevelUpClip}) {
        SCOPED_TRACE(name);
        const auto clip = engine::Resources::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        const std::vector<float>& pcm = clip->pcm();
        // The sample count may differ from length times rate by one, which leaves room for
        // rounding.
        EXPECT_NEAR(static_cast<double>(pcm.size()), clip->length * clip->sampleRate, 1.0);
        float peak = 0;
        for (float s : pcm) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.f);
        EXPECT_LT(std::abs(pcm.front()), 0.05f) << "starts without a click";
    }
    // Two clips made separately must match sample for sample, so any noise in the sound has to be
    // repeatable.
    EXPECT_EQ(content::MakeCashRegisterClip()->pcm(), content::MakeCashRegisterClip()->pcm());
}

}  // namespace

// A generated clip is synthesised when it is made (at load), not on the frame that
// first plays it.
TEST(GameSounds, AClipIsRenderedWhenMadeNotWhenFirstPlayed) {
    int calls = 0;
    const auto clip = engine::synth::Render("Counted", 0.01f, [&](double) {
        ++calls;
        return 0.f;
    });
    // 0.01 s at 44100 samples a second is 441 calls, all made before anyone asks for the samples.
    EXPECT_EQ(calls, 441);
    EXPECT_EQ(clip->pcm().size(), 441u);
    EXPECT_EQ(calls, 441) << "playing it made the samples again";
}

// Headless, a sound is only recorded: a guide clip played for the first time mid-day
// costs no synthesis (it took a frame of 5-11 ms).
TEST_F(AudioTest, AGeneratedClipPlayedHeadlessIsNeverSynthesised) {
    int calls = 0;
    const auto prompt = AudioClip::FromGenerator("Prompt", 0.5f, [&](double) {
        ++calls;
        return 0.f;
    });
    AudioSource* s = Source();
    // Replaces the fixture's clip with one that counts its generator calls, then plays it in all
    // three ways.
    s->clip = prompt;
    s->Play();
    s->PlayOneShot(prompt);
    AudioSource::PlayClipAtPoint(prompt, {0, 0, 0});
    EXPECT_EQ(played.CountOf("Prompt"), 3);
    // Recording a play must not read the samples, since that would run the generator.
    EXPECT_EQ(calls, 0);
}
