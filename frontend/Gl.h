// The OpenGL entry points the renderer uses. The desktop build links the GL 3.3
// core functions straight from libGL; only functions and enums that OpenGL ES 3.0
// also has are used, so a phone build swaps this header for <GLES3/gl3.h>.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
