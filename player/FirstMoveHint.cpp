#include "player/FirstMoveHint.h"

#include "core/SavedKeys.h"
#include "engine/GameObject.h"
#include "engine/Joystick.h"
#include "engine/Store.h"

using engine::SavedState;

void FirstMoveHint::Awake() { RegisterInvoke("FireFirstMoveHint", &FirstMoveHint::FireHint); }

void FirstMoveHint::Start() {
    stick_ = gameObject().GetComponent<engine::Joystick>();
    if (SavedState::GetInt(SavedKeys::kFirstMove, 0) == 1) {
        hintOff_ = true;
        firstMoveArmed = false;
    }
}

void FirstMoveHint::moveTutorial() {
    if (!hintOff_) firstMoveArmed = true;
}

void FirstMoveHint::Update() {
    // The joystick updates before or after this in the same frame; either way a drag
    // shows in its axes by the next frame at the latest.
    if (!stick_ || !stick_->dragging() || stick_->axes() == glm::vec2(0)) return;
    if (!hintArmed() || hintPending_) return;
    hintPending_ = true;
    SavedState::SetInt(SavedKeys::kFirstMove, 1);
    SavedState::Save();
    Invoke("FireFirstMoveHint", firstMoveDelay);
}

void FirstMoveHint::FireHint() {
    hintPending_ = false;
    firstMoveArmed = false;
    if (onFirstMove) onFirstMove();
}
