#include "frontend/WorldText.h"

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
// Metres the glyphs stand off their plane towards the viewer: enough that the card or
// board they are written on never wins the depth test, too little to show through
// anything that stands in front of it.
constexpr float kLift = 0.01f;

ImU32 Colour(const engine::Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

bool Hidden(const glm::vec3& eye, const glm::vec3& at) {
    const glm::vec3 d = at - eye;
    const float length = glm::length(d);
    if (length <= kOcclusionSlack) return false;
    return engine::Physics::Raycast(eye, d / length, length - kOcclusionSlack, engine::Physics::DefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
}

// The scene's projection, and the way back from the screen into the world.
struct View {
    glm::mat4 viewProj, inverse;
    float width, height;  // drawable pixels
    float fbX, fbY;       // drawable pixels per ImGui unit

    // The depth of the point of the plane (through `point`, facing `normal`) seen at
    // ImGui position `p`. A ray that misses the plane (the text seen edge on) takes
    // the depth of the point itself.
    float PlaneDepth(ImVec2 p, const glm::vec3& point, const glm::vec3& normal) const {
        const float x = p.x * fbX / width * 2.f - 1.f, y = 1.f - p.y * fbY / height * 2.f;
        const glm::vec4 n4 = inverse * glm::vec4(x, y, -1.f, 1.f), f4 = inverse * glm::vec4(x, y, 1.f, 1.f);
        const glm::vec3 from = glm::vec3(n4) / n4.w, to = glm::vec3(f4) / f4.w;
        const float along = glm::dot(to - from, normal);
        glm::vec3 hit = point;
        if (std::abs(along) > 1e-6f) hit = from + (to - from) * std::clamp(glm::dot(point - from, normal) / along, 0.f, 1.f);
        const glm::vec4 clip = viewProj * glm::vec4(hit, 1.f);
        return clip.w > 0.f ? std::clamp(clip.z / clip.w, -1.f, 1.f) : 1.f;
    }
};

}  // namespace

void DrawWorldTexts(engine::Runtime& rt, WorldTextGeometry& out, ImFont* font) {
    ImDrawList& list = out.list;
    list._ResetForNewFrame();
    out.depth.clear();
    const engine::Camera* cam = engine::Camera::main();
    if (!cam || !font) return;
    list.PushClipRectFullScreen();
    list.PushTextureID(font->ContainerAtlas->TexID);
    const ImGuiIO& io = ImGui::GetIO();
    View view;
    view.fbX = std::max(io.DisplayFramebufferScale.x, 0.01f);
    view.fbY = std::max(io.DisplayFramebufferScale.y, 0.01f);
    view.width = static_cast<float>(std::max(engine::Screen::width(), 1));
    view.height = static_cast<float>(std::max(engine::Screen::height(), 1));
    view.viewProj = cam->projectionMatrix(view.width / view.height) * cam->viewMatrix();
    view.inverse = glm::inverse(view.viewProj);
    // Pixels a metre covers one metre in front of the camera.
    const float focal = view.height * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const glm::vec3 eye = cam->transform().position();
    for (const engine::Text* t : rt.FindObjectsOfType<engine::Text>()) {
        if (!t->enabled || t->text.empty() || t->gameObject().GetComponentInParent<engine::Canvas>()) continue;
        const glm::vec3 at = t->transform().position(), facing = t->transform().forward();
        if (glm::dot(facing, eye - at) <= 0.f) continue;  // seen from behind
        const glm::vec3 sp = cam->WorldToScreenPoint(at);
        if (sp.z <= cam->nearClipPlane || sp.z > kFarthest) continue;
        const float pixels = t->fontSize * focal / sp.z;
        if (pixels < kSmallestPixels || Hidden(eye, at)) continue;
        const float size = pixels / view.fbY;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, t->text.c_str());
        const ImVec2 centre(sp.x / view.fbX, (view.height - sp.y) / view.fbY);
        const int first = list.VtxBuffer.Size;
        list.AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), Colour(t->color),
                     t->text.c_str());
        const glm::vec3 lifted = at + facing * kLift;
        for (int v = first; v < list.VtxBuffer.Size; ++v) out.depth.push_back(view.PlaneDepth(list.VtxBuffer[v].pos, lifted, facing));
    }
    list._PopUnusedDrawCmd();
}

}  // namespace frontend
