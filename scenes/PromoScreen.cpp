/*
 * Shows the cross promotion's current card in a modal dialog. BuildPromoScreen makes the dialog
 * once and leaves it hidden; PromoView then asks CrossPromoManager in each LateUpdate whether
 * there is a card, copies it into the dialog and switches the panel to match. The buttons change
 * nothing on screen themselves: they call the manager, and the next update shows the result.
 */
#include "scenes/PromoScreen.h"

#include "content/AdScreens.h"
#include "engine/GameObject.h"
#include "scenes/AdFace.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"
#include "services/CrossPromoManager.h"

namespace scenes {

namespace {

class PromoView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Button> get, close;
    AdFace face;

    // With no manager or no card, the panel is hidden and the rest is skipped, so the old texts
    // stay in it unseen.
    void LateUpdate() override {
        CrossPromoManager* cp = CrossPromoManager::instance;
        const CrossPromoCreater* shown = cp ? cp->CPObbject() : nullptr;
        if (panel) panel->SetActive(shown != nullptr);
        if (!shown) return;
        ShowAdFace(face, shown->card.title, shown->card.description, shown->card.iconColour);
        const std::string left = cp->countdownText();
        if (countdown) countdown->text = left;
        for (engine::Button* b : {get.get(), close.get()}) {
            if (!b) continue;
            b->interactable = cp->controlsEnabled();
            // The reason is empty while the buttons work. Otherwise it is the countdown's text, or
            // the general wait message when there is none to show.
            b->unavailableReason = cp->controlsEnabled() ? "" : left.empty() ? content::kPromoWait : left;
        }
    }
};

}  // namespace

void BuildPromoScreen(engine::GameObject& canvas) {
    const glm::vec2 size{1000, 700};
    engine::GameObject* card = ModalCard(&canvas.transform(), "CrossPromoDialog", size);
    engine::GameObject* panel = &card->transform().parent()->gameObject();
    OnLayer(*panel, hud::layer::kAdModal, true);
    engine::Transform* c = &card->transform();
    // Sits on the canvas and not on the panel, since it has to keep updating while the panel is
    // off in order to switch it on again.
    auto* view = canvas.AddComponent<PromoView>();
    view->face = BuildAdFace(c, "CrossPromo", {size.x, size.y - 170});
    view->countdown = Label("CrossPromoCountdown", c, {0.5f, 0}, {0, 200}, {600, 50}, "", 36);
    view->countdown->color = hud::kOrange;
    view->countdown->bold = true;
    view->get = TextButton("CrossPromoGetButton", c, {0.5f, 0}, {0, 90}, {420, 110}, content::kAdGet, hud::kGreen, [] {
        if (CrossPromoManager::instance) CrossPromoManager::instance->Get();
    });
    view->close = TextButton("CrossPromoCloseButton", c, {1, 1}, {-70, -70}, {100, 100}, "X", {0.35f, 0.37f, 0.42f, 1}, [] {
        if (CrossPromoManager::instance) CrossPromoManager::instance->DestroyCrossPromotion();
    });
    engine::GameObject* mark = Panel("CrossPromoMark", c, {0, 1}, {80, -60}, {110, 60}, hud::kArrow);
    Label("CrossPromoMarkText", &mark->transform(), {0.5f, 0.5f}, {0, 0}, {110, 60}, content::kAdMark, 36)->bold = true;
    panel->SetActive(false);
    view->panel = panel;
}

}  // namespace scenes
