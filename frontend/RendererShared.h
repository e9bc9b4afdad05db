// What the renderer's sources share: its constants, the frame's lights, and the
// light values the passes read. Internal to the renderer.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "frontend/Renderer.h"

namespace frontend {

namespace renderer {

inline constexpr GLuint kShadowUnit = 1;
inline constexpr GLuint kFirstInstanceAttribute = 3;
inline constexpr GLuint kInstanceAttributes = sizeof(Instance) / sizeof(glm::vec4);
inline constexpr float kShadowHalfExtent = 12.f;  // metres covered either side of the focus
inline constexpr float kShadowDepth = 60.f;       // metres towards and away from the light
inline constexpr float kFogDensity = 0.006f;
inline constexpr float kNightAmbientDrop = 0.6f;  // share of the ambient light gone at night
// How much the contact occlusion term darkens a face where it meets the floor.
inline constexpr float kContactOcclusion = 0.45f;
// Props smaller than this (a can, a packet) cast no shadow: the pass costs per mesh and
// their shadows are too small to see from a standing height.
inline constexpr float kMinShadowCasterRadius = 0.3f;
// Frames moving casters wait for their shadows to follow: a customer walks about one
// texel of the coarse map in that time.
inline constexpr int kShadowCasterFrames = 3;
// How far the sun turns before its shadows follow: a 2 m shelf's shadow then moves
// by about a centimetre, under a texel of the map.
inline constexpr float kShadowSunStep = 0.004f;  // radians, about a quarter of a degree

struct DirLight {
    glm::vec3 direction;  // the way the light travels
    glm::vec3 color;
    bool shadows;
};

struct PointLight {
    glm::vec3 position;
    float range;
    glm::vec3 color;
};

inline glm::vec3 Rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }

}  // namespace renderer

struct Renderer::FrameLights {
    std::vector<renderer::DirLight> dirs;
    std::vector<renderer::PointLight> points;
    bool shadows = false;
    // Sky colours: the camera's background sets the blue; the sun's height dims it at night.
    glm::vec3 zenith{0.f}, horizon{0.f}, ground{0.f};
    glm::vec3 sunDir{0.3f, 0.6f, 0.5f}, sunColor{0.f};
    float night = 0;  // 1 once the sun is well down: stars
};

}  // namespace frontend
