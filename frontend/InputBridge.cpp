/*
 * Turns SDL events into calls on the runtime's input state and into its focus, pause and
 * low-memory notices. Handle is the entrance; what concerns the window itself goes back to the
 * caller as a WindowAction. Positions are converted with the sizes last given to SetViewport, so
 * that call has to follow every resize. The remaining members remember what the runtime has been
 * told (touches begun, focus, pause, capture), so that repeated events are not passed on twice.
 */
#include "frontend/InputBridge.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace frontend {

using engine::KeyCode;

// Works on keycodes, which follow the keyboard layout, not on physical positions. A key without a
// counterpart, such as the right Shift, gives nullopt, and Handle then drops it.
std::optional<KeyCode> KeyFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_a: return KeyCode::A;
        case SDLK_d: return KeyCode::D;
        case SDLK_e: return KeyCode::E;
        case SDLK_k: return KeyCode::K;
        case SDLK_s: return KeyCode::S;
        case SDLK_w: return KeyCode::W;
        case SDLK_q: return KeyCode::Q;
        case SDLK_r: return KeyCode::R;
        case SDLK_f: return KeyCode::F;
        case SDLK_b: return KeyCode::B;
        case SDLK_c: return KeyCode::C;
        case SDLK_g: return KeyCode::G;
        case SDLK_h: return KeyCode::H;
        case SDLK_i: return KeyCode::I;
        case SDLK_j: return KeyCode::J;
        case SDLK_l: return KeyCode::L;
        case SDLK_m: return KeyCode::M;
        case SDLK_n: return KeyCode::N;
        case SDLK_o: return KeyCode::O;
        case SDLK_p: return KeyCode::P;
        case SDLK_t: return KeyCode::T;
        case SDLK_u: return KeyCode::U;
        case SDLK_v: return KeyCode::V;
        case SDLK_x: return KeyCode::X;
        case SDLK_y: return KeyCode::Y;
        case SDLK_z: return KeyCode::Z;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        // The equals key counts as plus because on a US layout they share a key, and SDL's keycode
        // does not change with Shift.
        case SDLK_PLUS: case SDLK_KP_PLUS: case SDLK_EQUALS: return KeyCode::Plus;
        case SDLK_MINUS: case SDLK_KP_MINUS: return KeyCode::Minus;
        default: break;
    }
    // Needs the engine's Alpha codes to be consecutive, as SDL's digits are: SDLK_7 becomes Alpha0
    // + 7.
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    // SDL numbers the keypad from 1 to 9 with 0 after them, so the offset starts at Alpha1 and
    // zero has its own line. Keypad 3 becomes Alpha1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (key - SDLK_KP_1));
    if (key == SDLK_KP_0) return KeyCode::Alpha0;
    return std::nullopt;
}

// Sizes are held at 1 or more because the window sizes are divisors in ToEngine and in the
// captured mouse motion.
void InputBridge::SetViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowW_ = std::max(1, windowWidth);
    windowH_ = std::max(1, windowHeight);
    drawableW_ = std::max(1, drawableWidth);
    drawableH_ = std::max(1, drawableHeight);
    engine::Screen::SetSize(drawableW_, drawableH_);
}

// With a 1280 by 720 window on a 2560 by 1440 drawable, the point (100, 0) becomes (200, 1439):
// the top row of the window is the highest engine row, hence the 1 taken off.
glm::vec2 InputBridge::ToEngine(float windowX, float windowY) const {
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    return {windowX * sx, static_cast<float>(drawableH_) - 1.f - windowY * sy};
}

glm::vec2 InputBridge::MouseToEngine(float windowX, float windowY) const {
    if (captured_) return {static_cast<float>(drawableW_) * 0.5f, static_cast<float>(drawableH_) * 0.5f};
    return ToEngine(windowX, windowY);
}

// Keeps three parties in step: SDL's relative mode, captured_ here and the flag in the runtime's
// input state. A call that changes nothing returns before it touches SDL or the log.
void InputBridge::SetPointerCaptured(bool captured) {
    if (captured == captured_) return;
    engine::InputState& in = rt_.input();
    if (captured && mouseTouching_) {  // a drag in progress ends where it is
        mouseTouching_ = false;
        in.TouchEnd(0);
    }
    // Without relative mode (no window yet, or a driver without it) the events still
    // carry relative motion, so the look works; only the cursor stays visible.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0)
        engine::Debug::LogWarning(std::string("Window: the pointer cannot be captured: ") + SDL_GetError());
    captured_ = captured;
    // FollowGameCapture compares this flag with captured_; if it were not set here, the next call
    // there would release the pointer again.
    in.SetPointerCaptured(captured);
    engine::Debug::Log(captured ? "Window: pointer captured for mouse look (M or Escape lets it go)"
                                : "Window: pointer released");
}

// Follows in one direction only: a release by the game is taken over, a capture is not. It polls,
// so the release takes effect at the next call.
void InputBridge::FollowGameCapture() {
    if (captured_ && !rt_.input().pointerCaptured()) SetPointerCaptured(false);
}

