// The product packs, each a few dozen to two hundred triangles: hundreds of them stand
// on full shelves, and a pack is a hand's width across on the screen.
#include "frontend/ShapeMeshes.h"

#include <algorithm>
#include <array>

#include <cmath>

#include "frontend/MeshBuilder.h"

namespace frontend {

namespace {

using namespace build;

constexpr int kRound = 10;  // sides of a lathed pack

glm::vec2 PlainUv() { return Plain().low; }
glm::vec2 TrimUv() { return Trim().low; }

// A gable-top carton: a printed box under a sloped roof and its sealed fin.
MeshData Carton() {
    MeshData m;
    AddBlock(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.28f, 0.5f}, LabelArt(), LabelArt(), Plain());
    const float eave = 0.28f, ridge = 0.44f;
    // The roof slopes down to the front and the back; the gables close the sides.
    AddFace(m, {-0.5f, eave, -0.5f}, {0.5f, eave, -0.5f}, {0.5f, ridge, 0}, {-0.5f, ridge, 0}, Trim());
    AddFace(m, {0.5f, eave, 0.5f}, {-0.5f, eave, 0.5f}, {-0.5f, ridge, 0}, {0.5f, ridge, 0}, Trim());
    AddTriangle(m, {0.5f, eave, -0.5f}, {0.5f, eave, 0.5f}, {0.5f, ridge, 0}, {1, 0, 0}, PlainUv());
    AddTriangle(m, {-0.5f, eave, -0.5f}, {-0.5f, eave, 0.5f}, {-0.5f, ridge, 0}, {-1, 0, 0}, PlainUv());
    AddBlock(m, {-0.5f, ridge - 0.01f, -0.04f}, {0.5f, 0.5f, 0.04f}, Trim(), Trim(), Trim());
    return m;
}

MeshData Bottle() {
    MeshData m;
    AddLathe(m,
             {{0.40f, -0.5f, Plain()}, {0.5f, -0.44f, LabelArt()}, {0.5f, 0.08f, Plain()}, {0.46f, 0.18f, Plain()},
              {0.22f, 0.34f, Plain()}, {0.16f, 0.38f, Trim()}, {0.19f, 0.39f, Trim()}, {0.19f, 0.5f, Trim()}},
             kRound);
    AddCap(m, -0.5f, 0.40f, false, kRound, PlainUv());
    AddCap(m, 0.5f, 0.19f, true, kRound, TrimUv());
    return m;
}

// A squeeze bottle standing on its wide cap.
MeshData SauceBottle() {
    MeshData m;
    AddLathe(m,
             {{0.34f, -0.5f, Trim()}, {0.38f, -0.36f, Trim()}, {0.48f, -0.34f, LabelArt()}, {0.5f, 0.14f, Plain()},
              {0.36f, 0.34f, Plain()}, {0.16f, 0.42f, Trim()}, {0.1f, 0.5f, Trim()}},
             kRound);
    AddCap(m, -0.5f, 0.34f, false, kRound, TrimUv());
    AddCap(m, 0.5f, 0.1f, true, kRound, TrimUv());
    return m;
}

MeshData Can() {
    MeshData m;
    AddLathe(m,
             {{0.42f, -0.5f, Trim()}, {0.5f, -0.42f, LabelArt()}, {0.5f, 0.42f, Trim()}, {0.44f, 0.5f, Trim()}},
             kRound);
    AddCap(m, -0.5f, 0.42f, false, kRound, TrimUv());
    AddCap(m, 0.5f, 0.44f, true, kRound, TrimUv());
    return m;
}

MeshData Jar() {
    MeshData m;
    AddLathe(m,
             {{0.44f, -0.5f, Plain()}, {0.5f, -0.42f, LabelArt()}, {0.5f, 0.18f, Plain()}, {0.42f, 0.28f, Plain()},
              {0.46f, 0.3f, Trim()}, {0.46f, 0.5f, Trim()}},
             kRound);
    AddCap(m, -0.5f, 0.44f, false, kRound, PlainUv());
    AddCap(m, 0.5f, 0.46f, true, kRound, TrimUv());
    return m;
}

// A cup wider at the top under a lid with a rim.
MeshData Tub() {
    MeshData m;
    AddLathe(m, {{0.38f, -0.5f, LabelArt()}, {0.47f, 0.32f, Trim()}, {0.5f, 0.34f, Trim()}, {0.5f, 0.42f, Trim()},
                 {0.46f, 0.5f, Trim()}},
             kRound);
    AddCap(m, -0.5f, 0.38f, false, kRound, PlainUv());
    AddCap(m, 0.5f, 0.46f, true, kRound, TrimUv());
    return m;
}

// A sealed bag: front and back sheets puffed out between crimped seals. `flatBottom`
// makes it a stand-up pouch instead of a pillow.
MeshData SealedBag(bool flatBottom) {
    MeshData m;
    constexpr int kCols = 6, kRows = 8;
    const float sealTop = 0.40f, sealBottom = flatBottom ? -0.5f : -0.40f;
    auto depth = [&](float x, float y) {
        const float across = 1.f - std::pow(std::abs(2.f * x), 3.f);
        float up = 1.f;
        if (y > sealTop || y < sealBottom) return 0.02f;
        if (flatBottom) up = std::sqrt(std::max(0.f, 1.f - std::pow((y - sealBottom) / (sealTop - sealBottom), 6.f)));
        else up = std::sqrt(std::max(0.f, 1.f - std::pow((2.f * y - sealTop - sealBottom) / (sealTop - sealBottom), 4.f)));
        return std::max(0.02f, 0.5f * up * (flatBottom ? std::max(across, 0.6f) : across));
    };
    const float art0 = engine::label::kArtBottom;
    for (float sign : {-1.f, 1.f}) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (int r = 0; r <= kRows; ++r) {
            const float y = -0.5f + static_cast<float>(r) / kRows;
            for (int c = 0; c <= kCols; ++c) {
                const float t = static_cast<float>(c) / kCols;
                // Seen from its own side, the sheet reads left to right.
                const float x = sign < 0 ? t - 0.5f : 0.5f - t;
                const bool seal = y > sealTop || y < sealBottom;
                const glm::vec2 uv = seal ? TrimUv() : glm::vec2(t, art0 + (1.f - art0) * (y + 0.5f));
                m.vertices.push_back({{x, y, sign * depth(x, y)}, {0, 0, sign}, uv});
            }
        }
        // Normals from the neighbouring points, so the puff shades round.
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kCols; ++c) {
                auto at = [&](int rr, int cc) {
                    return m.vertices[base + static_cast<std::uint32_t>(std::clamp(rr, 0, kRows) * (kCols + 1) +
                                                                        std::clamp(cc, 0, kCols))]
                        .position;
                };
                glm::vec3 n = glm::cross(at(r, c + 1) - at(r, c - 1), at(r + 1, c) - at(r - 1, c));
                if (glm::dot(n, glm::vec3(0, 0, sign)) < 0.f) n = -n;
                m.vertices[base + static_cast<std::uint32_t>(r * (kCols + 1) + c)].normal = glm::normalize(n);
            }
        AddGridTriangles(m, base, kRows, kCols);
    }
    // The bottom of a pouch is a flat base.
    if (flatBottom) {
        AddFace(m, {-0.5f, -0.5f, 0.02f}, {0.5f, -0.5f, 0.02f}, {0.5f, -0.5f, -0.02f}, {-0.5f, -0.5f, -0.02f}, Plain());
    }
    return m;
}

