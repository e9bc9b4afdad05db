/*
 * Assembles GLSL programs from text and holds the shader bodies for the lit scene, its shadow
 * depth pass, the sky, the upscale to the window and coloured lines. A body is not complete by
 * itself: ShaderSource() puts the version, precisions, defines and two colour functions ahead of
 * it. The lit pair also needs the text from LitDefines() or LitDynamicDefines(), as it reads
 * kDirCount, kSunShadow and the like. The lit and sky shaders work in linear light and end in
 * ToScreen(), so what they write is already encoded for display.
 */
#include "frontend/Shaders.h"

namespace frontend {

std::string ShaderSource(const char* body, bool gles, const std::string& defines) {
    // GLSL wants the version directive ahead of everything but blanks and comments, so neither
    // `defines` nor `body` may carry one.
    std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
    // Desktop GLSL accepts and ignores precision qualifiers, so both get them.
    s += "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    // The defines follow the precision lines because they may declare float uniforms, as
    // kLitCommon does, and an ES fragment shader has no default precision for floats.
    s += defines;
    // Light is summed in linear units. To the screen: a filmic curve (a toe that
    // deepens shadows, a shoulder that keeps sunlit colours from burning out), then the
    // sRGB encoding, fitted with three square roots (a software GPU's pow is dear). Pictures are stored as they display and decoded with a close
    // polynomial fit of the sRGB curve, cheap on a software GPU.
    s += "vec3 ToScreen(vec3 c) {\n"
         "    c = max(c, vec3(0.0)) * 1.1;\n"
         "    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);\n"
         "    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"
         "    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);\n"
         "}\n"
         "vec3 FromPicture(vec3 c) { return c * (c * (c * 0.305306 + 0.682171) + 0.012523); }\n";
    // The body goes last because GLSL functions and macros must exist before they are used. As a
    // check on the two functions: a stored 0.5 decodes to about 0.215, and a linear 1.0 reaches
    // the screen as about 0.92, leaving headroom for brighter light.
    s += body;
    return s;
}

// The lit shaders are built for the frame's lights and the draw's texture:
// LitDefines() fixes the number of directional and point lights, whether the sun
// casts shadows, whether the meshes are textured and whether the contact occlusion
// term is on, so the loops unroll, the lights'
// arrays are read at fixed places, and a pass without shadows or a draw without a
// texture carries no lookup at all. A software rasteriser runs both sides of a branch
// that differs across a block of pixels and pays for every instruction on every pixel.
// Without those defines the counts and switches are uniforms and per-mesh values instead.
static const char* const kLitCommon = R"(
#ifdef DIR_LIGHTS
const int kDirCount = DIR_LIGHTS;
const int kPointCount = POINT_LIGHTS;
const bool kSunShadow = SUN_SHADOW != 0;
#define kTextured (TEXTURED != 0)
#define kOcclusion (OCCLUSION != 0)
#else
uniform int uDirCount;
uniform int uPointCount;
uniform float uShadowOn;
#define kDirCount uDirCount
#define kPointCount uPointCount
#define kSunShadow (uShadowOn > 0.5)
#define kTextured (vParams.z > 0.0)
#define kOcclusion (uAoStrength > 0.0)
#endif
)";

// The default variant gives DIR_LIGHTS 1, POINT_LIGHTS 0, SUN_SHADOW 1, TEXTURED 0 and OCCLUSION
// 1. The defines must stand before kLitCommon, whose #ifdef tests DIR_LIGHTS. Counts are not
// clamped here: the fragment shader's arrays hold 2 directional and 4 point lights, so larger ones
// would index past them.
std::string LitDefines(const LitVariant& v) {
    return "#define DIR_LIGHTS " + std::to_string(v.dirLights) + "\n#define POINT_LIGHTS " +
           std::to_string(v.pointLights) + "\n#define SUN_SHADOW " + (v.sunShadow ? "1" : "0") + "\n#define TEXTURED " +
           (v.textured ? "1" : "0") + "\n#define OCCLUSION " + (v.occlusion ? "1" : "0") + "\n" + kLitCommon;
}

// Without DIR_LIGHTS, kLitCommon takes its #else branch. Its macros name vParams and uAoStrength
// before either is declared, which works because a macro is expanded only where it is used; the
// vertex shader uses just kSunShadow.
std::string LitDynamicDefines() { return kLitCommon; }

