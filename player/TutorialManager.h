// The rotate-the-screen and move-the-joystick steps of the first play.
#pragma once

#include <functional>

#include "engine/Component.h"

class TutorialManager : public engine::Behaviour {
public:
    static TutorialManager* instance;
    std::function<void()> onRotateScreenStep, onMoveJoystickStep, onNextTaskStep;  // scene events
    bool hasRotatedScreen = false, hasMovedJoystick = false;
    int initialOrientation = 0;  // screen orientation: 0 landscape, 1 portrait

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartRotateScreenStep();
    void TriggerRotateScreenStep();
    void TriggerMoveJoystickStep();
    void ScreenHasRotated();
    void JoystickMoved();

    static int CurrentOrientation();
};
