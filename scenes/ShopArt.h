// The shop's own pictures, painted in code at start: floor tiles with grout, walls with
// a skirting board and the shop's colours, taped cardboard with a printed label. Each
// is made once and shared; pixels are stored as they display (sRGB).
#pragma once

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Rendering.h"

namespace scenes::art {

// Square tiles, four by four in one repeat, each a shade of its own, grout between.
engine::TextureRef FloorTiles();
// A wall's paint from floor to ceiling: skirting, a coloured lower band with a trim
// line, a light upper part. `heightAlongU`: the face's u runs up the wall (a box's
// faces turned to x), else its v does (faces turned to z).
engine::TextureRef WallPaint(bool heightAlongU);
// Corrugated cardboard with a band of tape down the middle and a shipping label.
engine::TextureRef Cardboard();

// Paving slabs for the pavement, two by two in a repeat.
engine::TextureRef PavingSlabs();
// Asphalt with a fine grain.
engine::TextureRef Asphalt();
// A building's front across the street: three floors of windows with frames and sills,
// a shop window at street level; one repeat is one building bay.
engine::TextureRef FacadeWindows();
// Ceiling tiles in a light grid.
engine::TextureRef CeilingTiles();
// Yellow and dark diagonal stripes, for what is closed off for now.
engine::TextureRef HazardStripes();

// The shop screen on the computer's monitor: its title bar, product tiles and cart button.
engine::TextureRef MonitorPicture();

// Gives every mesh of the object (and its children) this picture, repeated `repeats`
// times across each face, under a white tint so the picture's own colours show.
void Dress(engine::GameObject& obj, const engine::TextureRef& texture, glm::vec2 repeats = {1, 1},
           float smoothness = 0.2f);

}  // namespace scenes::art
