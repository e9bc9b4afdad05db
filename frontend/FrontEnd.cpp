/*
 * Owns the window's life and the path of a frame through it. Open brings up SDL, the window, the
 * GL context, renderer, HUD and sound in that order, and Close takes them down again, also after a
 * partly failed Open. Each Frame handles events, ticks the game, poses characters, draws scene,
 * debug lines and HUD, saves screenshots, swaps and then times itself. RunWindowed loops over
 * Frame, paces it and decides when to stop. The first frames' times also feed a probe that settles
 * the render quality once.
 */
#include "frontend/FrontEnd.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "frontend/DebugLines.h"
#include "frontend/FramePacer.h"
#include "frontend/Gl.h"
#include "frontend/Screenshot.h"
#include "frontend/UrlOpener.h"

namespace frontend {

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplayVariable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// SUPERMARKET_WINDOW_SIZE=WxH opens the window at another shape (720x1280: a phone
// held upright); a value that does not read as two sizes from 320 to 8192 is ignored.
void ApplyWindowSizeVariable(int& width, int& height) {
    const char* env = std::getenv("SUPERMARKET_WINDOW_SIZE");
    if (!env || !*env) return;
    int w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: 1280x720 reads two values and passes, 1280x720p reads
    // three and is refused.
    if (std::sscanf(env, "%dx%d%c", &w, &h, &tail) == 2 && w >= 320 && h >= 320 && w <= 8192 && h <= 8192) {
        width = w;
        height = h;
        return;
    }
    engine::Debug::LogWarning(std::string("Window: SUPERMARKET_WINDOW_SIZE='") + env +
                              "' is not WIDTHxHEIGHT (320 to 8192 each); keeping the default size");
}

// SDL keeps these attributes between calls, so each attempt sets the profile and both version
// numbers anew: core 3.3 or ES 3.0.
SDL_GLContext CreateContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

}  // namespace

