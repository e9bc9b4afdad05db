// GLSL sources of the renderer, written once in the subset GLSL 3.30 core and
// GLSL ES 3.00 share; ShaderSource() puts the right version line in front.
#pragma once

#include <string>

namespace frontend {

// `gles`: an OpenGL ES 3 context (a phone), else desktop GL 3.3 core.
std::string ShaderSource(const char* body, bool gles);

extern const char* const kLitVertexShader;
extern const char* const kLitFragmentShader;
extern const char* const kDepthVertexShader;
extern const char* const kDepthFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kLineVertexShader;
extern const char* const kLineFragmentShader;

inline constexpr int kMaxDirectionalLights = 2;
inline constexpr int kMaxPointLights = 4;

}  // namespace frontend
