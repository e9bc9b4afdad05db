/*
 * Appends triangle pieces to a caller's MeshData and rescales the finished shape. Vertices go in
 * through Push, or from the caller for a grid, and every index goes through Wind, which picks the
 * corner order from the normals already stored. Normals must therefore be set before a triangle is
 * added. Pieces append without touching earlier ones, so several can share a mesh. FitUnitBox
 * belongs last, because it measures whatever has been added so far.
 */
#include "frontend/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend::build {

namespace {

std::uint32_t Push(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Adds the triangle wound so its face agrees with the normals of its corners.
void Wind(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // Only the sign matters, so the summed normals need no normalising. A dot product of zero
    // keeps the order given.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Avoids dividing by a zero length. The fallback comes back as passed, not normalised.
glm::vec3 SafeNormal(glm::vec3 n, glm::vec3 fallback) {
    const float len = glm::length(n);
    return len > 1e-8f ? n / len : fallback;
}

}  // namespace

// The view mirrors the game's left-handed frame, so a label runs from u 1 to 0 across
// a face to read left to right on the screen.
UvRect LabelArt() { return {{1.f, engine::label::kArtBottom}, {0.f, 1.f}}; }
// Both corners are the same point, so a whole face samples one spot. AddLathe also reads low ==
// high as "no label".
UvRect Plain() { return UvRect::Point({engine::label::kPlainU, engine::label::kStripV}); }
UvRect Trim() { return UvRect::Point({engine::label::kTrimU, engine::label::kStripV}); }

void AddFace(MeshData& m, glm::vec3 bl, glm::vec3 br, glm::vec3 tr, glm::vec3 tl, UvRect uv) {
    // Only three corners set the normal, so the fourth must lie in their plane. A quad whose edges
    // from `bl` span no area gets the up vector.
    const glm::vec3 n = SafeNormal(glm::cross(br - bl, tl - bl), {0, 1, 0});
    const std::uint32_t a = Push(m, bl, n, uv.low), b = Push(m, br, n, {uv.high.x, uv.low.y});
    const std::uint32_t c = Push(m, tr, n, uv.high), d = Push(m, tl, n, {uv.low.x, uv.high.y});
    Wind(m, a, b, c);
    Wind(m, a, c, d);
}

void AddTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 uv) {
    glm::vec3 n = SafeNormal(glm::cross(b - a, c - a), outward);
    if (glm::dot(n, outward) < 0.f) n = -n;
    // The compiler may run the three Push calls in any order. Each returns its own vertex's index,
    // so the triangle is the same.
    Wind(m, Push(m, a, n, uv), Push(m, b, n, uv), Push(m, c, n, uv));
}

void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments, float squashZ) {
    // Columns per half: 10 segments give 5, 11 also give 5, and anything below 4 still gives 2.
    const int half = std::max(2, segments / 2);
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const Ring &lo = rings[r], &hi = rings[r + 1];
        // The band's slope sets its normal along the profile.
        const glm::vec2 along(hi.radius - lo.radius, hi.y - lo.y);
        // The slope turned a quarter, so rings must run bottom to top or it points inward. From
        // radius 0.34 at -0.5 to 0.38 at -0.36, `along` is (0.04, 0.14) and `out` is (0.14, -0.04)
        // before normalising: outward and slightly down.
        const glm::vec2 out = SafeNormal(glm::vec3(along.y, -along.x, 0), {1, 0, 0});
        // The lower ring's rectangle covers the band, so the last ring's `uv` is never read.
        const bool labelled = lo.uv.low != lo.uv.high;
        // Two halves, each reading the label left to right: the first faces -Z, the second +Z.
        for (int side = 0; side < 2; ++side) {
            const auto base = static_cast<std::uint32_t>(m.vertices.size());
            for (int c = 0; c <= half; ++c) {
                const float t = static_cast<float>(c) / static_cast<float>(half);
                // Side 0 sweeps from 270 to 90 degrees through 180, where the cosine is -1; side 1
                // goes from 90 to -90 through 0. Each half has its own seam columns, so u can
                // restart there.
                const float angle = (side == 0 ? 1.5f : 0.5f) * kPi - kPi * t;
                const float sx = std::sin(angle), cz = std::cos(angle);
                // Positions are multiplied by `squashZ`, so normals are divided by it to stay
                // perpendicular to the squashed surface. It must not be zero.
                const glm::vec3 n = SafeNormal({out.x * sx, out.y, out.x * cz / squashZ}, {0, 1, 0});
                const float u = labelled ? lo.uv.low.x + (lo.uv.high.x - lo.uv.low.x) * t : lo.uv.low.x;
                const float vLo = lo.uv.low.y, vHi = labelled ? lo.uv.high.y : lo.uv.low.y;
                Push(m, {lo.radius * sx, lo.y, lo.radius * cz * squashZ}, n, {u, vLo});
                Push(m, {hi.radius * sx, hi.y, hi.radius * cz * squashZ}, n, {u, vHi});
            }
            for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(half); ++c) {
                const std::uint32_t a = base + c * 2, b = a + 1, a2 = a + 2, b2 = a + 3;
                // At zero radius neighbouring columns meet in one point, so one triangle of the
                // pair has no area.
                if (lo.radius > 1e-6f) Wind(m, a, a2, b2);
                if (hi.radius > 1e-6f) Wind(m, a, b2, b);
            }
        }
    }
}

