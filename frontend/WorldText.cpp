/*
 * Walks the Text components the runtime finds and draws the readable ones into an ImGui draw list.
 * A text passes the cheap tests first (enabled, facing, depth, size) and the ray cast of Hidden
 * last. Sizes and positions are worked out in framebuffer pixels from the main camera, then
 * divided by the framebuffer scale for ImGui.
 */
#include "frontend/WorldText.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace frontend {

namespace {

constexpr float kFarthest = 8.f;      // metres: a tag farther away is a blur anyway
constexpr float kSmallestPixels = 6.f;
constexpr float kOcclusionSlack = 0.05f;  // metres short of the text the ray may end

ImU32 Colour(const engine::Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

bool Hidden(const glm::vec3& eye, const glm::vec3& at) {
    const glm::vec3 d = at - eye;
    const float length = glm::length(d);
    // This close, the shortened ray would have no length left, and at zero distance the division
    // below would fail.
    if (length <= kOcclusionSlack) return false;
    return engine::Physics::Raycast(eye, d / length, length - kOcclusionSlack, engine::Physics::DefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
}

}  // namespace

void DrawWorldTexts(engine::Runtime& rt, ImDrawList* list, ImFont* font) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam || !list || !font) return;
    const ImGuiIO& io = ImGui::GetIO();
    const float fbX = std::max(io.DisplayFramebufferScale.x, 0.01f), fbY = std::max(io.DisplayFramebufferScale.y, 0.01f);
    const float screenH = static_cast<float>(engine::Screen::height());
    // Pixels a metre covers one metre in front of the camera.
    const float focal = screenH * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const glm::vec3 eye = cam->transform().position();
    for (const engine::Text* t : rt.FindObjectsOfType<engine::Text>()) {
        // Text under a Canvas belongs to the HUD and is not drawn here.
        if (!t->enabled || t->text.empty() || t->gameObject().GetComponentInParent<engine::Canvas>()) continue;
        const glm::vec3 at = t->transform().position();
        if (glm::dot(t->transform().forward(), eye - at) <= 0.f) continue;  // seen from behind
        const glm::vec3 sp = cam->WorldToScreenPoint(at);
        if (sp.z <= cam->nearClipPlane || sp.z > kFarthest) continue;
        // With a screen 1080 pixels high and a 90 degree field of view focal is 540, so a 0.1 m
        // font 2 m away is 27 pixels tall.
        const float pixels = t->fontSize * focal / sp.z;
        if (pixels < kSmallestPixels || Hidden(eye, at)) continue;
        const float size = pixels / fbY;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, t->text.c_str());
        // Screen points count y up from the bottom, ImGui down from the top, hence the flip.
        const ImVec2 centre(sp.x / fbX, (screenH - sp.y) / fbY);
        list->AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), Colour(t->color),
                      t->text.c_str());
    }
}

}  // namespace frontend
