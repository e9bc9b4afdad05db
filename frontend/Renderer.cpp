/*
 * Draws the engine's scene with OpenGL. Each frame Render turns the enabled mesh renderers into
 * draw items, tests them against the camera's and the sun's view volumes, has them grouped into
 * batches of instances and draws those, solid before see-through. The picture goes straight to the
 * window at full scale, or into a smaller off-screen target that Present later stretches over it.
 * Init must succeed before anything is drawn, BeginFrame comes before a frame's Render, debug
 * lines and Present follow it, and Shutdown needs the GL context still alive. Meshes and textures
 * are uploaded on first use and kept in caches that the draw items point into.
 */
#include "frontend/Renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frontend/Mesh.h"
#include "frontend/RendererShared.h"
#include "frontend/Shaders.h"

namespace frontend {

using namespace renderer;

namespace {

// A point is inside the view when its clip x, y and z lie between -w and w, so each plane is the
// matrix's last row plus or minus another row. GLM stores columns, hence the transpose to reach
// rows. The planes face inwards; an identity matrix gives (1, 0, 0, 1) first, which means x >= -1.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit-length normals make the plane equation give a true distance, which SphereVisible
    // compares with a radius.
    for (glm::vec4& plane : p) plane /= glm::length(glm::vec3(plane));
    return p;
}

// Refuses a sphere only when it lies wholly behind one plane, so one near a corner may pass
// although it is outside. For the plane x >= -1 and radius 0.5, a centre at x = -1.4 is 0.4 behind
// and stays, while one at -1.6 is 0.6 behind and goes.
bool SphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// The bound texture's filter both ways, clamped at its edges.
void SetEdgeSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Asks the driver once per name and remembers the answer, including -1 for a name the program does
// not use, which glUniform calls ignore. The locations belong to the program now in `id` and would
// be wrong for another one.
GLint Renderer::Program::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

Renderer::Renderer() : shadowCache_(kShadowCasterFrames), shadowSun_(kShadowSunStep) {}
Renderer::~Renderer() = default;  // GL objects go in Shutdown, while the context lives

// Builds both stages before checking either, so one run logs the errors of both. A failure leaves
// no shader or program object from this call behind.
bool Renderer::Compile(Program& p, const char* vsBody, const char* fsBody, const char* what, const std::string& defines) {
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        const std::string src = ShaderSource(body, gles_, defines);
        // `text` points into `src`, which has to live until glShaderSource has copied it.
        const char* text = src.c_str();
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            engine::Debug::LogError(std::string("Renderer: the ") + what + " shader did not compile: " + log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vsBody);
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fsBody);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Deleting an attached shader only marks it; it goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        engine::Debug::LogError(std::string("Renderer: the ") + what + " shaders did not link: " + log);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    return true;
}

// `ready_` is set last, so Render, Present and DrawLines do nothing until every object exists. A
// shadow map that cannot be made does not fail Init.
bool Renderer::Init(bool gles, int shadowMapSize) {
    gles_ = gles;
    // The scale comes from the stored quality, so SetQuality may be called before Init, but a
    // scale given to SetRenderScale before it is replaced here.
    renderScale_ = quality_.renderScale;
    shadowSize_ = std::clamp(shadowMapSize, 256, 4096);
    if (!Compile(litDynamic_, kLitVertexShader, kLitFragmentShader, "lit", LitDynamicDefines()) ||
        !Compile(depth_, kDepthVertexShader, kDepthFragmentShader, "shadow") ||
        !Compile(sky_, kSkyVertexShader, kSkyFragmentShader, "sky") ||
        !Compile(lines_, kLineVertexShader, kLineFragmentShader, "line") ||
        !Compile(upscale_, kUpscaleVertexShader, kUpscaleFragmentShader, "upscale"))
        return false;

    // One white texel, which leaves a colour unchanged when multiplied with it. It has no smaller
    // mip levels, so the filter must be set: the default one expects them and would make the
    // texture incomplete.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceVbo_);
    // A core profile needs some vertex array bound to draw, even when the shader reads no
    // attributes, as in Present.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    // A line vertex is seven floats, three of position and four of colour, so the stride is 28
    // bytes and the colour starts at byte 12. DrawLines must write them in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    MakeShadowMap(shadowSize_);
    ready_ = true;
    return true;
}

