// SDL events into the engine's input: positions flipped to a bottom-left origin and
// scaled to drawable pixels, the mouse as finger 0, fingers on free ids, keys, and
// the application notices reaching behaviours once per change.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "frontend/InputBridge.h"

namespace {

using engine::KeyCode;
using engine::TouchPhase;
using frontend::InputBridge;
using frontend::WindowAction;

// Positions are in window points with y down, as SDL reports them. A test passes SDL_TOUCH_MOUSEID
// as which to make the event an echo of a touch.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// The relative movement stays zero here; the captured-pointer test fills in xrel and yrel itself,
// since that is what counts there.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, not points: (0.5, 0.25) on 1280 x 720 is
// 640 across and 180 down, which flips to y 539.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Keeps the notices of all three kinds in one list, so a test can check their order as well as how
// many came.
class Notices : public engine::Behaviour {
public:
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnLowMemory() override { seen.push_back("low memory"); }
};

class InputBridgeTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    // Declared after the runtime it is built on, so it is constructed later and destroyed first.
    InputBridge bridge{rt};
    void SetUp() override { bridge.SetViewport(1280, 720, 1280, 720); }
    // Null when no touch has that id. The tests look the touch up afresh for each check, because a
    // Step can drop it.
    const engine::Touch* TouchOf(int id) { return rt.input().FindTouch(id); }
};

TEST_F(InputBridgeTest, PositionsFlipToABottomLeftOriginInDrawablePixels) {
    struct Case {
        int windowW, windowH, drawableW, drawableH, x, y;
        glm::vec2 expected;
    };
    // The flip is drawable height - 1 - y, so the top row is 719 and the bottom row 0. On the
    // high-density screen (320, 180) first doubles to (640, 360), then 719 - 360 gives 359.
    const Case cases[] = {
        {1280, 720, 1280, 720, 0, 0, {0, 719}},          // top-left corner
        {1280, 720, 1280, 720, 1279, 719, {1279, 0}},    // bottom-right
        {640, 360, 1280, 720, 320, 180, {640, 359}},     // a high-density screen doubles
    };
    for (const Case& c : cases) {
        bridge.SetViewport(c.windowW, c.windowH, c.drawableW, c.drawableH);
        bridge.Handle(MouseMotion(c.x, c.y));
        EXPECT_EQ(rt.input().mousePosition(), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(engine::Screen::width(), c.drawableW);
        EXPECT_EQ(engine::Screen::height(), c.drawableH);
    }
}

TEST_F(InputBridgeTest, TheMouseIsFingerZeroWhileItsLeftButtonIsDown) {
    bridge.Handle(MouseMotion(100, 100));
    EXPECT_EQ(rt.input().touches().size(), 0u) << "hovering is not touching";
    bridge.Handle(MouseButton(true, 100, 100));
    ASSERT_NE(TouchOf(0), nullptr);
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Began);
    EXPECT_EQ(TouchOf(0)->position, glm::vec2(100, 619));
    EXPECT_TRUE(rt.input().GetMouseButtonDown(0));
    // Step closes the frame, so the next event is judged as a new phase and not as part of the
    // press.
    rt.Step();

    bridge.Handle(MouseMotion(130, 90));
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Moved);
    // The pointer went from y 100 to y 90 in the window, which is up: 619 becomes 629, so the
    // delta is +10.
    EXPECT_EQ(TouchOf(0)->deltaPosition, glm::vec2(30, 10));
    rt.Step();

    bridge.Handle(MouseButton(false, 130, 90));
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(rt.input().GetMouseButtonUp(0));
    // An ended touch can still be read until the frame is stepped; only then does the list become
    // empty.
    rt.Step();
    EXPECT_EQ(rt.input().touches().size(), 0u);

    // SDL's right button is the engine's mouse button 1, while the left one is 0.
    bridge.Handle(MouseButton(true, 10, 10, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(rt.input().GetMouseButton(1));
    EXPECT_EQ(rt.input().touches().size(), 0u) << "only the left button touches";
}

TEST_F(InputBridgeTest, FingersTakeFreeIdsAndTheirMouseEchoesAreIgnored) {
    bridge.Handle(MouseButton(true, 10, 10));  // the mouse holds finger 0
    // Ids go out in the order the fingers land, whatever SDL calls them: 9001 gets 1 and 42 gets
    // 2, as the mouse has 0.
    bridge.Handle(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    bridge.Handle(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
    ASSERT_NE(TouchOf(1), nullptr);
    ASSERT_NE(TouchOf(2), nullptr);
    EXPECT_EQ(TouchOf(1)->position, glm::vec2(640, 539));
    bridge.Handle(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Ended);
    // The lifted finger's touch leaves with this Step, which lets finger 7 take id 1 while finger
    // 42 still holds 2.
    rt.Step();
    bridge.Handle(Finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f));
    ASSERT_NE(TouchOf(1), nullptr) << "a lifted finger's id is free again";
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Began);

    // SDL echoes touches as mouse events from SDL_TOUCH_MOUSEID; those must not double up.
    bridge.Handle(MouseButton(false, 10, 10));
    // Clears the mouse's ended touch. Without this, finger 0 could still be found below and the
    // check on the echo would prove nothing.
    rt.Step();
    bridge.Handle(MouseButton(true, 500, 500, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(TouchOf(0), nullptr);
    // Motion of a finger never seen going down is dropped.
    bridge.Handle(Finger(SDL_FINGERMOTION, 12345, 0.3f, 0.3f));
    // The two are fingers 42 and 7; neither the echo nor the unknown finger added one.
    EXPECT_EQ(rt.input().touches().size(), 2u);
}

TEST_F(InputBridgeTest, KeysMapToEngineCodesAndFunctionKeysDriveTheWindow) {
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_w, KeyCode::W},         {SDLK_a, KeyCode::A},          {SDLK_s, KeyCode::S},
        {SDLK_d, KeyCode::D},         {SDLK_e, KeyCode::E},          {SDLK_k, KeyCode::K},
        {SDLK_SPACE, KeyCode::Space}, {SDLK_TAB, KeyCode::Tab},      {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_UP, KeyCode::UpArrow},  {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_0, KeyCode::Alpha0},
        {SDLK_7, KeyCode::Alpha7},    {SDLK_KP_3, KeyCode::Alpha3},  {SDLK_RETURN, KeyCode::Return},
    };
    // No Step runs inside the loop, so all these keys go down in one frame and stay held after it.
    for (const auto& [sdl, code] : keys) {
        EXPECT_EQ(bridge.Handle(Key(true, sdl)), WindowAction::None);
        EXPECT_TRUE(rt.input().GetKeyDown(code)) << "SDL key " << sdl;
    }
    // Ends the frame of the first presses; otherwise W would still count as just pressed and the
    // repeat could not be told apart.
    rt.Step();
    bridge.Handle(Key(true, SDLK_w, true));  // auto-repeat is no new press
    EXPECT_FALSE(rt.input().GetKeyDown(KeyCode::W));
    EXPECT_TRUE(rt.input().GetKey(KeyCode::W));
    bridge.Handle(Key(false, SDLK_w));
    EXPECT_TRUE(rt.input().GetKeyUp(KeyCode::W));
    // S and the up arrow are still held from the loop, so this zero does not come from an idle
    // keyboard.
    EXPECT_FLOAT_EQ(rt.input().GetAxis("Vertical"), 0.f);

    EXPECT_EQ(bridge.Handle(Key(true, SDLK_F1)), WindowAction::ToggleOverlay);
    EXPECT_EQ(bridge.Handle(Key(true, SDLK_F3)), WindowAction::ToggleDebugDraw);
    EXPECT_EQ(bridge.Handle(Key(true, SDLK_F11)), WindowAction::ToggleFullscreen);
    EXPECT_EQ(bridge.Handle(Key(true, SDLK_F11, true)), WindowAction::None) << "holding F11 must not flicker";
}

TEST_F(InputBridgeTest, FocusPauseAndLowMemoryReachBehavioursOncePerChange) {
    auto* notices = rt.CreateObject("Listener")->AddComponent<Notices>();
    // Focus is lost twice but "blur" is expected once. No Step is run before the list is read, so
    // the notices must arrive during Handle itself.
    bridge.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    bridge.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    bridge.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    bridge.Handle(Window(SDL_WINDOWEVENT_RESTORED));
    bridge.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    bridge.Handle(low);
    EXPECT_EQ(notices->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "low memory"}));
    EXPECT_TRUE(rt.app().focused);
    EXPECT_FALSE(rt.app().paused);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(bridge.Handle(quit), WindowAction::Quit);
    EXPECT_EQ(bridge.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED)), WindowAction::Resized);
}

