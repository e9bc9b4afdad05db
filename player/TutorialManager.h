// The look-around hint and the rotate-the-screen and move-the-joystick steps of the
// first play. The hint goes once the view has turned, by a finger or otherwise; the
// rotate step is asked for after the hint's first touch; turning the screen (on a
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
    engine::Ref<engine::Transform> lookBody;    // what turns when the player looks around
    static constexpr float kLookedAroundDegrees = 30;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Asks the player to look around, in the prompt box, until the view has turned.
    void ShowLookHint();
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
    float BodyYaw() const;
    void HideLookHintOnceTurned();
    bool lookHintShown_ = false;
    float lookYaw_ = 0;
    bool joystickAsked_ = false;  // the joystick step was asked for, by a rotation or the first move
    bool asking_ = false;         // the prompt box is the steps' own
};