// Replaces the shadow map and its framebuffer, and leaves the window's framebuffer bound. If the
// new framebuffer is incomplete, `shadowFbo_` stays 0 while the texture is kept until the next
// call or Shutdown.
bool Renderer::MakeShadowMap(int size) {
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowTex_ = shadowFbo_ = 0;
    shadowSize_ = std::clamp(size, 256, 4096);
    // The new texture holds none of the casters drawn into the old one, so the cache must not
    // count them as present.
    shadowCache_.Forget();
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering blends the results of neighbouring
    // depth tests rather than the depths, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are switched off; some drivers
    // call the framebuffer incomplete otherwise.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        engine::Debug::LogWarning("Renderer: the shadow map framebuffer is incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Before Init this only stores the values, since no GL objects exist yet. A scale that is not
// finite becomes 1, and others are held between 0.25 and 1.
void Renderer::SetQuality(const Quality& quality) {
    quality_ = quality;
    // Logged by the ladder with the rest of its choice.
    renderScale_ = std::isfinite(quality.renderScale) ? std::clamp(quality.renderScale, 0.25f, 1.f) : 1.f;
    // Rebuilt only when the size really changes (1024 for High, 512 for Low), because a rebuild
    // throws away the cached shadows.
    if (ready_ && ShadowMapSize(quality.shadows) != shadowSize_) MakeShadowMap(ShadowMapSize(quality.shadows));
}

// Zero, negative and non-finite scales mean full size, while a small positive one such as 0.1 is
// raised to 0.25. The stored quality is left alone, so the next SetQuality replaces this scale.
void Renderer::SetRenderScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0.f) {
        engine::Debug::LogWarning("Renderer: a render scale of " + std::to_string(scale) + " makes no sense; using 1");
        scale = 1.f;
    }
    renderScale_ = std::clamp(scale, 0.25f, 1.f);
    engine::Debug::Log("Renderer: drawing the scene at " + std::to_string(static_cast<int>(std::lround(renderScale_ * 100))) +
                       "% of the window's resolution");
}