// Tries the video subsystem and stops it again; Open starts it afresh. With `force` the
// environment check is skipped and SDL alone decides. `reason` may be null, and is written only on
// failure.
bool CanOpenWindow(bool force, std::string* reason) {
    if (!force && !HasDisplayVariable()) {
        if (reason) *reason = "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason) *reason = std::string("no display found (") + SDL_GetError() + ")";
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

FrontEnd::~FrontEnd() { Close(); }

bool FrontEnd::Open(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Debug::LogError(std::string("Window: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    // SDL picks the window's pixel format from these when the window is created, so they have to
    // be set before it.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = options.width, height = options.height;
    ApplyWindowSizeVariable(width, height);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(width, 64), std::max(height, 64), flags);
    if (!window_) {
        engine::Debug::LogError(std::string("Window: cannot create the window: ") + SDL_GetError());
        // Close quits SDL only when there is a window, so this path has to do it itself.
        SDL_Quit();
        return false;
    }
    fullscreen_ = options.fullscreen;
    context_ = CreateContext(window_, false);
    if (!context_) {
        // A phone, or a desktop that only speaks ES: the shaders are written for both.
        const std::string coreError = SDL_GetError();
        // The first error was copied beforehand because this second attempt can replace SDL's
        // message.
        context_ = CreateContext(window_, true);
        gles_ = context_ != nullptr;
        if (!context_) {
            engine::Debug::LogError("Window: no OpenGL 3.3 core or ES 3.0 context: " + coreError);
            Close();
            return false;
        }
    }
    SDL_GL_MakeCurrent(window_, context_);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glRenderer_ = std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
    engine::Debug::Log("Window: OpenGL " + glRenderer_);

    SDL_DisplayMode mode{};
    // A display that reports no rate gives 0 here, and FrameInterval takes 60 for anything outside
    // 30 to 360.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) displayHz_ = mode.refresh_rate;

    // Has to come before the HUD starts, which is given the drawable height recorded here.
    UpdateViewport();
    if (!renderer_.Init(gles_, ShadowMapSize(renderer_.quality().shadows))) {
        Close();
        return false;
    }
    // Setting the variable also pins the quality: ProbeQuality then returns at once and frames
    // skip the glFinish.
    if (const char* env = std::getenv("SUPERMARKET_RENDER_SCALE")) {
        renderer_.SetRenderScale(static_cast<float>(std::atof(env)));
        fixedQuality_ = true;
    }
    if (!hud_.Init(window_, context_, gles_, input_.drawableHeight())) {
        Close();
        return false;
    }
    hud_.overlayVisible = options.overlay;
    // Sound is optional: when the device does not open, the window still does, and the HUD names
    // the driver as silent.
    if (options.audio && audio_.Open()) {
        engine::Audio::SetDevice(&audio_);
        engine::Debug::Log(std::string("Audio: playing through SDL's ") + audio_.driverName() + " driver");
    }
    rt_.app().urlOpener = [](const std::string& url) { OpenUrlWithDesktop(url); };
    engine::UI::Install();
    if (engine::Screen::sleepTimeoutNever()) SDL_DisableScreenSaver();
    return true;
}

// Can be called repeatedly, as the destructor does after RunWindowed's own call: the window and
// context are checked before use and nulled after. The audio device is detached only if it is this
// one, and before it closes, so the engine does not keep playing into a closed device.
void FrontEnd::Close() {
    if (&engine::Audio::device() == &audio_) engine::Audio::SetDevice(nullptr);
    audio_.Close();
    if (context_) {
        // GL objects can only be freed while their context is current, so the HUD and renderer go
        // before it is deleted. After a failed Open both Shutdown calls run even if that part
        // never started, and they must cope with that.
        SDL_GL_MakeCurrent(window_, context_);
        hud_.Shutdown();
        renderer_.Shutdown();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        // The runtime is only borrowed and can outlive this window, so the hook set in Open is
        // taken back.
        rt_.app().urlOpener = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }
}

// Window size and drawable size differ on high-density displays: a window 1280 units wide may hold
// 2560 pixels. Mouse events come in the former and drawing uses the latter. A drawable size of 0
// falls back to the window's.
void FrontEnd::UpdateViewport() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    input_.SetViewport(ww, wh, dw > 0 ? dw : ww, dh > 0 ? dh : wh);
}

void FrontEnd::RoutePointerEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches; without this check a tap would reach the
            // HUD twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            hud_.RoutePointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                              input_.MouseToEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return;
        case SDL_MOUSEMOTION:
            // Motion counts as a drag only while the left button is held.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return;
            hud_.RoutePointer(PointerPhase::Drag,
                              input_.MouseToEngine(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return;
        case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
            // The first finger down drives the HUD until it lifts, as a single pointer.
            if (e.type == SDL_FINGERDOWN && !primaryFinger_) primaryFinger_ = e.tfinger.fingerId;
            // Other fingers are ignored, and one already down when the first lifts does not take
            // over: only a new touch can claim the pointer.
            if (!primaryFinger_ || *primaryFinger_ != e.tfinger.fingerId) return;
            // Touches run from 0 to 1 downwards, while the HUD's points are pixels counted
            // upwards: 0.25 on a drawable 720 high becomes 0.75 * 720 - 1 = 539.
            const glm::vec2 p(e.tfinger.x * static_cast<float>(input_.drawableWidth()),
                              (1.f - e.tfinger.y) * static_cast<float>(input_.drawableHeight()) - 1.f);
            const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                       : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                : PointerPhase::Drag;
            hud_.RoutePointer(phase, p);
            if (phase == PointerPhase::Up) primaryFinger_.reset();
            return;
        }
        default: return;
    }
}

// Every event passes through the HUD, the pointer routing and the input in turn; none of them
// stops it from reaching the next.
void FrontEnd::HandleEvents(bool& quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        hud_.ProcessEvent(e);
        RoutePointerEvent(e);
        // Text comes from SDL's text events, which already have the keyboard layout and shift
        // applied; key presses serve only for erasing and submitting.
        if (e.type == SDL_TEXTINPUT) hud_.TypeText(e.text.text);
        if (e.type == SDL_KEYDOWN && engine::UI::focusedField()) {
            if (e.key.keysym.sym == SDLK_BACKSPACE) hud_.Backspace();
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) hud_.SubmitField();
        }
        switch (input_.Handle(e)) {
            case WindowAction::Quit: quit = true; break;
            case WindowAction::Resized: UpdateViewport(); break;
            case WindowAction::ToggleOverlay: hud_.overlayVisible = !hud_.overlayVisible; break;
            case WindowAction::ToggleDebugDraw: debugDraw_ = !debugDraw_; break;
            case WindowAction::ToggleFullscreen:
                fullscreen_ = !fullscreen_;
                SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                UpdateViewport();
                break;
            case WindowAction::Screenshot: {
                // The time has a resolution of one second, so the counter keeps apart shots taken
                // within the same second. Two requests in one batch of events leave only the later
                // name.
                const std::string name = "supermarket-" + std::to_string(static_cast<long>(std::time(nullptr))) + "-" +
                                         std::to_string(shotCounter_++) + ".png";
                // Taken from this frame's picture, below.
                pendingShot_ = name;
                break;
            }
            case WindowAction::None: break;
        }
    }
}

// Touches the swap interval only when the game's target has changed. The interval is returned
// whether or not vsync was granted: if the swap already used up the time, the wait that follows
// ends at once, and if not, it holds the pace.
double FrontEnd::PaceInterval() {
    const int target = rt_.app().targetFrameRate;
    if (target != pacedFor_) {
        pacedFor_ = target;
        vsync_ = FramePacer::WantsVsync(target) && SDL_GL_SetSwapInterval(1) == 0;
        if (!FramePacer::WantsVsync(target)) SDL_GL_SetSwapInterval(0);
    }
    return FramePacer::FrameInterval(target, displayHz_);
}

