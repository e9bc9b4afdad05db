// The on-screen joystick's model: a drag area on the screen (pixels, origin bottom-left).
// A touch that begins inside the area takes the stick; the knob follows it up to `radius`
// pixels from where it began (or from the area's centre when not floating), and the
// knob's offset over the radius becomes the "Horizontal" and "Vertical" axes, written as
// virtual axes. Released, the override is removed, so the axes read 0 unless a key is
// held. Hidden (Hide, or the object switched off), it takes no touches and clears the axes.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/Component.h"

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, bottom-left corner and size
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class Joystick final : public Behaviour {
public:
    ScreenRect area{0, 0, 480, 480};
    float radius = 110.f;      // knob travel, pixels
    float deadZone = 0.08f;    // fraction of the radius that still reads as 0
    bool floating = true;      // the stick's base goes where the touch began
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    void Show();
    void Hide();
    bool visible() const { return visible_; }
    bool dragging() const { return finger_ >= 0; }
    glm::vec2 axes() const { return axes_; }
    glm::vec2 basePosition() const { return base_; }
    glm::vec2 knobPosition() const { return base_ + knob_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Release();
    bool visible_ = true;
    int finger_ = -1;
    glm::vec2 base_{0};
    glm::vec2 knob_{0};
    glm::vec2 axes_{0};
};

}  // namespace engine
