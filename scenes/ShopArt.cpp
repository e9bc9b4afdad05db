#include "scenes/ShopArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace scenes::art {

namespace {

using Rgb = glm::vec3;  // 0..255, as displayed

// A small repeatable noise: the same pixel always gets the same value, 0..1.
float Hash(int x, int y, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

class Canvas {
public:
    Canvas(std::string name, int w, int h) : tex_(std::make_shared<engine::Texture>()) {
        tex_->name = std::move(name);
        tex_->width = w;
        tex_->height = h;
        tex_->rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    }
    int width() const { return tex_->width; }
    int height() const { return tex_->height; }
    void Set(int x, int y, Rgb c) {
        unsigned char* p = &tex_->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + x) * 4];
        for (int i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(std::clamp(std::lround(c[i]), 0L, 255L));
    }
    // Fills the pixels of [x0, x1) x [y0, y1) with `paint(x, y)`.
    template <typename Paint>
    void Fill(int x0, int y0, int x1, int y1, Paint paint) {
        for (int y = std::max(y0, 0); y < std::min(y1, height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width()); ++x) Set(x, y, paint(x, y));
    }
    engine::TextureRef Done() { return tex_; }

private:
    std::shared_ptr<engine::Texture> tex_;
};

engine::TextureRef PaintFloor() {
    constexpr int kTile = 64, kTiles = 4, kGrout = 3;
    Canvas c("FloorTiles", kTile * kTiles, kTile * kTiles);
    c.Fill(0, 0, c.width(), c.height(), [](int x, int y) {
        const int tx = x / kTile, ty = y / kTile, lx = x % kTile, ly = y % kTile;
        if (lx < kGrout || ly < kGrout) return Rgb(168, 162, 152) * (0.95f + 0.08f * Hash(x, y, 1));
        // Each tile a little lighter or darker, with a fine speckle, lit a touch at one edge.
        const float shade = 0.95f + 0.07f * Hash(tx, ty, 2);
        const float speckle = 0.97f + 0.05f * Hash(x, y, 3);
        const float bevel = (lx < kGrout + 2 || ly < kGrout + 2) ? 1.04f : 1.f;
        return Rgb(226, 221, 210) * shade * speckle * bevel;
    });
    return c.Done();
}

// The colour at a height on the wall, 0 at the floor and 1 at the 3 m ceiling.
Rgb WallAt(float h, float noise) {
    constexpr float kSkirting = 0.12f / 3.f, kBand = 1.1f / 3.f, kTrim = 0.04f / 3.f;
    if (h < kSkirting) return h > kSkirting * 0.85f ? Rgb(88, 96, 104) : Rgb(62, 70, 80);
    if (h < kBand) return Rgb(92, 168, 158) * (0.97f + 0.04f * noise);
    if (h < kBand + kTrim) return Rgb(246, 242, 232);
    return Rgb(242, 234, 216) * (0.98f + 0.03f * noise);
}

engine::TextureRef PaintWall(bool heightAlongU) {
    constexpr int kAlong = 16, kUp = 256;
    Canvas c(heightAlongU ? "WallPaintU" : "WallPaintV", heightAlongU ? kUp : kAlong, heightAlongU ? kAlong : kUp);
    c.Fill(0, 0, c.width(), c.height(), [&](int x, int y) {
        const int up = heightAlongU ? x : y;
        return WallAt((static_cast<float>(up) + 0.5f) / kUp, Hash(x, y, 4));
    });
    return c.Done();
}

engine::TextureRef PaintCardboard() {
    constexpr int kSize = 128;
    Canvas c("Cardboard", kSize, kSize);
    // Board with faint flutes, a band of tape, a white label with a bar code and a red stripe.
    c.Fill(0, 0, kSize, kSize, [](int x, int y) {
        const float flute = 0.97f + 0.03f * std::sin(static_cast<float>(y) * 1.6f);
        return Rgb(192, 146, 96) * flute * (0.95f + 0.07f * Hash(x, y, 5));
    });
    c.Fill(54, 0, 74, kSize, [](int x, int y) {
        const float edge = (x == 54 || x == 73) ? 0.9f : 1.f;
        return Rgb(222, 194, 146) * edge * (0.98f + 0.03f * Hash(x, y, 6));
    });
    c.Fill(82, 80, 120, 116, [](int, int) { return Rgb(246, 244, 238); });
    c.Fill(82, 108, 120, 114, [](int, int) { return Rgb(206, 58, 48); });
    c.Fill(86, 84, 116, 100, [](int x, int) { return Hash(x, 0, 7) < 0.45f ? Rgb(40, 40, 44) : Rgb(246, 244, 238); });
    c.Fill(86, 102, 110, 105, [](int, int) { return Rgb(90, 90, 96); });
    return c.Done();
}

}  // namespace

engine::TextureRef FloorTiles() {
    static const engine::TextureRef tex = PaintFloor();
    return tex;
}

engine::TextureRef WallPaint(bool heightAlongU) {
    static const engine::TextureRef u = PaintWall(true), v = PaintWall(false);
    return heightAlongU ? u : v;
}

engine::TextureRef Cardboard() {
    static const engine::TextureRef tex = PaintCardboard();
    return tex;
}

void Dress(engine::GameObject& obj, const engine::TextureRef& texture, glm::vec2 repeats, float smoothness) {
    for (engine::MeshRenderer* mr : obj.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!mr->material) mr->material = std::make_shared<engine::Material>();
        mr->material->SetTexture(engine::kMainTexture, texture);
        mr->material->color = {1, 1, 1, mr->material->color.a};
        mr->material->textureScale = repeats;
        mr->material->smoothness = smoothness;
    }
}

}  // namespace scenes::art