// Returns false when there is no window or a quit was asked for, but a quit still lets the current
// frame finish. `realDelta` is the measured length of the previous frame in seconds.
bool FrontEnd::Frame(float realDelta, const std::string* screenshot) {
    if (!window_) return false;
    const auto start = std::chrono::steady_clock::now();
    bool quit = false;
    HandleEvents(quit);
    rt_.Tick(realDelta);
    input_.FollowGameCapture();
    // Posing follows the tick so that it sees where characters have just moved to, and it runs on
    // game time, not on the real delta.
    poser_.Update(rt_, rt_.time().deltaTime);

    const int w = input_.drawableWidth(), h = input_.drawableHeight();
    renderer_.BeginFrame();
    renderer_.Render(rt_, w, h, poser_);
    if (debugDraw_) renderer_.DrawLines(CollectDebugLines(rt_, poser_), w, h);
    HudFrameInfo info;
    info.fps = fps_;
    info.frameMs = frameMs_;
    info.render = renderer_.stats();
    info.audioDriver = audio_.isOpen() ? audio_.driverName() : "none (silent)";
    info.glRenderer = glRenderer_;
    hud_.Draw(rt_, renderer_, info, w, h);

    // Both kinds of shot come before the swap, after which the back buffer's contents are
    // undefined. Only a failure of the caller's shot is remembered, for the exit code.
    if (screenshot && !SaveScreenshot(*screenshot, w, h)) screenshotFailed_ = true;
    if (!pendingShot_.empty()) {
        SaveScreenshot(pendingShot_, w, h);
        pendingShot_.clear();
    }
    // While the ladder measures, the frame is finished before the clock is read, so
    // its time is the work's and not how far ahead the driver queued it.
    if (probe_.measuring() && !fixedQuality_) glFinish();
    SDL_GL_SwapWindow(window_);

    // Covers everything from the events to the swap, including any time the swap blocks for vsync,
    // but not the pacer's wait.
    const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    ProbeQuality(ms);
    // A running average that takes a tenth of each new value: 16 ms followed by a 36 ms frame
    // gives 18. Zero means no sample yet, so the first one is taken whole.
    frameMs_ = frameMs_ == 0 ? ms : frameMs_ * 0.9f + ms * 0.1f;
    if (realDelta > 0) fps_ = fps_ == 0 ? 1.f / realDelta : fps_ * 0.9f + (1.f / realDelta) * 0.1f;
    return !quit;
}

// Feeds the probe one frame at a time until it returns a choice, which is applied and logged. A
// pinned quality or a finished probe ends it early.
void FrontEnd::ProbeQuality(float frameMs) {
    if (fixedQuality_ || probe_.done()) return;
    LadderInput in;
    in.probe = renderer_.quality();
    in.drawableHeight = input_.drawableHeight();
    if (const auto requested = engine::Screen::requestedResolution()) in.requestedHeight = requested->height;
    // Only frames that draw a furnished world say what the game costs; a splash or an
    // empty menu would promise too much.
    constexpr int kFurnished = 40;
    // Other frames are passed on as well, marked as not drawing the world; 39 meshes are still too
    // few.
    const bool drawsWorld = renderer_.stats().passes[Pass::Opaque].ran && renderer_.stats().meshes >= kFurnished;
    const auto chosen = probe_.AddFrame(frameMs, drawsWorld, in);
    if (!chosen) return;
    renderer_.SetQuality(*chosen);
    char median[32];
    std::snprintf(median, sizeof median, "%.1f", probe_.medianMs());
    engine::Debug::Log("Renderer: quality chosen from the first frames (median " + std::string(median) +
                       " ms): " + Describe(*chosen));
}

// Returns 1 when the window does not open or the requested screenshot fails, otherwise 0.
int RunWindowed(engine::Runtime& rt, const WindowOptions& options, const WindowRun& run) {
    FrontEnd fe(rt);
    if (!fe.Open(options)) return 1;
    // An explicit count wins; without one, a screenshot run lasts 30 frames and any other has no
    // limit. A count of zero or less also means no limit.
    const long frames = run.frames.value_or(run.screenshot.empty() ? -1 : 30);
    // The small margin keeps rounding in the summed time from costing one more frame; a negative
    // end means no time limit.
    const double endTime = run.seconds ? rt.time().realtimeSinceStartup + *run.seconds - 1e-9 : -1.0;
    using Clock = FramePacer::Clock;
    auto last = Clock::now();
    float delta = 1.f / 60.f;  // the first frame has no measured predecessor
    for (long frame = 1;; ++frame) {
        const auto frameStart = Clock::now();
        const bool last_frame = frames > 0 && frame >= frames;
        // Only the last counted frame carries the screenshot's path.
        const std::string* shot = last_frame && !run.screenshot.empty() ? &run.screenshot : nullptr;
        if (!fe.Frame(delta, shot)) break;
        // Leaving here skips the pacing wait, so the end is not held back by it.
        if (last_frame || rt.app().quitRequested || (run.stop && run.stop())) break;
        if (endTime >= 0 && rt.time().realtimeSinceStartup >= endTime) break;
        const auto now = FramePacer::Wait(frameStart, fe.PaceInterval());
        // Measured from the end of one wait to the end of the next, so it includes both the
        // frame's work and the sleep.
        delta = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    const bool shotFailed = fe.screenshotFailed();
    fe.Close();
    return shotFailed ? 1 : 0;
}

}  // namespace frontend
