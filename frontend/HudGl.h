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

private:
    struct Program {
        GLuint id = 0;
        GLint proj = -1, tex = -1;
    };
    bool Build(Program& p, const char* fragmentBody, const char* what);
    void Upload(const ImDrawData& data);

    bool gles_ = false;
    Program textured_, solid_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<ImDrawVert> vertices_;
    std::vector<std::uint32_t> indices_;  // every list's, rebased onto one buffer
};

}  // namespace frontend
