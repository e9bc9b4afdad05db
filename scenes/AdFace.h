// The face of a house ad or a promoted game, drawn by the game: an icon in the game's
// colour with its initial, the title and a line of text. The full-screen ad, the banners
// and the promotion card all show one.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"

namespace scenes {

struct AdFace {
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> initial, title, text;
};

// 0xRRGGBB as a colour.
engine::Color IconColour(unsigned rgb);

// Builds a face on `card` (objects named `prefix` + "Icon", "Title", "Text"), laid out
// for a card of `size` canvas units: icon on top, the words under it.
AdFace BuildAdFace(engine::Transform* card, const std::string& prefix, glm::vec2 size);
// Lays an existing face out again for a card of `size`: a card wider than three times
// its height (a strip) has the icon at its left and the words beside it.
void LayOutAdFace(AdFace& face, glm::vec2 size);
void ShowAdFace(AdFace& face, const std::string& title, const std::string& text, unsigned iconColour);

}  // namespace scenes
