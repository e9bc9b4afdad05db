#include "content/Catalog.h"

#include <algorithm>
#include <cmath>

#include "core/Product.h"
#include "core/ProductLIst.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace content {

using engine::MeshKind;

const std::vector<ProductDefinition>& Products() {
    // name, shape, size, colour, fridge, original, market, sell
    static const std::vector<ProductDefinition> products = {
        {"Milk", MeshKind::Box, {0.09f, 0.24f, 0.09f}, {0.95f, 0.95f, 0.97f, 1}, true, 0.80f, 1.20f, 1.10f},
        {"Yogurt", MeshKind::Cylinder, {0.08f, 0.09f, 0.08f}, {0.98f, 0.85f, 0.90f, 1}, true, 0.45f, 0.80f, 0.70f},
        {"Cheese", MeshKind::Box, {0.14f, 0.06f, 0.10f}, {0.98f, 0.80f, 0.25f, 1}, true, 2.10f, 3.20f, 3.00f},
        {"Butter", MeshKind::Box, {0.12f, 0.05f, 0.07f}, {0.99f, 0.93f, 0.55f, 1}, true, 1.30f, 2.10f, 1.90f},
        {"Orange Juice", MeshKind::Box, {0.09f, 0.26f, 0.09f}, {1.00f, 0.60f, 0.10f, 1}, true, 1.40f, 2.30f, 2.10f},
        {"Ice Cream", MeshKind::Cylinder, {0.12f, 0.12f, 0.12f}, {0.85f, 0.55f, 0.40f, 1}, true, 2.50f, 4.00f, 3.60f},
        {"Apples", MeshKind::Sphere, {0.09f, 0.09f, 0.09f}, {0.85f, 0.12f, 0.10f, 1}, false, 0.30f, 0.55f, 0.50f},
        {"Bananas", MeshKind::Capsule, {0.05f, 0.18f, 0.05f}, {0.98f, 0.86f, 0.20f, 1}, false, 0.25f, 0.45f, 0.40f},
        {"Bread", MeshKind::Box, {0.25f, 0.11f, 0.12f}, {0.80f, 0.55f, 0.30f, 1}, false, 1.00f, 1.70f, 1.50f},
        {"Cereal", MeshKind::Box, {0.19f, 0.28f, 0.07f}, {0.90f, 0.30f, 0.20f, 1}, false, 1.80f, 2.90f, 2.60f},
        {"Pasta", MeshKind::Box, {0.16f, 0.22f, 0.05f}, {0.95f, 0.82f, 0.45f, 1}, false, 0.70f, 1.20f, 1.10f},
        {"Rice", MeshKind::Box, {0.14f, 0.20f, 0.06f}, {0.92f, 0.92f, 0.85f, 1}, false, 1.10f, 1.80f, 1.60f},
        {"Coffee", MeshKind::Cylinder, {0.11f, 0.16f, 0.11f}, {0.35f, 0.20f, 0.12f, 1}, false, 3.20f, 5.10f, 4.80f},
        {"Tea", MeshKind::Box, {0.14f, 0.08f, 0.07f}, {0.25f, 0.55f, 0.30f, 1}, false, 1.50f, 2.40f, 2.20f},
        {"Chocolate", MeshKind::Box, {0.16f, 0.02f, 0.07f}, {0.45f, 0.25f, 0.15f, 1}, false, 0.90f, 1.60f, 1.40f},
        {"Cookies", MeshKind::Cylinder, {0.09f, 0.20f, 0.09f}, {0.20f, 0.35f, 0.80f, 1}, false, 1.20f, 2.00f, 1.80f},
        {"Chips", MeshKind::Box, {0.20f, 0.26f, 0.07f}, {0.95f, 0.75f, 0.10f, 1}, false, 1.00f, 1.80f, 1.60f},
        {"Cola", MeshKind::Cylinder, {0.07f, 0.24f, 0.07f}, {0.75f, 0.10f, 0.12f, 1}, false, 0.60f, 1.10f, 1.00f},
        {"Water", MeshKind::Cylinder, {0.07f, 0.26f, 0.07f}, {0.55f, 0.80f, 0.98f, 1}, false, 0.30f, 0.60f, 0.50f},
        {"Ketchup", MeshKind::Cylinder, {0.07f, 0.20f, 0.07f}, {0.80f, 0.08f, 0.05f, 1}, false, 1.10f, 1.90f, 1.70f},
        {"Baked Beans", MeshKind::Cylinder, {0.08f, 0.11f, 0.08f}, {0.30f, 0.45f, 0.75f, 1}, false, 0.70f, 1.20f, 1.10f},
        {"Soap", MeshKind::Box, {0.09f, 0.04f, 0.06f}, {0.70f, 0.90f, 0.80f, 1}, false, 0.60f, 1.10f, 1.00f},
        {"Toothpaste", MeshKind::Box, {0.19f, 0.04f, 0.04f}, {0.30f, 0.70f, 0.95f, 1}, false, 1.20f, 2.10f, 1.90f},
        {"Paper Towels", MeshKind::Cylinder, {0.12f, 0.24f, 0.12f}, {0.97f, 0.97f, 0.97f, 1}, false, 1.60f, 2.60f, 2.40f},
    };
    return products;
}

