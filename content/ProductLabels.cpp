/*
 * Paints one texture holding two cells per product, a pack label and a delivery box sticker, and
 * hands out materials that show a single cell of it. PaintLabels loads the font once and has
 * PaintCell fill each cell: pattern first, then a rim of paper colour, then the name's ink.
 * ProductLabels keeps the finished atlas for the whole run, and the material functions pick their
 * rectangle from it by product index, so the order of Products() must match the order the cells
 * were painted in.
 */
#include "content/ProductLabels.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "content/Catalog.h"
#include "content/Fonts.h"
#include "engine/Log.h"

namespace content {

namespace {

constexpr int kPad = 4;                          // pixels round each cell, so mipmaps do not bleed
constexpr int kInner = kCellPixels - 2 * kPad;   // the cell's picture
constexpr float kPi = 3.14159265f;

using engine::Color;

// The clamp lets callers pass any t without overshooting either colour.
Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// A smooth 0..1 edge a pixel wide: inside when `distance` is negative.
float Inside(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.f, 1.f); }

// The label's picture behind the name, at (x, y) of the printed face (0..1, y up).
Color Pattern(const ProductDefinition& p, float x, float y, float aspect) {
    // One picture pixel as a share of the face; patterns that scale a coordinate up widen their
    // soft edge by the same factor.
    const float px = 1.f / kInner;
    switch (p.art) {
        case LabelArt::Band: {
            // Negative within 0.23 of the middle, so paper fills y from 0.27 to 0.73; the trim
            // lines next to it run from 0.22 to 0.26 and from 0.74 to 0.78.
            const float band = std::abs(y - 0.5f) - 0.23f;
            Color c = Mix(p.color, p.paper, Inside(band, px));
            return Mix(c, p.trim, Inside(std::abs(std::abs(y - 0.5f) - 0.26f) - 0.02f, px));
        }
        case LabelArt::Stripes: {
            // Position within a slanted stripe, 0 to 1. Multiplying x by the aspect keeps the
            // slant the same on wide and narrow packs.
            const float s = std::fmod(x * aspect * 3.f + y * 3.f + 10.f, 1.f);
            const bool edge = y < 0.22f || y > 0.78f;
            // Stripes show only in the outer 22% at the top and bottom, which leaves plain paper
            // behind the name.
            return edge ? Mix(p.color, p.trim, Inside(std::abs(s - 0.5f) - 0.22f, 3.f * px)) : p.paper;
        }
        case LabelArt::Wave: {
            // The wave's top moves between 0.24 and 0.36 of the height, with colour below it and a
            // thin trim line just above.
            const float crest = 0.3f + 0.06f * std::sin(x * aspect * 2.f * kPi * 1.2f);
            Color c = Mix(p.paper, p.color, Inside(y - crest, px));
            return Mix(c, p.trim, Inside(std::abs(y - crest - 0.05f) - 0.015f, px));
        }
        case LabelArt::Dots: {
            const float gx = x * aspect * 6.f, gy = y * 6.f;
            // Distance to the centre of the nearest dot on a grid six rows high, less the dot's
            // radius of 0.22 of a grid step.
            const float d = std::hypot(gx - std::floor(gx) - 0.5f, gy - std::floor(gy) - 0.5f) - 0.22f;
            Color c = Mix(p.color, p.trim, Inside(d, 6.f * px));
            // The name's panel: a rounded box across the middle.
            const float bx = std::max(std::abs(x - 0.5f) - 0.38f, 0.f) * aspect, by = std::max(std::abs(y - 0.5f) - 0.12f, 0.f);
            return Mix(c, p.paper, Inside(std::hypot(bx, by) - 0.08f, px));
        }
        case LabelArt::Badge: {
            Color c = Mix(p.paper, p.color, Inside(y - 0.18f, px));
            // A disc of radius 0.16 centred near the top; x is scaled by the aspect so it prints
            // round. Filling it again 0.06 further in leaves a trim ring around a centre of radius
            // 0.10.
            const float d = std::hypot((x - 0.5f) * aspect, y - 0.8f) - 0.16f;
            c = Mix(c, p.trim, Inside(d, px));
            return Mix(c, p.color, Inside(d + 0.06f, px));
        }
    }
    // Art with no case above gets plain paper.
    return p.paper;
}

// The name's ink coverage over the printed face, rows top down, kInner wide and `rows` tall.
class Lettering {
public:
    // The font reader keeps a pointer into bytes_ instead of copying it, so bytes_ must stay
    // unchanged for as long as font_ is used, and a copied Lettering would still point at the
    // first one's bytes.
    explicit Lettering(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The empty test comes first, so a font file that could not be read is never parsed.
        ok_ = !bytes_.empty() && stbtt_InitFont(&font_, reinterpret_cast<const unsigned char*>(bytes_.data()),
                                                stbtt_GetFontOffsetForIndex(reinterpret_cast<const unsigned char*>(bytes_.data()), 0)) != 0;
    }
    bool ok() const { return ok_; }

