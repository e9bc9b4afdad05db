// The products as the shop draws them: each catalog product in a pack shape of its own
// kind with its own printed label from one shared atlas, so shelves full of products
// stay a handful of instanced draws however many products stand on them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "content/Catalog.h"
#include "content/ProductLabels.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "frontend/DrawBatches.h"
#include "frontend/ShapeMeshes.h"

namespace {

using content::LabelAtlas;
using content::Products;

// The atlas pixels of a cell's printed part, as one string to compare.
std::string CellPixels(const LabelAtlas& atlas, std::size_t i) {
    const engine::Texture& t = *atlas.texture;
    const glm::vec4 c = atlas.cells[i];
    std::string out;
    const int x0 = static_cast<int>(c.x * t.width), x1 = static_cast<int>((c.x + c.z) * t.width);
    const int y0 = static_cast<int>((c.y + c.w * engine::label::kArtBottom) * t.height), y1 = static_cast<int>((c.y + c.w) * t.height);
    for (int y = y0; y < y1; ++y)
        out.append(reinterpret_cast<const char*>(&t.rgba[static_cast<std::size_t>((y * t.width + x0) * 4)]),
                   static_cast<std::size_t>((x1 - x0) * 4));
    return out;
}

// Pixels of a cell close to the product's ink colour: the printed name.
int InkPixels(const LabelAtlas& atlas, std::size_t i) {
    const std::string px = CellPixels(atlas, i);
    const engine::Color ink = Products()[i].ink;
    int n = 0;
    for (std::size_t p = 0; p + 3 < px.size(); p += 4) {
        float d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(static_cast<unsigned char>(px[p + static_cast<std::size_t>(c)]) / 255.f - ink[c]);
        if (d < 0.12f) ++n;
    }
    return n;
}

TEST(ProductArt, EveryProductHasAPackShapeAndALabelOfItsOwnInOneAtlas) {
    const content::Catalog& catalog = content::GetCatalog();
    const LabelAtlas& atlas = content::ProductLabels();
    ASSERT_EQ(atlas.cells.size(), Products().size());
    ASSERT_TRUE(atlas.lettered) << "the game's font is part of the setup";
    engine::Runtime rt;
    std::set<std::string> pictures;
    std::set<engine::MeshKind> shapes;
    for (std::size_t i = 0; i < catalog.templates.size(); ++i) {
        SCOPED_TRACE(Products()[i].name);
        engine::GameObject* p = rt.Instantiate(*catalog.templates[i], {0, 0, 0}, engine::Quaternion(1, 0, 0, 0));
        const auto* mr = p->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(mr, nullptr);
        EXPECT_TRUE(frontend::IsProductPack(mr->mesh));
        shapes.insert(mr->mesh);
        EXPECT_EQ(mr->material->GetTexture(engine::kMainTexture), atlas.texture) << "one texture for every pack";
        EXPECT_EQ(mr->material->textureRect, atlas.cells[i]);
        EXPECT_EQ(frontend::AtlasRect(mr->material->textureRect), atlas.cells[i]) << "inside the atlas";
        EXPECT_TRUE(pictures.insert(CellPixels(atlas, i)).second) << "a label like no other";
        EXPECT_GT(InkPixels(atlas, i), 60) << "the name is printed on it";
    }
    EXPECT_GE(shapes.size(), 12u) << "cartons, bottles, cans, jars, tubs, bags, fruit, loaves, bars...";
    // Labels are opaque, so packs never fall into the sorted see-through pass.
    for (std::size_t a = 3; a < atlas.texture->rgba.size(); a += 4) ASSERT_EQ(atlas.texture->rgba[a], 255);
}

// The icon on the shop screen and the price panel is the label's printed part the right
// way up: its rows run bottom to top, as the HUD draws every picture, so each of its
// pixels is the label's at the same height.
TEST(ProductArt, TheProductIconIsItsLabelTheRightWayUp) {
    const LabelAtlas& atlas = content::ProductLabels();
    const engine::Texture& src = *atlas.texture;
    for (std::size_t i = 0; i < Products().size(); ++i) {
        SCOPED_TRACE(Products()[i].name);
        const engine::TextureRef icon = content::MakeProductIcon(Products()[i]);
        const int k = icon->width;
        const glm::vec4 cell = atlas.cells[i];
        int inside = 0, same = 0;
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x) {
                const unsigned char* px = &icon->rgba[static_cast<std::size_t>((y * k + x) * 4)];
                if (px[3] != 255) continue;  // the tile's rounded corners
                const float u = (x + 0.5f) / k, v = (y + 0.5f) / k;
                const int sx = static_cast<int>((cell.x + cell.z * u) * src.width);
                const int sy = static_cast<int>((cell.y + cell.w * (engine::label::kArtBottom + (1 - engine::label::kArtBottom) * v)) * src.height);
                const unsigned char* want = &src.rgba[static_cast<std::size_t>((sy * src.width + sx) * 4)];
                ++inside;
                same += px[0] == want[0] && px[1] == want[1] && px[2] == want[2] ? 1 : 0;
            }
        EXPECT_GT(inside, k * k / 2);
        EXPECT_GT(same, inside * 95 / 100) << same << " of " << inside << " pixels as the label has them";
    }
}

TEST(ProductArt, WithoutTheFontLabelsAreStillPrintedAndTellWhy) {
    engine::LogCapture log;
    const LabelAtlas atlas = content::PaintLabels(Products(), "/nonexistent/font.ttf");
    EXPECT_FALSE(atlas.lettered);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Product labels: cannot read /nonexistent/font.ttf (package fonts-dejavu-core); "
                                      "the labels are printed without names"));
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < atlas.cells.size(); ++i) pictures.insert(CellPixels(atlas, i));
    EXPECT_EQ(pictures.size(), Products().size()) << "their colours and patterns still tell them apart";
}

TEST(ProductArt, FullShelvesDrawInAsManyBatchesAsThereArePackShapes) {
    // The renderer groups instances by mesh, texture and sidedness: plan a frame with
    // one of each product and with twenty of each, and count the draws.
    const content::Catalog& catalog = content::GetCatalog();
    engine::Runtime rt;
    std::map<engine::MeshKind, frontend::GpuMesh> meshes;
    auto plan = [&](int each) {
        std::vector<frontend::DrawItem> items;
        for (const auto& tmpl : catalog.templates)
            for (int n = 0; n < each; ++n) {
                engine::GameObject* p = rt.Instantiate(*tmpl, {0.1f * n, 0, 0}, engine::Quaternion(1, 0, 0, 0));
                const auto* mr = p->GetComponent<engine::MeshRenderer>();
                frontend::DrawItem it;
                it.mesh = &meshes[mr->mesh];
                it.texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(mr->material->GetTexture(engine::kMainTexture).get()) & 0xffffff);
                it.depth = 0.1f * static_cast<float>(n);
                it.radius = 0.1f;
                it.instance.uvRect = mr->material->textureRect;
                items.push_back(it);
            }
        return frontend::PlanFrame(items, true, 0.3f).opaque.size();
    };
    const std::size_t few = plan(1), many = plan(20);
    EXPECT_EQ(few, meshes.size());
    EXPECT_EQ(many, few) << "480 products draw in as many calls as 24";
}

}  // namespace
