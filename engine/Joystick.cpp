/*
 * Lets one finger at a time drive two virtual axes. Update claims a finger, follows it by id and
 * writes the axes on each run, while Release undoes all of that when the touch ends or the stick
 * is hidden or disabled.
 */
#include "engine/Joystick.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

namespace engine {

void Joystick::Awake() {
    base_ = area.center();
}

void Joystick::Show() { visible_ = true; }

void Joystick::Hide() {
    visible_ = false;
    Release();
}

void Joystick::OnDisable() { Release(); }

void Joystick::Release() {
    // An idle stick leaves the axes alone, so it can't wipe an override set elsewhere.
    if (finger_ >= 0 || axes_ != glm::vec2(0)) {
        InputState& in = gameObject().runtime().input();
        in.ClearVirtualAxis(horizontalAxis);
        in.ClearVirtualAxis(verticalAxis);
    }
    finger_ = -1;
    knob_ = axes_ = glm::vec2(0);
    base_ = area.center();
}

void Joystick::Update() {
    if (!visible_) return;
    InputState& in = gameObject().runtime().input();
    if (finger_ < 0) {
        for (const Touch& t : in.touches()) {
            // Only a touch that starts inside counts; one that slides in is ignored.
            if (t.phase != TouchPhase::Began || !area.Contains(t.position)) continue;
            finger_ = t.fingerId;
            base_ = floating ? t.position : area.center();
            break;
        }
        if (finger_ < 0) return;
    }
    const Touch* t = in.FindTouch(finger_);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        Release();
        return;
    }
    glm::vec2 offset = t->position - base_;
    // Keeps the division below away from a zero or tiny radius.
    const float r = radius > 1e-3f ? radius : 1.f;
    if (glm::length(offset) > r) offset = glm::normalize(offset) * r;
    knob_ = offset;
    glm::vec2 a = offset / r;
    // With the default radius of 110, an 8 pixel offset gives 0.073, below 0.08, so the axes read
    // 0 although the knob has moved.
    if (glm::length(a) < deadZone) a = glm::vec2(0);
    axes_ = a;
    in.SetVirtualAxis(horizontalAxis, a.x);
    in.SetVirtualAxis(verticalAxis, a.y);
}

}  // namespace engine