TEST_F(InputBridgeTest, ACapturedPointerReportsOnlyMovementAndClicksAtTheCentre) {
    bridge.SetViewport(640, 360, 1280, 720);  // a high-density screen: two pixels a point
    // M captures the pointer. The result is None because the window has nothing to do: the change
    // shows in the engine's input.
    EXPECT_EQ(bridge.Handle(Key(true, SDLK_m)), WindowAction::None);
    ASSERT_TRUE(rt.input().pointerCaptured());
    SDL_Event move = MouseMotion(600, 20);
    move.motion.xrel = 10;
    move.motion.yrel = -4;  // up the window
    bridge.Handle(move);
    // Both parts double to drawable pixels and y changes sign: 10 becomes 20 and -4 becomes 8. The
    // position (600, 20) plays no part.
    EXPECT_EQ(rt.input().mouseDelta(), glm::vec2(20, 8)) << "drawable pixels, y up";
    EXPECT_EQ(rt.input().touches().size(), 0u) << "looking is not touching";
    // Uncaptured, this point would be (10, 709); captured, the click goes to the middle of 1280 x
    // 720 instead.
    bridge.Handle(MouseButton(true, 5, 5));
    ASSERT_NE(TouchOf(0), nullptr);
    EXPECT_EQ(TouchOf(0)->position, glm::vec2(640, 360)) << "a click acts where the reticle is";
    bridge.Handle(MouseButton(false, 5, 5));
    rt.Step();

    bridge.Handle(Key(true, SDLK_ESCAPE));
    EXPECT_FALSE(rt.input().pointerCaptured());
    bridge.Handle(Key(true, SDLK_m));
    rt.input().SetPointerCaptured(false);  // the game let it go (the look was switched off)
    // The bridge keeps its own record of the capture, so letting go on the input's side reaches it
    // through this call, which has to come before the next click is handled.
    bridge.FollowGameCapture();
    EXPECT_FALSE(bridge.pointerCaptured());
    bridge.Handle(MouseButton(true, 5, 5));
    ASSERT_NE(TouchOf(0), nullptr);
    EXPECT_NE(TouchOf(0)->position, glm::vec2(640, 360)) << "released, a click is where the pointer is";
}

}  // namespace