    // The name in one or two lines, as large as fits, centred on `centreY` (0..1 from the top).
    std::vector<float> Cover(const std::string& name, int rows, float aspect, float centreY) {
        std::vector<float> cover(static_cast<std::size_t>(kInner * rows), 0.f);
        // Without a font the coverage stays zero, and the pattern is still painted, just with no
        // name on it.
        if (!ok_) return cover;
        // A pixel across covers `aspect` times what a pixel down does once printed, so
        // glyphs are drawn that much narrower to keep their shape on the pack.
        const float squeeze = static_cast<float>(kInner) / (aspect * static_cast<float>(rows));
        std::vector<std::string> lines = {name};
        // Only the first space splits the name; any further words stay together on the second
        // line.
        const std::size_t space = name.find(' ');
        const float oneLine = Fit({name}, rows, squeeze);
        if (space != std::string::npos) {
            std::vector<std::string> two = {name.substr(0, space), name.substr(space + 1)};
            // Two lines must gain over a quarter in letter height to be worth it. Two lines can
            // each have at most 0.23 of the rows, so a name that fits on one line at 0.184 or more
            // stays whole.
            if (Fit(two, rows, squeeze) > oneLine * 1.25f) lines = two;
        }
        const float height = Fit(lines, rows, squeeze);
        const float scale = stbtt_ScaleForPixelHeight(&font_, height);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
        const float lineStep = height * 1.02f;
        // Top of the whole block of lines, placed so that its middle falls on centreY; rows count
        // downwards here.
        const float top = centreY * static_cast<float>(rows) - lineStep * static_cast<float>(lines.size()) * 0.5f;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const float width = Width(lines[l], scale * squeeze);
            float pen = (static_cast<float>(kInner) - width) * 0.5f;
            const float baseline = top + lineStep * static_cast<float>(l) + static_cast<float>(ascent) * scale * 0.92f;
            // Each byte is drawn as one character code, so names need to be plain ASCII to come
            // out as written.
            for (char ch : lines[l]) {
                Glyph(cover, rows, static_cast<unsigned char>(ch), pen, baseline, scale * squeeze, scale);
                int advance = 0, bearing = 0;
                stbtt_GetCodepointHMetrics(&font_, static_cast<unsigned char>(ch), &advance, &bearing);
                // The pen moves by the same unkerned advances that Width adds up; if the two
                // differed, the line would sit off centre.
                pen += static_cast<float>(advance) * scale * squeeze;
            }
        }
        return cover;
    }

private:
    float Width(const std::string& text, float scaleX) {
        float w = 0;
        for (char ch : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font_, static_cast<unsigned char>(ch), &advance, &bearing);
            w += static_cast<float>(advance) * scaleX;
        }
        return w;
    }
    // The tallest text height (pixels) at which every line fits 88% of the width and
    // all lines fit 46% of the height.
    float Fit(const std::vector<std::string>& lines, int rows, float squeeze) {
        // Starts from the tallest height allowed, 46% of the rows shared among the lines.
        float height = 0.46f * static_cast<float>(rows) / static_cast<float>(lines.size());
        for (const std::string& line : lines) {
            const float w = Width(line, stbtt_ScaleForPixelHeight(&font_, height) * squeeze);
            if (w > 0.88f * kInner) height *= 0.88f * kInner / w;
        }
        // The floor keeps the scale above zero; a name too long even at 4 pixels is cut at the
        // picture's edge by Glyph.
        return std::max(height, 4.f);
    }
    void Glyph(std::vector<float>& cover, int rows, int cp, float penX, float baseline, float sx, float sy) {
        int x0, y0, x1, y1;
        // The pen's fraction goes to the rasteriser and its whole part into ox. The box and the
        // bitmap must be asked for with the same shift, or their sizes would not agree.
        const float shift = penX - std::floor(penX);
        stbtt_GetCodepointBitmapBoxSubpixel(&font_, cp, sx, sy, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: nothing is drawn, while Cover still advances the pen.
        if (w <= 0 || h <= 0) return;
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w * h));
        stbtt_MakeCodepointBitmapSubpixel(&font_, bitmap.data(), w, h, w, sx, sy, shift, 0, cp);
        // The box is relative to the pen and the baseline, so y0 is negative for the parts above
        // the baseline.
        const int ox = static_cast<int>(std::floor(penX)) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int cx = ox + x, cy = oy + y;
                if (cx < 0 || cy < 0 || cx >= kInner || cy >= rows) continue;
                float& c = cover[static_cast<std::size_t>(cy * kInner + cx)];
                // The larger value wins, so where two glyph boxes overlap the empty part of one
                // does not wipe out the other.
                c = std::max(c, bitmap[static_cast<std::size_t>(y * w + x)] / 255.f);
            }
    }

    std::vector<char> bytes_;
    stbtt_fontinfo font_{};
    bool ok_ = false;
};