void AddCap(MeshData& m, float y, float radius, bool up, int segments, glm::vec2 uv, float squashZ) {
    const glm::vec3 n(0, up ? 1.f : -1.f, 0);
    const std::uint32_t centre = Push(m, {0, y, 0}, n, uv);
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int s = 0; s < segments; ++s) {
        const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Push(m, {radius * std::sin(a), y, radius * std::cos(a) * squashZ}, n, uv);
    }
    // All vertices share one uv, so no seam copy is needed and the modulo joins the last to the
    // first.
    for (int s = 0; s < segments; ++s)
        Wind(m, centre, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>((s + 1) % segments));
}

void AddTube(MeshData& m, const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides,
             glm::vec2 bodyUv, glm::vec2 endUv) {
    const std::size_t n = path.size();
    // A path without a segment, or with a mismatched radius list, adds nothing.
    if (n < 2 || radii.size() != n) return;
    // A frame at each point: the path's direction and two axes across it.
    std::vector<glm::vec3> across1(n), across2(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Inner points use the line between both neighbours, which bends the tube smoothly; the
        // clamped indices make the ends one-sided.
        const glm::vec3 dir = SafeNormal(path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0], {0, 1, 0});
        // The reference must not run parallel to `dir`, or the cross product vanishes. For `dir`
        // (0, 1, 0) it is Z, giving axes (1, 0, 0) and (0, 0, -1).
        const glm::vec3 ref = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        across1[i] = glm::normalize(glm::cross(dir, ref));
        across2[i] = glm::normalize(glm::cross(dir, across1[i]));
    }
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (std::size_t i = 0; i < n; ++i)
        for (int s = 0; s < sides; ++s) {
            const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const glm::vec3 radial = across1[i] * std::cos(a) + across2[i] * std::sin(a);
            Push(m, path[i] + radial * radii[i], radial, bodyUv);
        }
    const auto row = static_cast<std::uint32_t>(sides);
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        for (std::uint32_t s = 0; s < row; ++s) {
            const std::uint32_t a = base + i * row + s, b = base + i * row + (s + 1) % row;
            const std::uint32_t c = a + row, d = b + row;
            if (radii[i] > 1e-6f) Wind(m, a, b, d);
            if (radii[i + 1] > 1e-6f) Wind(m, a, d, c);
        }
    // Flat ends, where the tube is still open.
    for (std::size_t end : {std::size_t{0}, n - 1}) {
        if (radii[end] <= 1e-6f) continue;
        const glm::vec3 outward = glm::normalize(path[end] - path[end == 0 ? 1 : n - 2]);
        for (int s = 0; s < sides; ++s) {
            // The side vertices come first from `base`, so these indices hold while AddTriangle
            // appends. The end gets its own vertices, keeping its flat normal apart from the
            // rounded sides.
            const glm::vec3 p0 = m.vertices[base + end * row + static_cast<std::uint32_t>(s)].position;
            const glm::vec3 p1 = m.vertices[base + end * row + static_cast<std::uint32_t>((s + 1) % sides)].position;
            AddTriangle(m, path[end], p0, p1, outward, endUv);
        }
    }
}

void AddGridTriangles(MeshData& m, std::uint32_t first, int rows, int columns) {
    const auto row = static_cast<std::uint32_t>(columns + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rows); ++r)
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(columns); ++c) {
            // With 6 columns a row holds 7 vertices, so row 1, column 2 from `first` 0 gives a 9,
            // b 10, d 16, e 17.
            const std::uint32_t a = first + r * row + c, b = a + 1, d = a + row, e = d + 1;
            for (auto [i, j, k] : {std::array<std::uint32_t, 3>{a, b, e}, std::array<std::uint32_t, 3>{a, e, d}}) {
                const glm::vec3 face = glm::cross(m.vertices[j].position - m.vertices[i].position,
                                                  m.vertices[k].position - m.vertices[i].position);
                if (glm::length(face) < 1e-9f) continue;
                Wind(m, i, j, k);
            }
        }
}

// Each face has its own four vertices, 24 in all, so normals and uvs stay separate at the edges.
void AddBlock(MeshData& m, glm::vec3 lo, glm::vec3 hi, UvRect front, UvRect sides, UvRect ends) {
    // Front (-Z) and back (+Z) read left to right from outside, as do the two sides.
    AddFace(m, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, front);
    AddFace(m, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, front);
    AddFace(m, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, sides);
    AddFace(m, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, sides);
    AddFace(m, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, ends);
    AddFace(m, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, ends);
}

void FitUnitBox(MeshData& m) {
    if (m.vertices.empty()) return;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // The floor keeps a flat axis from dividing by zero; its points all equal `mid` and land on 0.
    const glm::vec3 extent = glm::max(hi - lo, glm::vec3(1e-6f));
    const glm::vec3 scale = 1.f / extent, mid = (lo + hi) * 0.5f;
    for (Vertex& v : m.vertices) {
        // Bounds of 0 to 2 give `mid` 1 and scale 0.5, so 2 becomes 0.5.
        v.position = (v.position - mid) * scale;
        v.normal = SafeNormal(v.normal / scale, v.normal);  // the inverse transpose of a scale
    }
}

}  // namespace frontend::build
