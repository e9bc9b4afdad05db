// The joystick's first-move hint: the first time a new player drags the on-screen
// joystick while the hint is armed, "FirstMove" = 1 is saved and flushed, and 2 seconds of
// game time later `onFirstMove` runs (the guide's next step) and the hint disarms. A
// player whose "FirstMove" was 1 at start never sees it; moveTutorial() arms it again
// for everybody else. It watches a joystick on the same object.
#pragma once

#include <functional>

#include "engine/Component.h"

namespace engine {
class Joystick;
}

class FirstMoveHint : public engine::Behaviour {
public:
    bool firstMoveArmed = true;   // armed at start unless "FirstMove" was saved as 1
    float firstMoveDelay = 2.f;   // game seconds from the first drag to the hook
    std::function<void()> onFirstMove;

    // Arms the hint (the guide calls it), unless it is off for good.
    void moveTutorial();
    bool hintArmed() const { return firstMoveArmed && !hintOff_; }
    bool hintPending() const { return hintPending_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void FireHint();
    engine::Joystick* stick_ = nullptr;
    bool hintOff_ = false;      // "FirstMove" was 1 at start
    bool hintPending_ = false;  // saved; the hook is on its way
};