// A light rim round the letters, so the name reads over any part of the pattern.
float Rim(const std::vector<float>& cover, int rows, int x, int y) {
    // Takes the strongest coverage within about two pixels. The limit of 5 on the squared distance
    // drops only the four corners of the 5 by 5 square, which rounds the rim.
    float best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int cx = x + dx, cy = y + dy;
            if (cx < 0 || cy < 0 || cx >= kInner || cy >= rows || dx * dx + dy * dy > 5) continue;
            best = std::max(best, cover[static_cast<std::size_t>(cy * kInner + cx)]);
        }
    return best;
}

void Put(engine::Texture& t, int x, int y, const Color& c) {
    // Four bytes a pixel; x and y must lie inside the texture, as nothing here checks them.
    unsigned char* px = &t.rgba[static_cast<std::size_t>((y * t.width + x) * 4)];
    for (int i = 0; i < 3; ++i) px[i] = static_cast<unsigned char>(std::lround(std::clamp(c[i], 0.f, 1.f) * 255.f));
    px[3] = 255;  // labels are opaque, so packs stay in the solid pass
}

// A delivery box's sticker: the name on a white band across the product's colours.
ProductDefinition Sticker(const ProductDefinition& p) {
    // Works on a copy, so the catalogue's product keeps its own art; color and trim carry over to
    // the sticker.
    ProductDefinition s = p;
    s.paper = {0.98f, 0.98f, 0.96f, 1};
    s.ink = {0.12f, 0.12f, 0.16f, 1};
    s.art = LabelArt::Band;
    return s;
}

// Fills one cell whose lower left pixel is (cellX, cellY). The part below kArtBottom holds two
// flat colours, color on the left and trim on the right; the rest holds the printed face.
void PaintCell(engine::Texture& t, int cellX, int cellY, const ProductDefinition& p, float aspect, Lettering& letters) {
    const int artRows = kInner - static_cast<int>(std::lround(engine::label::kArtBottom * kInner));
    // Extreme proportions are limited so the letters are not squeezed or stretched beyond use.
    aspect = std::clamp(aspect, 0.25f, 6.f);
    // Measured from the top: 0.6 puts a Badge name between its disc and the strip at the bottom,
    // and 0.4 lifts a Wave name clear of the crest.
    const float centre = p.art == LabelArt::Badge ? 0.6f : p.art == LabelArt::Wave ? 0.4f : 0.5f;
    const std::vector<float> cover = letters.Cover(p.name, artRows, aspect, centre);
    for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x) {
            // Pixels of the padding repeat the picture's edge.
            const int ix = std::clamp(x - kPad, 0, kInner - 1), iy = std::clamp(y - kPad, 0, kInner - 1);
            const float u = (static_cast<float>(ix) + 0.5f) / kInner, v = (static_cast<float>(iy) + 0.5f) / kInner;
            Color c;
            if (v < engine::label::kArtBottom) {
                c = u < 0.5f ? p.color : p.trim;
            } else {
                const int row = kInner - 1 - iy;  // the lettering's rows run top down
                const float ay = (v - engine::label::kArtBottom) / (1.f - engine::label::kArtBottom);
                c = Pattern(p, u, ay, aspect);
                // artRows is rounded, so the row at the seam may fall outside the lettering; the
                // test keeps the read in bounds.
                if (row >= 0 && row < artRows) {
                    // The rim also covers the letters themselves, so it has to go on before the
                    // ink.
                    c = Mix(c, p.paper, Rim(cover, artRows, ix, row));
                    c = Mix(c, p.ink, cover[static_cast<std::size_t>(row * kInner + ix)]);
                }
            }
            Put(t, cellX + x, cellY + y, c);
        }
}

}  // namespace

