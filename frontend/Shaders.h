// GLSL sources of the renderer, written once in the subset GLSL 3.30 core and
// GLSL ES 3.00 share; ShaderSource() puts the right version line in front.
#pragma once

#include <string>

namespace frontend {

// `gles`: an OpenGL ES 3 context (a phone), else desktop GL 3.3 core. `defines` go
// before the body.
std::string ShaderSource(const char* body, bool gles, const std::string& defines = {});
// What a lit program is built for: the frame's lights and the draw's texture.
struct LitVariant {
    int dirLights = 1, pointLights = 0;
    bool sunShadow = true, textured = false, occlusion = true;
    int Key() const {
        return dirLights * 64 + pointLights * 8 + (sunShadow ? 4 : 0) + (textured ? 2 : 0) + (occlusion ? 1 : 0);
    }
};
// The lit shaders' defines for a variant, or for counts and switches read at run time.
std::string LitDefines(const LitVariant& variant);
std::string LitDynamicDefines();

extern const char* const kLitVertexShader;
extern const char* const kLitFragmentShader;
extern const char* const kDepthVertexShader;
extern const char* const kDepthFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kUpscaleVertexShader;
extern const char* const kUpscaleFragmentShader;
extern const char* const kLineVertexShader;
extern const char* const kLineFragmentShader;

inline constexpr int kMaxDirectionalLights = 2;
inline constexpr int kMaxPointLights = 4;

}  // namespace frontend
