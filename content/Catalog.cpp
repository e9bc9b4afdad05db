/*
 * Holds the product table and turns it into what the shop uses: a prefab and a priced list entry
 * with an icon for each product. A product's position in the table is its identity throughout: the
 * label cells, the label material, the templates and the list entries are matched by that index,
 * while names lead back to it through ProductIndex. The table and the catalog are each built on
 * first use and then kept for the life of the process.
 */
#include "content/Catalog.h"

#include <algorithm>
#include <cmath>

#include "content/ProductLabels.h"
#include "core/Product.h"
#include "core/ProductLIst.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace content {

using engine::MeshKind;

// Rows are filled by position, so their columns must keep the order of the ProductDefinition
// fields; the sell column lands in pickedPrice. Names must be unique, because prefabs are
// registered and indexes looked up by them. In each row the sell price lies between the original
// and the market price, as with Milk at 0.80, 1.10 and 1.20.
const std::vector<ProductDefinition>& Products() {
    using A = LabelArt;
    const engine::Color white{0.98f, 0.97f, 0.94f, 1}, cream{1.f, 0.94f, 0.78f, 1}, navy{0.10f, 0.16f, 0.38f, 1},
        red{0.86f, 0.14f, 0.12f, 1}, gold{0.98f, 0.76f, 0.16f, 1},
        green{0.16f, 0.55f, 0.28f, 1}, blue{0.16f, 0.42f, 0.86f, 1}, brown{0.42f, 0.26f, 0.14f, 1},
        silver{0.78f, 0.80f, 0.83f, 1};
    // name, shape, size, colour, fridge, original, market, sell; trim, label ground, ink, pattern
    static const std::vector<ProductDefinition> products = {
        {"Milk", MeshKind::Carton, {0.09f, 0.24f, 0.09f}, {0.25f, 0.52f, 0.92f, 1}, true, 0.80f, 1.20f, 1.10f, blue, white, navy, A::Wave},
        {"Yogurt", MeshKind::Tub, {0.08f, 0.09f, 0.08f}, {0.93f, 0.45f, 0.62f, 1}, true, 0.45f, 0.80f, 0.70f, white, white, {0.55f, 0.10f, 0.30f, 1}, A::Dots},
        {"Cheese", MeshKind::Wedge, {0.14f, 0.06f, 0.10f}, {0.99f, 0.82f, 0.28f, 1}, true, 2.10f, 3.20f, 3.00f, red, {1.f, 0.90f, 0.45f, 1}, red, A::Band},
        {"Butter", MeshKind::Pack, {0.12f, 0.05f, 0.07f}, {0.99f, 0.90f, 0.45f, 1}, true, 1.30f, 2.10f, 1.90f, green, cream, green, A::Band},
        {"Orange Juice", MeshKind::Carton, {0.09f, 0.26f, 0.09f}, {1.00f, 0.58f, 0.08f, 1}, true, 1.40f, 2.30f, 2.10f, green, white, {0.80f, 0.32f, 0.02f, 1}, A::Badge},
        {"Ice Cream", MeshKind::Tub, {0.12f, 0.12f, 0.12f}, {0.55f, 0.32f, 0.22f, 1}, true, 2.50f, 4.00f, 3.60f, {0.98f, 0.75f, 0.82f, 1}, cream, brown, A::Wave},
        {"Apples", MeshKind::Fruit, {0.09f, 0.09f, 0.09f}, {0.86f, 0.13f, 0.10f, 1}, false, 0.30f, 0.55f, 0.50f, {0.35f, 0.22f, 0.10f, 1}, white, red, A::Badge},
        {"Bananas", MeshKind::Banana, {0.05f, 0.18f, 0.05f}, {0.99f, 0.85f, 0.18f, 1}, false, 0.25f, 0.45f, 0.40f, {0.40f, 0.30f, 0.10f, 1}, white, brown, A::Badge},
        {"Bread", MeshKind::Loaf, {0.25f, 0.11f, 0.12f}, {0.80f, 0.52f, 0.26f, 1}, false, 1.00f, 1.70f, 1.50f, brown, cream, brown, A::Stripes},
        {"Cereal", MeshKind::Pack, {0.19f, 0.28f, 0.07f}, {0.92f, 0.28f, 0.18f, 1}, false, 1.80f, 2.90f, 2.60f, gold, {1.f, 0.86f, 0.30f, 1}, {0.60f, 0.06f, 0.04f, 1}, A::Badge},
        {"Pasta", MeshKind::Pack, {0.16f, 0.22f, 0.05f}, {0.18f, 0.34f, 0.72f, 1}, false, 0.70f, 1.20f, 1.10f, gold, {0.98f, 0.88f, 0.55f, 1}, navy, A::Band},
        {"Rice", MeshKind::Pouch, {0.14f, 0.20f, 0.06f}, {0.95f, 0.94f, 0.88f, 1}, false, 1.10f, 1.80f, 1.60f, red, white, red, A::Stripes},
        {"Coffee", MeshKind::Jar, {0.11f, 0.16f, 0.11f}, {0.30f, 0.18f, 0.10f, 1}, false, 3.20f, 5.10f, 4.80f, {0.85f, 0.20f, 0.16f, 1}, {0.95f, 0.88f, 0.72f, 1}, {0.30f, 0.16f, 0.08f, 1}, A::Band},
        {"Tea", MeshKind::Pack, {0.14f, 0.08f, 0.07f}, {0.20f, 0.55f, 0.30f, 1}, false, 1.50f, 2.40f, 2.20f, gold, {0.93f, 0.97f, 0.88f, 1}, {0.08f, 0.30f, 0.14f, 1}, A::Wave},
        {"Chocolate", MeshKind::Bar, {0.16f, 0.02f, 0.07f}, {0.45f, 0.22f, 0.55f, 1}, false, 0.90f, 1.60f, 1.40f, silver, {0.55f, 0.30f, 0.65f, 1}, white, A::Stripes},
        {"Cookies", MeshKind::Roll, {0.09f, 0.20f, 0.09f}, {0.18f, 0.34f, 0.82f, 1}, false, 1.20f, 2.00f, 1.80f, {0.60f, 0.40f, 0.20f, 1}, white, navy, A::Dots},
        {"Chips", MeshKind::Bag, {0.20f, 0.26f, 0.07f}, {0.98f, 0.76f, 0.08f, 1}, false, 1.00f, 1.80f, 1.60f, red, {1.f, 0.86f, 0.20f, 1}, red, A::Badge},
        {"Cola", MeshKind::Bottle, {0.07f, 0.24f, 0.07f}, {0.35f, 0.12f, 0.08f, 1}, false, 0.60f, 1.10f, 1.00f, red, red, white, A::Wave},
        {"Water", MeshKind::Bottle, {0.07f, 0.26f, 0.07f}, {0.62f, 0.84f, 0.98f, 1}, false, 0.30f, 0.60f, 0.50f, blue, white, blue, A::Wave},
        {"Ketchup", MeshKind::SauceBottle, {0.07f, 0.20f, 0.07f}, {0.80f, 0.07f, 0.05f, 1}, false, 1.10f, 1.90f, 1.70f, white, white, red, A::Badge},
        {"Baked Beans", MeshKind::Can, {0.08f, 0.11f, 0.08f}, {0.24f, 0.48f, 0.80f, 1}, false, 0.70f, 1.20f, 1.10f, silver, {0.30f, 0.55f, 0.85f, 1}, white, A::Band},
        {"Soap", MeshKind::Pack, {0.09f, 0.04f, 0.06f}, {0.50f, 0.85f, 0.72f, 1}, false, 0.60f, 1.10f, 1.00f, white, white, {0.08f, 0.45f, 0.35f, 1}, A::Dots},
        {"Toothpaste", MeshKind::Pack, {0.19f, 0.04f, 0.04f}, {0.20f, 0.62f, 0.95f, 1}, false, 1.20f, 2.10f, 1.90f, red, white, blue, A::Stripes},
        {"Paper Towels", MeshKind::Roll, {0.12f, 0.24f, 0.12f}, {0.98f, 0.98f, 0.98f, 1}, false, 1.60f, 2.60f, 2.40f, {0.55f, 0.80f, 0.95f, 1}, white, {0.10f, 0.40f, 0.70f, 1}, A::Dots},
    };
    return products;
}

