/*
 * Finds the name field and its confirm button, shows the button only while there is text, and on
 * confirm saves the name before calling onNamed.
 */
#include "progression/LoginPanel.h"

#include "core/SavedKeys.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"

using engine::SavedState;

void LoginPanel::Awake() {
    if (!BtnVerifie) BtnVerifie = gameObject().GetComponentInChildren<engine::Button>(true);
    if (!fieldValue) fieldValue = gameObject().GetComponentInChildren<engine::InputField>(true);
    if (!BtnVerifie || !fieldValue) {
        engine::Debug::LogError("LoginPanel: the name field or its confirm button is missing");
        // Leaving early attaches no listener; the null checks in the other methods then cover the
        // reference that was not found.
        return;
    }
    const std::string stored = SavedState::GetString(SavedKeys::kStoreName);
    if (!stored.empty()) fieldValue->SetText(stored);
    BtnVerifie->AddListener([this] { NextTutorial(); });
}

void LoginPanel::LateUpdate() {
    if (BtnVerifie && fieldValue) BtnVerifie->gameObject().SetActive(!fieldValue->text().empty());
}

void LoginPanel::NextTutorial() {
    if (!fieldValue || fieldValue->text().empty()) return;  // nothing to save
    SavedState::SetString(SavedKeys::kNameOfShop, fieldValue->text());
    // Flushed before onNamed runs, because that callback may leave the scene.
    SavedState::Save();
    if (onNamed) onNamed();
}
