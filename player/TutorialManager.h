// The rotate-the-screen and move-the-joystick steps of the first play. The rotate step
// is asked for after the look-around hint's first touch; turning the screen (on a
// desktop, resizing the window across its aspect ratio) or the joystick's first-move
// hint asks for the joystick, and moving it ends the steps. While the steps are asked
// for, their words show in the prompt box.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

class TutorialManager : public engine::Behaviour {
public:
    static TutorialManager* instance;
    std::function<void()> onRotateScreenStep, onMoveJoystickStep, onNextTaskStep;  // scene events
    bool hasRotatedScreen = false, hasMovedJoystick = false;
    int initialOrientation = 0;  // screen orientation: 0 landscape, 1 portrait
    engine::Ref<engine::GameObject> promptBox;  // shown while a step is asked for
    engine::Ref<engine::Text> promptText;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartRotateScreenStep();
    void TriggerRotateScreenStep();
    void TriggerMoveJoystickStep();
    void ScreenHasRotated();
    void JoystickMoved();

    // What the prompt box asks now; empty while it is hidden.
    std::string PromptShown() const;
    static int CurrentOrientation();

private:
    void ShowAsk();
    bool joystickAsked_ = false;  // the joystick step was asked for, by a rotation or the first move
    bool asking_ = false;         // the prompt box is the steps' own
};
