/*
 * Turns colliders into plain world-space points: triangles for a soup, or pairs of points for
 * outline lines. Both entry points switch on kind() and share the same helpers, BoxCorners for
 * boxes and RoundOf for spheres and capsules, so the two results agree on pose and scale. Spheres
 * and capsules are first reduced to one form, a segment with a radius, which CapsuleRings slices
 * for triangulation. Closed shapes go through AddOutward, which settles the winding, while meshes
 * are copied with theirs. Output is appended, so one container can gather several colliders.
 */
#include "engine/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {
namespace {

// A full ring holds exactly this many points, and the triangulation indexes rings by the same
// number, so the two must stay equal. The points lie on the true circle, which puts the middle of
// each flat side at cos(15 degrees), about 0.966 of the radius.
constexpr int kSegments = 12;
constexpr float kPi = 3.14159265358979f;

// Adds a triangle, flipped if needed so that it faces away from `inside`.
void AddOutward(TriangleSoup& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& inside) {
    const int base = static_cast<int>(out.vertices.size());
    const Vector3 n = glm::cross(b - a, c - a);
    // Works only for a convex shape with `inside` in its interior. With a = (0,1,0), b = (1,1,0),
    // c = (0,1,1) and `inside` at the origin, n is (0,-1,0) and the dot product is -1, so b and c
    // swap places and the normal points up.
    const bool flip = glm::dot(n, (a + b + c) / 3.f - inside) < 0.f;
    out.vertices.push_back(a);
    out.vertices.push_back(flip ? c : b);
    out.vertices.push_back(flip ? b : c);
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
    out.twoSided.push_back(false);
}

// A capsule (or sphere, with halfLength 0) as rings of points along `axis`.
std::vector<std::vector<Vector3>> CapsuleRings(const Vector3& centre, const Vector3& axis, const Vector3& u,
                                               const Vector3& v, float radius, float halfLength) {
    // Rings run from the negative end of the axis to the positive one, so neighbours in the list
    // are neighbours on the surface. The two poles are rings of a single point, which the caller
    // recognises by their size.
    std::vector<std::vector<Vector3>> rings;
    const int capRings = 3;
    auto ring = [&](float along, float r) {
        std::vector<Vector3> pts;
        for (int i = 0; i < kSegments; ++i) {
            const float a = 2.f * kPi * float(i) / kSegments;
            pts.push_back(centre + axis * along + (u * std::cos(a) + v * std::sin(a)) * r);
        }
        rings.push_back(std::move(pts));
    };
    rings.push_back({centre - axis * (halfLength + radius)});
    // Counts down so that the rings keep moving towards the middle: i = 2 is 60 degrees up the cap
    // (ring radius 0.5 of the full one), i = 1 is 30 degrees (about 0.866).
    for (int i = capRings - 1; i >= 1; --i) {
        const float t = float(i) / capRings * kPi * 0.5f;
        ring(-halfLength - radius * std::sin(t), radius * std::cos(t));
    }
    ring(-halfLength, radius);
    // A sphere has one equator; a second ring at the same place would add a band of zero-area
    // triangles.
    if (halfLength > 1e-5f) ring(halfLength, radius);
    for (int i = 1; i < capRings; ++i) {
        const float t = float(i) / capRings * kPi * 0.5f;
        ring(halfLength + radius * std::sin(t), radius * std::cos(t));
    }
    rings.push_back({centre + axis * (halfLength + radius)});
    return rings;
}

struct RoundShape {
    Vector3 centre, axis, u, v;
    float radius = 0, halfLength = 0;
};

// Applies scale to the dimensions, as Collider::bounds() does, so the two must change together.
// For a sphere halfLength stays 0.
RoundShape RoundOf(const Collider& c) {
    RoundShape s;
    Quaternion q;
    c.WorldPose(s.centre, q);
    const Vector3 scale = c.transform().lossyScale();
    if (c.kind() == ColliderKind::Sphere) {
        const auto& sp = static_cast<const SphereCollider&>(c);
        // A sphere stays round under uneven scale and takes the largest factor: radius 0.5 with
        // scale (1, 2, -3) gives 1.5.
        s.radius = sp.radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        s.axis = q * Vector3(0, 1, 0);
        s.u = q * Vector3(1, 0, 0);
        s.v = q * Vector3(0, 0, 1);
        return s;
    }
    const auto& cap = static_cast<const CapsuleCollider&>(c);
    const int a = std::clamp(cap.direction(), 0, 2);
    Vector3 e[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    s.radius = cap.radius() * std::max(std::abs(scale[(a + 1) % 3]), std::abs(scale[(a + 2) % 3]));
    // The caps are part of the height, so the radius comes off each half: height 2 and radius 0.5
    // at scale 1 leave 0.5. A height below twice the radius would go negative and is held at 0,
    // which makes a sphere.
    s.halfLength = std::max(cap.height() * std::abs(scale[a]) * 0.5f - s.radius, 0.f);
    s.axis = q * e[a];
    s.u = q * e[(a + 1) % 3];
    s.v = q * e[(a + 2) % 3];
    return s;
}

// The bits of a corner's number choose its side: bit 0 for x, bit 1 for y, bit 2 for z, so corner
// 5 is (+x, -y, +z). The face and edge tables below depend on this numbering.
void BoxCorners(const BoxCollider& b, Vector3 out[8]) {
    const Transform& t = b.transform();
    const glm::mat4 m = t.localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vector3 local = b.center() + b.size() * 0.5f * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        out[i] = Vector3(m * glm::vec4(local, 1.f));
    }
}

}  // namespace