// An apple: a lathed round with a dip at the top and a short stem.
MeshData Fruit() {
    MeshData m;
    AddLathe(m,
             {{0.0f, -0.46f, Plain()}, {0.26f, -0.44f, Plain()}, {0.42f, -0.3f, Plain()}, {0.5f, -0.08f, Plain()},
              {0.48f, 0.14f, Plain()}, {0.38f, 0.3f, Plain()}, {0.16f, 0.34f, Plain()}, {0.0f, 0.28f, Plain()}},
             kRound);
    AddTube(m, {{0, 0.26f, 0}, {0.02f, 0.4f, 0}, {0.06f, 0.5f, 0}}, {0.04f, 0.035f, 0.03f}, 4, TrimUv(), TrimUv());
    return m;
}

// A bunch of three bananas curving up from a shared stem.
MeshData Banana() {
    MeshData m;
    for (int b = -1; b <= 1; ++b) {
        const float fan = 0.35f * static_cast<float>(b);
        std::vector<glm::vec3> path;
        std::vector<float> radii;
        constexpr int kPoints = 7;
        for (int i = 0; i < kPoints; ++i) {
            const float t = static_cast<float>(i) / (kPoints - 1);
            const float bend = 0.9f * (t - 0.5f);
            const glm::vec3 p(0.35f * std::sin(bend * 2.f) + 0.05f, -0.5f + t, 0.f);
            path.push_back({p.x * std::cos(fan), p.y, p.x * std::sin(fan) + 0.25f * static_cast<float>(b) * t});
            radii.push_back(i == 0 || i == kPoints - 1 ? 0.02f : 0.13f * std::sin(kPi * (0.15f + 0.7f * t)));
        }
        AddTube(m, path, radii, 5, PlainUv(), TrimUv());
    }
    return m;
}

