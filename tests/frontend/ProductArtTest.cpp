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

// Where a picture's ink colour sits up its height (0 bottom, 1 top), textures' rows
// running bottom to top as the HUD and the 3D view both draw them.
float InkHeight(const engine::Texture& t, int x0, int x1, int y0, int y1, const engine::Color& ink) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* px = &t.rgba[static_cast<std::size_t>((y * t.width + x) * 4)];
            float d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(px[c] / 255.f - ink[c]);
            if (d >= 0.12f) continue;
            sum += (y - y0 + 0.5) / (y1 - y0);
            ++n;
        }
    return n ? static_cast<float>(sum / n) : -1.f;
}

// The price panel's and the shop screen's product icon is the label shrunk: its name
// reads the right way up, at the height the label prints it.
TEST(ProductArt, AProductIconShowsItsLabelTheRightWayUp) {
    const LabelAtlas& atlas = content::ProductLabels();
    for (std::size_t i = 0; i < Products().size(); ++i) {
        SCOPED_TRACE(Products()[i].name);
        const engine::Texture& t = *atlas.texture;
        const glm::vec4 c = atlas.cells[i];
        const float label = InkHeight(t, static_cast<int>(c.x * t.width), static_cast<int>((c.x + c.z) * t.width),
                                      static_cast<int>((c.y + c.w * engine::label::kArtBottom) * t.height),
                                      static_cast<int>((c.y + c.w) * t.height), Products()[i].ink);
        const engine::TextureRef icon = content::MakeProductIcon(Products()[i]);
        const float shrunk = InkHeight(*icon, 0, icon->width, 0, icon->height, Products()[i].ink);
        ASSERT_GE(label, 0.f);
        ASSERT_GE(shrunk, 0.f) << "the name shows on the icon";
        EXPECT_NEAR(shrunk, label, 0.12f);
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
