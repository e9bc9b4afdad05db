// Where the banners the ad service shows stand on the screen, and how the screens keep
// out of their way: a banner's size in dp becomes pixels by the screen's density, it is
// placed by its position inside the screen's safe area, and a canvas with a strip banner
// at its top or bottom edge lays itself out in the rest of the screen.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/UI.h"
#include "services/AdDisplay.h"

namespace scenes::banner {

// Screen pixels per dp on a screen of that size (pixels).
float PixelsPerDp(glm::vec2 screen);
// The slot's rectangle in screen pixels (origin bottom-left); empty unless it is
// visible with a size above 0.
engine::Rect RectPx(const ads::BannerSlot& slot, glm::vec2 screen);
bool Shown(const ads::BannerSlot& slot, glm::vec2 screen);
// A shown banner at the screen's top or bottom edge, at most a strip's share of its height:
// the screens stand beside it (a taller one is kept clear of by its dialog).
bool IsStrip(const ads::BannerSlot& slot, glm::vec2 screen);
// What a canvas keeps clear (left, bottom, right, top; pixels) of the strips shown.
glm::vec4 StripInsetsPx(const ads::AdDisplay& display, glm::vec2 screen);
// The screen's size in pixels now.
glm::vec2 ScreenPx();
// A banner's rectangle in the units of the canvas `on` lies on.
engine::Rect InCanvasUnits(const engine::Rect& px, const engine::GameObject& on);

// On a root canvas: every frame, before the layouts run, keeps its children clear of the
// strip banners shown.
class KeepClearOfBanners : public engine::Behaviour {
public:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
};

}  // namespace scenes::banner