engine::TextureRef MakeProductIcon(const ProductDefinition& p) {
    auto tex = std::make_shared<engine::Texture>();
    tex->name = p.name + " icon";
    tex->width = tex->height = 32;
    tex->rgba.resize(32 * 32 * 4);
    // A soft rounded shape in the product's colour on a clear background, lit from the top left.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float u = (x + 0.5f) / 16.f - 1.f, v = (y + 0.5f) / 16.f - 1.f;
            float inside;
            switch (p.shape) {
                case MeshKind::Sphere: inside = 0.85f - std::sqrt(u * u + v * v); break;
                case MeshKind::Cylinder:
                case MeshKind::Capsule: inside = std::min(0.6f - std::abs(u), 0.85f - std::abs(v)); break;
                default: inside = std::min(0.7f - std::abs(u), 0.85f - std::abs(v)); break;
            }
            const float alpha = std::clamp(inside * 16.f, 0.f, 1.f);
            const float light = 0.75f + 0.25f * std::clamp(-(u + v) * 0.5f + 0.5f, 0.f, 1.f);
            unsigned char* px = &tex->rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
            px[0] = static_cast<unsigned char>(std::clamp(p.color.r * light, 0.f, 1.f) * 255);
            px[1] = static_cast<unsigned char>(std::clamp(p.color.g * light, 0.f, 1.f) * 255);
            px[2] = static_cast<unsigned char>(std::clamp(p.color.b * light, 0.f, 1.f) * 255);
            px[3] = static_cast<unsigned char>(alpha * 255);
        }
    }
    return tex;
}

const Catalog& GetCatalog() {
    static const Catalog catalog = [] {
        Catalog c;
        c.list = std::make_shared<ProductLIst>();
        for (const ProductDefinition& def : Products()) {
            auto prefab = engine::RegisterPrefab(def.name, [def](engine::GameObject& root) {
                auto* mesh = root.AddComponent<engine::MeshRenderer>();
                mesh->mesh = def.shape;
                mesh->size = def.size;
                mesh->center = {0, def.size.y * 0.5f, 0};
                mesh->material->color = def.color;
                auto* col = root.AddComponent<engine::BoxCollider>();
                col->size = def.size;
                col->center = mesh->center;
                col->enabled = false;  // only products laid on the counter can be tapped
                root.AddComponent<Product>()->isProductPlacedinFridge = def.fridge;
            });
            c.templates.push_back(prefab);
            c.list->products.push_back(
                ItemList{prefab, MakeProductIcon(def), def.originalPrice, def.marketPrice, def.pickedPrice});
        }
        return c;
    }();
    return catalog;
}

}  // namespace content