// Gives -1 for an unknown finger unless create is set. A finger already known keeps its id even
// when create is set.
int InputBridge::FingerSlot(SDL_FingerID id, bool create) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Lowest id not held by another finger, nor by the mouse while it presses.
    for (int slot = 0;; ++slot) {
        // With the mouse pressing and fingers on 1 and 3, a new finger gets 2. The search ends
        // because the map holds finitely many ids.
        if (slot == 0 && mouseTouching_) continue;
        const bool taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == slot; });
        if (!taken) {
            fingers_[id] = slot;
            return slot;
        }
    }
}

void InputBridge::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    rt_.NotifyFocus(focused);
}

// Minimising the window and going to the background both lead here; the check passes on just the
// first of them.
void InputBridge::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    rt_.NotifyPause(paused);
}

WindowAction InputBridge::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        // SDL sends this one for changes made by the program as well as by the user. The sizes
        // held here stay the old ones until the caller answers with SetViewport.
        case SDL_WINDOWEVENT_SIZE_CHANGED: return WindowAction::Resized;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED: case SDL_WINDOWEVENT_SHOWN: SetPaused(false); break;
        case SDL_WINDOWEVENT_CLOSE: return WindowAction::Quit;
        default: break;
    }
    return WindowAction::None;
}

WindowAction InputBridge::Handle(const SDL_Event& event) {
    engine::InputState& in = rt_.input();
    switch (event.type) {
        case SDL_QUIT: case SDL_APP_TERMINATING: return WindowAction::Quit;
        case SDL_APP_LOWMEMORY: rt_.NotifyLowMemory(); break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
        case SDL_WINDOWEVENT: return HandleWindowEvent(event.window);

        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
            if (captured_) {
                const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
                const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
                // SDL's yrel grows downwards and the engine's y upwards, so it changes sign. At 2
                // pixels per window point, a motion of (10, 4) arrives as (20, -8).
                in.MoveCapturedPointer({static_cast<float>(event.motion.xrel) * sx, -static_cast<float>(event.motion.yrel) * sy});
                break;
            }
            const glm::vec2 p = ToEngine(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            in.SetMousePosition(p);
            if (mouseTouching_) in.TouchMove(0, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: {
            // SDL can make mouse events out of touches; taking them too would count each tap
            // twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The engine's order is left, right, middle, unlike SDL's numbering. Other buttons
            // stay at -1 and are ignored.
            int button = -1;
            if (event.button.button == SDL_BUTTON_LEFT) button = 0;
            else if (event.button.button == SDL_BUTTON_RIGHT) button = 1;
            else if (event.button.button == SDL_BUTTON_MIDDLE) button = 2;
            if (button < 0) break;
            const glm::vec2 p = MouseToEngine(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // Set before the button, so a click without a motion event ahead of it still lands in
            // the right place.
            in.SetMousePosition(p);
            in.MouseButton(button, down);
            if (button == 0) {
                // mouseTouching_ pairs each begin with one end. If M captures the pointer during a
                // press, the touch ends there, and letting the button go later does not end it
                // again.
                if (down && !mouseTouching_) {
                    mouseTouching_ = true;
                    in.TouchBegin(0, p);
                } else if (!down && mouseTouching_) {
                    mouseTouching_ = false;
                    in.TouchEnd(0);
                }
            }
            break;
        }
        case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
            // SDL gives finger positions as fractions from the top left, so the window size plays
            // no part. On 1440 lines a y of 0.25 becomes 0.75 * 1440 - 1 = 1079.
            const glm::vec2 p(event.tfinger.x * static_cast<float>(drawableW_),
                              (1.f - event.tfinger.y) * static_cast<float>(drawableH_) - 1.f);
            const int slot = FingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) break;  // a finger we never saw go down
            if (event.type == SDL_FINGERDOWN) in.TouchBegin(slot, p);
            else if (event.type == SDL_FINGERMOTION) in.TouchMove(slot, p);
            else {
                // The lift may come from a new place, so the position is brought up to date before
                // the touch ends. The id is freed last, for the next finger to take.
                in.TouchMove(slot, p);
                in.TouchEnd(slot);
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN: case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            // Repeats are left out, or holding F1 would switch the overlay on and off. The
            // function keys return here, so the game does not see them.
            if (down && !event.key.repeat) {
                if (key == SDLK_F1) return WindowAction::ToggleOverlay;
                if (key == SDLK_F3) return WindowAction::ToggleDebugDraw;
                if (key == SDLK_F11) return WindowAction::ToggleFullscreen;
                if (key == SDLK_F12) return WindowAction::Screenshot;
                // There is no break after this, so the game receives the M press as well.
                if (key == SDLK_m) SetPointerCaptured(!captured_);
                if (key == SDLK_ESCAPE && captured_) {
                    SetPointerCaptured(false);
                    break;  // letting the pointer go is all this Escape does
                }
            }
            // The game gets one press per hold, however long the key stays down.
            if (event.key.repeat) break;
            if (auto code = KeyFromSdl(key)) in.Key(*code, down);
            break;
        }
        default: break;
    }
    return WindowAction::None;
}

}  // namespace frontend
