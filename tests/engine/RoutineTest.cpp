// Routines: the waits in game and real time, stopping by handle, and the routines of a
// behaviour ending with it.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

class Waiter : public Behaviour {
public:
    int step = 0;
    bool flag = false;

    Routine GameWait() {
        step = 1;
        co_await WaitForSeconds(2.f);
        step = 2;
    }
    Routine RealWait() {
        step = 1;
        co_await WaitForSecondsRealtime(2.f);
        step = 2;
    }
    Routine Frames() {
        step = 1;
        co_await NextFrame();
        step = 2;
        // The predicate reads the member through this, so a test can release the routine by
        // setting flag from outside.
        co_await WaitUntil([this] { return flag; });
        step = 3;
    }
    Routine Inner() {
        co_await WaitForSeconds(1.f);
        step += 10;
    }
    // Inner adds 10 and this adds 1 only after it ends, so a total of 11 shows that both parts
    // ran.
    Routine Outer() {
        co_await Inner();
        step += 1;
    }
    Routine Forever() {
        for (;;) {
            ++step;
            co_await NextFrame();
        }
    }
    // Takes a pointer because the handle does not exist until StartCoroutine returns, by which
    // time the body has already run to its first wait. The handle may therefore be read only after
    // that wait. Stopping does not cut the body short on the spot: it runs on to the next co_await
    // and is never resumed, so 99 is not reached.
    Routine StopsItself(RoutineHandle* self) {
        ++step;
        co_await NextFrame();
        StopCoroutine(*self);
        co_await NextFrame();
        step = 99;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Runtime rt;
    // Must stay declared after rt, since members are initialised in declaration order and this one
    // uses the runtime.
    Waiter* w = rt.CreateObject("waiter")->AddComponent<Waiter>();
};

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZeroAndRealTimeWaitDoesNot) {
    Time::SetTimeScale(0.f);
    w->StartCoroutine(w->GameWait());
    EXPECT_EQ(w->step, 1) << "a routine runs at once up to its first wait";
    rt.RunFor(5.0);
    EXPECT_EQ(w->step, 1);
    Time::SetTimeScale(1.f);
    // The five seconds at scale zero counted for nothing, so game time is now 1.9, short of the 2
    // needed; the next 0.2 takes it past.
    rt.RunFor(1.9);
    EXPECT_EQ(w->step, 1);
    rt.RunFor(0.2);
    EXPECT_EQ(w->step, 2);

    auto* r = rt.CreateObject("real")->AddComponent<Waiter>();
    Time::SetTimeScale(0.f);
    r->StartCoroutine(r->RealWait());
    rt.RunFor(2.05);
    EXPECT_EQ(r->step, 2);
}

TEST_F(RoutineTest, NextFrameAndWaitUntil) {
    w->StartCoroutine(w->Frames());
    EXPECT_EQ(w->step, 1);
    rt.Step();
    EXPECT_EQ(w->step, 2);
    rt.Step(10);
    EXPECT_EQ(w->step, 2);
    w->flag = true;
    rt.Step();
    EXPECT_EQ(w->step, 3);
    // A finished routine leaves the runtime's list without being stopped.
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItToFinish) {
    w->StartCoroutine(w->Outer());
    rt.RunFor(0.9);
    EXPECT_EQ(w->step, 0);
    rt.RunFor(0.2);
    EXPECT_EQ(w->step, 11);
}

TEST_F(RoutineTest, StopByHandleAndFromInside) {
    RoutineHandle h = w->StartCoroutine(w->Forever());
    rt.Step(3);
    const int seen = w->step;
    w->StopCoroutine(h);
    rt.Step(3);
    EXPECT_EQ(w->step, seen);
    EXPECT_FALSE(rt.routines().IsRunning(h));

    w->step = 0;
    RoutineHandle self;
    self = w->StartCoroutine(w->StopsItself(&self));
    rt.Step(5);
    EXPECT_EQ(w->step, 1);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectIsDeactivatedOrDestroyed) {
    w->StartCoroutine(w->Forever());
    rt.Step(2);
    w->gameObject().SetActive(false);
    // Read after deactivation, so any later change could only come from the routine running on.
    const int seen = w->step;
    w->gameObject().SetActive(true);
    rt.Step(3);
    EXPECT_EQ(w->step, seen) << "reactivation does not restart a stopped routine";

    // The object is active again, so this start is accepted and destruction has a live routine to
    // end.
    w->StartCoroutine(w->Forever());
    Destroy(&w->gameObject());
    rt.Step(3);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    LogCapture log;
    w->gameObject().SetActive(false);
    EXPECT_FALSE(w->StartCoroutine(w->Forever()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Coroutine couldn't be started because the game object 'waiter' is inactive!"));
    // Calling Forever() only creates the routine; its body would have raised step had it begun.
    EXPECT_EQ(w->step, 0);
}

}  // namespace