// Samples one label texel for each icon pixel, without blending, and cuts the corners with an
// alpha mask. It finds the label by the product's name, so a definition that is not in the table
// has no cell of its own.
engine::TextureRef MakeProductIcon(const ProductDefinition& p) {
    // The product's own label, shrunk into a rounded tile.
    constexpr int kSize = 32;
    auto tex = std::make_shared<engine::Texture>();
    tex->name = p.name + " icon";
    tex->width = tex->height = kSize;
    tex->rgba.assign(kSize * kSize * 4, 0);
    const LabelAtlas& atlas = ProductLabels();
    const std::size_t index = ProductIndex(p.name);
    const engine::Texture& src = *atlas.texture;
    // A cell is its corner (x, y) and its size (z, w) as fractions of the atlas. An index past the
    // last cell falls back to the whole atlas instead of reading out of range.
    const glm::vec4 cell = index < atlas.cells.size() ? atlas.cells[index] : glm::vec4(0, 0, 1, 1);
    const float art = engine::label::kArtBottom;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Rows run bottom to top, as every texture the HUD and the 3D view draw.
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // For instance, with a cell starting at 0.25 and 0.25 wide in an atlas 1024 texels
            // across, x = 16 gives u = 0.515625 and texel 388. The clamp keeps the result inside
            // the texture.
            const int sx = std::clamp(static_cast<int>((cell.x + cell.z * u) * static_cast<float>(src.width)), 0, src.width - 1);
            // Here v covers only the part of the cell from kArtBottom up to its top, so whatever
            // lies below that line stays out of the icon.
            const int sy = std::clamp(static_cast<int>((cell.y + cell.w * (art + (1.f - art) * v)) * static_cast<float>(src.height)),
                                      0, src.height - 1);
            // Distance beyond an inner square that reaches 0.32 from the centre. With the 0.18
            // corner radius this adds up to 0.5, so the tile just touches the icon's edges.
            const float cx = std::max(std::abs(u - 0.5f) - 0.32f, 0.f), cy = std::max(std::abs(v - 0.5f) - 0.32f, 0.f);
            // Multiplying by kSize turns the distance into pixels, which gives an edge one pixel
            // soft. The corner pixel (0, 0) comes out fully clear, and a pixel midway along a
            // side, such as (0, 16), about half opaque.
            const float alpha = std::clamp((0.18f - std::hypot(cx, cy)) * kSize, 0.f, 1.f);
            const unsigned char* from = &src.rgba[static_cast<std::size_t>((sy * src.width + sx) * 4)];
            unsigned char* to = &tex->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            // Only the three colour bytes are taken; the icon's alpha comes from the mask alone,
            // whatever the label holds there.
            std::copy(from, from + 3, to);
            to[3] = static_cast<unsigned char>(std::lround(alpha * 255.f));
        }
    return tex;
}

