// The frame loop as game code sees it: lifecycle order, creation during a frame,
// activation, handles to destroyed objects, delayed destroy and delayed calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// Collects callbacks in call order from every Recorder, together with marks that lambdas and
// prefab builders add, so comparing one list of strings checks the order across objects. A test
// changes an object or runs a frame, then takes the list and compares it. At file scope it can be
// reached by behaviours and lambdas that know nothing of the fixture.
std::vector<std::string> events;
bool recordFixed = false;  // fixed steps depend on the accumulator; most tests leave them out

// Records every callback as "<object>.<callback>".
class Recorder : public Behaviour {
public:
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (recordFixed) Note("FixedUpdate");
    }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            // Moved to a local first, so the running callable stays alive even if it assigns a new
            // onUpdate. Tests count on a hook running for one Update: the spawner's next frame
            // makes no second child.
            auto f = std::move(onUpdate);
            f(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) { events.push_back(name() + "." + what); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        recordFixed = false;
    }
    // Leaves the list empty, so each check sees just what happened since the last call. Calling it
    // without using the result discards set-up events.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    Runtime rt;
};

using Strings = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFrameRunsStartThenFixedUpdateUpdateAndLateUpdate) {
    recordFixed = true;
    auto* a = rt.CreateObject("a")->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable"}));
    rt.Tick(0.02f);
    EXPECT_EQ(Take(), (Strings{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    rt.Tick(0.01f);  // shorter than a fixed step: no FixedUpdate this frame
    EXPECT_EQ(Take(), (Strings{"a.Update", "a.LateUpdate"}));
    (void)a;
}

// The child wakes inside the spawner's Update, before the "created" mark, but gets neither Start
// nor LateUpdate in that frame. In the next one its Start comes ahead of the Updates, even that of
// the older spawner.
TEST_F(LifecycleTest, ObjectCreatedDuringUpdateAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    auto* spawner = rt.CreateObject("spawner")->AddComponent<Recorder>();
    rt.Step();
    Take();
    spawner->onUpdate = [](Recorder&) {
        GameObject::Create("child")->AddComponent<Recorder>();
        events.push_back("created");
    };
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"spawner.Update", "child.Awake", "child.OnEnable", "created", "spawner.LateUpdate"}));
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"child.Start", "spawner.Update", "child.Update", "spawner.LateUpdate", "child.LateUpdate"}));
}

// Waking waits until the build function has returned, so the root's Awake can already find the
// lid. Both "built" marks therefore precede the first Awake, and the root wakes before its child.
TEST_F(LifecycleTest, ObjectsBuiltTogetherWakeOnlyOnceAllExist) {
    Prefab prefab{"Crate", [](GameObject& root) {
                      root.AddComponent<Recorder>();
                      events.push_back("built root");
                      GameObject::Create("Lid", &root.transform())->AddComponent<Recorder>();
                      events.push_back("built lid");
                  }};
    GameObject* copy = rt.Instantiate(prefab, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(copy->name, "Crate(Clone)");
    EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(Take(), (Strings{"built root", "built lid", "Crate(Clone).Awake", "Crate(Clone).OnEnable",
                               "Lid.Awake", "Lid.OnEnable"}));
}

// Awake comes with the first activation only; the second yields OnEnable alone.
TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivatedAndDeactivationDisables) {
    GameObject* parent = rt.CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = rt.CreateObject("child", &parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->activeInHierarchy());
    rt.Step();
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"child.Awake", "child.OnEnable"}));
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"child.Start", "child.Update", "child.LateUpdate"}));

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"child.OnDisable"}));
    EXPECT_EQ(GameObject::Find("child"), nullptr);  // finds active objects only
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"child.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsAwakeButNoUpdates) {
    GameObject* go = rt.CreateObject("go");
    Recorder* r;
    {
        // Waking is held back until the batch leaves scope, so the behaviour is already switched
        // off by then. Without the batch, AddComponent would call OnEnable at once.
        Runtime::CreationBatch batch(rt);
        r = go->AddComponent<Recorder>();
        r->SetEnabled(false);
    }
    EXPECT_EQ(Take(), (Strings{"go.Awake"}));
    rt.Step();
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"go.OnEnable", "go.Start", "go.Update", "go.LateUpdate"}));
}

