#include "scenes/HudReticle.h"

#include "engine/UI.h"
#include "player/PlayerInteract.h"
#include "progression/UIManager.h"
#include "scenes/HudBuild.h"

namespace scenes {

namespace {

constexpr float kIdleSize = 14.f, kFoundSize = 44.f, kRing = 6.f;  // canvas units
const engine::Color kIdle{1, 1, 1, 0.8f}, kFound{1.0f, 0.82f, 0.15f, 0.95f};

// Follows the aim each frame: a dot while nothing usable is in reach, a ring (a disc
// with a see-through middle) while the aim's target can be used.
class Reticle : public engine::Behaviour {
public:
    engine::Ref<PlayerInteract> hands;
    engine::Ref<engine::Image> dot, centre;

    void LateUpdate() override {
        if (!dot || !centre) return;
        const UIManager* ui = UIManager::instance;
        const bool found = hands && hands->newtarget && ui &&
                           ((ui->_interractButton && ui->_interractButton->activeSelf()) ||
                            (ui->priceButton && ui->priceButton->activeSelf()));
        const float size = found ? kFoundSize : kIdleSize;
        auto* rect = dot->GetComponent<engine::RectTransform>();
        rect->sizeDelta = {size, size};
        // On the screen's centre, where the aim's ray goes, even while a banner moves the
        // HUD's own centre.
        if (const auto* canvas = GetComponentInParent<engine::Canvas>()) {
            const engine::Canvas& root = canvas->Root();
            rect->anchoredPosition = root.rect().center() - root.safeRect().center();
        }
        dot->color = found ? kFound : kIdle;
        dot->cornerRadius = size * 0.5f;
        // Working the desk the view is fixed and the counter is tapped where it is seen.
        const bool shown = !(hands && hands->atDesk());
        dot->enabled = shown;
        centre->enabled = shown && found;
    }
};

}  // namespace

void BuildReticle(engine::Transform& hud, PlayerInteract& hands) {
    engine::GameObject* dot = Panel("Reticle", &hud, {0.5f, 0.5f}, {0, 0}, {kIdleSize, kIdleSize}, kIdle);
    dot->transform().SetAsFirstSibling();  // under the panels: a dialog covers it
    auto* image = dot->GetComponent<engine::Image>();
    image->raycastTarget = false;  // a tap at the centre reaches the view
    image->cornerRadius = kIdleSize * 0.5f;
    engine::GameObject* hole = Panel("ReticleCentre", &dot->transform(), {0.5f, 0.5f}, {0, 0},
                                     {kFoundSize - 2 * kRing, kFoundSize - 2 * kRing}, {0.1f, 0.1f, 0.1f, 0.35f});
    hole->GetComponent<engine::Image>()->raycastTarget = false;
    hole->GetComponent<engine::Image>()->cornerRadius = (kFoundSize - 2 * kRing) * 0.5f;
    hole->GetComponent<engine::Image>()->enabled = false;
    auto* r = dot->AddComponent<Reticle>();
    r->hands = &hands;
    r->dot = image;
    r->centre = hole->GetComponent<engine::Image>();
}

}  // namespace scenes
