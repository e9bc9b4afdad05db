// The HUD icon of a unit on its way: the product's picture over a bar that runs down
// for one delivery time (game time), after which the icon removes itself.
#pragma once

#include "engine/Component.h"
#include "engine/UI.h"

class ProductWaitingSlider : public engine::Behaviour {
public:
    engine::Ref<engine::Image> imageIcon;
    engine::Ref<engine::Slider> Slider;

    void Start() override;
    void Update() override;
    void SetIconForQuiry(const engine::TextureRef& sprite);
    void HideIcon();
};
