#include "player/TutorialManager.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

TutorialManager* TutorialManager::instance = nullptr;

int TutorialManager::CurrentOrientation() { return engine::Screen::height() > engine::Screen::width() ? 1 : 0; }

void TutorialManager::Start() {
    if (!instance) instance = this;
    initialOrientation = CurrentOrientation();
}

void TutorialManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialManager::Update() {
    if (hasRotatedScreen && hasMovedJoystick) return;
    if (!hasRotatedScreen && CurrentOrientation() != initialOrientation) {
        initialOrientation = CurrentOrientation();
        ScreenHasRotated();
    }
    if (hasRotatedScreen && !hasMovedJoystick &&
        (std::abs(engine::Input::GetAxis("Horizontal")) > 0.1f || std::abs(engine::Input::GetAxis("Vertical")) > 0.1f))
        JoystickMoved();
}

void TutorialManager::StartRotateScreenStep() {
    if (onRotateScreenStep) onRotateScreenStep();
    engine::Debug::Log("Rotate the screen to continue.");
}

void TutorialManager::ScreenHasRotated() {
    hasRotatedScreen = true;
    TriggerRotateScreenStep();
}

void TutorialManager::TriggerRotateScreenStep() {
    if (onMoveJoystickStep) onMoveJoystickStep();
    engine::Debug::Log("Move the joystick to continue.");
}

void TutorialManager::JoystickMoved() {
    hasMovedJoystick = true;
    TriggerMoveJoystickStep();
}

void TutorialManager::TriggerMoveJoystickStep() {
    if (onNextTaskStep) onNextTaskStep();
    engine::Debug::Log("Tutorial completed.");
}