void AppendColliderTriangles(const Collider& c, TriangleSoup& out) {
    switch (c.kind()) {
        case ColliderKind::Box: {
            Vector3 p[8];
            BoxCorners(static_cast<const BoxCollider&>(c), p);
            Vector3 centre(0.f);
            for (const Vector3& v : p) centre += v * 0.125f;
            // Each row walks round one face, neighbouring corners differing in one bit, so the
            // diagonal from the first to the third corner splits it into two triangles. The
            // direction of the walk is free, since AddOutward fixes it, also for a mirrored box.
            static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
            for (const auto& f : faces) {
                AddOutward(out, p[f[0]], p[f[1]], p[f[2]], centre);
                AddOutward(out, p[f[0]], p[f[2]], p[f[3]], centre);
            }
            break;
        }
        case ColliderKind::Sphere:
        case ColliderKind::Capsule: {
            const RoundShape s = RoundOf(c);
            const auto rings = CapsuleRings(s.centre, s.axis, s.u, s.v, s.radius, s.halfLength);
            for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
                const auto& a = rings[r];
                const auto& b = rings[r + 1];
                for (int i = 0; i < kSegments; ++i) {
                    const int j = (i + 1) % kSegments;
                    const Vector3& a0 = a.size() == 1 ? a[0] : a[std::size_t(i)];
                    const Vector3& a1 = a.size() == 1 ? a[0] : a[std::size_t(j)];
                    const Vector3& b0 = b.size() == 1 ? b[0] : b[std::size_t(i)];
                    const Vector3& b1 = b.size() == 1 ? b[0] : b[std::size_t(j)];
                    // Between two full rings, the quad is cut along a0-b1. Next to a pole one of
                    // the two triangles would have two equal corners, so it is left out.
                    if (a.size() > 1) AddOutward(out, a0, a1, b1, s.centre);
                    if (b.size() > 1) AddOutward(out, a0, b1, b0, s.centre);
                }
            }
            break;
        }
        case ColliderKind::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            const glm::mat4 w = c.transform().localToWorldMatrix();
            // Must be read before the vertices are added: mesh indices start at 0 and have to be
            // shifted past what the soup already holds. After a box (12 triangles, 36 vertices),
            // mesh index 2 becomes 38.
            const int base = static_cast<int>(out.vertices.size());
            for (const Vector3& v : m.vertices()) out.vertices.push_back(Vector3(w * glm::vec4(v, 1.f)));
            for (std::uint32_t i : m.indices()) out.indices.push_back(base + static_cast<int>(i));
            // Keeps one flag per triangle, in step with the indices; SetMesh leaves a multiple of
            // three, so the division is exact.
            out.twoSided.insert(out.twoSided.end(), m.indices().size() / 3, true);
            break;
        }
    }
}

void AppendColliderOutline(const Collider& c, std::vector<Vector3>& seg) {
    switch (c.kind()) {
        case ColliderKind::Box: {
            Vector3 p[8];
            BoxCorners(static_cast<const BoxCollider&>(c), p);
            // The twelve pairs of corners whose numbers differ in a single bit.
            static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& e : edges) {
                seg.push_back(p[e[0]]);
                seg.push_back(p[e[1]]);
            }
            break;
        }
        case ColliderKind::Sphere:
        case ColliderKind::Capsule: {
            const RoundShape s = RoundOf(c);
            auto circle = [&](const Vector3& centre, const Vector3& x, const Vector3& y, float r, float from, float to) {
                const int n = kSegments;
                for (int i = 0; i < n; ++i) {
                    const float a0 = from + (to - from) * float(i) / n, a1 = from + (to - from) * float(i + 1) / n;
                    seg.push_back(centre + (x * std::cos(a0) + y * std::sin(a0)) * r);
                    seg.push_back(centre + (x * std::cos(a1) + y * std::sin(a1)) * r);
                }
            };
            const Vector3 top = s.centre + s.axis * s.halfLength, bottom = s.centre - s.axis * s.halfLength;
            circle(top, s.u, s.v, s.radius, 0, 2 * kPi);
            circle(bottom, s.u, s.v, s.radius, 0, 2 * kPi);
            // The second direction is the capsule's axis, so angles 0 to pi bulge beyond the top
            // and pi to 2 pi beyond the bottom. On a sphere top and bottom coincide, and the half
            // circles join into two whole ones.
            circle(top, s.u, s.axis, s.radius, 0, kPi);
            circle(top, s.v, s.axis, s.radius, 0, kPi);
            circle(bottom, s.u, s.axis, s.radius, kPi, 2 * kPi);
            circle(bottom, s.v, s.axis, s.radius, kPi, 2 * kPi);
            for (const Vector3& d : {s.u, -s.u, s.v, -s.v}) {
                seg.push_back(top + d * s.radius);
                seg.push_back(bottom + d * s.radius);
            }
            break;
        }
        case ColliderKind::Mesh: {
            // Goes through a temporary soup to reuse the transformed vertices. Each triangle gives
            // its three sides as (0,1), (1,2), (2,0), so an edge shared by two triangles appears
            // twice.
            TriangleSoup soup;
            AppendColliderTriangles(c, soup);
            for (std::size_t i = 0; i + 2 < soup.indices.size(); i += 3)
                for (int k = 0; k < 3; ++k) {
                    seg.push_back(soup.vertices[std::size_t(soup.indices[i + std::size_t(k)])]);
                    seg.push_back(soup.vertices[std::size_t(soup.indices[i + std::size_t((k + 1) % 3)])]);
                }
            break;
        }
    }
}

}  // namespace engine
