/*
 * Turns touch, pointer and key events into a state that can be read any number of times during a
 * frame. Feeding calls update positions and held sets and note presses and releases in separate
 * sets. EndFrame wipes those notes and the movement but keeps what is held, the pointer position
 * and the virtual axes, so an event is seen as new only until the next EndFrame.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {

// An older touch with the same id is dropped first, so FindTouch has one match at most. If a
// finger lifts and lands again within a frame, only the new touch remains.
void InputState::TouchBegin(int fingerId, glm::vec2 position) {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; }),
                   touches_.end());
    touches_.push_back(Touch{fingerId, position, glm::vec2(0), TouchPhase::Began});
}

void InputState::TouchMove(int fingerId, glm::vec2 position) {
    for (Touch& t : touches_) {
        if (t.fingerId != fingerId) continue;
        // Adds up over the frame: moves from x 10 to 14 to 17 give 4 + 3 = 7.
        t.deltaPosition += position - t.position;
        t.position = position;
        // A touch that moves in its first frame stays Began, or readers would miss its start.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        return;
    }
}

void InputState::TouchEnd(int fingerId) {
    // The touch stays listed until EndFrame, so readers get to see it end.
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) t.phase = TouchPhase::Ended;
}

void InputState::SetMousePosition(glm::vec2 position) {
    // The first position the pointer reports is where it is, not a movement from 0,0.
    if (mouseKnown_) mouseDelta_ += position - mouse_;
    mouse_ = position;
    mouseKnown_ = true;
}

void InputState::MouseButton(int button, bool down) {
    if (down) {
        // Repeated downs of a held button don't count as new presses, and an up without a press is
        // ignored. Pressed and released within one frame, it shows as both down and up, but not
        // held.
        if (mouseHeld_.insert(button).second) mouseDown_.insert(button);
    } else if (mouseHeld_.erase(button)) {
        mouseUp_.insert(button);
    }
}

void InputState::Key(KeyCode key, bool down) {
    if (down) {
        if (keysHeld_.insert(key).second) keysDown_.insert(key);
    } else if (keysHeld_.erase(key)) {
        keysUp_.insert(key);
    }
}

void InputState::SetVirtualAxis(const std::string& name, float value) { virtualAxes_[name] = value; }
void InputState::ClearVirtualAxis(const std::string& name) { virtualAxes_.erase(name); }

const Touch* InputState::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

float InputState::GetAxis(std::string_view name) const {
    // An override wins even when it is 0, so the keys are not consulted until it is cleared. A
    // value of 1.5 reads as 1.
    if (auto it = virtualAxes_.find(name); it != virtualAxes_.end()) return std::clamp(it->second, -1.f, 1.f);
    auto keyAxis = [&](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        float v = 0;
        if (GetKey(pos1) || GetKey(pos2)) v += 1;
        if (GetKey(neg1) || GetKey(neg2)) v -= 1;
        return v;
    };
    // Opposite keys cancel out: A and D together give 0.
    if (name == "Horizontal") return keyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    if (name == "Vertical") return keyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    // Pointer axes: a tenth of the pointer's movement this frame, in pixels.
    if (name == "Mouse X") return mouseDelta_.x * 0.1f;
    if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
    return 0.f;
}

bool InputState::GetButtonDown(std::string_view name) const {
    if (name == "Fire1") return GetMouseButtonDown(0);
    return false;
}

bool InputState::IsPointerOverUI(int fingerId) const {
    if (fingerId < 0) return IsOverUI(mouse_);
    const Touch* t = FindTouch(fingerId);
    // A finger that is not listed counts as not over the UI.
    return t && IsOverUI(t->position);
}

void InputState::EndFrame() {
    // Must run before the loop below, which sets the touches left to Stationary; the other way
    // round, ended touches would stay in the list.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }
    mouseDelta_ = glm::vec2(0);
    mouseDown_.clear();
    mouseUp_.clear();
    keysDown_.clear();
    keysUp_.clear();
}

void InputState::Reset() {
    // The hit test is installed once by the UI, so it outlives the reset. `mouseKnown_` does not,
    // so the next pointer position gives no movement.
    auto hit = std::move(uiHitTest);
    *this = InputState{};
    uiHitTest = std::move(hit);
}

InputState& Input::state() { return Runtime::Current().input(); }

}  // namespace engine
