/*
 * Shows the cashier's status on the HUD, copying its text into a small chip every frame and hiding
 * the chip when the text is empty. The updating behaviour sits on the UI's own object, not on the
 * chip it switches off.
 */
#include "scenes/CashierStatus.h"

#include "progression/TillCashier.h"
#include "progression/UIManager.h"
#include "scenes/HudBuild.h"

namespace scenes {

namespace {

class CashierStatusLine : public engine::Behaviour {
public:
    engine::Ref<TillCashier> cashier;
    engine::Ref<engine::GameObject> chip;
    engine::Ref<engine::Text> text;

    void LateUpdate() override {
        // No cashier gives an empty text, which hides the chip. The const reference keeps the
        // temporary string alive to the end of the function.
        const std::string& status = cashier ? cashier->StatusText() : std::string();
        if (chip) chip->SetActive(!status.empty());
        if (text) text->text = status;
    }
};

}  // namespace

void BuildCashierStatus(UIManager& ui, TillCashier& cashier) {
    // Under the money and level readouts at the top left.
    engine::GameObject* chip = Panel("CashierStatus", &ui.transform(), {0, 1}, {250, -228}, {460, 48}, hud::kChip);
    chip->GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text* text = Label("CashierStatusText", &chip->transform(), {0.5f, 0.5f}, {0, 0}, {450, 44}, "", 26);
    text->color = {1, 1, 1, 1};
    auto* line = ui.gameObject().AddComponent<CashierStatusLine>();
    line->cashier = &cashier;
    line->chip = chip;
    line->text = text;
    chip->SetActive(false);
}

}  // namespace scenes
