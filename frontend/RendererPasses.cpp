// The renderer's world passes, in the order a frame runs them: the sun's shadow map,
// the solid world with the sky drawn behind it, and the see-through world.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "frontend/Renderer.h"
#include "frontend/RendererShared.h"
#include "frontend/Shaders.h"

namespace frontend {

using namespace renderer;

// Builds the sun's orthographic view of a box that travels with the camera. Turning into light
// space, centring and snapping all use the same rotation, so a world point keeps its place within
// a texel while the box moves in whole-texel steps.
glm::mat4 Renderer::LightViewProj(const glm::vec3& dir, const glm::vec3& camPos, const glm::vec3& camFwd) const {
    // The shadow map follows the camera, snapped to whole texels so edges do not crawl.
    const float texel = 2.f * kShadowHalfExtent / static_cast<float>(shadowSize_);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // sun switches from Y to Z.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightRot = glm::lookAt(glm::vec3(0.f), dir, up);
    // The box centre lies half a half-extent ahead of the camera, spending more of the map on what
    // is in view than on what is behind.
    const glm::vec3 focus = camPos + camFwd * (kShadowHalfExtent * 0.5f);
    glm::vec3 c = glm::vec3(lightRot * glm::vec4(focus, 1.f));
    // x and y are rounded down to a multiple of the texel size; z needs no snapping, as it shifts
    // depth and not the texel grid.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Light space looks down negative z, so the focus lies at distance -c.z and the near and far
    // planes sit kShadowDepth to either side of it.
    const glm::mat4 lightProj = glm::ortho(c.x - kShadowHalfExtent, c.x + kShadowHalfExtent, c.y - kShadowHalfExtent,
                                           c.y + kShadowHalfExtent, -c.z - kShadowDepth, -c.z + kShadowDepth);
    return lightProj * lightRot;
}

// Redraws the map when the cache finds the matrix or the casters' signature calls for it, and
// otherwise counts the map as kept.
glm::mat4 Renderer::ShadowMapFor(const glm::mat4& lightViewProj, const FramePlan& plan) {
    if (shadowCache_.Draws(lightViewProj, CasterSignature(plan))) ShadowPass(lightViewProj, plan);
    else stats_.shadowMapKept = true;
    // Takes clip coordinates from -1..1 to the 0..1 of texture lookups: -1 becomes -0.5 + 0.5 = 0,
    // and 1 becomes 1. The scale applies first, then the shift.
    const glm::mat4 bias = glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
    // Uses the matrix the map was drawn with, not this frame's: a kept map looked up with a newer
    // matrix would put shadows in the wrong place.
    return bias * shadowCache_.drawnWith();
}

// Leaves framebuffer 0 bound and the viewport at the map's size, so the scene's target and
// viewport must be set again before the opaque pass.
void Renderer::ShadowPass(const glm::mat4& lightViewProj, const FramePlan& plan) {
    stats_.passes.Begin(Pass::Shadow);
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
        // Triangles count per instance: 36 indices drawn 5 times give 36 / 3 * 5 = 60.
        stats_.passes.Count(Pass::Shadow, 1, b.mesh->indexCount / 3 * b.count);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the batches in the order given, which blending relies on, and changes program, texture or
// culling only where a batch differs from the one before. The programs are those OpaquePass
// picked, with their uniforms already set.
void Renderer::DrawBatches(const std::vector<Batch>& batches, Pass pass) {
    // These start at values no batch can match, so the first batch sets everything, whatever state
    // earlier draws left behind.
    GLuint boundTex = ~0u;
    int cull = -1;
    const Program* bound = nullptr;
    for (const Batch& b : batches) {
        const Program* want = b.texture ? litTextured_ : litPlain_;
        if (want != bound) {
            glUseProgram(want->id);
            bound = want;
        }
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
        // Counts instances, not batches, so batching does not change this figure.
        stats_.meshes += b.count;
        stats_.passes.Count(pass, 1, b.mesh->indexCount / 3 * b.count);
    }
}


// Gathers the frame's lights in the order the engine returns them and drops those beyond the
// limits. The first directional light kept acts as the sun: it sets the sky's colours and is the
// one that can cast shadows. A main camera must exist.
void Renderer::CollectLights(engine::Runtime& rt, FrameLights& f) {
    for (engine::Light* light : rt.FindObjectsOfType<engine::Light>()) {
        // Written as a negated comparison so that a NaN intensity is skipped as well as zero and
        // negative ones.
        if (!light->enabled || !(light->intensity > 0.f)) continue;
        const glm::vec3 color = Rgb(light->color) * light->intensity;
        if (light->type == engine::LightType::Directional) {
            if (static_cast<int>(f.dirs.size()) < kMaxDirectionalLights)
                f.dirs.push_back({glm::normalize(light->transform().forward()), color, light->shadows});
        } else if (static_cast<int>(f.points.size()) < kMaxPointLights) {
            // Every light that is not directional lands here as a point light, and its range is
            // kept above zero.
            f.points.push_back({light->transform().position(), std::max(light->range, 0.01f), color});
        }
    }
    const engine::Camera* cam = engine::Camera::main();
    // The sky follows the sun: the camera's background blue by day, a warm glow along
    // the horizon while the sun is low, deep blue with stars once it is down.
    const glm::vec3 bg = glm::pow(glm::clamp(Rgb(cam->backgroundColor), 0.f, 1.f), glm::vec3(2.2f));
    // Without a directional light this height gives plain daylight: day is 1, warm and night are
    // 0.
    float height = 0.6f;
    if (!f.dirs.empty()) {
        // A light's direction is the way it shines, so its negative points to the sun. Being unit
        // length, its y is the sine of the sun's elevation.
        f.sunDir = -f.dirs[0].direction;
        f.sunColor = f.dirs[0].color;
        height = f.sunDir.y;
    }
    auto smooth = [](float a, float b, float x) {
        const float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
        return t * t * (3.f - 2.f * t);
    };
    // Runs from 0 at height -0.3 to 1 at 0.25; halfway, at -0.025, it is 0.5.
    const float day = smooth(-0.3f, 0.25f, height);
    // Peaks when the height is -0.04, just below the horizon, and fades to 0 at 0.28 and -0.36. At
    // 0.12 the distance is 0.16, half of 0.32, so warm is 0.5.
    const float warm = 1.f - smooth(0.f, 0.32f, std::abs(height + 0.04f));
    const glm::vec3 dayHorizon = glm::mix(bg, glm::vec3(0.86f, 0.88f, 0.9f), 0.6f);
    f.zenith = glm::mix(glm::vec3(0.004f, 0.007f, 0.025f), bg, day) + warm * glm::vec3(0.04f, 0.02f, 0.05f);
    // The horizon colour is also the fog colour in SetLitUniforms, so distant surfaces fade into
    // the sky behind them.
    f.horizon = glm::mix(glm::mix(glm::vec3(0.02f, 0.03f, 0.07f), dayHorizon, day), glm::vec3(0.95f, 0.42f, 0.2f),
                         warm * 0.75f);
    f.ground = glm::vec3(0.22f, 0.21f, 0.2f) * std::max(day, 0.08f);
    f.night = 1.f - smooth(-0.2f, 0.f, height);
    // The last test asks for a sun height above 0.05, so a sun at or below the horizon casts
    // nothing.
    f.shadows = shadowFbo_ && rt.renderSettings().shadows != engine::ShadowQuality::Disable && !f.dirs.empty() &&
                f.dirs[0].shadows && f.dirs[0].direction.y < -0.05f;
}

// The returned reference stays valid when a later call adds a program, because std::map does not
// move its entries. OpaquePass depends on this, as it holds two at once.
Renderer::Program& Renderer::LitFor(const FrameLights& f, bool textured) {
    if (!lightPrograms_) return litDynamic_;
    // Whatever is compiled into the program must be part of this key, or a frame would reuse a
    // program built for other settings.
    const LitVariant v{static_cast<int>(f.dirs.size()), static_cast<int>(f.points.size()), f.shadows, textured,
                       quality_.ambientOcclusion};
    auto it = litVariants_.find(v.Key());
    if (it == litVariants_.end()) {
        Program p;
        // A failed build is kept as 0 and not retried: the counts then come from uniforms.
        if (!Compile(p, kLitVertexShader, kLitFragmentShader, "lit", LitDefines(v))) p.id = 0;
        it = litVariants_.emplace(v.Key(), std::move(p)).first;
    }
    return it->second.id ? it->second : litDynamic_;
}

// Uniforms belong to one program, so each lit program in use needs its own call every frame. The
// shadow map is bound here too.
void Renderer::SetLitUniforms(Program& lit, const engine::RenderSettings& settings, const FrameLights& f,
                              const glm::mat4& shadowMatrix) {
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3f(lit.Uniform("uCameraPos"), camPos_.x, camPos_.y, camPos_.z);
    // The ambient light from above, and a warmer, dimmer bounce from the floor below.
    // After dark the sky gives little light: what is lit then is lit by the lamps.
    const glm::vec3 ambient = Rgb(settings.ambientLight) * (1.f - kNightAmbientDrop * f.night);
    const glm::vec3 skyAmbient = ambient * 1.1f, groundAmbient = ambient * glm::vec3(0.52f, 0.48f, 0.42f);
    glUniform3fv(lit.Uniform("uSkyAmbient"), 1, glm::value_ptr(skyAmbient));
    glUniform3fv(lit.Uniform("uGroundAmbient"), 1, glm::value_ptr(groundAmbient));
    glUniform1i(lit.Uniform("uTexture"), 0);
    glUniform1i(lit.Uniform("uShadowMap"), kShadowUnit);
    glUniform1i(lit.Uniform("uDirCount"), static_cast<GLint>(f.dirs.size()));
    // These two names bound the loop below: raising kMaxDirectionalLights above 2 needs more of
    // them.
    static const std::array<const char*, 2> dirDirection{"uDirDirection[0]", "uDirDirection[1]"},
        dirColor{"uDirColor[0]", "uDirColor[1]"};
    for (std::size_t i = 0; i < f.dirs.size(); ++i) {
        glUniform3fv(lit.Uniform(dirDirection[i]), 1, glm::value_ptr(f.dirs[i].direction));
        glUniform3fv(lit.Uniform(dirColor[i]), 1, glm::value_ptr(f.dirs[i].color));
    }
    // Sized by kMaxPointLights but listing four names; a higher limit would leave the extra
    // entries null.
    static const std::array<const char*, kMaxPointLights> pointPos{"uPointPosRange[0]", "uPointPosRange[1]",
                                                                   "uPointPosRange[2]", "uPointPosRange[3]"},
        pointColor{"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
    glUniform1i(lit.Uniform("uPointCount"), static_cast<GLint>(f.points.size()));
    for (std::size_t i = 0; i < f.points.size(); ++i) {
        const PointLight& p = f.points[i];
        glUniform4f(lit.Uniform(pointPos[i]), p.position.x, p.position.y, p.position.z, p.range);
        glUniform3fv(lit.Uniform(pointColor[i]), 1, glm::value_ptr(p.color));
    }
    glUniformMatrix4fv(lit.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(lit.Uniform("uShadowOn"), f.shadows ? 1.f : 0.f);
    if (!f.dirs.empty()) glUniform3fv(lit.Uniform("uSunToward"), 1, glm::value_ptr(-f.dirs[0].direction));
    // One and a half shadow texels in world units, so the offset grows as the map gets smaller.
    glUniform1f(lit.Uniform("uShadowNormalOffset"), 2.f * kShadowHalfExtent / static_cast<float>(shadowSize_) * 1.5f);
    glUniform1f(lit.Uniform("uAoStrength"), quality_.ambientOcclusion ? kContactOcclusion : 0.f);
    glUniform3f(lit.Uniform("uFogColor"), f.horizon.r, f.horizon.g, f.horizon.b);
    glUniform1f(lit.Uniform("uFogDensity"), kFogDensity);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Swings between 0.6 and 1.0, about once every 1.6 seconds.
    glUniform1f(lit.Uniform("uGlowPulse"), 0.8f + 0.2f * std::sin(static_cast<float>(engine::Time::realtimeSinceStartup()) * 4.f));
}

// Sets up what TransparentPass goes on using: the lit programs, their uniforms and the face
// winding.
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
    litPlain_ = &LitFor(f, false);
    litTextured_ = &LitFor(f, true);
    SetLitUniforms(*litPlain_, rt.renderSettings(), f, shadowMatrix);
    // Both pointers can name the same program, when variants are off or both builds failed; one
    // upload is then enough.
    if (litTextured_ != litPlain_) SetLitUniforms(*litTextured_, rt.renderSettings(), f, shadowMatrix);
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
    // The sky must not write depth. TransparentPass relies on this staying off, so see-through
    // surfaces are tested against the solid world without hiding one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    // One triangle covers the screen with no vertex buffer, but a vertex array must still be
    // bound, hence the empty one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.passes.Count(Pass::Opaque, 1, 1);
}

// Must follow OpaquePass, whose sky draw has left depth writes off.
void Renderer::TransparentPass(const FramePlan& plan) {
    stats_.passes.Begin(Pass::Transparent);
    // See-through things last, far to near, over everything solid.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    DrawBatches(plan.transparent, Pass::Transparent);
    // Depth clears obey this mask, and ShadowPass clears before setting it, so it has to be on
    // again when the frame's world passes end.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace frontend
