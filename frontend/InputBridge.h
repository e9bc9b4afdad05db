// SDL events into the runtime: pointer, touches, keys and the application's focus,
// pause, low-memory and quit notices. The engine counts pixels from the bottom-left
// corner of the drawable area; SDL from the top-left of the window, so positions are
// flipped and scaled here. The mouse is finger 0 while its left button is down; SDL
// fingers take the lowest free finger ids after it.
//
// Desktop mouse look: M captures the pointer (and M or Escape lets it go). While it is
// held the cursor is hidden, its movement turns the view with the look's sensitivity,
// and a click is a tap at the centre of the screen, where the reticle is.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>

#include "engine/Input.h"
#include "engine/Runtime.h"

namespace frontend {

// What the window itself must do after an event.
enum class WindowAction { None, Quit, Resized, ToggleOverlay, ToggleDebugDraw, ToggleFullscreen, Screenshot };

std::optional<engine::KeyCode> KeyFromSdl(SDL_Keycode key);

class InputBridge {
public:
    explicit InputBridge(engine::Runtime& runtime) : rt_(runtime) {}

    // Window and drawable sizes (they differ on high-density screens).
    void SetViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    WindowAction Handle(const SDL_Event& event);

    // Engine pixels for a window point.
    glm::vec2 ToEngine(float windowX, float windowY) const;
    // Where the mouse acts, in engine pixels: the window point, or the centre of the
    // screen while the pointer is captured.
    glm::vec2 MouseToEngine(float windowX, float windowY) const;
    void SetPointerCaptured(bool captured);
    // Lets the pointer go when the game released it (the look was switched off, as at
    // the desk, where the counter is worked with the pointer).
    void FollowGameCapture();
    bool pointerCaptured() const { return captured_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }

private:
    WindowAction HandleWindowEvent(const SDL_WindowEvent& e);
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    int FingerSlot(SDL_FingerID id, bool create);

    engine::Runtime& rt_;
    int windowW_ = 1280, windowH_ = 720, drawableW_ = 1280, drawableH_ = 720;
    bool mouseTouching_ = false;
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> engine finger id
    bool focused_ = true;
    bool paused_ = false;
    bool captured_ = false;
};

}  // namespace frontend