// Width over height of the area a label covers, by pack shape. A can 0.07 wide and 0.12 high shows
// 0.11 of its girth over 0.84 of its height, about 1.09. Height and depth are kept above zero
// because they are divided by.
float LabelAspect(const ProductDefinition& p) {
    using engine::MeshKind;
    const float w = p.size.x, h = std::max(p.size.y, 1e-3f), d = std::max(p.size.z, 1e-3f);
    const float around = kPi * w * 0.5f;  // a round pack shows half its girth at once
    switch (p.shape) {
        case MeshKind::Carton: return w / (0.78f * h);
        case MeshKind::Loaf: return w / (0.55f * h);
        case MeshKind::Bag:
        case MeshKind::Pouch: return w / (0.8f * h);
        // Width over depth, unlike the upright packs, which use their height.
        case MeshKind::Bar: return w / d;
        case MeshKind::Bottle: return around / (0.52f * h);
        case MeshKind::SauceBottle: return around / (0.48f * h);
        case MeshKind::Can:
        case MeshKind::Roll: return around / (0.84f * h);
        case MeshKind::Jar: return around / (0.6f * h);
        case MeshKind::Tub: return around / (0.82f * h);
        case MeshKind::Fruit:
        case MeshKind::Banana: return 1.f;
        default: return w / h;
    }
}

LabelAtlas PaintLabels(const std::vector<ProductDefinition>& products, const char* fontPath) {
    LabelAtlas atlas;
    Lettering letters(fontPath);
    atlas.lettered = letters.ok();
    if (!letters.ok())
        engine::Debug::LogWarning(std::string("Product labels: cannot read ") + fontPath +
                                  " (package fonts-dejavu-core); the labels are printed without names");
    // At least one cell, so an empty product list still gives a texture with a size.
    const int count = std::max<int>(1, 2 * static_cast<int>(products.size()));
    // Rounds up, so a partly filled last row gets its full height.
    const int rows = (count + kCellsPerRow - 1) / kCellsPerRow;
    auto tex = std::make_shared<engine::Texture>();
    tex->name = "product labels";
    tex->width = kCellsPerRow * kCellPixels;
    tex->height = rows * kCellPixels;
    tex->rgba.assign(static_cast<std::size_t>(tex->width * tex->height * 4), 255);
    const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
    auto cell = [&](std::size_t slot) {
        const int cx = static_cast<int>(slot) % kCellsPerRow * kCellPixels, cy = static_cast<int>(slot) / kCellsPerRow * kCellPixels;
        return glm::ivec2(cx, cy);
    };
    for (std::size_t i = 0; i < products.size(); ++i) {
        // Labels come first and stickers after all of them: with ten products, the third uses
        // slots 2 and 12.
        const glm::ivec2 c = cell(i), b = cell(products.size() + i);
        PaintCell(*tex, c.x, c.y, products[i], LabelAspect(products[i]), letters);
        PaintCell(*tex, b.x, b.y, Sticker(products[i]), kBoxStickerAspect, letters);
        // The rectangle is a fraction of the texture and leaves out the padding. Both lists grow
        // once per product, so entry i belongs to product i.
        atlas.cells.push_back({(c.x + kPad) / w, (c.y + kPad) / h, kInner / w, kInner / h});
        atlas.boxCells.push_back({(b.x + kPad) / w, (b.y + kPad) / h, kInner / w, kInner / h});
    }
    atlas.texture = tex;
    return atlas;
}

const LabelAtlas& ProductLabels() {
    // Painted on the first call only; products changed after that keep their old labels.
    static const LabelAtlas atlas = PaintLabels(Products(), kBoldFontPath);
    return atlas;
}

// Makes a new material on each call, all sharing the one atlas texture. An index past the last
// product gets the name "label" and no rectangle of its own.
engine::MaterialRef LabelMaterial(std::size_t index) {
    auto m = std::make_shared<engine::Material>();
    const LabelAtlas& atlas = ProductLabels();
    m->name = index < Products().size() ? Products()[index].name + " label" : "label";
    m->color = {1, 1, 1, 1};
    m->smoothness = 0.35f;
    m->SetTexture(engine::kMainTexture, atlas.texture);
    if (index < atlas.cells.size()) m->textureRect = atlas.cells[index];
    return m;
}

engine::MaterialRef BoxStickerMaterial(std::size_t index) {
    auto m = LabelMaterial(index);
    const LabelAtlas& atlas = ProductLabels();
    m->name += " sticker";
    if (index < atlas.boxCells.size()) {
        // Only the printed part: the sticker has no pack colours under it.
        glm::vec4 r = atlas.boxCells[index];
        // Here y is the lower edge and w the height. The edge moves up before the height shrinks,
        // as it needs the full height: with kArtBottom at 0.2, a height of 0.1 moves y by 0.02 and
        // leaves 0.08.
        r.y += r.w * engine::label::kArtBottom;
        r.w *= 1.f - engine::label::kArtBottom;
        m->textureRect = r;
    }
    return m;
}

// Returns the first match, or the product count when no name matches, an index the material
// functions accept as out of range.
std::size_t ProductIndex(const std::string& name) {
    const auto& products = Products();
    for (std::size_t i = 0; i < products.size(); ++i)
        if (products[i].name == name) return i;
    return products.size();
}

}  // namespace content
