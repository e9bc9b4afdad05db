// Input as the game reads it: touches, the pointer, keys and named axes, plus the
// question "is this finger over a HUD element". The front end (or a test script)
// feeds the state before each frame; the runtime ages it at the end of the frame
// (Began becomes Stationary, Ended touches go, key downs and ups clear).
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};       // pixels, origin bottom-left
    glm::vec2 deltaPosition{0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, A, D, E, K, S, W, Q, R, F, Tab, Space, Escape, Return, LeftShift,
    UpArrow, DownArrow, LeftArrow, RightArrow, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4,
    Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Plus, Minus,
    B, C, G, H, I, J, L, M, N, O, P, T, U, V, X, Y, Z
};

class InputState {
public:
    // --- Feeding (front end, scripts)
    void TouchBegin(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchEnd(int fingerId);
    void SetMousePosition(glm::vec2 position);
    void MouseButton(int button, bool down);
    void Key(KeyCode key, bool down);
    // Overrides an axis until cleared (the on-screen joystick drives Horizontal/Vertical).
    void SetVirtualAxis(const std::string& name, float value);
    void ClearVirtualAxis(const std::string& name);
    // The UI installs its hit test here.
    std::function<bool(glm::vec2)> uiHitTest;

    // --- Reading
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    glm::vec2 mousePosition() const { return mouse_; }
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    bool GetMouseButton(int b) const { return mouseHeld_.count(b) > 0; }
    bool GetMouseButtonDown(int b) const { return mouseDown_.count(b) > 0; }
    bool GetMouseButtonUp(int b) const { return mouseUp_.count(b) > 0; }
    bool GetKey(KeyCode k) const { return keysHeld_.count(k) > 0; }
    bool GetKeyDown(KeyCode k) const { return keysDown_.count(k) > 0; }
    bool GetKeyUp(KeyCode k) const { return keysUp_.count(k) > 0; }
    float GetAxis(std::string_view name) const;
    // Named buttons: "Fire1" is the primary mouse button (a tap arrives as one too).
    bool GetButtonDown(std::string_view name) const;
    bool IsOverUI(glm::vec2 position) const { return uiHitTest && uiHitTest(position); }
    // Whether the given finger (or the mouse, for -1) is over a HUD element.
    bool IsPointerOverUI(int fingerId = -1) const;

    // Called by the runtime once a frame is done.
    void EndFrame();
    void Reset();

private:
    std::vector<Touch> touches_;
    glm::vec2 mouse_{0}, mouseDelta_{0};
    bool mouseKnown_ = false;
    std::set<int> mouseHeld_, mouseDown_, mouseUp_;
    std::set<KeyCode> keysHeld_, keysDown_, keysUp_;
    std::map<std::string, float, std::less<>> virtualAxes_;
};

// Static view of the running runtime's input.
struct Input {
    static InputState& state();
    static int touchCount() { return static_cast<int>(state().touches().size()); }
    static Touch GetTouch(int index) { return state().touches().at(static_cast<std::size_t>(index)); }
    static glm::vec2 mousePosition() { return state().mousePosition(); }
    static bool GetMouseButton(int b) { return state().GetMouseButton(b); }
    static bool GetMouseButtonDown(int b) { return state().GetMouseButtonDown(b); }
    static bool GetMouseButtonUp(int b) { return state().GetMouseButtonUp(b); }
    static bool GetKey(KeyCode k) { return state().GetKey(k); }
    static bool GetKeyDown(KeyCode k) { return state().GetKeyDown(k); }
    static bool GetKeyUp(KeyCode k) { return state().GetKeyUp(k); }
    static float GetAxis(std::string_view name) { return state().GetAxis(name); }
    static bool GetButtonDown(std::string_view name) { return state().GetButtonDown(name); }
    static bool IsPointerOverUI(int fingerId = -1) { return state().IsPointerOverUI(fingerId); }
};

}  // namespace engine
