// The window front end as one piece: opens an SDL window with an OpenGL 3.3 core
// context (OpenGL ES 3 where that is all there is), then runs frames of the game in
// it: events into input, a runtime tick of real time, the scene, the HUD, the swap.
// Sound goes through SDL audio while the window is open.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "frontend/CharacterPose.h"
#include "frontend/HudRenderer.h"
#include "frontend/InputBridge.h"
#include "frontend/QualityLadder.h"
#include "frontend/Renderer.h"
#include "frontend/SdlAudioDevice.h"

namespace frontend {

struct WindowOptions {
    int width = 1280;   // landscape, as on a phone held sideways
    int height = 720;
    bool fullscreen = false;
    bool audio = true;
    bool overlay = false;  // start with the F1 debug overlay shown
    std::string title = "Supermarket";
};

// Whether a window can open here: a display is named (DISPLAY or WAYLAND_DISPLAY,
// unless `force`) and SDL's video starts. `reason` says why not.
bool CanOpenWindow(bool force, std::string* reason);

class FrontEnd {
public:
    explicit FrontEnd(engine::Runtime& rt) : rt_(rt), input_(rt) {}
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // False (with an error line) when the window or its context cannot be made.
    bool Open(const WindowOptions& options);
    void Close();

    // One frame of `realDelta` seconds. Writes the picture to `screenshot` before the
    // swap when given. False once the window asks to close.
    bool Frame(float realDelta, const std::string* screenshot = nullptr);

    // Applies the game's target frame rate (vsync on for the platform default) and
    // returns the seconds a frame should last.
    double PaceInterval();

    int drawableWidth() const { return input_.drawableWidth(); }
    int drawableHeight() const { return input_.drawableHeight(); }
    const RenderStats& renderStats() const { return renderer_.stats(); }
    Renderer& renderer() { return renderer_; }
    HudRenderer& hud() { return hud_; }
    bool screenshotFailed() const { return screenshotFailed_; }

    // The quality ladder's frame probe, for tests that feed it frames.
    const QualityProbe& qualityProbe() const { return probe_; }

private:
    void UpdateViewport();
    // Feeds the frame's time to the quality probe and applies its choice once made.
    void ProbeQuality(float frameMs);
    void HandleEvents(bool& quit);
    void RoutePointerEvent(const SDL_Event& e);

    engine::Runtime& rt_;
    InputBridge input_;
    Renderer renderer_;
    HudRenderer hud_;
    CharacterPoser poser_;
    SdlAudioDevice audio_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool debugDraw_ = false;
    bool screenshotFailed_ = false;
    int pacedFor_ = -2;   // target frame rate the swap interval was set for
    bool vsync_ = false;
    int displayHz_ = 0;
    std::optional<SDL_FingerID> primaryFinger_;
    float fps_ = 0, frameMs_ = 0;
    std::string glRenderer_;
    int shotCounter_ = 0;
    std::string pendingShot_;  // F12: saved from the next picture
    QualityProbe probe_;
    bool fixedQuality_ = false;  // the render scale was set from outside; the ladder stays out
};

// How long a windowed run lasts and what it leaves behind.
struct WindowRun {
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // or this much game clock
    std::string screenshot;         // PNG written after the last frame
    std::function<bool()> stop;     // polled each frame (signals)
};

// Runs the game in a window until it quits or the run's length is reached; the
// process exit code.
int RunWindowed(engine::Runtime& rt, const WindowOptions& options, const WindowRun& run);

}  // namespace frontend
