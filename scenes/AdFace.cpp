/*
 * Puts together an ad's face from an icon, its initial, a title and a text, and keeps building,
 * placing and filling apart. BuildAdFace creates the parts with provisional sizes and hands them
 * to LayOutAdFace, which can run again when the card changes size. ShowAdFace changes the words
 * and the icon's colour and leaves the layout as it is.
 */
#include "scenes/AdFace.h"

#include <algorithm>
#include <cctype>

#include "engine/GameObject.h"
#include "scenes/HudBuild.h"

namespace scenes {

// Shifts a channel's byte to the low end, masks it and scales it to 0..1: 0xFF8000 gives 1, about
// 0.5 and 0. Bits above the lowest 24 are ignored, and the colour is opaque.
engine::Color IconColour(unsigned rgb) {
    auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFFu) / 255.f; };
    return {channel(16), channel(8), channel(0), 1};
}

AdFace BuildAdFace(engine::Transform* card, const std::string& prefix, glm::vec2 size) {
    AdFace face;
    engine::GameObject* icon = Panel(prefix + "Icon", card, {0.5f, 1}, {0, 0}, {100, 100}, {0.5f, 0.5f, 0.5f, 1});
    icon->GetComponent<engine::Image>()->raycastTarget = false;
    face.icon = icon->GetComponent<engine::Image>();
    // The initial is a child of the icon, so it moves with it in both layouts.
    face.initial = Label(prefix + "Initial", &icon->transform(), {0.5f, 0.5f}, {0, 0}, {100, 100}, "", 60);
    face.initial->color = {1, 1, 1, 1};
    face.initial->bold = true;
    face.title = Label(prefix + "Title", card, {0.5f, 1}, {0, 0}, {100, 60}, "", 48);
    face.title->color = hud::kInk;
    face.title->bold = true;
    face.text = Label(prefix + "Text", card, {0.5f, 1}, {0, 0}, {100, 60}, "", 34);
    face.text->color = {0.30f, 0.32f, 0.36f, 1};
    LayOutAdFace(face, size);
    return face;
}

void LayOutAdFace(AdFace& face, glm::vec2 size) {
    if (!face.icon || !face.initial || !face.title || !face.text) return;
    auto place = [](engine::Component& c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 sz, glm::vec2 pivot) {
        c.GetComponent<engine::RectTransform>()->Place(anchor, pos, sz, pivot);
    };
    // The comparison is strict: at a height of 200, a width of 601 is a strip and 600 is still a
    // card.
    if (size.x > 3 * size.y) {
        // A strip: the icon fills the height at the left, the title and text beside it.
        const float side = std::max(size.y - 20, 10.f), left = side + 40;
        const glm::vec2 words{std::max(size.x - left - 30, 10.f), size.y * 0.42f};
        place(*face.icon, {0, 0.5f}, {20, 0}, {side, side}, {0, 0.5f});
        face.title->alignment = face.text->alignment = engine::TextAnchor::MiddleLeft;
        // The title stands 4% of the height above the middle and the text hangs from 4% below it.
        // At 42% of the height each, they end 46% from the middle, inside the card.
        place(*face.title, {0, 0.5f}, {left, size.y * 0.04f}, words, {0, 0});
        place(*face.text, {0, 0.5f}, {left, -size.y * 0.04f}, words, {0, 1});
        face.title->fontSize = std::clamp(size.y * 0.3f, 14.f, 48.f);
        face.text->fontSize = std::clamp(size.y * 0.22f, 12.f, 34.f);
        face.icon->cornerRadius = side * 0.2f;
        face.initial->fontSize = side * 0.6f;
    } else {
        // A card: the icon on top, the title and the text under it.
        const float side = std::clamp(size.y * 0.3f, 40.f, 200.f), width = size.x - 60;
        place(*face.icon, {0.5f, 1}, {0, -size.y * 0.08f}, {side, side}, {0.5f, 1});
        face.title->alignment = face.text->alignment = engine::TextAnchor::MiddleCenter;
        const float titleH = std::clamp(size.y * 0.13f, 30.f, 80.f);
        // For a card of 1000 by 510 the icon is 153 high, so the title starts 40.8 + 153 + 20 =
        // 213.8 below the top edge.
        const float top = size.y * 0.08f + side + 20;
        place(*face.title, {0.5f, 1}, {0, -top}, {width, titleH}, {0.5f, 1});
        place(*face.text, {0.5f, 1}, {0, -top - titleH - 10}, {width, titleH * 1.6f}, {0.5f, 1});
        face.title->fontSize = titleH * 0.68f;
        face.text->fontSize = titleH * 0.45f;
        face.icon->cornerRadius = side * 0.2f;
        face.initial->fontSize = side * 0.6f;
    }
    place(*face.initial, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    face.initial->GetComponent<engine::RectTransform>()->Stretch();
}

void ShowAdFace(AdFace& face, const std::string& title, const std::string& text, unsigned iconColour) {
    if (!face.icon || !face.initial || !face.title || !face.text) return;
    face.icon->color = IconColour(iconColour);
    // Skips leading spaces and punctuation: "3D Chess" gives "3", " lemon" gives "L", and a title
    // without a letter or digit leaves the icon blank. The characters pass as unsigned because
    // isalnum and toupper are undefined for negative values.
    const auto first = std::find_if(title.begin(), title.end(), [](unsigned char c) { return std::isalnum(c); });
    face.initial->text = first == title.end() ? "" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(*first))));
    face.title->text = title;
    face.text->text = text;
}

}  // namespace scenes
