/*
 * Gathers the scene into one flat list of coloured world-space segments, rebuilt from nothing on
 * each call. Mesh boxes come first, then lights, then the engine's own lines and triangles. The
 * poser supplies the mesh matrices, so its update for the frame has to come before this call.
 */
#include "frontend/DebugLines.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/DebugDraw.h"
#include "engine/GameObject.h"
#include "frontend/Mesh.h"

namespace frontend {

namespace {

void WireBox(std::vector<DebugLine>& out, const glm::mat4& m, const glm::vec4& color) {
    glm::vec3 c[8];
    // The three low bits of a corner's index pick its side in x, y and z: corner 5 (binary 101) is
    // +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = glm::vec3(m * glm::vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.f));
    // Each edge joins two corners whose indexes differ in a single bit, four edges to an axis.
    static constexpr int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) out.push_back({c[e[0]], c[e[1]], color});
}

}  // namespace

std::vector<DebugLine> CollectDebugLines(engine::Runtime& rt, const CharacterPoser& poser) {
    std::vector<DebugLine> out;
    for (engine::MeshRenderer* mr : rt.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!mr->enabled) continue;
        // Read from the right: the unit cube is scaled to the mesh's size, moved to its centre,
        // then posed into the world. With the first two swapped, the size would stretch the
        // centre's offset too.
        const glm::mat4 m = poser.WorldMatrix(mr->gameObject()) * glm::translate(glm::mat4(1.f), mr->center) *
                            glm::scale(glm::mat4(1.f), mr->size);
        WireBox(out, m, mr->castShadows ? glm::vec4(0.2f, 1.f, 0.4f, 0.8f) : glm::vec4(0.3f, 0.7f, 1.f, 0.8f));
    }
    const engine::Camera* cam = engine::Camera::main();
    // A directional light shines the same everywhere, so its line ends four units ahead of the
    // camera, or at the world's origin without one.
    const glm::vec3 focus = cam ? cam->transform().position() + cam->transform().forward() * 4.f : glm::vec3(0.f);
    for (engine::Light* light : rt.FindObjectsOfType<engine::Light>()) {
        if (!light->enabled) continue;
        if (light->type == engine::LightType::Directional) {
            const glm::vec3 d = light->transform().forward();
            out.push_back({focus - d * 1.5f, focus, glm::vec4(1.f, 0.9f, 0.2f, 1.f)});
        } else {
            const glm::vec3 p = light->transform().position();
            for (const glm::vec3 axis : {glm::vec3(0.2f, 0, 0), glm::vec3(0, 0.2f, 0), glm::vec3(0, 0, 0.2f)})
                out.push_back({p - axis, p + axis, glm::vec4(1.f, 0.8f, 0.3f, 1.f)});
        }
    }
    // The engine's own debug data: navigation mesh, obstacles, agents and colliders.
    const engine::DebugDrawData data = engine::CollectDebugDraw(rt);
    for (const engine::DebugLine& l : data.lines) out.push_back({l.a, l.b, l.color});
    for (const engine::DebugTriangle& t : data.triangles) {
        const glm::vec4 c(t.color.r, t.color.g, t.color.b, t.color.a * 0.6f);
        out.push_back({t.a, t.b, c});
        out.push_back({t.b, t.c, c});
        out.push_back({t.c, t.a, c});
    }
    return out;
}

}  // namespace frontend