// Hooks a class leaves as they are cost nothing a frame, but Start still comes in the
// frame order: a behaviour switched on during an earlier one's Update starts in that
// same frame even with no Update of its own, and a hook inherited from a base is called.
class StartOnly : public Behaviour {
public:
    void OnEnable() override { events.push_back(name() + ".OnEnable"); }
    void Start() override { events.push_back(name() + ".Start"); }
};
class LateBase : public Behaviour {
public:
    void LateUpdate() override { events.push_back(name() + ".LateUpdate"); }
};
class LateLeaf final : public LateBase {};

TEST_F(LifecycleTest, BehavioursWithoutAnUpdateStartInFrameOrderAndInheritedHooksRun) {
    auto* a = rt.CreateObject("a")->AddComponent<Recorder>();
    StartOnly* b;
    {
        Runtime::CreationBatch batch(rt);
        b = rt.CreateObject("b")->AddComponent<StartOnly>();
        b->SetEnabled(false);
    }
    rt.CreateObject("c")->AddComponent<LateLeaf>();
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "c.LateUpdate"}));
    // b already has its place after a in the frame order, so once switched on it starts when the
    // Update pass reaches it, between a's Update and LateUpdate. A child created during Update
    // waits for the next frame instead. The third frame shows that Start does not come again.
    a->onUpdate = [b](Recorder&) { b->SetEnabled(true); };
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"a.Update", "b.OnEnable", "b.Start", "a.LateUpdate", "c.LateUpdate"}));
    rt.Tick(0.005f);
    EXPECT_EQ(Take(), (Strings{"a.Update", "a.LateUpdate", "c.LateUpdate"}));
}

// isActiveAndEnabled is kept as the object tree and the switch change, and the passes
// follow it.
TEST_F(LifecycleTest, ActiveAndEnabledFollowsTheTreeAndTheSwitch) {
    GameObject* parent = rt.CreateObject("parent");
    GameObject* other = rt.CreateObject("other");
    GameObject* child = rt.CreateObject("child", &parent->transform());
    auto* earlier = other->AddComponent<Recorder>();
    auto* r = child->AddComponent<Recorder>();
    rt.Step();
    Take();
    // The rows run in order and each builds on the state the earlier ones left. For example, r is
    // switched off, moved back under the inactive parent and switched on there, which still gives
    // false until the "parent on" row.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool expected;
    } steps[] = {
        {"parent off", [&] { parent->SetActive(false); }, false},
        {"enabled while the parent is off", [&] { r->SetEnabled(true); }, false},
        {"moved under an active object", [&] { child->transform().SetParent(&other->transform(), false); }, true},
        {"switched off", [&] { r->SetEnabled(false); }, false},
        {"moved back under the inactive parent", [&] { child->transform().SetParent(&parent->transform(), false); }, false},
        {"switched on under it", [&] { r->SetEnabled(true); }, false},
        {"parent on", [&] { parent->SetActive(true); }, true},
        {"itself off", [&] { child->SetActive(false); }, false},
        {"itself on", [&] { child->SetActive(true); }, true},
        // The passes' lists close up at the end of this frame.
        {"a behaviour listed before it destroyed", [&] { rt.Destroy(earlier); }, true},
        {"nothing, the lists closed up", [] {}, true},
        {"itself off in them", [&] { child->SetActive(false); }, false},
        {"itself on in them", [&] { child->SetActive(true); }, true},
    };
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(r->isActiveAndEnabled(), step.expected) << step.change;
        // Throws away what the change itself recorded, such as OnEnable, so that seen holds the
        // frame's events alone.
        Take();
        rt.Tick(0.005f);
        const auto seen = Take();
        for (const char* pass : {"child.Update", "child.LateUpdate"})
            EXPECT_EQ(std::find(seen.begin(), seen.end(), pass) != seen.end(), step.expected) << step.change << ": " << pass;
    }
    parent->SetActive(false);
    auto* late = child->AddComponent<Recorder>();  // added to an object that is off
    EXPECT_FALSE(late->isActiveAndEnabled());
    parent->SetActive(true);
    EXPECT_TRUE(late->isActiveAndEnabled());
}

