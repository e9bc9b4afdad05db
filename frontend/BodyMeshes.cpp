// The parts people are built from, low-poly: a whole person is a few hundred triangles.
#include <algorithm>
#include <cmath>

#include "frontend/MeshBuilder.h"
#include "frontend/ShapeMeshes.h"

namespace frontend {

namespace {

using namespace build;

// An egg of a head. Its picture wraps once round, the face (the picture's middle)
// looking along +Z, the seam at the back.
MeshData Head() {
    MeshData m;
    constexpr int kAround = 12, kUp = 6;
    for (int r = 0; r <= kUp; ++r) {
        const float lat = -kPi * 0.5f + kPi * static_cast<float>(r) / kUp;
        for (int s = 0; s <= kAround; ++s) {
            const float t = static_cast<float>(s) / kAround;
            const float a = kPi * (2.f * t - 1.f);  // -pi at the back, 0 in front
            // Fuller at the cheeks, narrower at the chin.
            const float radius = std::cos(lat) * (lat < 0.f ? 1.f + 0.15f * lat : 1.f);
            const glm::vec3 p(0.5f * radius * std::sin(a), 0.5f * std::sin(lat), 0.5f * radius * std::cos(a));
            const glm::vec3 n = glm::normalize(glm::vec3(std::cos(lat) * std::sin(a), std::sin(lat), std::cos(lat) * std::cos(a)));
            m.vertices.push_back({p, n, {t, static_cast<float>(r) / kUp}});
        }
    }
    AddGridTriangles(m, 0, kUp, kAround);
    return m;
}

// Hair: the top and back of a head's shell, down to the brow in front and the nape behind.
MeshData HairCap() {
    MeshData m;
    constexpr int kAround = 10, kUp = 4;
    for (int r = 0; r <= kUp; ++r)
        for (int s = 0; s <= kAround; ++s) {
            const float a = kPi * (2.f * static_cast<float>(s) / kAround - 1.f);
            const float front = 0.5f + 0.5f * std::cos(a);  // 1 in front, 0 behind
            const float cut = -0.75f + 1.1f * front;      // latitude of the hairline
            const float lat = cut + (kPi * 0.5f - cut) * static_cast<float>(r) / kUp;
            const glm::vec3 n(std::cos(lat) * std::sin(a), std::sin(lat), std::cos(lat) * std::cos(a));
            m.vertices.push_back({0.5f * n, n, Plain().low});
        }
    AddGridTriangles(m, 0, kUp, kAround);
    return m;
}

// A torso flattened front to back: hips, waist, chest and rounded shoulders to the neck.
MeshData Torso() {
    MeshData m;
    const UvRect plain = Plain();
    AddLathe(m, {{0.42f, -0.5f, plain}, {0.41f, -0.12f, plain}, {0.5f, 0.3f, plain}, {0.36f, 0.46f, plain}, {0.16f, 0.5f, plain}},
             8, 0.62f);
    AddCap(m, -0.5f, 0.40f, false, 8, plain.low, 0.62f);
    return m;
}

// An arm's or leg's part: a tapered six-sided tube with bevelled ends.
MeshData Limb() {
    MeshData m;
    const UvRect plain = Plain();
    AddLathe(m, {{0.4f, -0.5f, plain}, {0.5f, 0.5f, plain}}, 6);
    AddCap(m, -0.5f, 0.4f, false, 6, plain.low);
    AddCap(m, 0.5f, 0.5f, true, 6, plain.low);
    return m;
}

// A mitten of a hand, or a shoe when laid flat.
MeshData Hand() {
    MeshData m;
    const UvRect plain = Plain();
    AddLathe(m, {{0.0f, -0.5f, plain}, {0.45f, -0.3f, plain}, {0.5f, 0.2f, plain}, {0.0f, 0.5f, plain}}, 6);
    return m;
}

}  // namespace

bool IsBodyPart(engine::MeshKind kind) { return kind >= engine::MeshKind::Head && kind <= engine::MeshKind::Hand; }

MeshData BuildBodyMesh(engine::MeshKind kind) {
    using engine::MeshKind;
    MeshData m;
    switch (kind) {
        // A head fills its box as built; its hair is drawn in the head's frame, so the
        // same size and place as the head covers it.
        case MeshKind::Head: return Head();
        case MeshKind::HairCap: return HairCap();
        case MeshKind::Torso: m = Torso(); break;
        case MeshKind::Limb: m = Limb(); break;
        default: m = Hand(); break;
    }
    FitUnitBox(m);
    return m;
}

}  // namespace frontend
