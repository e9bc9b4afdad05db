// The printed labels of the products: one picture per product in one shared atlas, so
// every pack on every shelf draws from the same texture and full shelves stay a few
// draws. Each label carries the product's name in the game's bold typeface over its
// colours and pattern; the strip under it holds the pack's plain and trim colours.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/Rendering.h"

namespace content {

struct ProductDefinition;

struct LabelAtlas {
    engine::TextureRef texture;
    std::vector<glm::vec4> cells;  // per product, in catalog order: corner u, v, width, height
    std::vector<glm::vec4> boxCells;  // per product: the sticker on its delivery boxes
    bool lettered = false;         // false when the typeface could not be read
};

// Paints the labels of these products and their box stickers (each cell kCellPixels square).
LabelAtlas PaintLabels(const std::vector<ProductDefinition>& products, const char* fontPath);
inline constexpr int kCellPixels = 128;
inline constexpr int kCellsPerRow = 8;

// The catalog's atlas, painted once per process.
const LabelAtlas& ProductLabels();

// How wide the printed face is for its height, as the pack's shape and size show it.
float LabelAspect(const ProductDefinition& p);

// A material that shows product `index`'s label from the atlas.
engine::MaterialRef LabelMaterial(std::size_t index);
// The sticker printed on a delivery box of product `index`.
engine::MaterialRef BoxStickerMaterial(std::size_t index);
inline constexpr float kBoxStickerAspect = 1.9f;  // width over height

// Where a product stands in the catalog, or the catalog's size when it is not there.
std::size_t ProductIndex(const std::string& name);

}  // namespace content
