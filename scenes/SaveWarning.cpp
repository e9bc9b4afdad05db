#include "scenes/SaveWarning.h"

#include <string>

#include "engine/Store.h"
#include "engine/UI.h"
#include "scenes/HudBuild.h"

namespace scenes {

void SaveWarningLine::Update() {
    const engine::KeyValueStore& store = engine::SavedState::Current();
    const engine::StoreStatus status = store.Status();
    const bool lost = status == engine::StoreStatus::ReadOnly || status == engine::StoreStatus::Unavailable;
    if (line && lost) line->text = "Progress will not be saved: " + store.StatusReason();
    if (chip && chip->activeSelf() != lost) chip->SetActive(lost);
}

void BuildSaveWarning(engine::Transform* hud) {
    engine::GameObject* chip = Panel("SaveWarning", hud, {0.5f, 1}, {0, -135}, {880, 54}, hud::kRed);
    chip->GetComponent<engine::Image>()->raycastTarget = false;  // a notice, not a control
    engine::Text* line = Label(std::string(kSaveWarningName), &chip->transform(), {0.5f, 0.5f}, {0, 0}, {860, 50},
                               "", 30);
    line->color = {1, 1, 1, 1};
    // On the HUD itself, which stays active while the line is hidden.
    auto* watch = hud->gameObject().AddComponent<SaveWarningLine>();
    watch->chip = chip;
    watch->line = line;
    watch->Update();  // shown from the first frame on
}

}  // namespace scenes
