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
#include "frontend/Shaders.h"

namespace frontend {

namespace {

constexpr GLuint kShadowUnit = 1;
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributes = sizeof(Instance) / sizeof(glm::vec4);
constexpr float kShadowHalfExtent = 12.f;  // metres covered either side of the focus
constexpr float kShadowDepth = 60.f;       // metres towards and away from the light
constexpr float kFogDensity = 0.006f;
// How much the contact occlusion term darkens a face where it meets the floor.
constexpr float kContactOcclusion = 0.45f;
// Props smaller than this (a can, a packet) cast no shadow: the pass costs per mesh and
// their shadows are too small to see from a standing height.
constexpr float kMinShadowCasterRadius = 0.3f;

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

std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& plane : p) plane /= glm::length(glm::vec3(plane));
    return p;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

glm::vec3 Rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

GLint Renderer::Program::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;  // GL objects go in Shutdown, while the context lives

bool Renderer::Compile(Program& p, const char* vsBody, const char* fsBody, const char* what) {
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        const std::string src = ShaderSource(body, gles_);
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

bool Renderer::Init(bool gles, int shadowMapSize) {
    gles_ = gles;
    renderScale_ = quality_.renderScale;
    shadowSize_ = std::clamp(shadowMapSize, 256, 4096);
    if (!Compile(lit_, kLitVertexShader, kLitFragmentShader, "lit") ||
        !Compile(depth_, kDepthVertexShader, kDepthFragmentShader, "shadow") ||
        !Compile(sky_, kSkyVertexShader, kSkyFragmentShader, "sky") ||
        !Compile(lines_, kLineVertexShader, kLineFragmentShader, "line"))
        return false;

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    MakeShadowMap(shadowSize_);
    ready_ = true;
    return true;
}

bool Renderer::MakeShadowMap(int size) {
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowTex_ = shadowFbo_ = 0;
    shadowSize_ = std::clamp(size, 256, 4096);
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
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

void Renderer::SetQuality(const Quality& quality) {
    quality_ = quality;
    // Logged by the ladder with the rest of its choice.
    renderScale_ = std::isfinite(quality.renderScale) ? std::clamp(quality.renderScale, 0.25f, 1.f) : 1.f;
    if (ready_ && ShadowMapSize(quality.shadows) != shadowSize_) MakeShadowMap(ShadowMapSize(quality.shadows));
}

void Renderer::SetRenderScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0.f) {
        engine::Debug::LogWarning("Renderer: a render scale of " + std::to_string(scale) + " makes no sense; using 1");
        scale = 1.f;
    }
    renderScale_ = std::clamp(scale, 0.25f, 1.f);
    engine::Debug::Log("Renderer: drawing the scene at " + std::to_string(static_cast<int>(std::lround(renderScale_ * 100))) +
                       "% of the window's resolution");
}

GLuint Renderer::SceneTarget(int width, int height, int& sceneW, int& sceneH) {
    if (renderScale_ >= 0.999f) {
        sceneW = width;
        sceneH = height;
        return 0;
    }
    sceneW = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
    sceneH = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
    if (sceneFbo_ && sceneFboW_ == sceneW && sceneFboH_ == sceneH) return sceneFbo_;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneW, sceneH);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW, sceneH);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Debug::LogWarning("Renderer: the scaled scene framebuffer is incomplete; drawing at full size");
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
    for (Program* p : {&lit_, &depth_, &sky_, &lines_})
        if (p->id) glDeleteProgram(p->id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowTex_ = shadowFbo_ = 0;
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteRenderbuffers(1, &sceneColor_);
        glDeleteRenderbuffers(1, &sceneDepth_);
        sceneFbo_ = 0;
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    instanceCapacity_ = 0;
}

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
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    return meshes_.emplace(key, m).first->second;
}

