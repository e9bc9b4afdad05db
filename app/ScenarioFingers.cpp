// Fingers on the screen for scenarios: touches fed to the engine's input exactly as the
// window's input bridge feeds real ones, so the look, the joystick and anything that
// reads touches can be scripted.
#include <array>
#include <cmath>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace {

constexpr long long kMaxFinger = 31;

std::optional<glm::vec2> ScreenPoint(ScenarioRunner& r, const std::string& x, const std::string& y, std::string_view cmd) {
    const auto fx = r.Real(x, 0, 1, cmd, "x as a fraction of the screen's width");
    const auto fy = fx ? r.Real(y, 0, 1, cmd, "y as a fraction of the screen's height") : std::nullopt;
    if (!fy) return std::nullopt;
    // The last pixel is width - 1: a fraction of 1 lands on the screen's edge, not past it.
    return glm::vec2(static_cast<float>(*fx) * static_cast<float>(engine::Screen::width() - 1),
                     static_cast<float>(*fy) * static_cast<float>(engine::Screen::height() - 1));
}

std::optional<int> Finger(ScenarioRunner& r, const std::string& word, std::string_view cmd) {
    const auto id = r.Whole(word, 0, kMaxFinger, cmd, "a finger id");
    return id ? std::optional<int>(static_cast<int>(*id)) : std::nullopt;
}

bool Down(const engine::InputState& in, int id) {
    const engine::Touch* t = in.FindTouch(id);
    return t && t->phase != engine::TouchPhase::Ended && t->phase != engine::TouchPhase::Canceled;
}

bool FingerDown(ScenarioRunner& r, const ScriptWords& w) {
    const auto id = Finger(r, w[2], "finger down");
    const auto p = id ? ScreenPoint(r, w[3], w[4], "finger down") : std::nullopt;
    if (!p) return false;
    engine::InputState& in = r.rt().input();
    if (Down(in, *id)) return r.Fail("finger " + w[2] + " is already down");
    in.TouchBegin(*id, *p);
    return true;
}

bool FingerMove(ScenarioRunner& r, const ScriptWords& w) {
    const auto id = Finger(r, w[2], "finger move");
    const auto p = id ? ScreenPoint(r, w[3], w[4], "finger move") : std::nullopt;
    if (!p) return false;
    engine::InputState& in = r.rt().input();
    if (!Down(in, *id)) return r.Fail("finger " + w[2] + " is not down");
    in.TouchMove(*id, *p);
    return true;
}

bool FingerUp(ScenarioRunner& r, const ScriptWords& w) {
    const auto id = Finger(r, w[2], "finger up");
    if (!id) return false;
    engine::InputState& in = r.rt().input();
    if (!Down(in, *id)) return r.Fail("finger " + w[2] + " is not down");
    in.TouchEnd(*id);
    return true;
}

// A whole gesture: down, a straight slide with one move a frame, up.
bool Drag(ScenarioRunner& r, const ScriptWords& w) {
    const auto from = ScreenPoint(r, w[1], w[2], "drag");
    const auto to = from ? ScreenPoint(r, w[3], w[4], "drag") : std::nullopt;
    const auto seconds = to ? r.Seconds(w[5], "drag") : std::nullopt;
    if (!seconds) return false;
    engine::InputState& in = r.rt().input();
    int id = 0;  // the lowest finger not down, as the window numbers new fingers
    while (in.FindTouch(id)) ++id;
    const long long frames = std::max(1LL, std::llround(*seconds * 60.0));
    in.TouchBegin(id, *from);
    r.Step();
    for (long long i = 1; i <= frames && !r.stopped(); ++i) {
        const float f = static_cast<float>(static_cast<double>(i) / static_cast<double>(frames));
        in.TouchMove(id, *from + (*to - *from) * f);
        r.Step();
    }
    in.TouchEnd(id);
    r.Step();
    return true;
}

const std::array kCommands{
    ScriptCommand{"finger down", "ID X Y", "put finger ID (0 to 31) on the screen at X Y", FingerDown},
    ScriptCommand{"finger move", "ID X Y", "slide the finger to X Y", FingerMove},
    ScriptCommand{"finger up", "ID", "lift the finger", FingerUp},
    ScriptCommand{"drag", "X1 Y1 X2 Y2 S",
                  "a finger down at X1 Y1 slides to X2 Y2 in S seconds, one move\n"
                  "a frame, and lifts (plays the frames itself)",
                  Drag},
};

}  // namespace

std::span<const ScriptCommand> FingerScriptCommands() { return kCommands; }
