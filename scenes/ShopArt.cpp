/*
 * Computes the shop's surface pictures from pixel coordinates and puts them on meshes. A painter
 * creates a Canvas, fills rectangles on it in order, later ones covering earlier ones, and hands
 * out the texture. The public picture functions keep these textures in local statics, so their
 * callers share one texture and a change to its pixels would show wherever it is used. Hash
 * supplies the irregularity and takes a different salt for each purpose, so the patterns do not
 * follow one another. Dress is the last step and changes an object's materials in place.
 */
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
    // Unsigned arithmetic wraps on overflow by definition, so large products are fine here; signed
    // integers would not allow it.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(salt) * 2246822519u;
    // The shifts fold the high bits into the low ones, which matters because only the low 16 bits
    // are used below.
    h = (h ^ (h >> 13)) * 1274126177u;
    // Dividing by 65535, the largest 16-bit value, makes both 0 and 1 possible results.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// Owns one texture of four bytes a pixel, stored row by row. The painters treat y 0 as the bottom
// of the picture.
class Canvas {
public:
    Canvas(std::string name, int w, int h) : tex_(std::make_shared<engine::Texture>()) {
        tex_->name = std::move(name);
        tex_->width = w;
        tex_->height = h;
        // Starts as opaque white. Set leaves the fourth byte alone, so the pictures stay opaque.
        tex_->rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    }
    int width() const { return tex_->width; }
    int height() const { return tex_->height; }
    // Does not check its coordinates; Fill clips them before calling.
    void Set(int x, int y, Rgb c) {
        unsigned char* p = &tex_->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + x) * 4];
        // Shades can push a colour past the range: a bright floor pixel may reach 242 * 1.02 *
        // 1.02 * 1.04, about 262, which would wrap to 6, nearly black, without the clamp.
        for (int i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(std::clamp(std::lround(c[i]), 0L, 255L));
    }
    // Fills the pixels of [x0, x1) x [y0, y1) with `paint(x, y)`.
    template <typename Paint>
    void Fill(int x0, int y0, int x1, int y1, Paint paint) {
        // Clipping lets a rectangle hang over the border, and an empty or reversed one paints
        // nothing. `paint` receives canvas coordinates, not offsets within the rectangle.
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
        // At x 130 the tile is 2 and the offset within it is 2, which is still grout. Grout lies
        // only on a tile's low sides, so repeated pictures meet with a single line, not a double
        // one.
        const int tx = x / kTile, ty = y / kTile, lx = x % kTile, ly = y % kTile;
        if (lx < kGrout || ly < kGrout) return Rgb(150, 140, 128) * (0.95f + 0.08f * Hash(x, y, 1));
        // A warm checker of two creams; each tile a little lighter or darker, with a fine
        // speckle, lit a touch at one edge.
        const Rgb base = (tx + ty) % 2 ? Rgb(226, 208, 180) : Rgb(242, 234, 218);
        // Hashing the tile's index gives the whole tile one shade, from 0.95 to 1.02; the speckle
        // below hashes the pixel instead.
        const float shade = 0.95f + 0.07f * Hash(tx, ty, 2);
        const float speckle = 0.97f + 0.05f * Hash(x, y, 3);
        const float bevel = (lx < kGrout + 2 || ly < kGrout + 2) ? 1.04f : 1.f;
        return base * shade * speckle * bevel;
    });
    return c.Done();
}

// The colour at a height on the wall, 0 at the floor and 1 at the 3 m ceiling.
Rgb WallAt(float h, float noise) {
    // Heights in metres over the 3 m wall, so they are fractions like `h`. The tests below run
    // upwards, each relying on the ones before it having failed.
    constexpr float kSkirting = 0.12f / 3.f, kBand = 1.1f / 3.f, kTrim = 0.04f / 3.f;
    // The top 15 percent of the skirting is lighter; at 256 rows that is the single row 9.
    if (h < kSkirting) return h > kSkirting * 0.85f ? Rgb(88, 96, 104) : Rgb(62, 70, 80);
    if (h < kBand) return Rgb(92, 168, 158) * (0.97f + 0.04f * noise);
    if (h < kBand + kTrim) return Rgb(246, 242, 232);
    return Rgb(242, 234, 216) * (0.98f + 0.03f * noise);
}