// The parent is destroyed from inside its child's own Update, yet both live to the end of the
// frame: the handle is still set right after the call and the child gets its LateUpdate.
// Afterwards r and child point to destroyed objects, so only the handles may be asked.
TEST_F(LifecycleTest, HandleReadsNullFromTheEndOfTheFrameOfDestroy) {
    GameObject* parent = rt.CreateObject("parent");
    GameObject* child = rt.CreateObject("child", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    Ref<GameObject> parentRef = parent;
    Ref<Recorder> childRef = r;
    rt.Step();
    Take();

    r->onUpdate = [&](Recorder&) {
        Destroy(parent);
        events.push_back(parentRef ? "alive after Destroy" : "null too early");
    };
    rt.Tick(0.005f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);  // children go with the parent
    EXPECT_EQ(Take(), (Strings{"child.Update", "alive after Destroy", "child.LateUpdate", "child.OnDisable",
                               "child.OnDestroy"}));
    EXPECT_EQ(rt.ObjectCount(), 0u);
}

// If the new object sits where the old one was, a handle that went by the place alone would come
// alive again and return it.
TEST_F(LifecycleTest, SlotReuseDoesNotRevivePreviousHandles) {
    Ref<GameObject> old = rt.CreateObject("old");
    Destroy(old.get());
    rt.Step();
    GameObject* fresh = rt.CreateObject("fresh");  // likely takes the freed slot
    EXPECT_FALSE(old);
    EXPECT_NE(old.get(), fresh);
}

// Game time reaches 0.9 s, stands still for 5 s of running, then ends at 0.9 + 0.2 = 1.1 s, past
// the delay of 1.0.
TEST_F(LifecycleTest, DelayedDestroyWaitsInGameTime) {
    Ref<GameObject> box = rt.CreateObject("box");
    Destroy(box.get(), 1.0f);
    rt.RunFor(0.9);
    EXPECT_TRUE(box);
    Time::SetTimeScale(0.f);
    rt.RunFor(5.0);
    EXPECT_TRUE(box) << "a delay in game time stands still at time scale 0";
    Time::SetTimeScale(1.f);
    rt.RunFor(0.2);
    EXPECT_FALSE(box);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = rt.CreateObject("go");
    Ref<Recorder> r = go->AddComponent<Recorder>();
    Take();
    // Destroyed before its first frame, the component still gets Start, Update and LateUpdate in
    // that frame, then OnDisable and OnDestroy.
    Destroy(r.get());
    rt.Step();
    EXPECT_FALSE(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Take(), (Strings{"go.Start", "go.Update", "go.LateUpdate", "go.OnDisable", "go.OnDestroy"}));
}

int ticksOfAnyClock = 0;  // outlives the clocks, so a test can count after a destroy

class Clock : public Behaviour {
public:
    int ticks = 0;
    int opened = 0;
    // Delayed calls find a method by its text name, so each one needs an entry here; a name
    // without one, such as "Missing" below, gives a warning.
    Clock() {
        RegisterInvoke("Tick", &Clock::Tick);
        RegisterInvoke("Open", &Clock::Open);
    }
    void Tick() {
        ++ticks;
        ++ticksOfAnyClock;
    }
    void Open() { ++opened; }
};

TEST_F(LifecycleTest, DelayedCallsByNameFireRepeatAndCancel) {
    LogCapture log;
    auto* c = rt.CreateObject("clock")->AddComponent<Clock>();
    // By 1.9 s Tick has run at 1.0 and 1.5 while Open still waits; by 2.1 s both have passed their
    // 2.0 mark. Checking 0.1 s to either side keeps the frame length from deciding the result.
    c->Invoke("Open", 2.f);
    c->InvokeRepeating("Tick", 1.f, 0.5f);
    rt.RunFor(1.9);
    EXPECT_EQ(c->opened, 0);
    EXPECT_TRUE(c->IsInvoking("Open"));
    rt.RunFor(0.2);
    EXPECT_EQ(c->opened, 1);
    EXPECT_FALSE(c->IsInvoking("Open"));
    EXPECT_EQ(c->ticks, 3);  // at 1.0, 1.5 and 2.0
    c->CancelInvoke("Tick");
    rt.RunFor(2.0);
    EXPECT_EQ(c->ticks, 3);

    c->Invoke("Missing", 0.f);
    rt.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Trying to Invoke method: clock.Missing couldn't be called."));
}

TEST_F(LifecycleTest, DelayedCallsDieWithTheirBehaviour) {
    auto* c = rt.CreateObject("clock")->AddComponent<Clock>();
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    rt.RunFor(0.25);
    ASSERT_EQ(c->ticks, 2);
    // The clock's own count goes with it, so the shared one is compared. It is not reset between
    // tests: after the three ticks of the test before in the same process it stands at 5 here, not
    // 2.
    const int before = ticksOfAnyClock;
    Destroy(&c->gameObject());
    rt.RunFor(1.0);  // a call still firing would also touch freed memory under the sanitizer
    EXPECT_EQ(ticksOfAnyClock, before);
}

}  // namespace
