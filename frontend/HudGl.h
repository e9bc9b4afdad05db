// Draws ImGui's draw data for the HUD with two small programs: a textured one for
// glyphs and pictures, and one without a texture for the flat fills (panels, buttons,
// the modal dim, outlines), whose commands carry `kSolidTexture`. On a software GPU a
// pixel without a texture fetch costs about half, and the HUD's pixels are mostly flat
// fills. Every list goes up in one vertex and one index upload a frame.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <vector>

#include "frontend/Gl.h"

namespace frontend {

// The texture id of a flat fill: drawn with the vertex colour alone.
inline const ImTextureID kSolidTexture = reinterpret_cast<ImTextureID>(~std::uintptr_t{0});

class HudGl {
public:
    HudGl() = default;
    ~HudGl() = default;  // GL objects go in Shutdown, while the context lives
    HudGl(const HudGl&) = delete;
    HudGl& operator=(const HudGl&) = delete;

    // False (with an error line) when a program does not build.
    bool Init(bool gles);
    void Shutdown();
    // Draws into the bound framebuffer of `fbWidth` x `fbHeight` pixels and puts the GL
    // state it changes back as it was. Returns the draw calls made.
    int Render(const ImDrawData& data, int fbWidth, int fbHeight);
    // Draws the texts standing in the world (the list's vertices, each at its depth in
    // `depth`) over the scene, hidden where the scene is nearer: by the window's own
    // depth buffer, or by `sceneDepth` (the scene's depth as a texture, drawn smaller
    // than the window) when that is not 0. `displaySize` is the list's ImGui units.
    // Returns the draw calls made.
    int RenderWorld(const ImDrawList& list, const std::vector<float>& depth, GLuint sceneDepth, ImVec2 displaySize,
                    int fbWidth, int fbHeight);

private:
    struct Program {
        GLuint id = 0;
        GLint proj = -1, tex = -1;
        GLint sceneDepth = -1, window = -1, sampled = -1;  // the world texts' program only
    };
    bool Build(Program& p, const char* fragmentBody, const char* what, const char* defines = "");
    void Upload(const ImDrawData& data);

    bool gles_ = false;
    Program textured_, solid_, world_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint worldVao_ = 0, worldVbo_ = 0, worldDepthVbo_ = 0, worldIbo_ = 0;
    std::vector<ImDrawVert> vertices_;
    std::vector<std::uint32_t> indices_;  // every list's, rebased onto one buffer
};

}  // namespace frontend
