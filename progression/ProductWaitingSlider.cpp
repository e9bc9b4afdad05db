/*
 * Fills the bar to the delivery time at the start, then subtracts frame time until it reaches zero
 * and destroys its own object.
 */
#include "progression/ProductWaitingSlider.h"

#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

void ProductWaitingSlider::Start() {
    if (!Slider) return;
    Slider->minValue = 0;
    // Without a GameManager the bar runs for 12 seconds; at 0.5 s a frame that is 24 updates.
    Slider->maxValue = GameManager::instance ? GameManager::instance->WaitingDeliveryTime() : 12.f;
    Slider->SetValueWithoutNotify(Slider->maxValue);
}

void ProductWaitingSlider::Update() {
    if (!Slider) return;
    if (Slider->value() <= Slider->maxValue) Slider->SetValueWithoutNotify(Slider->value() - engine::Time::deltaTime());
    if (Slider->value() <= 0.f) engine::Destroy(&gameObject());
}

void ProductWaitingSlider::SetIconForQuiry(const engine::TextureRef& sprite) {
    if (imageIcon) imageIcon->sprite = sprite;
}

void ProductWaitingSlider::HideIcon() { engine::Destroy(&gameObject()); }
