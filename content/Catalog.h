// The shop's product range: every product template with its look and prices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Prefab.h"
#include "engine/Rendering.h"

class ProductLIst;

namespace content {

struct ProductDefinition {
    std::string name;
    engine::MeshKind shape;
    engine::Vector3 size;   // metres
    engine::Color color;
    bool fridge;
    float originalPrice, marketPrice, pickedPrice;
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