// Returns the framebuffer to draw the scene into, 0 being the window, and its size through
// `sceneW` and `sceneH`. A 1280x720 window at a scale of 0.7 gives 896x504. The target is made on
// first need and may be left bound, so the caller has to bind what it wants next.
GLuint Renderer::SceneTarget(int width, int height, int& sceneW, int& sceneH) {
    if (renderScale_ >= 0.999f) {
        sceneW = width;
        sceneH = height;
        return 0;
    }
    // At least one pixel each way, so a window of zero width or height still gives a valid texture
    // size.
    sceneW = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
    sceneH = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
    if (sceneFbo_ && sceneFboW_ == sceneW && sceneFboH_ == sceneH) return sceneFbo_;
    // The names are made once; a change of size only gives the same textures new storage.
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColor_);
        glGenTextures(1, &sceneDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW, sceneH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetEdgeSampling(GL_LINEAR);
    // A texture, so the texts standing in the world can be tested against it once the
    // scene is scaled up to the window.
    glBindTexture(GL_TEXTURE_2D, sceneDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sceneW, sceneH, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Blending depths across an edge would give a distance at which nothing stands, so depth is
    // read unfiltered.
    SetEdgeSampling(GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Debug::LogWarning("Renderer: the scaled scene framebuffer is incomplete; drawing at full size");
        // At full scale later frames take the early return above instead of failing and warning
        // again each time.
        renderScale_ = 1.f;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneW = width;
        sceneH = height;
        return 0;
    }
    sceneFboW_ = sceneW;
    sceneFboH_ = sceneH;
    return sceneFbo_;
}

// Frees the GL objects while their context is still current. Clearing `ready_` first makes a
// second call, or a draw call after this one, do nothing.
void Renderer::Shutdown() {
    if (!ready_) return;
    ready_ = false;
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes_.clear();
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    for (Program* p : {&litDynamic_, &depth_, &sky_, &lines_, &upscale_})
        if (p->id) glDeleteProgram(p->id);
    for (auto& [key, p] : litVariants_)
        if (p.id) glDeleteProgram(p.id);
    litVariants_.clear();
    // Back to the base program, so that neither pointer is left at a variant just destroyed.
    litPlain_ = litTextured_ = &litDynamic_;
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowTex_ = shadowFbo_ = 0;
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteTextures(1, &sceneColor_);
        glDeleteTextures(1, &sceneDepth_);
        sceneFbo_ = 0;
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    // With no capacity recorded, the next upload would allocate storage for a new buffer rather
    // than write into one that has none.
    instanceCapacity_ = 0;
}

// The key holds the kind in its upper 32 bits and the capsule ratio in twentieths below, so a
// ratio of 2 is stored as 40. Other kinds use 0 and share one mesh whatever their size. Draw items
// keep the address of the result, so the container must not move its elements when it grows.
const GpuMesh& Renderer::MeshFor(engine::MeshKind kind, const glm::vec3& size) {
    const float aspect = kind == engine::MeshKind::Capsule ? CapsuleAspect(size) : 0.f;
    const std::uint64_t key = (std::uint64_t(kind) << 32) | static_cast<std::uint32_t>(std::lround(aspect * 20.f));
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    const MeshData data = BuildMesh(kind, aspect);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    // The vertex array records the index buffer and attribute layout bound while it is active, so
    // it is bound first and released before other buffers are touched.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Per instance: the model matrix's four columns, colour, emission, parameters.
    for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
        // Only enabled here, advancing once per instance instead of per vertex; BindBatch sets
        // where they read from, as that differs for each batch.
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    return meshes_.emplace(key, m).first->second;
}

// Finds or uploads a texture, keyed by its address. Returns null for no texture, for one without
// pixels and for one whose size does not match its bytes; callers then fall back on the tint. The
// pointer holds until the entry is erased, here or in PurgeTextures.
const Renderer::GpuTexture* Renderer::TextureEntry(const engine::TextureRef& texture) {
    if (!texture) return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        if (!it->second.source.expired()) return &it->second;
        glDeleteTextures(1, &it->second.id);  // a new texture at a freed address
        textures_.erase(it);
    }
    if (texture->rgba.empty()) return nullptr;  // a flat colour: its tint does the work
    // Four bytes per pixel, so 64x64 needs exactly 16384. Negative sides count as 0 before the
    // conversion to an unsigned type, where they would turn huge.
    const std::size_t expected = static_cast<std::size_t>(std::max(texture->width, 0)) *
                                 static_cast<std::size_t>(std::max(texture->height, 0)) * 4;
    if (texture->width <= 0 || texture->height <= 0 || texture->width > 8192 || texture->height > 8192 ||
        texture->rgba.size() != expected) {
        // A bad texture comes through here every frame; the set of names keeps it to one warning.
        if (warnedTextures_.insert(texture->name).second)
            engine::Debug::LogWarning("Texture '" + texture->name + "' is " + std::to_string(texture->width) + "x" +
                                      std::to_string(texture->height) + " with " + std::to_string(texture->rgba.size()) +
                                      " bytes; drawing its tint instead");
        return nullptr;
    }
    GpuTexture t;
    t.source = texture;
    // Looks at the alpha bytes alone, every fourth from index 3. One below 250 makes the whole
    // texture see-through; 250 to 255 still count as solid. The scan runs once, at upload.
    for (std::size_t i = 3; i < texture->rgba.size(); i += 4)
        if (texture->rgba[i] < 250) {
            t.translucent = true;
            break;
        }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Stored as they display, so the HUD can show them as they are; the lit shader
    // decodes them to linear itself.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Nearest mip level, blended within it: half the fetches of trilinear, no shimmer.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return &textures_.emplace(texture.get(), t).first->second;
}