// Nothing called while the catalog is being built may call GetCatalog again, since re-entering the
// initialisation of a static is undefined. The first call also pays for drawing all the icons.
const Catalog& GetCatalog() {
    static const Catalog catalog = [] {
        Catalog c;
        // The list is reached through a shared pointer to a non-const object, so a change made
        // through the const Catalog is seen by all its users.
        c.list = std::make_shared<ProductLIst>();
        for (std::size_t index = 0; index < Products().size(); ++index) {
            const ProductDefinition& def = Products()[index];
            // The definition and the index are captured by value, so the builder stays valid when
            // it runs after this loop has moved on.
            auto prefab = engine::RegisterPrefab(def.name, [def, index](engine::GameObject& root) {
                auto* mesh = root.AddComponent<engine::MeshRenderer>();
                mesh->mesh = def.shape;
                mesh->size = def.size;
                // Half the height up, so the product's origin is at its base and it stands on
                // whatever point it is placed at. The collider takes the same centre to match the
                // mesh.
                mesh->center = {0, def.size.y * 0.5f, 0};
                mesh->material = LabelMaterial(index);
                auto* col = root.AddComponent<engine::BoxCollider>();
                col->SetSize(def.size);
                col->SetCenter(mesh->center);
                col->SetEnabled(false);  // only products laid on the counter can be tapped
                root.AddComponent<Product>()->isProductPlacedinFridge = def.fridge;
            });
            // Both lists grow by one entry per pass, so templates[i] and products[i] belong to row
            // i of Products(). Skipping a product in only one of them would shift all that follow.
            c.templates.push_back(prefab);
            c.list->products.push_back(
                ItemList{prefab, MakeProductIcon(def), def.originalPrice, def.marketPrice, def.pickedPrice});
        }
        return c;
    }();
    return catalog;
}

}  // namespace content
