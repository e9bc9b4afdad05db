/*
 * Holds the process-wide display state and does the camera's maths. The Screen functions share one
 * DisplayState, and both ScreenPointToRay and WorldToScreenPoint read its size, so pixels convert
 * with whatever SetSize stored last. Those two undo each other for points ahead of the camera,
 * working in the camera's own frame with +Z forward.
 */
#include "engine/Rendering.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

struct DisplayState {
    int width = 1280;
    int height = 720;
    bool neverSleep = false;
    bool fullScreen = false;
    std::vector<Resolution> resolutions;
    // Empty until SetResolution is called. The width and height above do not follow it; they
    // change through SetSize.
    std::optional<Resolution> requested;
};

DisplayState& display() {
    static DisplayState d;
    return d;
}

}  // namespace

int Screen::width() { return display().width; }
int Screen::height() { return display().height; }
// Sizes below 1 become 1, because the camera maths divides by both.
void Screen::SetSize(int w, int h) {
    display().width = w > 0 ? w : 1;
    display().height = h > 0 ? h : 1;
}
const std::vector<Resolution>& Screen::resolutions() { return display().resolutions; }
void Screen::SetResolutions(std::vector<Resolution> list) { display().resolutions = std::move(list); }
bool Screen::fullScreen() { return display().fullScreen; }
void Screen::SetResolution(int w, int h, bool fullscreen) {
    display().requested = Resolution{w > 0 ? w : 1, h > 0 ? h : 1};
    display().fullScreen = fullscreen;
}
std::optional<Resolution> Screen::requestedResolution() { return display().requested; }
bool Screen::sleepTimeoutNever() { return display().neverSleep; }
void Screen::SetSleepTimeoutNever(bool never) { display().neverSleep = never; }

Camera* Camera::main() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    // The first match in CameraObjects order wins. An object that is inactive or whose camera is
    // disabled is passed over and the search goes on.
    for (GameObject* go : rt->CameraObjects()) {
        if (!go->activeInHierarchy() || go->tag != kMainCameraTag) continue;
        if (auto* cam = go->GetComponent<Camera>(); cam && cam->enabled) return cam;
    }
    return nullptr;
}

glm::mat4 Camera::viewMatrix() const {
    // Our frame is left-handed with forward +Z; a GL view is right-handed and looks down
    // -Z. Only a reflection of the depth axis maps one onto the other: +X stays to the
    // right and +Y up on screen. A reflection reverses the triangles' winding on screen,
    // which the renderer answers by taking clockwise faces as the front.
    const glm::mat4 world = glm::translate(glm::mat4(1.f), transform().position()) *
                            glm::mat4_cast(transform().rotation()) *
                            glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
    // The transform's scale is left out of the matrix. For an unrotated camera at the origin, a
    // point 5 ahead gets view z = -5.
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec2& p) const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // On a 1280 x 720 screen the point (960, 360) gives ndcX 0.5 and ndcY 0. At 60 degrees tanHalf
    // is about 0.577, so local is about (0.513, 0, 1).
    const float ndcX = (p.x / w) * 2.f - 1.f;
    const float ndcY = (p.y / h) * 2.f - 1.f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local(ndcX * tanHalf * (w / h), ndcY * tanHalf, 1.f);
    Ray r;
    r.origin = transform().position();
    r.direction = glm::normalize(transform().rotation() * local);
    return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // At the camera plane the divisions below would blow up, and behind it they would mirror the
    // point, so x and y become -1 and z shows the caller why.
    if (local.z <= 1e-6f) return {-1.f, -1.f, local.z};
    const float ndcX = local.x / (local.z * tanHalf * (w / h));
    const float ndcY = local.y / (local.z * tanHalf);
    return {(ndcX + 1.f) * 0.5f * w, (ndcY + 1.f) * 0.5f * h, local.z};
}

RenderSettings& RenderSettings::Get() { return Runtime::Current().renderSettings(); }

}  // namespace engine
