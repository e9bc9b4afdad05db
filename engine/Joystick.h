// The on-screen joystick's model: a drag area on the screen (pixels, origin bottom-left).
// A touch that begins inside the area takes the stick; the knob follows it up to `radius`
// pixels from where it began (or from the area's centre when not floating), and the
// knob's offset over the radius becomes the "Horizontal" and "Vertical" axes, written as
// virtual axes. Released, the override is removed, so the axes read 0 unless a key is
// held. Hidden (Hide, or the object switched off), it takes no touches and clears the axes.
//
// It also carries the game's first-move hint: unless the saved int "FirstMove" is 1 at
// start (then the hint is off for good), the first drag while the hint is armed saves
// "FirstMove" = 1, flushes the store, and 2 seconds of game time later calls
// `onFirstMove` (may be empty) and disarms the hint. moveTutorial() arms it again.
#pragma once

#include <functional>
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
    static constexpr const char* kFirstMoveKey = "FirstMove";

    ScreenRect area{0, 0, 480, 480};
    float radius = 110.f;      // knob travel, pixels
    float deadZone = 0.08f;    // fraction of the radius that still reads as 0
    bool floating = true;      // the stick's base goes where the touch began
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    bool firstMoveArmed = true;   // the hint is armed at start (unless "FirstMove" was saved as 1)
    float firstMoveDelay = 2.f;   // game seconds from the first drag to the hook
    std::function<void()> onFirstMove;

    void Show();
    void Hide();
    bool visible() const { return visible_; }
    bool dragging() const { return finger_ >= 0; }
    glm::vec2 axes() const { return axes_; }
    glm::vec2 basePosition() const { return base_; }
    glm::vec2 knobPosition() const { return base_ + knob_; }
    // Arms the first-move hint (the guide calls it), unless it is off for good.
    void moveTutorial();
    bool hintArmed() const { return firstMoveArmed && !hintOff_; }
    bool hintPending() const { return hintPending_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Release();
    void FireHint();
    bool visible_ = true;
    int finger_ = -1;
    glm::vec2 base_{0};
    glm::vec2 knob_{0};
    glm::vec2 axes_{0};
    bool hintOff_ = false;      // "FirstMove" was 1 at start
    bool hintPending_ = false;  // saved; the hook is on its way
};

}  // namespace engine
