// What the renderer draws in a frame, grouped into as few draw calls as it can: every
// visible mesh becomes one instance (its matrix and material values) in one buffer
// uploaded once a frame, and neighbours in draw order that share a mesh, a texture and
// sidedness become one instanced draw. A software rasteriser pays for every draw call
// and every uniform change on the main thread, so a full shop costs a few dozen draws
// instead of hundreds. Plain CPU data: no GL calls here.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "frontend/Gl.h"

namespace frontend {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

// One mesh's values as the shaders read them, per instance.
struct Instance {
    glm::mat4 model{1.f};
    glm::vec4 color{1.f};     // linear RGBA
    glm::vec4 emission{0.f};  // rgb, and w = 1 while it glows as highlighted
    glm::vec4 params{0.f};    // smoothness, two-sided, texture repeats u (0: untextured) and v
    glm::vec4 uvRect{0, 0, 1, 1};  // the part of the texture shown: corner u, v, width, height (an atlas cell)
};

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;  // 0: untextured
    bool twoSided = false;
    bool castShadows = true;
    bool transparent = false;
    bool visible = true;  // inside the view; off-screen meshes still cast shadows
    bool inShadowMap = true;  // inside the box the shadow map covers: outside, it casts onto nothing drawn
    float depth = 0;      // distance along the camera's view, for sorting
    float radius = 0;     // of the bounding sphere, metres
    Instance instance;
};

struct Batch {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    bool twoSided = false;
    int first = 0;  // index of the first instance in the frame's buffer
    int count = 0;
};

// A material's atlas cell as an instance shows it: a rectangle that is not finite or
// leaves the texture shows the whole picture instead.
glm::vec4 AtlasRect(const glm::vec4& rect);

// The frame's draw lists, all in one instance buffer.
struct FramePlan {
    std::vector<Instance> instances;
    std::vector<Batch> shadow, opaque, transparent;
};

// Builds the plan: shadow casters grouped by mesh; solid meshes grouped by state
// (untextured ones first) and, within a group, near to far; see-through meshes far to near, merged only where
// neighbours share state, so blending stays in order. `items` is reordered. Without
// `merge` every instance is a draw of its own (the same picture, for comparison).
FramePlan PlanFrame(std::vector<DrawItem>& items, bool shadows, float minShadowRadius, bool merge = true);

}  // namespace frontend
