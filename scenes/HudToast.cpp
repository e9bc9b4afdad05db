#include "scenes/HudToast.h"

#include "engine/GameObject.h"
#include "progression/Toast.h"
#include "scenes/HudBuild.h"

namespace scenes {

void BuildHudToast(engine::Transform& hud) {
    // Under the clock, above the panels' titles; the chip is resized to each message.
    engine::GameObject* chip = Panel("ToastChip", &hud, {0.5f, 1}, {0, -150}, {900, 76}, {0.10f, 0.10f, 0.12f, 0.9f});
    chip->GetComponent<engine::Image>()->raycastTarget = false;  // taps go to what is beneath
    engine::Text* text = Label("ToastText", &chip->transform(), {0.5f, 0.5f}, {0, 0}, {860, 72}, "", 36);
    text->color = {1.0f, 0.86f, 0.35f, 1};
    text->bold = true;
    chip->SetActive(false);
    auto* toast = hud.gameObject().AddComponent<Toast>();
    toast->chip = chip;
    toast->text = text;
}

}  // namespace scenes
