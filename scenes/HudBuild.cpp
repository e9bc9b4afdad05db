/*
 * Builds the basic HUD elements in code. Panel and Label each create an object, place its
 * RectTransform and add one visual component, and TextButton combines the two with a Button.
 * OnLayer is applied afterwards to elements that need their own place in the draw order.
 */
#include "scenes/HudBuild.h"

#include <algorithm>

namespace scenes {

void OnLayer(engine::GameObject& obj, int layer, bool modal) {
    auto* canvas = obj.GetComponent<engine::Canvas>();
    // Reuses a canvas already there, so a second call moves the element to another layer, as
    // PointerAt does after Arrow.
    if (!canvas) canvas = obj.AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = layer;
    canvas->blocksTapsBehind = modal;
}

engine::GameObject* Panel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const engine::Color& color) {
    engine::GameObject* obj = engine::GameObject::Create(name, parent);
    obj->AddComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* img = obj->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = 12.f;
    return obj;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    const std::string& text, float fontSize, engine::TextAnchor align) {
    engine::GameObject* obj = engine::GameObject::Create(name, parent);
    obj->AddComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* t = obj->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    return t;
}

float ButtonFontSize(glm::vec2 size, const std::string& label) {
    // A label may wrap between words, never inside one: the longest word must fit the
    // button's width (a bold capital is about 0.68 of the font size wide).
    std::size_t longest = 0, run = 0;
    for (char c : label) {
        run = c == ' ' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    const float byHeight = size.y * 0.42f;
    // A label that is empty or all spaces has no longest word, and would divide by zero below.
    if (longest == 0) return byHeight;
    const float byWidth = (size.x - 24.f) / (0.68f * static_cast<float>(longest));
    // For 120 by 80 and an eight-letter word, height allows 33.6 and width 96 / 5.44 = 17.6, so
    // 17.6 wins. The floor of 12 keeps text readable, though a very long word may then overflow.
    // Letters are counted in bytes.
    return std::max(12.f, std::min(byHeight, byWidth));
}

engine::Button* TextButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& label, const engine::Color& color,
                           std::function<void()> onClick) {
    engine::GameObject* obj = Panel(name, parent, anchor, pos, size, color);
    auto* b = obj->AddComponent<engine::Button>();
    // A null onClick is allowed: the caller can add listeners later.
    if (onClick) b->AddListener(std::move(onClick));
    engine::Text* t = Label("Label", &obj->transform(), {0.5f, 0.5f}, {0, 0}, size, label, ButtonFontSize(size, label));
    t->color = {1, 1, 1, 1};
    t->bold = true;
    return b;
}

}  // namespace scenes
