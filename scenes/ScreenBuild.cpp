/*
 * Builds the parts that flat screens have in common: a camera with a canvas, a dimmed dialog and a
 * progress bar. The helpers hand back only what the caller goes on with, so anything else is
 * reached through the hierarchy.
 */
#include "scenes/ScreenBuild.h"

#include "engine/Rendering.h"
#include "scenes/HudBuild.h"

namespace scenes {

engine::Transform* ScreenCanvas(engine::Runtime& rt, const std::string& name, const engine::Color& background) {
    engine::GameObject* cam = rt.CreateObject("Main Camera");
    cam->tag = engine::kMainCameraTag;
    cam->AddComponent<engine::Camera>()->backgroundColor = background;
    engine::GameObject* canvasObj = rt.CreateObject(name);
    canvasObj->AddComponent<engine::Canvas>();
    engine::GameObject* bg = engine::GameObject::Create("Background", &canvasObj->transform());
    bg->AddComponent<engine::RectTransform>()->Stretch();
    auto* img = bg->AddComponent<engine::Image>();
    img->color = background;
    img->raycastTarget = false;
    return &canvasObj->transform();
}

engine::GameObject* ModalCard(engine::Transform* canvas, const std::string& name, glm::vec2 size) {
    engine::GameObject* screen = engine::GameObject::Create(name, canvas);
    screen->AddComponent<engine::RectTransform>()->Stretch();
    // Unlike the backdrop in ScreenCanvas, raycastTarget is not switched off here, since this
    // image has to take the taps.
    screen->AddComponent<engine::Image>()->color = {0, 0, 0, 0.55f};
    return Panel(name + "Card", &screen->transform(), {0.5f, 0.5f}, {0, 0}, size, {0.97f, 0.97f, 0.95f, 1});
}

ProgressBar BuildProgressBar(engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size) {
    engine::GameObject* track = Panel(name, parent, anchor, pos, size, {1, 1, 1, 0.18f});
    // Half the height rounds the ends into semicircles; the fill below uses the same radius to
    // match.
    track->GetComponent<engine::Image>()->cornerRadius = size.y * 0.5f;
    engine::GameObject* fillObj = Panel(name + "Fill", &track->transform(), {0.5f, 0.5f}, {0, 0}, size,
                                        {1.0f, 0.78f, 0.25f, 1});
    auto* fill = fillObj->GetComponent<engine::Image>();
    fill->type = engine::Image::Type::Filled;
    fill->fillAmount = 0;
    fill->cornerRadius = size.y * 0.5f;
    // Hangs on the parent rather than the track; a bar 20 high has its text 50 above it.
    engine::Text* text = Label(name + "Text", parent, anchor, pos + glm::vec2(0, size.y + 30), {size.x, 50}, "", 34);
    text->color = {1, 1, 1, 0.9f};
    return {fill, text};
}

}  // namespace scenes
