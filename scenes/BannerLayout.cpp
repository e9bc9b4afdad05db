/*
 * Turns the ad service's banner slots into screen rectangles and into the margins that canvases
 * keep free for them. RectPx is the base: Shown, IsStrip and StripInsetsPx derive their answers
 * from it, so they agree on whether a banner takes up room. KeepClearOfBanners passes the margins
 * to its canvas.
 */
#include "scenes/BannerLayout.h"

#include <algorithm>
#include <cmath>

#include "content/AdScreens.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"

namespace scenes::banner {

namespace {

// A size from the ad service: a finite number of dp, never below 0.
float Dp(float v) { return std::isfinite(v) ? std::max(v, 0.f) : 0.f; }

bool AtTop(ads::BannerPosition p) {
    return p == ads::BannerPosition::Top || p == ads::BannerPosition::TopLeft || p == ads::BannerPosition::TopRight;
}
bool AtBottom(ads::BannerPosition p) {
    return p == ads::BannerPosition::Bottom || p == ads::BannerPosition::BottomLeft ||
           p == ads::BannerPosition::BottomRight;
}

// Where along one axis a banner of `size` starts on a side of `room`: 0 start, 0.5 centre, 1 end.
float Along(float room, float size, float side) { return (room - size) * side; }

// Fractions of the free room, with y counted from the bottom, so 1 is the top edge. Center, like a
// value outside the enum, falls through to the middle.
glm::vec2 Sides(ads::BannerPosition p) {
    using P = ads::BannerPosition;
    switch (p) {
        case P::Top: return {0.5f, 1};
        case P::Bottom: return {0.5f, 0};
        case P::TopLeft: return {0, 1};
        case P::TopRight: return {1, 1};
        case P::BottomLeft: return {0, 0};
        case P::BottomRight: return {1, 0};
        case P::Center: break;
    }
    return {0.5f, 0.5f};
}

}  // namespace

float PixelsPerDp(glm::vec2 screen) {
    // The shorter side gives the same density whether the device is held upright or sideways.
    const float shortSide = std::min(screen.x, screen.y);
    return shortSide > 0 ? shortSide / content::kScreenShortSideDp : 0.f;
}

engine::Rect RectPx(const ads::BannerSlot& slot, glm::vec2 screen) {
    if (!slot.visible) return {};
    const float perDp = PixelsPerDp(screen);
    // A width of 0 or less means the full screen width. Height has no such default: at 0 the
    // rectangle is empty.
    const float w = slot.widthDp > 0 ? std::min(Dp(slot.widthDp) * perDp, screen.x) : screen.x;
    const float h = std::min(Dp(slot.heightDp) * perDp, screen.y);
    if (w <= 0 || h <= 0) return {};
    const glm::vec2 side = Sides(slot.position);
    const glm::vec2 min{Along(screen.x, w, side.x), Along(screen.y, h, side.y)};
    return {min, min + glm::vec2(w, h)};
}

bool Shown(const ads::BannerSlot& slot, glm::vec2 screen) {
    const engine::Rect r = RectPx(slot, screen);
    return r.size().x > 0 && r.size().y > 0;
}

bool IsStrip(const ads::BannerSlot& slot, glm::vec2 screen) {
    const float h = RectPx(slot, screen).size().y;
    // A centred banner is not a strip however thin it is, since no edge could be moved to clear
    // it.
    return h > 0 && h <= screen.y * content::kBannerStripShare && (AtTop(slot.position) || AtBottom(slot.position));
}

glm::vec4 StripInsetsPx(const ads::AdDisplay& display, glm::vec2 screen) {
    glm::vec4 insets{0};
    for (const ads::BannerSlot& slot : display.banners) {
        if (!IsStrip(slot, screen)) continue;
        const float h = RectPx(slot, screen).size().y;
        // Banners on one edge overlap and do not stack, so the tallest counts: 150 and 100 pixels
        // reserve 150. In this vector w is the top and y the bottom.
        if (AtTop(slot.position)) insets.w = std::max(insets.w, h);
        else insets.y = std::max(insets.y, h);
    }
    return insets;
}

glm::vec2 ScreenPx() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

engine::Rect InCanvasUnits(const engine::Rect& px, const engine::GameObject& on) {
    const auto* canvas = on.GetComponentInParent<engine::Canvas>();
    // At a scale factor of 1.5, 300 pixels become 200 units. Without a canvas above the object,
    // pixels pass unchanged.
    const float s = canvas ? canvas->scaleFactor() : 1.f;
    return {px.min / s, px.max / s};
}

void KeepClearOfBanners::Apply() {
    // The insets are overwritten as a whole, so the room comes back once no strip is shown.
    if (auto* canvas = GetComponent<engine::Canvas>()) canvas->safeInsets = StripInsetsPx(ads::Display(), ScreenPx());
}

}  // namespace scenes::banner
