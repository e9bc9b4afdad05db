// Draws the active scene from the engine's rendering data: every active
// MeshRenderer with its material, the directional lights (sun and moon) with a shadow
// map for the first, point lights, the ambient light and the sky. GPU copies of
// meshes and textures are made once and kept; the game's objects are only read.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "frontend/CharacterPose.h"
#include "frontend/DrawBatches.h"
#include "frontend/Gl.h"
#include "frontend/QualityLadder.h"
#include "frontend/RenderPasses.h"
#include "frontend/ShadowCache.h"

namespace frontend {

struct DebugLine {
    glm::vec3 from, to;
    glm::vec4 color{1, 1, 1, 1};
};

struct RenderStats {
    int drawCalls = 0;        // every draw of the frame's 3D passes
    int shadowDrawCalls = 0;  // of them, in the sun's shadow pass
    int meshes = 0;           // drawn in the main pass
    int triangles = 0;        // of the 3D passes
    bool shadows = false;     // the sun's shadows are drawn
    bool shadowMapKept = false;  // from the map an earlier frame drew: no shadow pass
    PassLog passes;           // each pass's draws and triangles, in the order they ran
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and makes the shadow map; false (logged) when the driver
    // refuses them. `gles`: the context is OpenGL ES 3.
    bool Init(bool gles, int shadowMapSize = 1024);
    // Draws the 3D scene at this fraction of the window's resolution and scales it up
    // (the HUD stays sharp). A software rasteriser starts below 1.
    void SetRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // The quality ladder's choice: render scale, shadow map size, the occlusion term.
    void SetQuality(const Quality& quality);
    const Quality& quality() const { return quality_; }
    // Off: every mesh is drawn on its own, for checking that batching changes nothing.
    void SetBatching(bool on) { batching_ = on; }
    // Off: one lit program reads the light counts from uniforms, for checking that the
    // programs built for the frame's lights change nothing.
    void SetLightPrograms(bool on) { lightPrograms_ = on; }
    // The next frame draws the sun's shadow map anew, even where it would keep the last one.
    void RedrawShadows() { shadowCache_.Forget(); }
    void Shutdown();

    // Starts a frame's pass log; Render() and the HUD's passes follow.
    void BeginFrame();
    // The world passes (shadow, opaque with the sky, transparent) into the current
    // framebuffer of the given size. A scene drawn smaller waits for Present() to reach
    // the window.
    void Render(engine::Runtime& rt, int width, int height, const CharacterPoser& poser);
    // Whether the scaled scene still waits for its way to the window, which can dim it
    // for free: that pass touches every window pixel anyway.
    bool presentPending() const { return presentPending_; }
    // Draws the scaled scene over the whole window, its colour times `keep` (1: as drawn,
    // below 1: dimmed behind a modal panel); nothing when none waits.
    void Present(float keep = 1.f);
    // The lines pass: lines over the scene, as seen by the main camera (debug drawing).
    // Refused once the HUD pass has begun.
    void DrawLines(const std::vector<DebugLine>& lines, int width, int height);
    // A pass drawn by someone else (the HUD's): starts it in the log and counts it.
    bool RecordPass(Pass pass, int drawCalls, int triangles);

    // The GL texture of an engine texture, uploaded on first use (0 for none). Shared
    // with the HUD for pictures.
    GLuint TextureFor(const engine::TextureRef& texture);
    const RenderStats& stats() const { return stats_; }
    // The depth of this frame's scene as a texture, when it was drawn smaller than the
    // window; 0 when the window's own depth buffer holds it (or nothing was drawn).
    GLuint sceneDepthTexture() const { return sceneDepthTexture_; }

private:
    struct GpuTexture {
        std::weak_ptr<const engine::Texture> source;
        GLuint id = 0;
        bool translucent = false;
    };
    struct Program {
        GLuint id = 0;
        std::map<std::string, GLint, std::less<>> uniforms;
        GLint Uniform(const char* name);
    };

    const GpuMesh& MeshFor(engine::MeshKind kind, const glm::vec3& size);
    const GpuTexture* TextureEntry(const engine::TextureRef& texture);
    bool Compile(Program& p, const char* vs, const char* fs, const char* what, const std::string& defines = {});
    void CollectItems(engine::Runtime& rt, const CharacterPoser& poser, const glm::vec3& camPos, const glm::vec3& camFwd);
    void UploadInstances(const FramePlan& plan);
    // Points the mesh's per-instance attributes at the batch's range of the buffer.
    void BindBatch(const Batch& batch);
    struct FrameLights;
    void CollectLights(engine::Runtime& rt, FrameLights& lights);
    // The lit program built for the frame's lights and the draw's texture, compiled on
    // first use; the one reading its counts from uniforms if that fails.
    Program& LitFor(const FrameLights& lights, bool textured);
    // The sun's view of the shadow map's box around the camera's focus.
    glm::mat4 LightViewProj(const glm::vec3& lightDirection, const glm::vec3& camPos, const glm::vec3& camFwd) const;
    // Draws the casters into the shadow map.
    void ShadowPass(const glm::mat4& lightViewProj, const FramePlan& plan);
    // The map drawn now or kept from an earlier frame; the matrix the lit shader looks it up with.
    glm::mat4 ShadowMapFor(const glm::mat4& lightViewProj, const FramePlan& plan);
    void OpaquePass(engine::Runtime& rt, const FrameLights& lights, const FramePlan& plan, const glm::mat4& shadowMatrix);
    void SkyDraw(engine::Runtime& rt, const FrameLights& lights);
    void TransparentPass(const FramePlan& plan);
    void SetLitUniforms(Program& lit, const engine::RenderSettings& settings, const FrameLights& lights,
                        const glm::mat4& shadowMatrix);
    void DrawBatches(const std::vector<Batch>& batches, Pass pass);
    bool MakeShadowMap(int size);
    void PurgeTextures();
    // The framebuffer the scene is drawn into: the window's, or the scaled one.
    GLuint SceneTarget(int width, int height, int& sceneW, int& sceneH);


    bool gles_ = false;
    bool ready_ = false;
    Program litDynamic_, depth_, sky_, lines_, upscale_;
    std::map<int, Program> litVariants_;  // by LitVariant::Key
    Program* litPlain_ = &litDynamic_;    // this frame's, for untextured draws
    Program* litTextured_ = &litDynamic_;
    std::map<std::uint64_t, GpuMesh> meshes_;
    std::map<const engine::Texture*, GpuTexture> textures_;
    std::unordered_set<std::string> warnedTextures_;
    GLuint white_ = 0;
    GLuint emptyVao_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;  // instances the buffer has room for
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 1024;
    ShadowCache shadowCache_;
    SteppedDirection shadowSun_;  // the sun's direction as the map follows it
    float renderScale_ = 1.f;
    Quality quality_;
    glm::vec3 camPos_{0.f};
    bool batching_ = true;
    bool lightPrograms_ = true;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // textures, both
    GLuint sceneDepthTexture_ = 0;
    int sceneFboW_ = 0, sceneFboH_ = 0;
    bool presentPending_ = false;
    int windowW_ = 0, windowH_ = 0;  // of the frame's window, for Present()
    std::vector<DrawItem> items_;
    RenderStats stats_;
    bool warnedNoCamera_ = false;
    engine::Material defaultMaterial_;
    glm::mat4 viewProj_{1.f};
};

}  // namespace frontend