// Locations 3 to 10 are one instance's eight vec4s, so their order must match the instance data.
// The normal's cross products handle uneven scale: stretched by 2 along x, a normal (1,1,0)
// becomes (1,2,0), still square to the stretched face, where the model matrix would give (2,1,0).
// The shadow offset factor runs from 0.5 facing the sun to 1.5 edge-on or turned away. With
// shadows off vShadow stays zero, which SunShadow() treats as outside the map and so fully lit.
const char* const kLitVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;  // per instance, from here on
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iParams;
layout(location = 10) in vec4 iUvRect;  // the texture's part this instance shows
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform mat4 uShadowMatrix;
uniform vec3 uSunToward;          // towards the sun
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;  // the shadow map's coordinates
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec4 vParams;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The cofactor matrix turns normals as the inverse transpose does, up to a scale
    // the fragment shader normalises away; the determinant's sign keeps them outward.
    vec3 a = iModel0.xyz, b = iModel1.xyz, c = iModel2.xyz;
    vec3 n = cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z;
    vNormal = dot(a, cross(b, c)) < 0.0 ? -n : n;
    vShadow = vec3(0.0);
    if (kSunShadow) {
        // The sun's projection is orthographic, so the coordinates interpolate exactly
        // across a face. The lookup is pushed out along the normal, more at grazing
        // light: no acne, little peter-panning. A two-sided sheet's normal is turned
        // to the side the camera sees, as the fragment shader turns it.
        vec3 nn = normalize(vNormal);
        if (iParams.y > 0.5 && dot(nn, uCameraPos - vWorld) < 0.0) nn = -nn;
        float slope = 1.0 - clamp(dot(nn, uSunToward), 0.0, 1.0);
        vShadow = (uShadowMatrix * vec4(vWorld + nn * uShadowNormalOffset * (0.5 + slope), 1.0)).xyz;
    }
    vUv = iUvRect.xy + aUv * iUvRect.zw;
    vColor = iColor;
    vEmission = iEmission;
    vParams = iParams;
    gl_Position = uViewProj * world;
}
)";

// Directional light 0 must be the sun, as it alone reads the shadow map. Occlusion is applied
// before the lights are added, so it dims the ambient part only: at strength 0.45 a wall keeps
// 0.55 of it at height 0, and all of it from 0.45 up. A point light's range must be above zero
// because it divides; halfway out, the light falls to 0.5 squared, 0.25. The 1.442695 is 1/ln 2,
// which turns exp2 into exp. Emission and fog are mixed in before ToScreen(), while values are
// still linear.
const char* const kLitFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
flat in vec4 vColor;
flat in vec4 vEmission;  // w: 1 while highlighted
flat in vec4 vParams;    // smoothness, two-sided, texture repeats (u 0: untextured, v)
out vec4 fragColor;

uniform sampler2D uTexture;
uniform float uGlowPulse;     // pulse of the highlight glow

uniform vec3 uSkyAmbient;     // ambient from above
uniform vec3 uGroundAmbient;  // bounced up from the floor
uniform vec3 uCameraPos;
uniform vec3 uDirDirection[2];  // the way the light travels
uniform vec3 uDirColor[2];
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];

uniform sampler2DShadow uShadowMap;

uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uAoStrength;    // 0: no contact occlusion

// Blinn-Phong's pow(n.h, s) as exp(s (n.h - 1)): the same where a highlight shows (n.h
// near 1), a little wider in its faint skirt, and no logarithm per light and pixel.
float Highlight(vec3 n, vec3 h, float shininess) { return exp2(shininess * 1.442695 * (dot(n, h) - 1.0)); }

float SunShadow() {
    vec3 c = vShadow;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // One filtered lookup: the sampler compares the four nearest texels and blends them.
    return texture(uShadowMap, vec3(c.xy, c.z - 0.0004));
}

void main() {
    vec4 albedo = vColor;
    if (kTextured) {
        vec4 tex = texture(uTexture, vUv * vParams.zw);
        albedo *= vec4(FromPicture(tex.rgb), tex.a);
    }
    vec3 n = normalize(vNormal);
    if (vParams.y > 0.5 && !gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorld);

    // Hemisphere ambient: the sky's colour on faces turned up, the floor's bounce on
    // faces turned down.
    vec3 diffuse = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    // Contact occlusion: the sides of things darken where they meet the floor, which
    // blocks half the sky there; floors and tops keep their light.
    if (kOcclusion) {
        float side = 1.0 - abs(n.y);
        diffuse *= 1.0 - uAoStrength * side * (1.0 - smoothstep(0.0, 0.45, vWorld.y));
    }
    vec3 specular = vec3(0.0);
    float smoothness = vParams.x;
    float shininess = mix(8.0, 96.0, smoothness);
    float specStrength = 0.04 + 0.4 * smoothness * smoothness;
    for (int i = 0; i < kDirCount; ++i) {
        vec3 l = -uDirDirection[i];
        float ndl = dot(n, l);
        // Faces turned from the light skip the shadow lookup, the dearest part.
        if (ndl <= 0.0) continue;
        float shadow = i == 0 && kSunShadow ? SunShadow() : 1.0;
        diffuse += uDirColor[i] * ndl * shadow;
        vec3 h = normalize(l + v);
        specular += uDirColor[i] * Highlight(n, h, shininess) * specStrength * shadow;
    }
    for (int i = 0; i < kPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorld;
        float dist = length(d);
        vec3 l = d / max(dist, 0.0001);
        float fall = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        if (fall <= 0.0) continue;
        fall *= fall;
        float ndl = max(dot(n, l), 0.0);
        diffuse += uPointColor[i] * ndl * fall;
        specular += uPointColor[i] * Highlight(n, normalize(l + v), shininess) * specStrength * fall;
    }
    vec3 color = albedo.rgb * diffuse + specular;
    // Emission glows, and brighter at the rim so a highlighted thing stands out.
    float rim = 1.0 - max(dot(n, v), 0.0);
    rim *= rim;
    color += vEmission.rgb * (1.0 + vEmission.w * uGlowPulse * (0.6 * rim + 0.25));

    float fog = 1.0 - exp(-uFogDensity * length(uCameraPos - vWorld));
    color = mix(color, uFogColor, fog);
    fragColor = vec4(ToScreen(color), albedo.a);
}
)";

