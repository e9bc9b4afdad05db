// The joystick's first-move hint, driven by touches through the real frame loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Joystick.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/FirstMoveHint.h"

using namespace engine;

namespace {

class FirstMoveHintTest : public ::testing::Test {
protected:
    FirstMoveHintTest() {
        static int counter = 0;
        file = std::filesystem::temp_directory_path() /
               ("first-move-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".sqlite");
        store = KeyValueStore::Open(file);
        SavedState::SetStore(store.get());
    }
    ~FirstMoveHintTest() override {
        SavedState::SetStore(nullptr);
        store.reset();
        std::error_code ec;
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + ext, ec);
    }
    // A joystick over `area` with the hint watching it; the hook counts into `hooks`.
    FirstMoveHint* MakeStick(const char* name, ScreenRect area, bool withHook = true) {
        GameObject* obj = rt.CreateObject(name);
        auto* stick = obj->AddComponent<Joystick>();
        stick->area = area;
        stick->radius = 100;
        auto* hint = obj->AddComponent<FirstMoveHint>();
        if (withHook) hint->onFirstMove = [this] { ++hooks; };
        return hint;
    }
    void Drag(int finger, glm::vec2 from, glm::vec2 to, double seconds) {
        rt.input().TouchBegin(finger, from);
        rt.Step();
        rt.input().TouchMove(finger, to);
        rt.RunFor(seconds);
        rt.input().TouchEnd(finger);
        rt.Step();
    }
    std::filesystem::path file;
    std::unique_ptr<KeyValueStore> store;
    Runtime rt;
    int hooks = 0;
};

TEST_F(FirstMoveHintTest, TheFirstDragSavesTheKeyAndFiresTheHookTwoSecondsLaterOnce) {
    FirstMoveHint* hint = MakeStick("Joystick", {0, 0, 400, 400});
    rt.Step();
    EXPECT_TRUE(hint->hintArmed());
    rt.input().TouchBegin(1, {200, 200});
    rt.Step(2);
    EXPECT_EQ(SavedState::GetInt("FirstMove"), 0);  // touching is not yet dragging
    rt.input().TouchMove(1, {230, 200});
    rt.Step(2);
    EXPECT_EQ(SavedState::GetInt("FirstMove"), 1);
    EXPECT_EQ(store->PendingCount(), 0u);  // flushed to the file at once
    EXPECT_TRUE(hint->hintPending());
    rt.RunFor(1.9);
    EXPECT_EQ(hooks, 0);
    rt.RunFor(0.2);
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(hint->hintArmed());
    // More drags, long ones and new ones: no more hooks.
    rt.input().TouchMove(1, {200, 260});
    rt.RunFor(3.0);
    rt.input().TouchEnd(1);
    rt.Step();
    Drag(2, {100, 100}, {150, 100}, 3.0);
    EXPECT_EQ(hooks, 1);
}

TEST_F(FirstMoveHintTest, TheHintStaysOffWhenTheKeyWasSavedAndAnEmptyHookIsSafe) {
    SavedState::SetInt("FirstMove", 1);
    FirstMoveHint* off = MakeStick("Joystick", {0, 0, 400, 400});
    rt.Step();
    EXPECT_FALSE(off->hintArmed());
    off->moveTutorial();  // off for good
    EXPECT_FALSE(off->hintArmed());
    Drag(1, {200, 200}, {260, 200}, 3.0);
    EXPECT_EQ(hooks, 0);

    // A new player, no hook set: the hint still saves and disarms, and nothing breaks.
    SavedState::SetInt("FirstMove", 0);
    FirstMoveHint* bare = MakeStick("Joystick2", {1000, 0, 200, 200}, false);
    rt.Step();
    Drag(5, {1100, 100}, {1100, 160}, 2.5);
    EXPECT_FALSE(bare->hintArmed());
    EXPECT_EQ(SavedState::GetInt("FirstMove"), 1);
}

TEST_F(FirstMoveHintTest, WithoutAJoystickItDoesNothing) {
    GameObject* obj = rt.CreateObject("NoStick");
    auto* hint = obj->AddComponent<FirstMoveHint>();
    hint->onFirstMove = [this] { ++hooks; };
    rt.Step();
    rt.input().SetVirtualAxis("Horizontal", 1.f);  // a key, not the stick
    rt.RunFor(3.0);
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(hint->hintArmed());
}

}  // namespace
