#include "player/TutorialManager.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "content/Guide.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace guide = content::guide;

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
    HideLookHintOnceTurned();
    if (hasMovedJoystick) return;
    if (!hasRotatedScreen && CurrentOrientation() != initialOrientation) {
        initialOrientation = CurrentOrientation();
        ScreenHasRotated();
    }
    // The joystick counts once it was asked for: after a rotation, or after the first-move
    // hint, which asks for it without a rotation.
    if ((hasRotatedScreen || joystickAsked_) &&
        (std::abs(engine::Input::GetAxis("Horizontal")) > 0.1f || std::abs(engine::Input::GetAxis("Vertical")) > 0.1f))
        JoystickMoved();
}

float TutorialManager::BodyYaw() const {
    const engine::Vector3 f = lookBody ? lookBody->forward() : engine::Vector3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

void TutorialManager::ShowLookHint() {
    if (asking_) return;  // the steps after it are under way
    lookHintShown_ = true;
    lookYaw_ = BodyYaw();
    if (promptText) promptText->text = guide::kLookAround;
    if (promptBox) promptBox->SetActive(true);
}

// A player who looks around without a finger on the view (a captured desktop pointer)
// has done what the hint asks too.
void TutorialManager::HideLookHintOnceTurned() {
    if (!lookHintShown_ || asking_) return;
    float turned = std::fmod(std::abs(BodyYaw() - lookYaw_), 360.f);
    if (turned > 180) turned = 360 - turned;
    if (turned <= kLookedAroundDegrees) return;
    lookHintShown_ = false;
    if (promptBox) promptBox->SetActive(false);
}

void TutorialManager::StartRotateScreenStep() {
    if (onRotateScreenStep) onRotateScreenStep();
    engine::Debug::Log(guide::kRotateLog);
    asking_ = true;
    ShowAsk();
}

void TutorialManager::ScreenHasRotated() {
    hasRotatedScreen = true;
    TriggerRotateScreenStep();
}

void TutorialManager::TriggerRotateScreenStep() {
    joystickAsked_ = true;
    if (onMoveJoystickStep) onMoveJoystickStep();
    engine::Debug::Log(guide::kJoystickLog);
    // The look-around hint on screen is the steps' place too.
    if (promptBox && promptBox->activeSelf()) asking_ = true;
    ShowAsk();
}

void TutorialManager::JoystickMoved() {
    hasMovedJoystick = true;
    TriggerMoveJoystickStep();
}

void TutorialManager::TriggerMoveJoystickStep() {
    hasMovedJoystick = true;
    if (onNextTaskStep) onNextTaskStep();
    engine::Debug::Log(guide::kTutorialDoneLog);
    ShowAsk();
}

// The step still to do, in the prompt box: a rotation asked before the screen turned,
// the joystick once it turned (or the first move asked for it), nothing once moved.
void TutorialManager::ShowAsk() {
    if (!asking_) return;
    const char* ask = nullptr;
    if (!hasMovedJoystick && (hasRotatedScreen || joystickAsked_)) ask = guide::kMoveJoystick;
    else if (!hasMovedJoystick) ask = CurrentOrientation() == 0 ? guide::kRotateToPortrait : guide::kRotateToLandscape;
    if (!ask) asking_ = false;
    if (promptText) promptText->text = ask ? ask : "";
    if (promptBox) promptBox->SetActive(ask != nullptr);
}

std::string TutorialManager::PromptShown() const {
    return asking_ && promptBox && promptBox->activeSelf() && promptText ? promptText->text : std::string();
}
