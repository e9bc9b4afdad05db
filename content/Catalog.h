// The shop's product range: every product template with its look and prices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Prefab.h"
#include "engine/Rendering.h"

class ProductLIst;

namespace content {

// The pattern printed behind a product's name.
enum class LabelArt { Band, Stripes, Wave, Dots, Badge };

struct ProductDefinition {
    std::string name;
    engine::MeshKind shape;  // one of the product packs
    engine::Vector3 size;    // metres
    engine::Color color;     // the pack's own colour, and the label's main colour
    bool fridge;
    float originalPrice, marketPrice, pickedPrice;
    engine::Color trim;   // cap, lid, seal or stem
    engine::Color paper;  // the label's ground
    engine::Color ink;    // the name
    LabelArt art;
};

const std::vector<ProductDefinition>& Products();

// A small picture of the product for tags, order rows and the price panel.
engine::TextureRef MakeProductIcon(const ProductDefinition& p);

struct Catalog {
    std::vector<engine::PrefabRef> templates;  // one per product, registered by name
    std::shared_ptr<ProductLIst> list;
};

// Builds every product template and the catalog (once per process).
const Catalog& GetCatalog();

}  // namespace content