const Renderer::GpuTexture* Renderer::TextureEntry(const engine::TextureRef& texture) {
    if (!texture) return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        if (!it->second.source.expired()) return &it->second;
        glDeleteTextures(1, &it->second.id);  // a new texture at a freed address
        textures_.erase(it);
    }
    if (texture->rgba.empty()) return nullptr;  // a flat colour: its tint does the work
    const std::size_t expected = static_cast<std::size_t>(std::max(texture->width, 0)) *
                                 static_cast<std::size_t>(std::max(texture->height, 0)) * 4;
    if (texture->width <= 0 || texture->height <= 0 || texture->width > 8192 || texture->height > 8192 ||
        texture->rgba.size() != expected) {
        if (warnedTextures_.insert(texture->name).second)
            engine::Debug::LogWarning("Texture '" + texture->name + "' is " + std::to_string(texture->width) + "x" +
                                      std::to_string(texture->height) + " with " + std::to_string(texture->rgba.size()) +
                                      " bytes; drawing its tint instead");
        return nullptr;
    }
    GpuTexture t;
    t.source = texture;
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

GLuint Renderer::TextureFor(const engine::TextureRef& texture) {
    const GpuTexture* t = TextureEntry(texture);
    return t ? t->id : 0;
}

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

void Renderer::CollectItems(engine::Runtime& rt, const CharacterPoser& poser, const glm::vec3& camPos,
                            const glm::vec3& camFwd) {
    items_.clear();
    const std::string mainTex = engine::kMainTexture, emissionKeyword = "_EMISSION";
    for (engine::MeshRenderer* mr : rt.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!mr->enabled) continue;
        const engine::Material* mat = mr->material ? mr->material.get() : &defaultMaterial_;
        const glm::mat4 model = poser.WorldMatrix(mr->gameObject()) * glm::translate(glm::mat4(1.f), mr->center) *
                                glm::scale(glm::mat4(1.f), MeshScale(mr->mesh, mr->size));
        if (!std::isfinite(model[3][0]) || !std::isfinite(model[3][1]) || !std::isfinite(model[3][2])) continue;
        const engine::TextureRef tex = mat->GetTexture(mainTex);
        const GpuTexture* gt = TextureEntry(tex);
        engine::Color color = mat->color;
        if (tex && !gt) color *= tex->tint;
        const bool glow = mat->IsKeywordEnabled(emissionKeyword);
        DrawItem item;
        item.mesh = &MeshFor(mr->mesh, mr->size);
        item.texture = gt ? gt->id : 0;
        item.twoSided = IsTwoSided(mr->mesh);
        item.castShadows = mr->castShadows;
        item.transparent = color.a < 0.999f || (gt && gt->translucent);
        item.depth = glm::dot(glm::vec3(model[3]) - camPos, camFwd);
        item.instance.model = model;
        item.instance.color = {color.r, color.g, color.b, std::clamp(color.a, 0.f, 1.f)};
        item.instance.emission = glow ? glm::vec4(Rgb(mat->emissionColor), 1.f) : glm::vec4(0.f);
        // A textured mesh carries its texture's repeats (always above 0); 0 means none.
        auto repeats = [](float r) { return std::isfinite(r) ? std::clamp(r, 0.001f, 1000.f) : 1.f; };
        const glm::vec2 repeat(repeats(mat->textureScale.x), repeats(mat->textureScale.y));
        item.instance.params = {std::clamp(mat->smoothness, 0.f, 1.f), item.twoSided ? 1.f : 0.f, gt ? repeat.x : 0.f,
                                gt ? repeat.y : 1.f};
        items_.push_back(item);
    }
}

void Renderer::UploadInstances(const FramePlan& plan) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t n = std::max<std::size_t>(plan.instances.size(), 1);
    // Grown in steps and refilled whole each frame: one upload, no reallocation per frame.
    if (n > instanceCapacity_) {
        instanceCapacity_ = std::max(n, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    }
    if (!plan.instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(Instance)),
                        plan.instances.data());
}

