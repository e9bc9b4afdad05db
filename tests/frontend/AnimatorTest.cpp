// Animation state as the game leaves it for the front end: typed parameters with
// zero defaults, triggers that stay set until used, states and clips by name.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

// Drives the animation components by name and checks the state they report, without drawing
// anything. The first test covers an Animator's parameters, triggers and states; the second covers
// an Animation whose clips have only a name, a length and a loop flag. Bad use is expected to
// leave a warning in the log and the component still working.
TEST(AnimatorTest, ParametersTriggersAndStates) {
    engine::Runtime rt;
    engine::LogCapture log;
    auto* a = rt.CreateObject("Customer")->AddComponent<engine::Animator>();
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.f);
    EXPECT_FALSE(a->GetBool("HandMoney"));
    // Reading an unset parameter returned a default but must not have created it.
    EXPECT_FALSE(a->HasParameter("Speed"));
    a->SetFloat("Speed", 3.f);
    a->SetBool("HandMoney", true);
    a->SetInteger("Mood", 2);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 3.f);
    EXPECT_TRUE(a->GetBool("HandMoney"));
    EXPECT_EQ(a->GetInteger("Mood"), 2);

    a->SetTrigger("Expensive");
    rt.Step(3);
    EXPECT_TRUE(a->GetTrigger("Expensive")) << "a trigger waits for whoever reacts";
    // Consuming reads and clears in one call, so only the first caller sees true.
    EXPECT_TRUE(a->ConsumeTrigger("Expensive"));
    EXPECT_FALSE(a->ConsumeTrigger("Expensive"));
    a->SetTrigger("PickUpLow");
    a->ResetTrigger("PickUpLow");
    EXPECT_FALSE(a->GetTrigger("PickUpLow"));

    // Moves the clock off zero so the start time check means something.
    rt.RunFor(1.0);
    a->Play("PickUp");
    EXPECT_TRUE(a->IsInState("PickUp"));
    EXPECT_NEAR(a->stateStartTime(), rt.time().time, 1e-9);
    // Playing the current state again counts as a new play.
    a->Play("PickUp");
    EXPECT_EQ(a->playCount(), 2);

    a->SetBool("Speed", true);  // a float set as a bool: logged, and the bool wins
    EXPECT_TRUE(a->GetBool("Speed"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Animator parameter 'Speed' on 'Customer' was set as another type"));
}

TEST(AnimationTest, ClipsPlayForTheirLengthOrLoop) {
    engine::Runtime rt;
    engine::LogCapture log;
    auto* anim = rt.CreateObject("Door")->AddComponent<engine::Animation>();
    anim->AddClip("Open", 0.5f);
    anim->AddClip("Idle", 1.f, true);
    EXPECT_TRUE(anim->Play("Open"));
    rt.RunFor(0.3);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    // 0.6 s in total, past the 0.5 s clip.
    rt.RunFor(0.3);
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_TRUE(anim->Play("Idle"));
    // Two and a half rounds of a 1 s loop; the reported time wraps and stays below the length.
    rt.RunFor(2.5);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_LT(anim->time(), 1.f);

    EXPECT_FALSE(anim->Play("Slam"));
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "an unknown clip leaves the playing one alone";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Animation on 'Door' has no clip named 'Slam'"));
}

}  // namespace
