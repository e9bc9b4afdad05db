#include "scenes/HudKeys.h"

#include <vector>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "progression/UIManager.h"
#include "scenes/HudBuild.h"

namespace scenes {

namespace {

constexpr float kHintSize = 38.f;  // canvas units

class KeyShortcut : public engine::Behaviour {
public:
    std::vector<engine::KeyCode> keys;

    void Update() override {
        const engine::InputState& in = gameObject().runtime().input();
        bool pressed = false;
        for (engine::KeyCode k : keys) pressed = pressed || in.GetKeyDown(k);
        if (!pressed) return;
        // Only what a tap would do: a hidden or unavailable button ignores its key too, and
        // so does one an ad's screen covers.
        auto* button = gameObject().GetComponent<engine::Button>();
        if (button && button->IsInteractable() && !CoveredByAd()) button->Click();
    }

private:
    bool CoveredByAd() const {
        const engine::GameObject* hit = engine::UI::HitTest(engine::UI::ScreenRect(gameObject()).center());
        const auto* canvas = hit ? hit->GetComponentInParent<engine::Canvas>() : nullptr;
        return canvas && canvas->EffectiveOrder() >= hud::layer::kAds;
    }
};

}  // namespace

void AddKeyShortcut(engine::GameObject& button, std::initializer_list<engine::KeyCode> keys, const char* letter) {
    button.AddComponent<KeyShortcut>()->keys.assign(keys);
    // Phones have no keys to show.
    if (engine::Application::platform() != engine::RuntimePlatform::LinuxPlayer) return;
    // On the corner, half outside, clear of the button's own label.
    engine::GameObject* chip = Panel("KeyHint", &button.transform(), {0, 1}, {4, -4}, {kHintSize, kHintSize},
                                     {0.1f, 0.1f, 0.12f, 0.85f});
    chip->GetComponent<engine::Image>()->raycastTarget = false;
    chip->GetComponent<engine::Image>()->cornerRadius = 8.f;
    engine::Text* t = Label("KeyHintText", &chip->transform(), {0.5f, 0.5f}, {0, 0}, {kHintSize, kHintSize}, letter, 26);
    t->color = {1, 1, 1, 1};
    t->bold = true;
}

void AddHudKeys(UIManager& ui) {
    using engine::KeyCode;
    if (ui._interractButton) AddKeyShortcut(*ui._interractButton, {KeyCode::E}, "E");
    if (ui._throwButton) AddKeyShortcut(*ui._throwButton, {KeyCode::Q, KeyCode::G}, "Q");
    if (ui.priceButton) AddKeyShortcut(*ui.priceButton, {KeyCode::T}, "T");
}

}  // namespace scenes