engine::TextureRef PaintWall(bool heightAlongU) {
    // Only the height needs detail, so the picture is 256 pixels up the wall and 16 along it, with
    // the axes swapped for `heightAlongU`.
    constexpr int kAlong = 16, kUp = 256;
    Canvas c(heightAlongU ? "WallPaintU" : "WallPaintV", heightAlongU ? kUp : kAlong, heightAlongU ? kAlong : kUp);
    c.Fill(0, 0, c.width(), c.height(), [&](int x, int y) {
        const int up = heightAlongU ? x : y;
        // The half samples the pixel's middle, so heights run from about 0.002 to 0.998. The trim,
        // for example, falls on rows 94 to 96.
        return WallAt((static_cast<float>(up) + 0.5f) / kUp, Hash(x, y, 4));
    });
    return c.Done();
}

engine::TextureRef PaintCardboard() {
    constexpr int kSize = 128;
    Canvas c("Cardboard", kSize, kSize);
    // Board with faint flutes, a band of tape, a white label with a bar code and a red stripe.
    c.Fill(0, 0, kSize, kSize, [](int x, int y) {
        // One wave takes 2 * pi / 1.6, about 3.9 rows, so the flutes run across the picture in
        // fine lines.
        const float flute = 0.97f + 0.03f * std::sin(static_cast<float>(y) * 1.6f);
        return Rgb(192, 146, 96) * flute * (0.95f + 0.07f * Hash(x, y, 5));
    });
    c.Fill(54, 0, 74, kSize, [](int x, int y) {
        const float edge = (x == 54 || x == 73) ? 0.9f : 1.f;
        return Rgb(222, 194, 146) * edge * (0.98f + 0.03f * Hash(x, y, 6));
    });
    c.Fill(82, 80, 120, 116, [](int, int) { return Rgb(246, 244, 238); });
    c.Fill(82, 108, 120, 114, [](int, int) { return Rgb(206, 58, 48); });
    // The row is fixed at 0 in the hash, so a column has one colour from top to bottom and forms a
    // bar; hashing y as well would give dots.
    c.Fill(86, 84, 116, 100, [](int x, int) { return Hash(x, 0, 7) < 0.45f ? Rgb(40, 40, 44) : Rgb(246, 244, 238); });
    c.Fill(86, 102, 110, 105, [](int, int) { return Rgb(90, 90, 96); });
    return c.Done();
}

engine::TextureRef PaintPaving() {
    constexpr int kSlab = 64, kGap = 2;
    Canvas c("PavingSlabs", kSlab * 2, kSlab * 2);
    c.Fill(0, 0, c.width(), c.height(), [](int x, int y) {
        const int lx = x % kSlab, ly = y % kSlab;
        if (lx < kGap || ly < kGap) return Rgb(120, 118, 116);
        // Hashes the slab's index, so a slab keeps one shade while the grain below varies by
        // pixel.
        const float shade = 0.93f + 0.08f * Hash(x / kSlab, y / kSlab, 8);
        return Rgb(196, 190, 180) * shade * (0.95f + 0.07f * Hash(x, y, 9));
    });
    return c.Done();
}

engine::TextureRef PaintAsphalt() {
    Canvas c("Asphalt", 64, 64);
    c.Fill(0, 0, 64, 64, [](int x, int y) {
        const float grain = Hash(x, y, 10);
        // About three pixels in a hundred pass 0.97 and become pale chips, 40 brighter than the
        // grain alone makes them.
        return Rgb(78, 80, 86) * (0.88f + 0.2f * grain) + (grain > 0.97f ? Rgb(40, 40, 40) : Rgb(0, 0, 0));
    });
    return c.Done();
}

engine::TextureRef PaintFacade() {
    // One bay, 128 wide and 256 high: a shop window at the bottom, three windows above.
    Canvas c("FacadeWindows", 128, 256);
    // Dividing by 3 gives blocks of three by three pixels the same value, a coarser grain than
    // single pixels.
    c.Fill(0, 0, 128, 256, [](int x, int y) { return Rgb(255, 255, 255) * (0.93f + 0.06f * Hash(x / 3, y / 3, 11)); });
    const Rgb frame(250, 250, 246), glass(92, 128, 150), glassLight(150, 186, 204);
    // Order matters: the frame is a full rectangle reaching 4 pixels beyond the pane, and the pane
    // is then painted over its middle. The sill lies below the frame, at lower y.
    auto window = [&](int x0, int y0, int x1, int y1) {
        c.Fill(x0 - 4, y0 - 4, x1 + 4, y1 + 4, [&](int, int) { return frame; });
        c.Fill(x0, y0, x1, y1, [&](int x, int y) {
            // A soft reflection across the pane, lighter towards the top.
            const float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0));
            // Diagonal streaks 8 pixels wide, repeating every 40. Both terms are non-negative
            // inside the pane, so the remainder is too.
            return (x - x0 + (y1 - y)) % 40 < 8 ? glassLight : glass * (0.9f + 0.25f * t);
        });
        c.Fill(x0 - 6, y0 - 8, x1 + 6, y0 - 4, [](int, int) { return Rgb(210, 206, 198); });  // sill
    };
    window(14, 12, 114, 70);  // the shop window at street level (the picture's bottom)
    for (int floor = 0; floor < 3; ++floor) {
        // Windows start at 100, 152 and 204. The highest frame ends at 242, inside the 256 rows,
        // and the lowest sill starts at 92, above the shop window's frame.
        const int y0 = 100 + floor * 52;
        window(22, y0, 56, y0 + 34);
        window(72, y0, 106, y0 + 34);
    }
    return c.Done();
}