// A loaf: a crusty dome over straight sides, its label band printed on the long sides.
MeshData Loaf() {
    MeshData m;
    constexpr int kArc = 6;
    const float shoulder = 0.05f;
    AddBlock(m, {-0.5f, -0.5f, -0.5f}, {0.5f, shoulder, 0.5f}, LabelArt(), Plain(), Plain());
    for (int i = 0; i < kArc; ++i) {
        const float a0 = kPi * static_cast<float>(i) / kArc, a1 = kPi * static_cast<float>(i + 1) / kArc;
        // Around the loaf's length (X), from the front edge over the top to the back.
        auto at = [&](float a, float x) {
            return glm::vec3(x, shoulder + 0.45f * std::sin(a), -0.5f * std::cos(a));
        };
        AddFace(m, at(a0, -0.5f), at(a1, -0.5f), at(a1, 0.5f), at(a0, 0.5f), Plain());
        AddTriangle(m, {0.5f, shoulder, 0}, at(a0, 0.5f), at(a1, 0.5f), {1, 0, 0}, PlainUv());
        AddTriangle(m, {-0.5f, shoulder, 0}, at(a0, -0.5f), at(a1, -0.5f), {-1, 0, 0}, PlainUv());
    }
    // Round the dome's faces so the light runs smoothly over it.
    for (Vertex& v : m.vertices)
        if (v.position.y > shoulder + 1e-4f && std::abs(v.normal.x) < 0.5f)
            v.normal = glm::normalize(glm::vec3(0, v.position.y - shoulder, v.position.z * 0.9f));
    return m;
}

// A flat bar in its wrapper, the label on top and on its front and back edges.
MeshData Bar() {
    MeshData m;
    AddBlock(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, LabelArt(), Trim(), LabelArt());
    return m;
}

// A wedge of cheese: a triangle seen from above, the rind along the back.
MeshData Wedge() {
    MeshData m;
    const glm::vec3 tip(0, 0, -0.5f), left(-0.5f, 0, 0.5f), right(0.5f, 0, 0.5f);
    const glm::vec3 up(0, 0.5f, 0), down(0, -0.5f, 0);
    AddTriangle(m, tip + up, left + up, right + up, {0, 1, 0}, PlainUv());
    AddTriangle(m, tip + down, left + down, right + down, {0, -1, 0}, PlainUv());
    AddFace(m, right + down, left + down, left + up, right + up, LabelArt());  // the rind, printed
    AddFace(m, left + down, tip + down, tip + up, left + up, Plain());
    AddFace(m, tip + down, right + down, right + up, tip + up, Plain());
    return m;
}

// A roll: a printed cylinder with rounded ends (paper towels, a roll of biscuits).
MeshData Roll() {
    MeshData m;
    AddLathe(m,
             {{0.3f, -0.5f, Trim()}, {0.46f, -0.48f, Trim()}, {0.5f, -0.42f, LabelArt()}, {0.5f, 0.42f, Trim()},
              {0.46f, 0.48f, Trim()}, {0.3f, 0.5f, Trim()}},
             kRound);
    AddCap(m, -0.5f, 0.3f, false, kRound, TrimUv());
    AddCap(m, 0.5f, 0.3f, true, kRound, TrimUv());
    return m;
}

// A printed carton box: label on the front, back and sides, its own colour on the ends.
MeshData Pack() {
    MeshData m;
    AddBlock(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, LabelArt(), LabelArt(), Trim());
    return m;
}

}  // namespace

bool IsProductPack(engine::MeshKind kind) {
    return kind >= engine::MeshKind::Carton && kind <= engine::MeshKind::Pack;
}

MeshData BuildProductMesh(engine::MeshKind kind) {
    using engine::MeshKind;
    MeshData m;
    switch (kind) {
        case MeshKind::Carton: m = Carton(); break;
        case MeshKind::Bottle: m = Bottle(); break;
        case MeshKind::SauceBottle: m = SauceBottle(); break;
        case MeshKind::Can: m = Can(); break;
        case MeshKind::Jar: m = Jar(); break;
        case MeshKind::Tub: m = Tub(); break;
        case MeshKind::Bag: m = SealedBag(false); break;
        case MeshKind::Pouch: m = SealedBag(true); break;
        case MeshKind::Fruit: m = Fruit(); break;
        case MeshKind::Banana: m = Banana(); break;
        case MeshKind::Loaf: m = Loaf(); break;
        case MeshKind::Bar: m = Bar(); break;
        case MeshKind::Wedge: m = Wedge(); break;
        case MeshKind::Roll: m = Roll(); break;
        default: m = Pack(); break;
    }
    FitUnitBox(m);
    return m;
}

}  // namespace frontend
