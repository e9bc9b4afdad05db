#include "scenes/ConsentDialog.h"

#include "content/AdScreens.h"
#include "engine/GameObject.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"
#include "services/AdDisplay.h"

namespace scenes {

namespace {

// Shows the dialog while the service asks and has somewhere to send the answer. Once
// answered it stays down until the service asks again, so a second tap before the
// service has caught up sends nothing.
class ConsentView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> dialog;
    bool answered = false;

    void LateUpdate() override {
        const bool asked = ads::Display().consentNeeded && ads::Actions().consent;
        if (!ads::Display().consentNeeded) answered = false;
        if (dialog) dialog->SetActive(asked && !answered);
    }
    void Answer(bool personalised) {
        if (answered || !dialog || !dialog->activeSelf()) return;
        answered = true;
        dialog->SetActive(false);
        if (auto consent = ads::Actions().consent) consent(personalised);
    }
};

}  // namespace

void BuildConsentDialog(engine::GameObject& canvas) {
    engine::GameObject* card = ModalCard(&canvas.transform(), "ConsentDialog", {1040, 600});
    engine::GameObject* dialog = &card->transform().parent()->gameObject();
    OnLayer(*dialog, hud::layer::kAdModal, true);
    engine::Transform* c = &card->transform();
    Label("ConsentTitle", c, {0.5f, 1}, {0, -70}, {960, 80}, content::kConsentTitle, 52)->bold = true;
    Label("ConsentText", c, {0.5f, 1}, {0, -250}, {940, 240}, content::kConsentText, 36)->color = hud::kInk;
    auto* view = canvas.AddComponent<ConsentView>();
    engine::Ref<ConsentView> v = view;
    TextButton("ConsentDeclineButton", c, {0.5f, 0}, {-230, 90}, {400, 110}, content::kConsentDecline, hud::kOrange,
               [v] { if (v) v->Answer(false); });
    TextButton("ConsentAcceptButton", c, {0.5f, 0}, {230, 90}, {400, 110}, content::kConsentAccept, hud::kGreen,
               [v] { if (v) v->Answer(true); });
    dialog->SetActive(false);
    view->dialog = dialog;
}

}  // namespace scenes