engine::TextureRef PaintCeiling() {
    constexpr int kTile = 64;
    Canvas c("CeilingTiles", kTile * 2, kTile * 2);
    c.Fill(0, 0, c.width(), c.height(), [](int x, int y) {
        const int lx = x % kTile, ly = y % kTile;
        if (lx < 2 || ly < 2) return Rgb(200, 202, 206);
        return Rgb(244, 243, 238) * (0.97f + 0.04f * Hash(x / 2, y / 2, 12));
    });
    return c.Done();
}

engine::TextureRef PaintStripes() {
    Canvas c("HazardStripes", 64, 64);
    // The pattern repeats every 32 pixels, which divides 64, so stripes continue across the edges
    // of repeated pictures.
    c.Fill(0, 0, 64, 64, [](int x, int y) { return ((x + y) / 16) % 2 ? Rgb(44, 44, 50) : Rgb(250, 200, 50); });
    return c.Done();
}

engine::TextureRef PaintMonitor() {
    // The shop screen's own colours: a blue title bar, white tiles on a light panel, a
    // green cart button.
    Canvas c("MonitorPicture", 128, 96);
    c.Fill(0, 0, 128, 96, [](int, int) { return Rgb(236, 240, 244); });
    c.Fill(0, 80, 128, 96, [](int, int) { return Rgb(52, 120, 220); });
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            // Tiles start at x 8, 38, 68 and 98. Row 0 is the upper one at y 40 and row 1 sits at
            // y 8, both below the title bar at 80.
            const int x0 = 8 + col * 30, y0 = 40 - row * 32;
            c.Fill(x0, y0, x0 + 24, y0 + 28, [](int, int) { return Rgb(255, 255, 255); });
            const Rgb tile[] = {{232, 90, 70}, {250, 190, 60}, {90, 180, 110}, {120, 150, 230}};
            // Adding the row shifts the colours by one, so tiles above each other differ.
            c.Fill(x0 + 5, y0 + 10, x0 + 19, y0 + 24, [&](int, int) { return tile[(row + col) % 4]; });
        }
    c.Fill(92, 2, 124, 8, [](int, int) { return Rgb(60, 170, 95); });
    return c.Done();
}

// Each picture is painted on first use and shared from then on.
template <engine::TextureRef (*Paint)()>
engine::TextureRef Once() {
    // Each painter makes its own instance of this template and so its own static. The language
    // runs the initialiser once, even if threads arrive together.
    static const engine::TextureRef tex = Paint();
    return tex;
}

}  // namespace

engine::TextureRef PavingSlabs() { return Once<PaintPaving>(); }

engine::TextureRef Asphalt() { return Once<PaintAsphalt>(); }

engine::TextureRef FacadeWindows() { return Once<PaintFacade>(); }

engine::TextureRef CeilingTiles() { return Once<PaintCeiling>(); }

engine::TextureRef HazardStripes() { return Once<PaintStripes>(); }

engine::TextureRef FloorTiles() { return Once<PaintFloor>(); }

engine::TextureRef WallPaint(bool heightAlongU) {
    // Once takes painters without arguments, so the two directions have statics of their own; the
    // first call paints both.
    static const engine::TextureRef u = PaintWall(true), v = PaintWall(false);
    return heightAlongU ? u : v;
}

engine::TextureRef Cardboard() { return Once<PaintCardboard>(); }

engine::TextureRef MonitorPicture() { return Once<PaintMonitor>(); }

void Dress(engine::GameObject& obj, const engine::TextureRef& texture, glm::vec2 repeats, float smoothness) {
    for (engine::MeshRenderer* mr : obj.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Materials are edited in place, so another renderer holding the same material changes
        // along with this one.
        if (!mr->material) mr->material = std::make_shared<engine::Material>();
        mr->material->SetTexture(engine::kMainTexture, texture);
        // Keeps the old alpha, so a see-through part stays see-through.
        mr->material->color = {1, 1, 1, mr->material->color.a};
        mr->material->textureScale = repeats;
        mr->material->smoothness = smoothness;
    }
}

}  // namespace scenes::art