// May upload on first use, like the lookup it wraps; 0 means there are no pixels to show.
GLuint Renderer::TextureFor(const engine::TextureRef& texture) {
    const GpuTexture* t = TextureEntry(texture);
    return t ? t->id : 0;
}

// Frees the textures whose owners have all let go, which the weak `source` reveals. It runs at the
// start of Render, before any draw item holds a texture id.
void Renderer::PurgeTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Rebuilds `items_` from the enabled renderers, uploading meshes and textures as they are first
// met. Visibility is left to Render, since off-screen items may still cast shadows.
void Renderer::CollectItems(engine::Runtime& rt, const CharacterPoser& poser, const glm::vec3& camPos,
                            const glm::vec3& camFwd) {
    items_.clear();
    const std::string mainTex = engine::kMainTexture, emissionKeyword = "_EMISSION";
    for (engine::MeshRenderer* mr : rt.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!mr->enabled) continue;
        const engine::Material* mat = mr->material ? mr->material.get() : &defaultMaterial_;
        // Applied right to left: scale, then offset by `center`, then the posed world matrix, so
        // `center` is not multiplied by the size. With a height of 2 and a centre at y = 1, a
        // box's top goes from 0.5 to 1 and then to 2.
        const glm::mat4 model = poser.WorldMatrix(mr->gameObject()) * glm::translate(glm::mat4(1.f), mr->center) *
                                glm::scale(glm::mat4(1.f), MeshScale(mr->mesh, mr->size));
        // A position that is not a number would pass SphereVisible, because its comparison is
        // false for such values.
        if (!std::isfinite(model[3][0]) || !std::isfinite(model[3][1]) || !std::isfinite(model[3][2])) continue;
        const engine::TextureRef tex = mat->GetTexture(mainTex);
        const GpuTexture* gt = TextureEntry(tex);
        engine::Color color = mat->color;
        // A texture that cannot be bound still gives its tint, whose alpha can make the item
        // transparent below.
        if (tex && !gt) color *= tex->tint;
        const bool glow = mat->IsKeywordEnabled(emissionKeyword);
        DrawItem item;
        item.mesh = &MeshFor(mr->mesh, mr->size);
        item.texture = gt ? gt->id : 0;
        item.twoSided = IsTwoSided(mr->mesh);
        item.castShadows = mr->castShadows;
        item.transparent = color.a < 0.999f || (gt && gt->translucent);
        // Distance along the view direction, not the straight line to the camera; it is negative
        // behind it.
        item.depth = glm::dot(glm::vec3(model[3]) - camPos, camFwd);
        item.instance.model = model;
        item.instance.color = {color.r, color.g, color.b, std::clamp(color.a, 0.f, 1.f)};
        item.instance.emission = glow ? glm::vec4(Rgb(mat->emissionColor), 1.f) : glm::vec4(0.f);
        // A textured mesh carries its texture's repeats (always above 0); 0 means none.
        auto repeats = [](float r) { return std::isfinite(r) ? std::clamp(r, 0.001f, 1000.f) : 1.f; };
        // A repeat of 0 or less becomes 0.001, so it cannot be mistaken for the 0 that marks an
        // untextured mesh.
        const glm::vec2 repeat(repeats(mat->textureScale.x), repeats(mat->textureScale.y));
        item.instance.params = {std::clamp(mat->smoothness, 0.f, 1.f), item.twoSided ? 1.f : 0.f, gt ? repeat.x : 0.f,
                                gt ? repeat.y : 1.f};
        if (gt) item.instance.uvRect = AtlasRect(mat->textureRect);
        items_.push_back(item);
    }
}

