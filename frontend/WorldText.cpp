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
    // This close, the shortened ray would have no length left, and at zero distance the division
    // below would fail.
    if (length <= kOcclusionSlack) return false;
    return engine::Physics::Raycast(eye, d / length, length - kOcclusionSlack, engine::Physics::DefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
}

// Where a point of the world lands: ImGui units on the screen, and its depth.
struct View {
    glm::mat4 viewProj;
    float width, height;  // drawable pixels
    float fbX, fbY;       // drawable pixels per ImGui unit

    // False for a point behind the camera's near plane.
    bool Project(const glm::vec3& world, float nearest, ImVec2& screen, float& depth) const {
        const glm::vec4 clip = viewProj * glm::vec4(world, 1.f);
        if (clip.w < nearest) return false;
        screen = ImVec2((clip.x / clip.w + 1.f) * 0.5f * width / fbX, (1.f - clip.y / clip.w) * 0.5f * height / fbY);
        depth = std::clamp(clip.z / clip.w, -1.f, 1.f);
        return true;
    }
};

}  // namespace

void DrawWorldTexts(engine::Runtime& rt, WorldTextGeometry& out, const WorldFont& fontFor) {
    ImDrawList& list = out.list;
    list._ResetForNewFrame();
    out.depth.clear();
    const engine::Camera* cam = engine::Camera::main();
    ImFont* const atlasFont = fontFor ? fontFor("", 0.f) : nullptr;
    if (!cam || !atlasFont) return;
    // Laid out from the origin before they go to their places: nothing may be clipped.
    list.PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f));
    list.PushTextureID(atlasFont->ContainerAtlas->TexID);
    const ImGuiIO& io = ImGui::GetIO();
    View view;
    view.fbX = std::max(io.DisplayFramebufferScale.x, 0.01f);
    view.fbY = std::max(io.DisplayFramebufferScale.y, 0.01f);
    view.width = static_cast<float>(std::max(engine::Screen::width(), 1));
    view.height = static_cast<float>(std::max(engine::Screen::height(), 1));
    view.viewProj = cam->projectionMatrix(view.width / view.height) * cam->viewMatrix();
    // Pixels a metre covers one metre in front of the camera.
    const float focal = view.height * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const glm::vec3 eye = cam->transform().position();
    for (const engine::Text* t : rt.FindObjectsOfType<engine::Text>()) {
        if (!t->enabled || t->text.empty() || t->gameObject().GetComponentInParent<engine::Canvas>()) continue;
        const engine::Transform& place = t->transform();
        const glm::vec3 at = place.position(), facing = place.forward();
        if (glm::dot(facing, eye - at) <= 0.f) continue;  // seen from behind
        const float distance = glm::dot(at - eye, cam->transform().forward());
        if (distance <= cam->nearClipPlane || distance > kFarthest) continue;
        // Laid out at about the size it shows, so the glyphs are sampled near their own.
        const float pixels = t->fontSize * focal / distance;
        if (pixels < kSmallestPixels || Hidden(eye, at)) continue;
        const float size = pixels / view.fbY;
        ImFont* font = fontFor(t->text, size);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, t->text.c_str());
        // Then each vertex is put on the text's plane, centred on its place, and seen from
        // the camera: the reader's right is the text's left.
        const float metres = t->fontSize / size;
        const glm::vec3 across = -place.right() * metres, down = -place.up() * metres, lift = facing * kLift;
        auto onPlane = [&](ImVec2 p) { return at + lift + across * (p.x - extent.x * 0.5f) + down * (p.y - extent.y * 0.5f); };
        // A text partly behind the camera is left out whole; in front, its corners hold
        // every glyph between them.
        ImVec2 screen;
        float depth = 0.f;
        bool inFront = true;
        for (const ImVec2 corner : {ImVec2(0, 0), ImVec2(extent.x, 0), ImVec2(0, extent.y), extent})
            inFront = inFront && view.Project(onPlane(corner), cam->nearClipPlane, screen, depth);
        if (!inFront) continue;
        const int first = list.VtxBuffer.Size;
        list.AddText(font, size, ImVec2(0, 0), Colour(t->color), t->text.c_str());
        for (int v = first; v < list.VtxBuffer.Size; ++v) {
            ImDrawVert& vert = list.VtxBuffer[v];
            view.Project(onPlane(vert.pos), 0.f, vert.pos, depth);
            out.depth.push_back(depth);
        }
    }
    list._PopUnusedDrawCmd();
}

}  // namespace frontend
