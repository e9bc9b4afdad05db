// Tweens: end points, easing, completion callbacks, time scale, and dying with the target.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// Each test builds its own Runtime, starts tweens on a fresh object and steps simulated time past
// their end, so results do not depend on the wall clock. Values in mid-flight are checked with a
// tolerance because time advances in frames, while end values are compared exactly: a finished
// tween must land on its target and not near it.
TEST(TweenTest, MoveReachesTargetExactlyAndCallsBackOnce) {
    Runtime rt;
    Transform& t = rt.CreateObject("box")->transform();
    int completed = 0;
    Tweens::Move(t, {0, 0, 10}, 0.7f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    rt.RunFor(0.35);
    EXPECT_NEAR(t.position().z, 5.f, 0.2f);
    rt.RunFor(0.4);
    EXPECT_EQ(t.position(), Vector3(0, 0, 10));
    EXPECT_EQ(completed, 1);
    rt.RunFor(1.0);
    EXPECT_EQ(completed, 1);
}

TEST(TweenTest, EasingShapesTheMiddleNotTheEnds) {
    Runtime rt;
    Transform& quad = rt.CreateObject("quad")->transform();
    Transform& sine = rt.CreateObject("sine")->transform();
    // Halfway through, InQuad gives 0.5 * 0.5 = 0.25, while InOutSine is symmetric and gives 0.5.
    Tweens::LocalMove(quad, {1, 0, 0}, 1.f).SetEase(Ease::InQuad);
    Tweens::LocalMove(sine, {1, 0, 0}, 1.f).SetEase(Ease::InOutSine);
    rt.RunFor(0.5);
    EXPECT_NEAR(quad.localPosition().x, 0.25f, 0.03f);
    EXPECT_NEAR(sine.localPosition().x, 0.5f, 0.03f);
    rt.RunFor(0.6);
    EXPECT_EQ(quad.localPosition().x, 1.f);
    EXPECT_EQ(sine.localPosition().x, 1.f);
}

TEST(TweenTest, RotateToEulerAnglesAndTimeScale) {
    Runtime rt;
    Transform& t = rt.CreateObject("cam")->transform();
    Tweens::Rotate(t, {45, 90, 0}, 0.5f);
    Time::SetTimeScale(0.f);
    rt.RunFor(1.0);
    EXPECT_EQ(t.eulerAngles(), Vector3(0, 0, 0)) << "game-time tweens stand still at time scale 0";
    // Started while the scale is still 0, so only the real-time flag can move it.
    Tweens::LocalMove(t, {0, 1, 0}, 0.2f).SetUpdate(true);
    rt.RunFor(0.3);
    EXPECT_EQ(t.localPosition().y, 1.f) << "a real-time tween runs anyway";
    Time::SetTimeScale(1.f);
    // The rotation made no progress while frozen, so it still needs its whole 0.5 s here.
    rt.RunFor(0.6);
    const Vector3 e = t.eulerAngles();
    EXPECT_NEAR(e.x, 45.f, 1e-3f);
    EXPECT_NEAR(e.y, 90.f, 1e-3f);
}

TEST(TweenTest, KilledWithTargetOrByHand) {
    Runtime rt;
    GameObject* box = rt.CreateObject("box");
    int completed = 0;
    Tweens::Move(box->transform(), {5, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    // One frame puts the tween under way before its target goes.
    rt.Step();
    Destroy(box);
    rt.RunFor(2.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(rt.tweens().Count(), 0u);

    Transform& t = rt.CreateObject("other")->transform();
    Tween tw = Tweens::Move(t, {5, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    // Completing jumps to the end value, and the return value is the number of tweens killed.
    EXPECT_EQ(Tweens::Kill(t.gameObject(), /*complete=*/true), 1);
    EXPECT_EQ(t.position().x, 5.f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(completed, 0) << "killing does not run the completion callback";
}

TEST(TweenTest, FloatTweenDrivesASetter) {
    Runtime rt;
    float fill = 0;
    Tweens::Float(0.f, 1.f, 0.5f, [&](float v) { fill = v; }).SetEase(Ease::Linear);
    rt.RunFor(0.25);
    EXPECT_NEAR(fill, 0.5f, 0.05f);
    rt.RunFor(0.3);
    EXPECT_EQ(fill, 1.f);
}

}  // namespace
