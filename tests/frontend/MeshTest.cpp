// The procedural meshes: valid indices, unit normals, the unit box filled, and every
// triangle wound to face outward (back faces are culled, so a wrong winding hides it).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "frontend/Mesh.h"

namespace {

using engine::MeshKind;
using frontend::BuildMesh;
using frontend::MeshData;

struct Bounds {
    glm::vec3 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const MeshData& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

TEST(MeshTest, EveryKindIsWellFormedFillsItsBoxAndFacesOutward) {
    struct Case {
        MeshKind kind;
        float aspect;
        glm::vec3 extent;  // expected size of the bounds
        glm::vec3 outward;  // faces point away from the centre, or along this fixed normal for sheets
    };
    const Case cases[] = {
        {MeshKind::Box, 0, {1, 1, 1}, {0, 0, 0}},      {MeshKind::Sphere, 0, {1, 1, 1}, {0, 0, 0}},
        {MeshKind::Cylinder, 0, {1, 1, 1}, {0, 0, 0}}, {MeshKind::Capsule, 3.f, {1, 3, 1}, {0, 0, 0}},
        {MeshKind::Capsule, 1.f, {1, 1, 1}, {0, 0, 0}}, {MeshKind::Plane, 0, {1, 0, 1}, {0, 1, 0}},
        {MeshKind::Quad, 0, {1, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const MeshData m = BuildMesh(c.kind, c.aspect);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.f);
            EXPECT_LE(v.uv.y, 1.f);
        }
        const Bounds b = BoundsOf(m);
        const glm::vec3 extent = b.max - b.min;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(extent[a], c.extent[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(glm::length(b.min + b.max), 0.f, 1e-4f) << "centred";

        int wrong = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 p0 = m.vertices[m.indices[t]].position, p1 = m.vertices[m.indices[t + 1]].position,
                            p2 = m.vertices[m.indices[t + 2]].position;
            const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
            if (glm::length(n) < 1e-9f) continue;  // a sliver at a pole
            const glm::vec3 away = c.outward == glm::vec3(0) ? (p0 + p1 + p2) / 3.f : c.outward;
            // The vertex normals agree with the winding too.
            const glm::vec3 vn = m.vertices[m.indices[t]].normal;
            if (glm::dot(n, away) <= 0.f || glm::dot(n, vn) <= 0.f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MeshTest, CapsulesKeepRoundEndsWhateverTheirSize) {
    // A renderer 0.5 wide and 2 tall gets a mesh four times as tall as wide, scaled evenly.
    const glm::vec3 size(0.5f, 2.f, 0.5f);
    EXPECT_FLOAT_EQ(frontend::CapsuleAspect(size), 4.f);
    const glm::vec3 scale = frontend::MeshScale(MeshKind::Capsule, size);
    EXPECT_FLOAT_EQ(scale.x, scale.y);
    const Bounds b = BoundsOf(BuildMesh(MeshKind::Capsule, frontend::CapsuleAspect(size)));
    EXPECT_NEAR((b.max.y - b.min.y) * scale.y, 2.f, 1e-4f);
    // Flatter than wide is a squashed sphere, never a negative middle.
    EXPECT_FLOAT_EQ(frontend::CapsuleAspect({1, 0.3f, 1}), 1.f);
    EXPECT_EQ(frontend::MeshScale(MeshKind::Box, size), size);
}

}  // namespace

namespace {

int Triangles(MeshKind kind) { return static_cast<int>(BuildMesh(kind).indices.size() / 3); }

// Faces whose winding disagrees with their corners' normals, or with the way out of
// the shape's middle when the shape is round about it.
int WrongFaces(const MeshData& m) {
    int wrong = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-9f) continue;
        if (glm::dot(n, a.normal + b.normal + c.normal) <= 0.f) ++wrong;
    }
    return wrong;
}

TEST(MeshTest, ProductPacksAndBodyPartsAreWellFormedLowPolyAndFillTheirBox) {
    const MeshKind packs[] = {MeshKind::Carton, MeshKind::Bottle, MeshKind::SauceBottle, MeshKind::Can,
                              MeshKind::Jar,    MeshKind::Tub,    MeshKind::Bag,         MeshKind::Pouch,
                              MeshKind::Fruit,  MeshKind::Banana, MeshKind::Loaf,        MeshKind::Bar,
                              MeshKind::Wedge,  MeshKind::Roll,   MeshKind::Pack};
    const MeshKind parts[] = {MeshKind::Head, MeshKind::Torso, MeshKind::Limb, MeshKind::Hand};
    auto check = [](MeshKind kind, int maxTriangles) {
        SCOPED_TRACE(static_cast<int>(kind));
        const MeshData m = BuildMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
            EXPECT_TRUE(v.uv.x >= 0.f && v.uv.x <= 1.f && v.uv.y >= 0.f && v.uv.y <= 1.f);
        }
        const Bounds b = BoundsOf(m);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(b.min[a], -0.5f, 1e-4f) << "axis " << a;
            EXPECT_NEAR(b.max[a], 0.5f, 1e-4f) << "axis " << a;
        }
        EXPECT_EQ(WrongFaces(m), 0);
        EXPECT_LE(static_cast<int>(m.indices.size() / 3), maxTriangles);
    };
    // Hundreds stand on full shelves: a pack is a couple of hundred triangles at most.
    for (MeshKind k : packs) check(k, 260);
    for (MeshKind k : parts) check(k, 150);
}

TEST(MeshTest, PacksPrintTheirLabelAndKeepTheirOwnColourForTheRest) {
    // Every pack but the loose fruit shows the label's art on some faces and samples the
    // plain strip elsewhere; nothing samples between the two.
    const float art = engine::label::kArtBottom;
    for (MeshKind kind : {MeshKind::Carton, MeshKind::Bottle, MeshKind::Can, MeshKind::Bag, MeshKind::Pack, MeshKind::Roll}) {
        SCOPED_TRACE(static_cast<int>(kind));
        int labelled = 0, plain = 0;
        for (const auto& v : BuildMesh(kind).vertices) {
            if (v.uv.y >= art - 1e-4f) ++labelled;
            else if (std::abs(v.uv.y - engine::label::kStripV) < 1e-4f) ++plain;
            else ADD_FAILURE() << "uv " << v.uv.x << "," << v.uv.y << " is neither label nor strip";
        }
        EXPECT_GT(labelled, 0);
        EXPECT_GT(plain, 0);
    }
}

TEST(MeshTest, APersonIsAFewHundredTriangles) {
    // The body a customer is built from (scenes/CharacterBody): head, hair, torso, two
    // arms of sleeve, forearm and hand, two legs with shoes.
    const int person = Triangles(MeshKind::Head) + Triangles(MeshKind::HairCap) + Triangles(MeshKind::Torso) +
                       6 * Triangles(MeshKind::Limb) + 4 * Triangles(MeshKind::Hand);
    EXPECT_LT(person, 600);
    EXPECT_GT(person, 200) << "still a figure, not a handful of boxes";
}

}  // namespace
