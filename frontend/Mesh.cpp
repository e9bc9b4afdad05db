#include "frontend/Mesh.h"

#include "frontend/ShapeMeshes.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 16;  // around the round shapes
constexpr int kRings = 10;     // pole to pole of a sphere

void AddQuad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, normal, {0, 0}});
    m.vertices.push_back({origin + u, normal, {1, 0}});
    m.vertices.push_back({origin + u + v, normal, {1, 1}});
    m.vertices.push_back({origin + v, normal, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
    MeshData m;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.f, -1.f}) {
            const glm::vec3 n = axes[a] * sign;
            // Two axes spanning the face, ordered so the winding faces outward.
            glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            if (sign < 0) std::swap(u, v);
            AddQuad(m, n * 0.5f - (u + v) * 0.5f, u, v, n);
        }
    }
    return m;
}

// A surface of revolution around Y from a profile of (radius, y, normal) rows.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;  // (outward, up)
    float v;
};

void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.f * kPi * static_cast<float>(s) / kSegments;
            const float cx = std::sin(a), cz = std::cos(a);
            m.vertices.push_back({{p.radius * cx, p.y, p.radius * cz},
                                  glm::normalize(glm::vec3(p.normal.x * cx, p.normal.y, p.normal.x * cz)),
                                  {static_cast<float>(s) / kSegments, p.v}});
        }
    }
    const std::uint32_t row = kSegments + 1;
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
            const std::uint32_t a = base + r * row + s, b = a + row;
            // Profile rows run bottom to top: (a, a+1, b+1) faces outward. At a pole one
            // of the pair has no area and is left out.
            if (profile[r].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, a + 1, b + 1});
            if (profile[r + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, b + 1, b});
        }
    }
}

void AddDisc(MeshData& m, float y, bool up) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec3 n(0, up ? 1.f : -1.f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.f * kPi * static_cast<float>(s) / kSegments;
        m.vertices.push_back({{0.5f * std::sin(a), y, 0.5f * std::cos(a)}, n,
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        if (up) m.indices.insert(m.indices.end(), {centre, a, a + 1});
        else m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
}

// Rows of a hemisphere of radius 0.5 centred at `cy`, from its pole towards the
// equator (bottom) or from the equator to the pole (top).
void HemisphereRows(std::vector<ProfilePoint>& rows, float cy, bool top, float vLow, float vHigh) {
    const int half = kRings / 2;
    for (int i = 0; i <= half; ++i) {
        const float t = static_cast<float>(i) / half;
        const float angle = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;  // latitude
        const bool pole = top ? i == half : i == 0;
        const float r = pole ? 0.f : 0.5f * std::cos(angle), y = cy + 0.5f * std::sin(angle);
        rows.push_back({r, y, {std::cos(angle), std::sin(angle)}, vLow + (vHigh - vLow) * t});
    }
}

MeshData Sphere() {
    MeshData m;
    std::vector<ProfilePoint> rows;
    HemisphereRows(rows, 0.f, false, 0.f, 0.5f);
    rows.pop_back();  // the equator appears in both halves
    HemisphereRows(rows, 0.f, true, 0.5f, 1.f);
    AddRevolution(m, rows);
    return m;
}

MeshData Cylinder() {
    MeshData m;
    AddRevolution(m, {{0.5f, -0.5f, {1, 0}, 0.f}, {0.5f, 0.5f, {1, 0}, 1.f}});
    AddDisc(m, 0.5f, true);
    AddDisc(m, -0.5f, false);
    return m;
}

MeshData Capsule(float aspect) {
    // Width 1, height `aspect`: two hemispheres of radius 0.5 joined by a straight part.
    MeshData m;
    const float straight = std::max(0.f, aspect - 1.f);
    const float half = aspect * 0.5f;
    std::vector<ProfilePoint> rows;
    HemisphereRows(rows, -half + 0.5f, false, 0.f, 0.3f);
    if (straight > 0.f) rows.push_back({0.5f, -half + 0.5f + straight, {1, 0}, 0.7f});
    else rows.pop_back();
    HemisphereRows(rows, half - 0.5f, true, 0.7f, 1.f);
    AddRevolution(m, rows);
    return m;
}

MeshData Plane() {
    MeshData m;
    AddQuad(m, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    return m;
}

MeshData Quad() {
    // Faces -Z, towards a camera that looks along +Z at it.
    MeshData m;
    AddQuad(m, {0.5f, -0.5f, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    for (Vertex& v : m.vertices) v.uv.x = 1.f - v.uv.x;  // read left to right from the front
    return m;
}

}  // namespace

MeshData BuildMesh(engine::MeshKind kind, float capsuleAspect) {
    if (IsProductPack(kind)) return BuildProductMesh(kind);
    if (IsBodyPart(kind)) return BuildBodyMesh(kind);
    switch (kind) {
        case engine::MeshKind::Box: return Box();
        case engine::MeshKind::Sphere: return Sphere();
        case engine::MeshKind::Cylinder: return Cylinder();
        case engine::MeshKind::Capsule: return Capsule(std::max(1.f, capsuleAspect));
        case engine::MeshKind::Plane: return Plane();
        case engine::MeshKind::Quad: return Quad();
        default: break;
    }
    return Box();
}

float CapsuleAspect(const glm::vec3& size) {
    const float width = std::max({std::abs(size.x), std::abs(size.z), 1e-4f});
    const float aspect = std::clamp(std::abs(size.y) / width, 1.f, 20.f);
    return std::round(aspect * 20.f) / 20.f;
}

glm::vec3 MeshScale(engine::MeshKind kind, const glm::vec3& size) {
    if (kind != engine::MeshKind::Capsule) return size;
    return {size.x, size.y / CapsuleAspect(size), size.z};
}

}  // namespace frontend
