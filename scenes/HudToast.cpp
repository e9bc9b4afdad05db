#include "scenes/HudToast.h"

#include "engine/GameObject.h"
#include "progression/Toast.h"
#include "scenes/HudBuild.h"

namespace scenes {

void BuildHudToast(engine::Transform& hud) {
    // Over the lower middle of the view, clear of the top bar, the guide's band and the
    // thumbs' controls at the sides; the chip is resized to each message.
    engine::GameObject* chip = Panel("ToastChip", &hud, {0.5f, 0}, {0, 330}, {900, 68}, {0.10f, 0.10f, 0.12f, 0.92f});
    chip->GetComponent<engine::Image>()->raycastTarget = false;  // taps go to what is beneath
    engine::Text* text = Label("ToastText", &chip->transform(), {0.5f, 0.5f}, {0, 0}, {860, 64}, "", 34);
    text->color = {1.0f, 0.86f, 0.35f, 1};
    text->bold = true;
    OnLayer(*chip, hud::layer::kOverlay);  // the answer to a tap on any panel
    chip->SetActive(false);
    auto* toast = hud.gameObject().AddComponent<Toast>();
    toast->chip = chip;
    toast->text = text;
}

}  // namespace scenes