// Puts the instances of the whole plan into one buffer, from which BindBatch picks each batch's
// range. An empty plan still reserves room for one instance.
void Renderer::UploadInstances(const FramePlan& plan) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t n = std::max<std::size_t>(plan.instances.size(), 1);
    // Grown in steps and refilled whole each frame: one upload, no reallocation per frame.
    if (n > instanceCapacity_) {
        // At least doubled: from 100, a need for 101 gives 200, while a need for 500 gives 500.
        instanceCapacity_ = std::max(n, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    }
    if (!plan.instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(Instance)),
                        plan.instances.data());
}

// Points the mesh's instance attributes at the batch's first instance, so drawing can count from
// zero without a base-instance call, which older GL versions lack. The offsets are stored in the
// mesh's vertex array, so they must be set again for every batch, even of the same mesh. The loop
// reads an Instance as a run of vec4s, so its fields must keep that layout and the shader's order.
void Renderer::BindBatch(const Batch& batch) {
    glBindVertexArray(batch.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = static_cast<std::size_t>(batch.first) * sizeof(Instance);
    for (GLuint i = 0; i < kInstanceAttributes; ++i)
        glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
}

// Clearing the statistics also resets the pass log, without which world passes would stay refused
// once a HUD pass had begun.
void Renderer::BeginFrame() {
    stats_ = {};
    presentPending_ = false;  // a frame nobody presented is gone with the swap
}

// False means the log refused the pass, a world pass after the HUD, and nothing was counted.
bool Renderer::RecordPass(Pass pass, int drawCalls, int triangles) {
    if (!stats_.passes.Begin(pass)) return false;
    stats_.passes.Count(pass, drawCalls, triangles);
    return true;
}

// Draws the world for the main camera and leaves a scaled picture waiting for Present. Without a
// camera it clears the window and warns once, until a camera has been found and lost again.
void Renderer::Render(engine::Runtime& rt, int width, int height, const CharacterPoser& poser) {
    if (!ready_) return;
    PurgeTextures();
    int sceneW = width, sceneH = height;
    const GLuint target = SceneTarget(width, height, sceneW, sceneH);
    // Stays 0 unless this frame's scene went into the scaled target; only then is there a depth
    // texture to test against.
    sceneDepthTexture_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        if (!warnedNoCamera_) {
            warnedNoCamera_ = true;
            engine::Debug::LogWarning("Renderer: no active camera tagged MainCamera; the scene is not drawn");
        }
        glClearColor(0.08f, 0.08f, 0.1f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    warnedNoCamera_ = false;
    // Taken from the window, not the rounded scene size, because the picture is stretched back to
    // the window's shape.
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    viewProj_ = cam->projectionMatrix(aspect) * cam->viewMatrix();
    camPos_ = cam->transform().position();
    const glm::vec3 camFwd = cam->transform().forward();

    FrameLights lights;
    CollectLights(rt, lights);
    CollectItems(rt, poser, camPos_, camFwd);
    // Off-screen meshes still cast shadows; only the main pass skips them. Casters
    // outside the shadow map's box would cover none of its texels, so they stay out.
    const auto planes = FrustumPlanes(viewProj_);
    // Without shadows an identity matrix stands in; its planes are never tested, as `inShadowMap`
    // checks `lights.shadows` first.
    const glm::mat4 lightViewProj =
        lights.shadows ? LightViewProj(shadowSun_.Follow(lights.dirs[0].direction), camPos_, camFwd) : glm::mat4(1.f);
    const auto shadowPlanes = FrustumPlanes(lightViewProj);
    for (DrawItem& it : items_) {
        const glm::mat4& m = it.instance.model;
        // The lengths of the first three columns are the scales along the mesh's own axes,
        // whatever its rotation. For a mesh filling the unit box this is half the box's diagonal:
        // sides of 2, 1 and 2 give half of 3, or 1.5.
        it.radius = 0.5f * glm::length(glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                                 glm::length(glm::vec3(m[2]))));
        it.visible = SphereVisible(planes, glm::vec3(m[3]), it.radius);
        it.inShadowMap = lights.shadows && SphereVisible(shadowPlanes, glm::vec3(m[3]), it.radius);
    }
    const FramePlan plan = PlanFrame(items_, lights.shadows, kMinShadowCasterRadius, batching_);
    // Uploaded before any pass, since the batches of the plan refer to ranges of this buffer.
    UploadInstances(plan);

    glm::mat4 shadowMatrix(1.f);
    if (lights.shadows) shadowMatrix = ShadowMapFor(lightViewProj, plan);
    else shadowCache_.Forget();  // what it holds may be stale by the time shadows are back
    stats_.shadows = lights.shadows;

    // Bound again with its own viewport, because work on the shadow map uses another framebuffer
    // and size.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, sceneW, sceneH);
    glClearColor(lights.horizon.r, lights.horizon.g, lights.horizon.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpaquePass(rt, lights, plan, shadowMatrix);
    // Follows the solid world so that see-through surfaces blend over finished colours and are
    // hidden by finished depth.
    TransparentPass(plan);
    windowW_ = width;
    windowH_ = height;
    presentPending_ = target != 0;
    if (target != 0) sceneDepthTexture_ = sceneDepth_;
    const PassLog& log = stats_.passes;
    stats_.shadowDrawCalls = log[Pass::Shadow].drawCalls;
    stats_.drawCalls = log.worldDrawCalls();
    // Shadow map triangles are left out of this total.
    stats_.triangles = log[Pass::Opaque].triangles + log[Pass::Transparent].triangles;
}

// Stretches the scaled scene over the whole window, so it has to come before the HUD, which it
// would cover. Does nothing when the scene was drawn directly or has already been presented. A
// `keep` outside 0 to 1 is clamped, and one that is not finite counts as 1.
void Renderer::Present(float keep) {
    if (!ready_ || !presentPending_) return;
    presentPending_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW_, windowH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(upscale_.id);
    glUniform1i(upscale_.Uniform("uScene"), 0);
    glUniform1f(upscale_.Uniform("uKeep"), std::isfinite(keep) ? std::clamp(keep, 0.f, 1.f) : 1.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(emptyVao_);
    // Three vertices without any buffer: the vertex shader has to make their positions itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);  // the next frame draws into it
    glBindVertexArray(0);
}

// Uses the view matrix left by the last Render, so it belongs after it in the frame. An empty list
// returns before the pass is begun and leaves no trace in the log.
void Renderer::DrawLines(const std::vector<DebugLine>& lines, int width, int height) {
    if (!ready_ || lines.empty()) return;
    if (!stats_.passes.Begin(Pass::Lines)) {
        engine::Debug::LogWarning("Renderer: debug lines asked for after the HUD; not drawn");
        return;
    }
    std::vector<float> data;
    // Two ends of seven floats each.
    data.reserve(lines.size() * 14);
    for (const DebugLine& l : lines) {
        for (const glm::vec3& p : {l.from, l.to}) {
            data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
        }
    }
    // A scaled scene not yet on the window takes the lines into its own picture, with
    // its depth; otherwise they go over the window, with its depth when it has the scene's.
    if (presentPending_) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, sceneFboW_, sceneFboH_);
    } else {
        glViewport(0, 0, width, height);
    }
    glUseProgram(lines_.id);
    glUniformMatrix4fv(lines_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    // The window's depth buffer holds the scene only when it was drawn at full size.
    if (presentPending_ || renderScale_ >= 0.999f) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Lines are hidden by the scene but write no depth, so they do not hide what is drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    stats_.passes.Count(Pass::Lines, 1, 0);
    // Render has already made its total, so it is taken again with the lines included.
    stats_.drawCalls = stats_.passes.worldDrawCalls();
    // glClear obeys this mask too; left off, the next frame's depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace frontend