// Position and model matrix use the same locations as in the lit shader, so one vertex layout fits
// both; renumbering one means renumbering the other.
const char* const kDepthVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0); }
)";

// Depth comes from the vertex position; the constant colour carries no information.
const char* const kDepthFragmentShader = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex buffer, just a draw of three vertices: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3). Depth lands exactly on 1, so a depth test that accepts only nearer values would reject
// the sky over a buffer cleared to 1.
const char* const kSkyVertexShader = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is taken back to the far plane, and its direction from the camera picks the colour.
// Square roots make the gradient change fastest near the horizon: at dir.y 0.25 it is halfway to
// the zenith, at -0.25 already all ground. The sun's disc is full within about 1.1 degrees of its
// centre and gone by 1.8. uSunDirection must be normalised and points towards the sun, opposite to
// the lit shader's uDirDirection. The halo and stars belong to the untextured sky only.
const char* const kSkyFragmentShader = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform float uHasTexture;
uniform sampler2D uSky;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform float uNight;         // 0 by day, 1 at night: stars
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color;
    if (uHasTexture > 0.5) {
        // A dome: longitude across, from the horizon (v 0) to the zenith (v 1); below
        // the horizon it fades to the ground's colour.
        float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
        float v = asin(clamp(dir.y, 0.0, 1.0)) / 1.5707963;
        color = FromPicture(texture(uSky, vec2(u, v)).rgb);
        if (dir.y < 0.0) color = mix(color, uGround, sqrt(min(-dir.y * 4.0, 1.0)));
        float sunDot = max(dot(dir, uSunDirection), 0.0);
        color += uSunColor * smoothstep(0.9995, 0.9998, sunDot) * 4.0;
    } else {
        float up = dir.y;
        color = up > 0.0 ? mix(uHorizon, uZenith, sqrt(up)) : mix(uHorizon, uGround, sqrt(min(-up * 4.0, 1.0)));
        float sun = max(dot(dir, uSunDirection), 0.0);
        float halo = sun * sun;
        halo *= halo;
        halo *= halo;  // sun^8
        color += uSunColor * (smoothstep(0.9995, 0.9998, sun) * 6.0 + halo * 0.2);
        if (uNight > 0.0 && up > 0.05) {
            // Stars: one cell in a few hundred of a fine grid over the dome lights up.
            vec3 cell = floor(dir * 260.0);
            float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
            color += vec3(0.55, 0.58, 0.7) * step(0.9975, h) * uNight * min(up * 3.0, 1.0);
        }
    }
    fragColor = vec4(ToScreen(color), 1.0);
}
)";

// The corners' vUv are (0,0), (2,0) and (0,2), so the part inside the window runs from 0 to 1
// exactly.
const char* const kUpscaleVertexShader = R"(
out vec2 vUv;
void main() {
    // The scene's picture over the whole window: one triangle with no seam to fill twice.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no ToScreen() here, since the scene's colours were encoded when drawn and a second pass
// would wash them out. uKeep therefore scales display values, not linear light, and leaves alpha
// alone.
const char* const kUpscaleFragmentShader = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform float uKeep;  // below 1: dimmed behind a modal panel
void main() {
    vec4 c = texture(uScene, vUv);
    fragColor = vec4(c.rgb * uKeep, c.a);
}
)";

// Vertices are already in world space, so there is no model matrix.
const char* const kLineVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The colour is written as given, without ToScreen(), so line colours are display values.
const char* const kLineFragmentShader = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace frontend