void Renderer::BindBatch(const Batch& batch) {
    glBindVertexArray(batch.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = static_cast<std::size_t>(batch.first) * sizeof(Instance);
    for (GLuint i = 0; i < kInstanceAttributes; ++i)
        glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
}

glm::mat4 Renderer::ShadowPass(const glm::vec3& dir, const glm::vec3& camPos, const glm::vec3& camFwd,
                               const FramePlan& plan) {
    stats_.passes.Begin(Pass::Shadow);
    // The shadow map follows the camera, snapped to whole texels so edges do not crawl.
    const float texel = 2.f * kShadowHalfExtent / static_cast<float>(shadowSize_);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightRot = glm::lookAt(glm::vec3(0.f), dir, up);
    const glm::vec3 focus = camPos + camFwd * (kShadowHalfExtent * 0.5f);
    glm::vec3 c = glm::vec3(lightRot * glm::vec4(focus, 1.f));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const glm::mat4 lightProj = glm::ortho(c.x - kShadowHalfExtent, c.x + kShadowHalfExtent, c.y - kShadowHalfExtent,
                                           c.y + kShadowHalfExtent, -c.z - kShadowDepth, -c.z + kShadowDepth);
    const glm::mat4 lightViewProj = lightProj * lightRot;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Both faces go in, so thin sheets cast too; the lookup's normal offset keeps acne away.
    glDisable(GL_CULL_FACE);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (const Batch& b : plan.shadow) {
        BindBatch(b);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        stats_.passes.Count(Pass::Shadow, 1, b.mesh->indexCount / 3 * b.count);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const glm::mat4 bias = glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
    return bias * lightViewProj;
}

void Renderer::DrawBatches(const std::vector<Batch>& batches, Pass pass) {
    GLuint boundTex = ~0u;
    int cull = -1;
    for (const Batch& b : batches) {
        const GLuint texId = b.texture ? b.texture : white_;
        if (texId != boundTex) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texId);
            boundTex = texId;
        }
        const int wantCull = b.twoSided ? 0 : 1;
        if (wantCull != cull) {
            if (wantCull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            cull = wantCull;
        }
        BindBatch(b);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        stats_.meshes += b.count;
        stats_.passes.Count(pass, 1, b.mesh->indexCount / 3 * b.count);
    }
}

struct Renderer::FrameLights {
    std::vector<DirLight> dirs;
    std::vector<PointLight> points;
    bool shadows = false;
    // Sky colours: the camera's background sets the blue; the sun's height dims it at night.
    glm::vec3 zenith{0.f}, horizon{0.f}, ground{0.f};
    glm::vec3 sunDir{0.3f, 0.6f, 0.5f}, sunColor{0.f};
    float night = 0;  // 1 once the sun is well down: stars
};

void Renderer::CollectLights(engine::Runtime& rt, FrameLights& f) {
    for (engine::Light* light : rt.FindObjectsOfType<engine::Light>()) {
        if (!light->enabled || !(light->intensity > 0.f)) continue;
        const glm::vec3 color = Rgb(light->color) * light->intensity;
        if (light->type == engine::LightType::Directional) {
            if (static_cast<int>(f.dirs.size()) < kMaxDirectionalLights)
                f.dirs.push_back({glm::normalize(light->transform().forward()), color, light->shadows});
        } else if (static_cast<int>(f.points.size()) < kMaxPointLights) {
            f.points.push_back({light->transform().position(), std::max(light->range, 0.01f), color});
        }
    }
    const engine::Camera* cam = engine::Camera::main();
    // The sky follows the sun: the camera's background blue by day, a warm glow along
    // the horizon while the sun is low, deep blue with stars once it is down.
    const glm::vec3 bg = glm::pow(glm::clamp(Rgb(cam->backgroundColor), 0.f, 1.f), glm::vec3(2.2f));
    float height = 0.6f;
    if (!f.dirs.empty()) {
        f.sunDir = -f.dirs[0].direction;
        f.sunColor = f.dirs[0].color;
        height = f.sunDir.y;
    }
    auto smooth = [](float a, float b, float x) {
        const float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
        return t * t * (3.f - 2.f * t);
    };
    const float day = smooth(-0.3f, 0.25f, height);
    const float warm = 1.f - smooth(0.f, 0.32f, std::abs(height + 0.04f));
    const glm::vec3 dayHorizon = glm::mix(bg, glm::vec3(0.86f, 0.88f, 0.9f), 0.6f);
    f.zenith = glm::mix(glm::vec3(0.004f, 0.007f, 0.025f), bg, day) + warm * glm::vec3(0.04f, 0.02f, 0.05f);
    f.horizon = glm::mix(glm::mix(glm::vec3(0.02f, 0.03f, 0.07f), dayHorizon, day), glm::vec3(0.95f, 0.42f, 0.2f),
                         warm * 0.75f);
    f.ground = glm::vec3(0.22f, 0.21f, 0.2f) * std::max(day, 0.08f);
    f.night = 1.f - smooth(-0.2f, 0.f, height);
    f.shadows = shadowFbo_ && rt.renderSettings().shadows != engine::ShadowQuality::Disable && !f.dirs.empty() &&
                f.dirs[0].shadows && f.dirs[0].direction.y < -0.05f;
}

void Renderer::SetLitUniforms(const engine::RenderSettings& settings, const FrameLights& f, const glm::mat4& shadowMatrix) {
    glUseProgram(lit_.id);
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3f(lit_.Uniform("uCameraPos"), camPos_.x, camPos_.y, camPos_.z);
    // The ambient light from above, and a warmer, dimmer bounce from the floor below.
    const glm::vec3 ambient = Rgb(settings.ambientLight);
    const glm::vec3 skyAmbient = ambient * 1.1f, groundAmbient = ambient * glm::vec3(0.52f, 0.48f, 0.42f);
    glUniform3fv(lit_.Uniform("uSkyAmbient"), 1, glm::value_ptr(skyAmbient));
    glUniform3fv(lit_.Uniform("uGroundAmbient"), 1, glm::value_ptr(groundAmbient));
    glUniform1i(lit_.Uniform("uTexture"), 0);
    glUniform1i(lit_.Uniform("uShadowMap"), kShadowUnit);
    glUniform1i(lit_.Uniform("uDirCount"), static_cast<GLint>(f.dirs.size()));
    static const std::array<const char*, 2> dirDirection{"uDirDirection[0]", "uDirDirection[1]"},
        dirColor{"uDirColor[0]", "uDirColor[1]"};
    for (std::size_t i = 0; i < f.dirs.size(); ++i) {
        glUniform3fv(lit_.Uniform(dirDirection[i]), 1, glm::value_ptr(f.dirs[i].direction));
        glUniform3fv(lit_.Uniform(dirColor[i]), 1, glm::value_ptr(f.dirs[i].color));
    }
    static const std::array<const char*, kMaxPointLights> pointPos{"uPointPosRange[0]", "uPointPosRange[1]",
                                                                   "uPointPosRange[2]", "uPointPosRange[3]"},
        pointColor{"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
    glUniform1i(lit_.Uniform("uPointCount"), static_cast<GLint>(f.points.size()));
    for (std::size_t i = 0; i < f.points.size(); ++i) {
        const PointLight& p = f.points[i];
        glUniform4f(lit_.Uniform(pointPos[i]), p.position.x, p.position.y, p.position.z, p.range);
        glUniform3fv(lit_.Uniform(pointColor[i]), 1, glm::value_ptr(p.color));
    }
    glUniformMatrix4fv(lit_.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(lit_.Uniform("uShadowOn"), f.shadows ? 1.f : 0.f);
    glUniform1f(lit_.Uniform("uShadowNormalOffset"), 2.f * kShadowHalfExtent / static_cast<float>(shadowSize_) * 1.5f);
    glUniform1f(lit_.Uniform("uAoStrength"), quality_.ambientOcclusion ? kContactOcclusion : 0.f);
    glUniform3f(lit_.Uniform("uFogColor"), f.horizon.r, f.horizon.g, f.horizon.b);
    glUniform1f(lit_.Uniform("uFogDensity"), kFogDensity);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1f(lit_.Uniform("uGlowPulse"), 0.8f + 0.2f * std::sin(static_cast<float>(engine::Time::realtimeSinceStartup()) * 4.f));
}

void Renderer::OpaquePass(engine::Runtime& rt, const FrameLights& f, const FramePlan& plan, const glm::mat4& shadowMatrix) {
    stats_.passes.Begin(Pass::Opaque);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    // The view reflects the game's left-handed frame into GL's right-handed one, so
    // outward faces, wound counter-clockwise in the meshes, reach the screen clockwise.
    glFrontFace(GL_CW);
    SetLitUniforms(rt.renderSettings(), f, shadowMatrix);
    DrawBatches(plan.opaque, Pass::Opaque);
    SkyDraw(rt, f);
}

void Renderer::SkyDraw(engine::Runtime& rt, const FrameLights& f) {
    const engine::RenderSettings& settings = rt.renderSettings();
    glUseProgram(sky_.id);
    // A scene's own sky picture, if it gives one; otherwise the sky follows the sun.
    const engine::TextureRef skyTex = settings.skybox ? settings.skybox->GetTexture("_MainTex") : nullptr;
    const GpuTexture* skyGpu = TextureEntry(skyTex);
    const glm::mat4 invViewProj = glm::inverse(viewProj_);
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
    glUniform3f(sky_.Uniform("uCameraPos"), camPos_.x, camPos_.y, camPos_.z);
    glUniform1f(sky_.Uniform("uHasTexture"), skyGpu ? 1.f : 0.f);
    glUniform1i(sky_.Uniform("uSky"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyGpu ? skyGpu->id : white_);
    glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(f.zenith));
    glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(f.horizon));
    glUniform3fv(sky_.Uniform("uGround"), 1, glm::value_ptr(f.ground));
    glUniform3fv(sky_.Uniform("uSunDirection"), 1, glm::value_ptr(f.sunDir));
    glUniform3fv(sky_.Uniform("uSunColor"), 1, glm::value_ptr(f.sunColor));
    glUniform1f(sky_.Uniform("uNight"), f.night);
    // Drawn after the solid world at the far plane, so only the pixels nothing covers pay for it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.passes.Count(Pass::Opaque, 1, 1);
}

void Renderer::TransparentPass(const FramePlan& plan) {
    stats_.passes.Begin(Pass::Transparent);
    // See-through things last, far to near, over everything solid.
    glUseProgram(lit_.id);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    DrawBatches(plan.transparent, Pass::Transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void Renderer::BeginFrame() { stats_ = {}; }

bool Renderer::RecordPass(Pass pass, int drawCalls, int triangles) {
    if (!stats_.passes.Begin(pass)) return false;
    stats_.passes.Count(pass, drawCalls, triangles);
    return true;
}

void Renderer::Render(engine::Runtime& rt, int width, int height, const CharacterPoser& poser) {
    if (!ready_) return;
    PurgeTextures();
    int sceneW = width, sceneH = height;
    const GLuint target = SceneTarget(width, height, sceneW, sceneH);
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
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    viewProj_ = cam->projectionMatrix(aspect) * cam->viewMatrix();
    camPos_ = cam->transform().position();
    const glm::vec3 camFwd = cam->transform().forward();

    FrameLights lights;
    CollectLights(rt, lights);
    CollectItems(rt, poser, camPos_, camFwd);
    // Off-screen meshes still cast shadows; only the main pass skips them.
    const auto planes = FrustumPlanes(viewProj_);
    for (DrawItem& it : items_) {
        const glm::mat4& m = it.instance.model;
        it.radius = 0.5f * glm::length(glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                                 glm::length(glm::vec3(m[2]))));
        it.visible = SphereVisible(planes, glm::vec3(m[3]), it.radius);
    }
    const FramePlan plan = PlanFrame(items_, lights.shadows, kMinShadowCasterRadius, batching_);
    UploadInstances(plan);

    glm::mat4 shadowMatrix(1.f);
    if (lights.shadows) shadowMatrix = ShadowPass(lights.dirs[0].direction, camPos_, camFwd, plan);
    stats_.shadows = lights.shadows;

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, sceneW, sceneH);
    glClearColor(lights.horizon.r, lights.horizon.g, lights.horizon.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpaquePass(rt, lights, plan, shadowMatrix);
    TransparentPass(plan);
    if (target != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const PassLog& log = stats_.passes;
    stats_.shadowDrawCalls = log[Pass::Shadow].drawCalls;
    stats_.drawCalls = log.worldDrawCalls();
    stats_.triangles = log[Pass::Opaque].triangles + log[Pass::Transparent].triangles;
}

void Renderer::DrawLines(const std::vector<DebugLine>& lines, int width, int height) {
    if (!ready_ || lines.empty()) return;
    if (!stats_.passes.Begin(Pass::Lines)) {
        engine::Debug::LogWarning("Renderer: debug lines asked for after the HUD; not drawn");
        return;
    }
    std::vector<float> data;
    data.reserve(lines.size() * 14);
    for (const DebugLine& l : lines) {
        for (const glm::vec3& p : {l.from, l.to}) {
            data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
        }
    }
    glViewport(0, 0, width, height);
    glUseProgram(lines_.id);
    glUniformMatrix4fv(lines_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    // The window's depth buffer holds the scene only when it was drawn at full size.
    if (renderScale_ >= 0.999f) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    stats_.passes.Count(Pass::Lines, 1, 0);
    stats_.drawCalls = stats_.passes.worldDrawCalls();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace frontend
